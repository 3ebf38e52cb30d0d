/*
 * Moves remote peers between two maps: m_authedHosts while they share a group with the local
 * client, m_peerRecycles once the last shared group is gone. A join takes the peer from either map
 * or creates it, sets its keys and path state, and records it in the group; a leave removes the
 * group entry and recycles a peer that no group holds. Groups refer to members weakly, so
 * membership alone does not keep a peer alive. A direct path starts as a request flag, runs
 * through a trial and is used only after the server's notice. Peers and maps are guarded by
 * m_mainLock.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/client/PeerServices.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"
#include "net/runtime/NetConfig.h"

// The peer groups the server forms: members and their peer objects, the reuse of peers that
// left every group, the server's steering of direct paths, and the queries and test switches
// about peers.
namespace Net {
namespace {

constexpr char kSessionKeyFailureText[] = "Failed to create SessionKey";

// old + (new − old) × 80 / 100 in 64 bits, at least 1; the new value when there was none.
int32_t LagFiltered(int32_t old, int32_t value) {
  if (old <= 0) return value < 1 ? 1 : value;
  // With the factor at 80, an old value of 200 and a new one of 100 give 200 + (-100 × 80 / 100) =
  // 120. The difference is widened to 64 bits first, since the product could exceed 32.
  const int64_t blended =
      old + (static_cast<int64_t>(value) - old) * CNetConfig::LagLinearProgrammingFactorPercent / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(blended, 1, INT32_MAX));
}

int32_t SaturatedSum(int64_t a, int64_t b) {
  // The 64-bit parameters let two 32-bit pings add without overflow before the clamp: INT32_MAX +
  // 10 comes out as INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// The peer's keys from the join's bytes; false when a key is missing bytes or does not expand.
bool MakePeerKeys(CSessionKey& key, const ByteArray& aes, const ByteArray& fast, int32_t aesBits,
                  int32_t fastBits) {
  // An empty array means that no such key was sent, which is not a failure; two empty arrays
  // return true and leave the key object untouched.
  if (aes.GetCount() > 0) {
    // The setting is in bits and the array in bytes: 128 bits need at least 16 bytes. Only that
    // many are expanded, while the key block keeps the whole array.
    const int32_t length = aesBits / 8;
    if (aes.GetCount() < length ||
        !CCryptoAes::ExpandFrom(key.aesKey, aes.GetData(), length, 16)) {
      return false;
    }
    key.aesKeyBlock = aes;
  }
  if (fast.GetCount() > 0) {
    const int32_t length = fastBits / 8;
    if (length <= 0 || fast.GetCount() < length ||
        !CCryptoFast::ExpandFrom(key.fastKey, fast.GetData(), length)) {
      // The AES part may already be filled in at this point, so a caller must discard the key
      // object on false, as the join does.
      return false;
    }
    key.fastKeyBlock = fast;
  }
  return true;
}

}  // namespace

RefCount<CRemotePeer_C> CNetClientImpl::GetPeerByHostID_NOLOCK(HostID peer) {
  const RefCount<CHostBase> host = GetLivePeer_NOLOCK(peer);
  // The static cast checks nothing at run time and relies on GetLivePeer_NOLOCK yielding only
  // CRemotePeer_C objects; a null result stays null.
  return std::static_pointer_cast<CRemotePeer_C>(host);
}

// Matches the address a peer's datagrams come from, not the one we send to. Active peers are
// searched before recycled ones, so an active peer wins when both carry the same address. Garbaged
// peers never match.
RefCount<CRemotePeer_C> CNetClientImpl::GetPeerByUdpAddr(const AddrPort& address) {
  CriticalSectionLock lock(m_mainLock, true);
  for (const auto& [id, host] : m_authedHosts) {
    if (host->GetLeanType() != LeanType::RemotePeer || host->garbaged) continue;
    auto peer = std::static_pointer_cast<CRemotePeer_C>(host);
    if (peer->receiveFromAddr == address) return peer;
  }
  for (const auto& [id, peer] : m_peerRecycles) {
    if (!peer->garbaged && peer->receiveFromAddr == address) return peer;
  }
  return nullptr;
}

bool CNetClientImpl::HasRecycledPeer(HostID peer) {
  CriticalSectionLock lock(m_mainLock, true);
  // A garbaged entry still counts here as long as it is in the map, although
  // RemotePeerRecycles_Pop would refuse to hand it out.
  return m_peerRecycles.count(peer) != 0;
}

void CNetClientImpl::MarkJitDirectP2P(CRemotePeer_C& peer) {
  // Only records the wish and starts nothing itself; a peer whose direct path is disabled keeps
  // its flag as it was.
  if (!peer.directP2PDisabled) peer.jitDirectP2PWanted = true;
}

void CNetClientImpl::StopPeerUdpSocket(CRemotePeer_C& peer) {
  if (!peer.udpSocket) return;
  // The stop is only requested, and the peer keeps its reference to the socket; removing the
  // address mappings cuts the socket's link to hosts.
  peer.udpSocket->RequestStopIo();
  SocketToHostsMap_RemoveForAnyAddr(peer.udpSocket);
}

// --- Member join and leave ---------------------------------------------------------------

bool CNetClientImpl::S2CStub::P2PGroup_MemberJoin(
    HostID, RmiContext&, const HostID& group, const HostID& member, const ByteArray& customField,
    const int& eventId, const ByteArray& aesKey, const ByteArray& fastKey,
    const int& firstFrameNumber, const Guid& magic, const bool& allowDirectP2P,
    const bool& keepDirectPath, const int& memberReliablePingMs,
    const int& memberUnreliablePingMs) {
  m_owner.UpdateP2PGroup_MemberJoin(group, member, customField, eventId, aesKey, fastKey,
                                    firstFrameNumber, magic, allowDirectP2P, keepDirectPath,
                                    memberReliablePingMs, memberUnreliablePingMs);
  return true;
}

RefCount<CRemotePeer_C> CNetClientImpl::JoiningPeer(HostID member, bool& created,
                                                    bool& recycledOut) {
  // Looks in the active map first, then among the recycled peers, and creates a peer last. Null
  // means that the id belongs to a host that is not a remote peer. A popped or new peer is in
  // neither map on return, so the caller must store it or, for a popped one, put it back.
  created = recycledOut = false;
  const auto found = m_authedHosts.find(member);
  if (found != m_authedHosts.end()) {
    if (found->second->GetLeanType() != LeanType::RemotePeer) return nullptr;
    return std::static_pointer_cast<CRemotePeer_C>(found->second);
  }
  if (RefCount<CRemotePeer_C> peer = RemotePeerRecycles_Pop(member)) {
    recycledOut = true;
    return peer;
  }
  created = true;
  auto peer = std::make_shared<CRemotePeer_C>(this, *m_peerServices);
  peer->hostId = member;
  return peer;
}

void CNetClientImpl::UpdateP2PGroup_MemberJoin(HostID groupId, HostID member,
                                               const ByteArray& customField, int eventId,
                                               const ByteArray& aesKey, const ByteArray& fastKey,
                                               int firstFrameNumber, const Guid& magic,
                                               bool allowDirectP2P, bool keepDirectPath,
                                               int memberReliablePingMs,
                                               int memberUnreliablePingMs) {
  CriticalSectionLock lock(m_mainLock, true);
  // A join that arrives while the client is not connected, or that names no member or group, is
  // dropped without an ack or an event.
  if (GetWorkerStateValue() != CNetClientWorker::Connected || member == HostID_None ||
      groupId == HostID_None) {
    return;
  }
  const HostID local = m_localHostId.load();
  RefCount<CHostBase> host;
  RefCount<CRemotePeer_C> peer;
  if (member == HostID_Server) {
    host = m_remoteServer;
  } else if (member == local) {
    host = m_loopbackHost;
  } else {
    bool created = false;
    bool recycled = false;
    peer = JoiningPeer(member, created, recycled);
    if (!peer) return;
    // The keys come first: a join that cannot make them is undone, never left half done.
    auto keys = std::make_shared<CSessionKey>();
    // The keys are built in a separate object, so a failure leaves a peer that is already active
    // with its present session key.
    if (!MakePeerKeys(*keys, aesKey, fastKey, m_settings.encryptedMessageKeyLength,
                      m_settings.fastEncryptedMessageKeyLength)) {
      // JoiningPeer took this peer out of the recycle map, so it is returned there with a fresh
      // deadline. A newly created peer is simply released.
      if (recycled) RemotePeerRecycles_Add(peer);
      EnqueError(ErrorInfo::From(ErrorType::InvalidSessionKey, member, kSessionKeyFailureText));
      return;
    }
    // A peer found in the active map may be marked as garbage from an earlier removal; the mark is
    // withdrawn before the peer is used again.
    UngarbageHost(peer);
    peer->garbaged = false;
    m_authedHosts[member] = peer;
    // Without keepDirectPath the peer goes back to the relay even if it had a direct path. With
    // it, the path state of a reused peer stands, unless direct paths are disallowed below.
    if (!keepDirectPath) peer->SetRelayedP2P(true);
    if (!(magic == Guid())) peer->holepunchMagicNumber = magic;
    peer->directP2PDisabled = !allowDirectP2P;
    if (!allowDirectP2P) peer->SetRelayedP2P(true);
    // When the join brings no key bytes, the peer keeps the session key it already has instead of
    // getting an empty one.
    if (aesKey.GetCount() > 0 || fastKey.GetCount() > 0) peer->sessionKey = keys;
    // Zero means that no new frame number was given, so the reliable engine keeps its present
    // sequence.
    if (firstFrameNumber != 0) peer->reliableUdp.ResetEngine(firstFrameNumber);
    // A relayed path runs through the server, so its ping is estimated as the sum of the two legs:
    // 30 from here and 45 from the member give 75. Only values still at 0 are filled, so measured
    // ones on a reused peer survive.
    if (peer->relayed) {
      if (peer->lastReliablePingMs == 0) {
        peer->lastReliablePingMs = SaturatedSum(m_serverTcpPing.lastMs, memberReliablePingMs);
      }
      if (peer->lastUnreliablePingMs == 0) {
        peer->lastUnreliablePingMs =
            SaturatedSum(GetLastUnreliablePingMs(HostID_Server, nullptr), memberUnreliablePingMs);
      }
      if (peer->peerServerPingMs == 0) peer->peerServerPingMs = memberUnreliablePingMs;
    }
    peer->joinedGroups[groupId] = true;
    // A reused direct peer may carry an old receive time; stamping it now makes any silence count
    // from the join.
    if (!peer->relayed) peer->lastUdpReceiveTimeMs = GetPreciseCurrentTimeMs();
    host = peer;
  }
  if (!host) return;
  // The subscript inserts an empty pointer for an unknown group, so the first member to join
  // creates the group object.
  std::shared_ptr<CP2PGroup_C>& group = m_groups[groupId];
  if (!group) {
    group = std::make_shared<CP2PGroup_C>();
    group->groupHostId = groupId;
  }
  group->members[member] = host;
  // The peer is already in m_authedHosts, so its first pings can go out at once if they are due.
  // The call covers the other active peers as well.
  if (member != HostID_Server) P2PPingOnNeed(GetPreciseCurrentTimeMs());

  RmiContext context = g_ReliableSendForPN;
  // The ack returns the server's event id together with the pair, and is sent only once the member
  // is recorded.
  m_c2sProxy.P2PGroup_MemberJoin_Ack(HostID_Server, context, groupId, member, eventId);
  LocalEvent event;
  event.kind = LocalEventKind::MemberJoined;
  event.groupHostId = groupId;
  event.memberHostId = member;
  event.remoteHostId = member;
  event.memberCount = static_cast<int32_t>(group->members.size());
  event.customField = customField;
  EnqueLocalEvent(event, host);
  // Queued after the join event, so the application learns of the member before it hears about its
  // direct path.
  if (peer && !peer->relayed) EnqueuePeerDirect(peer);
}

// Removes the member, reports the departure, then drops peers left without a group. The event is
// queued before the release, while the peer can still be looked up as the event's host.
bool CNetClientImpl::S2CStub::P2PGroup_MemberLeave(HostID, RmiContext&, const HostID& member,
                                                   const HostID& groupId) {
  CNetClientImpl& c = m_owner;
  CriticalSectionLock lock(c.m_mainLock, true);
  if (c.IsClientLogEnabled()) {
    char text[128];
    std::snprintf(text, sizeof text, "Received P2PGroup_MemberLeave : remote peer=%d, group=%d\n",
                  static_cast<int>(member), static_cast<int>(groupId));
    c.Log(0, LogCategory::P2P, text);
  }
  const HostID local = c.m_localHostId.load();
  const auto groupEntry = c.m_groups.find(groupId);
  // This copy keeps the group object alive after its map entry is erased, so its members can still
  // be walked and counted.
  std::shared_ptr<CP2PGroup_C> group =
      groupEntry == c.m_groups.end() ? nullptr : groupEntry->second;
  // Erased before the event is built, so memberCount excludes the one who left; it also keeps a
  // leaving peer from entering the released list twice.
  if (group) group->members.erase(member);
  std::vector<RefCount<CRemotePeer_C>> released;
  if (member == local && group) {
    // The local client left: the group is gone for every peer in it.
    c.m_groups.erase(groupId);
    for (const auto& [id, weak] : group->members) {
      if (RefCount<CRemotePeer_C> p = c.GetPeerByHostID_NOLOCK(id)) released.push_back(p);
    }
  }
  RefCount<CHostBase> host;
  const RefCount<CRemotePeer_C> peer = c.GetPeerByHostID_NOLOCK(member);
  if (member == HostID_Server) host = c.m_remoteServer;
  else if (member == local) host = c.m_loopbackHost;
  else host = peer;
  if (host) {
    LocalEvent event;
    event.kind = LocalEventKind::MemberLeft;
    event.groupHostId = groupId;
    event.memberHostId = member;
    event.remoteHostId = member;
    event.memberCount = group ? static_cast<int32_t>(group->members.size()) : 0;
    c.EnqueLocalEvent(event, host);
  }
  if (peer) released.push_back(peer);
  // Each peer is checked on its own: one that shares another group with the local client stays
  // active and loses only this group's entry.
  for (const RefCount<CRemotePeer_C>& p : released) {
    p->joinedGroups.erase(groupId);
    c.RemoveRemotePeerIfNoGroupRelationDetected(p);
  }
  return true;
}

void CNetClientImpl::RemoveRemotePeerIfNoGroupRelationDetected(
    const RefCount<CRemotePeer_C>& peer) {
  // The caller must have updated m_groups already, because one live entry anywhere keeps the peer.
  // Expired references do not count as membership.
  for (const auto& [id, group] : m_groups) {
    const auto member = group->members.find(peer->hostId);
    if (member != group->members.end() && !member->second.expired()) return;
  }
  if (IsClientLogEnabled()) {
    Log(0, LogCategory::P2P,
        "Client " + std::to_string(m_localHostId.load()) + ": P2P peer " +
            std::to_string(peer->hostId) + " finally left.");
  }
  // The peer enters the recycle map before it leaves the active one, so a map owns it throughout
  // the move.
  RemotePeerRecycles_Add(peer);
  const auto found = m_authedHosts.find(peer->hostId);
  // The identity check spares a different object that may be stored under the same id.
  if (found != m_authedHosts.end() && found->second == peer) m_authedHosts.erase(found);
}

// --- Recycling ------------------------------------------------------------------------------

void CNetClientImpl::RemotePeerRecycles_Add(const RefCount<CRemotePeer_C>& peer) {
  // Ids up to the server's are reserved for hosts that are not peers and are never recycled. The
  // unsigned comparison makes a negative id count as a large one.
  if (static_cast<uint32_t>(peer->hostId) <= static_cast<uint32_t>(HostID_Server)) return;
  // A second add for the same id changes nothing: the first entry stays and its deadline is not
  // extended.
  if (!m_peerRecycles.emplace(peer->hostId, peer).second) return;
  // The deadline is the reuse time plus the time a TCP connect may take, so a rejoin delayed by a
  // slow connection can still find the peer.
  peer->recycleDeadlineMs = GetPreciseCurrentTimeMs() + CNetConfig::RecyclePairReuseTimeMs +
                            CNetConfig::TcpSocketConnectTimeoutMs;
  peer->recycled = true;
  peer->ReleaseTrial();
}

RefCount<CRemotePeer_C> CNetClientImpl::RemotePeerRecycles_Pop(HostID id) {
  const auto found = m_peerRecycles.find(id);
  // A peer already being discarded is left in the map and not revived; JoiningPeer then creates a
  // new one.
  if (found == m_peerRecycles.end() || found->second->garbaged) return nullptr;
  RefCount<CRemotePeer_C> peer = found->second;
  m_peerRecycles.erase(found);
  // The time spent recycled must not look like silence on the path, so the receive time restarts
  // here.
  peer->lastUdpReceiveTimeMs = GetPreciseCurrentTimeMs();
  peer->recycleDeadlineMs = 0;
  peer->recycled = false;
  peer->ReleaseTrial();
  // The rejoin brings the pair's keys anew; the counters kept beside them start again with them.
  peer->cryptCounters = CCryptCounters();
  return peer;
}

void CNetClientImpl::RemotePeerRecycles_GarbageTooOld(int64_t nowMs) {
  // Collected first, because garbaging a host may change the recycle map during the walk. The
  // garbaged check keeps a peer from being handed over again on each later pass.
  std::vector<RefCount<CRemotePeer_C>> expired;
  for (const auto& [id, peer] : m_peerRecycles) {
    if (peer->recycleDeadlineMs < nowMs && !peer->garbaged) expired.push_back(peer);
  }
  for (const RefCount<CRemotePeer_C>& peer : expired) {
    GarbageHost(peer, ErrorType::NoCommonP2PGroup, ErrorType::NoCommonP2PGroup, ByteArray(), 0);
  }
}

void CNetClientImpl::GarbageAllHosts() {
  CriticalSectionLock lock(m_mainLock, true);
  CNetCoreImpl::GarbageAllHosts();
  std::vector<RefCount<CRemotePeer_C>> recycled;
  // Recycled peers have left m_authedHosts, so they are garbaged in a step of their own after the
  // base class has dealt with its hosts.
  for (const auto& [id, peer] : m_peerRecycles) recycled.push_back(peer);
  for (const RefCount<CRemotePeer_C>& peer : recycled) {
    GarbageHost(peer, ErrorType::DisconnectFromLocal, ErrorType::TcpConnectFailure, ByteArray(), 0);
  }
}

// --- Direct paths -------------------------------------------------------------------------

bool CNetClientImpl::S2CStub::NewDirectP2PConnection(HostID, RmiContext&, const HostID& id) {
  CNetClientImpl& c = m_owner;
  CriticalSectionLock lock(c.m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = c.GetPeerByHostID_NOLOCK(id);
  // A peer that already has a socket ignores the request; otherwise only a flag is set, and no
  // socket is opened in this call.
  if (!peer || peer->udpSocket) return true;
  peer->newSocketAndPunchRequested = true;
  if (c.IsClientLogEnabled()) {
    c.Log(0, LogCategory::P2P, "Request p2p connection to Client " + std::to_string(id) + ".");
  }
  return true;
}

bool CNetClientImpl::S2CStub::RequestP2PHolepunch(HostID, RmiContext&, const HostID& id,
                                                  const AddrPort& internal,
                                                  const AddrPort& external) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = m_owner.GetPeerByHostID_NOLOCK(id);
  // Without a running trial there is nothing to steer, and the addresses are not stored.
  if (!peer || !peer->trial) return true;
  peer->externalAddr = external;
  peer->internalAddr = internal;
  // Entered only after both addresses are set, so the phase starts with the peer's current
  // endpoints.
  peer->trial->EnterPeerPhase(external.port);
  return true;
}

bool CNetClientImpl::S2CStub::NotifyDirectP2PEstablish(HostID, RmiContext&, const HostID& a,
                                                       const HostID& b, const AddrPort& p1,
                                                       const AddrPort& p2, const AddrPort& p3,
                                                       const AddrPort& p4,
                                                       const int& reliablePingMs,
                                                       const int& unreliablePingMs) {
  CNetClientImpl& c = m_owner;
  CriticalSectionLock lock(c.m_mainLock, true);
  // The notice is the same for both ends, so each picks its own half. For a pair a = 5, b = 8,
  // client 8 looks up peer 5, sends to p3 and receives from p2; client 5 looks up peer 8, sends to
  // p1 and receives from p4.
  const bool localIsB = b == c.m_localHostId.load();
  const RefCount<CRemotePeer_C> peer = c.GetPeerByHostID_NOLOCK(localIsB ? a : b);
  // Only the answer to a trial of this side counts: a doubled notice of an earlier punch may
  // arrive after the path fell back or its socket was switched off, and the peer stays relayed,
  // or its sends would vanish unanswered.
  if (!peer || !peer->udpSocket || peer->udpSocket->IsTurnedOff() ||
      !peer->directNoticeAwaited) {
    return true;
  }
  // Cleared on first use, so a repeat of this notice fails the check above.
  peer->directNoticeAwaited = false;
  peer->sendToAddr = localIsB ? p3 : p1;
  peer->receiveFromAddr = localIsB ? p2 : p4;
  // Held at 1 or more because 0 stands for a ping not yet measured, which a later relayed join
  // would overwrite with an estimate.
  peer->lastReliablePingMs = reliablePingMs < 1 ? 1 : reliablePingMs;
  peer->lastUnreliablePingMs = unreliablePingMs < 1 ? 1 : unreliablePingMs;
  peer->recentReliablePingMs = LagFiltered(peer->recentReliablePingMs, peer->lastReliablePingMs);
  peer->recentPingMs = LagFiltered(peer->recentPingMs, peer->lastUnreliablePingMs);
  c.ApplyPeerCoalesceInterval(*peer);
  // Switched only after the addresses are in place, since from here on the peer counts as direct.
  // The trial has served its purpose and is released next.
  peer->SetRelayedP2P(false);
  peer->ReleaseTrial();
  c.EnqueuePeerDirect(peer);
  return true;
}

bool CNetClientImpl::C2CStub::HolsterP2PHolepunchTrial(HostID remote, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  if (const RefCount<CRemotePeer_C> peer = m_owner.GetPeerByHostID_NOLOCK(remote)) {
    // The remote side has given up or finished its punching, so this side's trial ends too; the
    // path state is left alone.
    peer->ReleaseTrial();
  }
  return true;
}

bool CNetClientImpl::S2CStub::P2P_NotifyDirectP2PDisconnected2(HostID, RmiContext&,
                                                               const HostID& id,
                                                               const ErrorType& reason) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = m_owner.GetPeerByHostID_NOLOCK(id);
  // A peer that is already relayed has nothing to fall back from, so a repeated notice has no
  // effect.
  if (!peer || peer->relayed) return true;
  FallbackParam param;
  param.reason = reason;
  peer->FallbackP2PToRelay(param);
  return true;
}

void CNetClientImpl::EnqueuePeerDirect(const RefCount<CRemotePeer_C>& peer) {
  LocalEvent event;
  event.kind = LocalEventKind::PeerDirect;
  event.remoteHostId = peer->hostId;
  EnqueLocalEvent(event, peer);
}

void CNetClientImpl::EnqueFallbackP2PToRelayEvent(HostID id, ErrorType reason) {
  CriticalSectionLock lock(m_mainLock, true);
  LocalEvent event;
  event.kind = LocalEventKind::PeerRelayed;
  event.errorInfo = ErrorInfo::From(reason, id);
  event.remoteHostId = id;
  // The peer is looked up again by id, so the host passed along is null when the peer is no longer
  // found.
  EnqueLocalEvent(event, GetPeerByHostID_NOLOCK(id));
}

void CNetClientImpl::FirstChanceFallbackEveryPeerUdpToTcp(const FallbackParam& param) {
  CriticalSectionLock lock(m_mainLock, true);
  // The list holds references of its own, so a fallback that alters the host map cannot upset the
  // loop.
  std::vector<RefCount<CRemotePeer_C>> peers;
  for (const auto& [id, host] : m_authedHosts) {
    if (host->GetLeanType() == LeanType::RemotePeer) {
      peers.push_back(std::static_pointer_cast<CRemotePeer_C>(host));
    }
  }
  for (const RefCount<CRemotePeer_C>& peer : peers) peer->FallbackP2PToRelay(param);
}

void CNetClientImpl::Heartbeat_EveryRemotePeer(int64_t nowMs) {
  std::vector<RefCount<CRemotePeer_C>> peers;
  for (const auto& [id, host] : m_authedHosts) {
    if (host->GetLeanType() == LeanType::RemotePeer && !host->garbaged) {
      peers.push_back(std::static_pointer_cast<CRemotePeer_C>(host));
    }
  }
  int64_t trials = 0;
  for (const RefCount<CRemotePeer_C>& peer : peers) {
    peer->Heartbeat(nowMs);
    // Counted after the peer's heartbeat, so a trial that began or ended in this round is already
    // reflected.
    if (peer->trial) ++trials;
  }
  // However many trials run, the punch datagrams of all of them keep one rate.
  if (trials < 1) trials = 1;
  // Three trials give each one three times the interval and three times the length, so a trial
  // keeps about the same number of attempts. The floor of 1 above keeps both values from becoming
  // zero when no trial runs.
  m_p2pHolepunchIntervalMs = trials * CNetConfig::P2PHolepunchIntervalMs;
  m_p2pTrialLengthMs = trials * CNetConfig::GetP2PHolepunchEndTimeMs();
}

// --- Queries and test switches -------------------------------------------------------------

bool CNetClientImpl::GetPeerInfo(HostID id, CNetPeerInfo& info) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (!peer) return false;
  peer->ToNetPeerInfo(info);
  return true;
}

bool CNetClientImpl::GetDirectP2PInfo(HostID id, CDirectP2PInfo& info) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (!peer) return false;
  // Asking about the direct path counts as wanting one, so a first query may return false and a
  // later one true.
  MarkJitDirectP2P(*peer);
  peer->GetDirectP2PInfo(info);
  // False does not mean that info is empty: it is filled for a known peer even before a hole is
  // punched.
  return info.HasBeenHolepunched();
}

bool CNetClientImpl::GetP2PGroupByHostID(HostID id, CP2PGroup& info) {
  CriticalSectionLock lock(m_mainLock, true);
  const auto found = m_groups.find(id);
  if (found == m_groups.end()) return false;
  info.groupHostId = id;
  info.members.clear();
  // Ids are listed without checking the weak references, so a member whose host object is gone
  // still appears.
  for (const auto& [member, weak] : found->second->members) info.members.push_back(member);
  return true;
}

void CNetClientImpl::GetGroupMembers(HostID id, HostIDArray& members) {
  members.clear();
  CP2PGroup group;
  if (GetP2PGroupByHostID(id, group)) members = group.members;
}

void CNetClientImpl::GetLocalJoinedP2PGroups(HostIDArray& groups) {
  CriticalSectionLock lock(m_mainLock, true);
  groups.clear();
  for (const auto& [id, group] : m_groups) groups.push_back(id);
}

int64_t CNetClientImpl::GetIndirectServerTimeMs(HostID id) {
  CriticalSectionLock lock(m_mainLock, true);
  const int64_t now = GetPreciseCurrentTimeMs();
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  // For an unknown peer the client's own difference to the server clock is used instead of the
  // peer's.
  if (!peer) return now - m_serverTimeDiffMs.load();
  MarkJitDirectP2P(*peer);
  return now - peer->indirectServerTimeDiffMs;
}

int64_t CNetClientImpl::GetP2PServerTimeMs(HostID id) {
  CriticalSectionLock lock(m_mainLock, true);
  const auto found = m_groups.find(id);
  if (found == m_groups.end()) return GetServerTimeMs();
  const int64_t own = m_serverTimeDiffMs.load();
  // The average starts with this client's own difference, so the divisor is at least 1 even for an
  // empty group. With an own difference of 100, one member that is not a remote peer (100 again)
  // and one peer at 160, the sum is 360, the average 120, and a clock of 10000 gives 9880.
  int64_t sum = own;
  int64_t count = 1;
  for (const auto& [member, weak] : found->second->members) {
    const RefCount<CHostBase> host = weak.lock();
    if (!host) continue;
    if (host->GetLeanType() == LeanType::RemotePeer) {
      sum += static_cast<CRemotePeer_C&>(*host).GetIndirectServerTimeDiff();
    } else {
      sum += own;
    }
    ++count;
  }
  return GetPreciseCurrentTimeMs() - sum / count;
}

ErrorType CNetClientImpl::ForceP2PRelay(HostID id, bool enable) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (id == HostID_Server || !peer) return ErrorType::InvalidHostId;
  // Only the permission changes: MarkJitDirectP2P stops recording wishes for this peer, and a path
  // already in use is not switched by this call.
  peer->directP2PDisabled = enable;
  return ErrorType::Ok;
}

bool CNetClientImpl::InvalidateUdpSocket(HostID id, CDirectP2PInfo& info) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (id == HostID_Server || !peer) return false;
  // Read before the fallback, so info and the return value describe the path as it was before it
  // is given up.
  peer->GetDirectP2PInfo(info);
  if (peer->udpSocket && !peer->udpSocket->IsTurnedOff()) {
    // Switched off before the fallback, so a late direct notice from the server is refused by
    // NotifyDirectP2PEstablish. A socket that is already off skips the whole block, and the server
    // is not told twice.
    peer->udpSocket->SetTurnedOff(true);
    peer->ReleaseTrial();
    FallbackParam param;
    param.reason = ErrorType::UserRequested;
    param.notifyServer = true;
    peer->FallbackP2PToRelay(param);
  }
  return info.HasBeenHolepunched();
}

bool CNetClientImpl::RestoreUdpSocket(HostID id) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (!peer || !peer->udpSocket) return false;
  // Only makes the socket usable again; the peer's relay state is not changed here, so a direct
  // path has to be established anew.
  peer->udpSocket->SetTurnedOff(false);
  return true;
}

void CNetClientImpl::TEST_FallbackUdpToTcp(FallbackMethod method) {
  CServerConnectionState state;
  if (GetServerConnectionState(state) != ConnectionState::Connected) return;
  FallbackParam param;
  param.reason = ErrorType::UserRequested;
  param.notifyServer = true;
  switch (method) {
    case FallbackMethod::PeersUdpToTcp:
      FirstChanceFallbackEveryPeerUdpToTcp(param);
      break;
    case FallbackMethod::ServerUdpToTcp:
      TEST_FallbackUdpToTcp();
      break;
    case FallbackMethod::CloseUdpSocket: {
      CriticalSectionLock lock(m_mainLock, true);
      if (m_remoteServer && m_remoteServer->toServerUdpSocket) {
        // The sockets are only asked to stop; unlike the other two methods, this one calls no
        // fallback and leaves each peer's relay flag as it is.
        m_remoteServer->toServerUdpSocket->RequestStopIo();
      }
      for (const auto& [pid, host] : m_authedHosts) {
        if (host->GetLeanType() != LeanType::RemotePeer) continue;
        const RefCount<CSuperSocket>& socket = static_cast<CRemotePeer_C&>(*host).udpSocket;
        if (socket) socket->RequestStopIo();
      }
      break;
    }
    default:
      break;
  }
}

void CNetClientImpl::TEST_SetPacketTruncatePercent(HostID id, int percent) {
  CriticalSectionLock lock(m_mainLock, true);
  // The server's socket hangs on m_remoteServer rather than on a peer, hence the separate branch.
  // Without a socket the setting is dropped and not remembered for a later one.
  if (id == HostID_Server) {
    if (m_remoteServer && m_remoteServer->toServerUdpSocket) {
      m_remoteServer->toServerUdpSocket->SetPacketTruncatePercent(percent);
    }
    return;
  }
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(id);
  if (peer && peer->udpSocket) peer->udpSocket->SetPacketTruncatePercent(percent);
}

}  // namespace Net
