/*
 * Routes one outgoing message to its receivers and feeds what arrives from peers back into
 * dispatch. Send_BroadcastLayer expands groups into hosts, serves the direct ones inside its loop
 * and gathers the rest for a single send to the server after it. On the way in,
 * ProcessPeerUdpMessages checks the type and source address of each datagram; reliable frames,
 * direct or relayed, enter the peer's reliable channel, and the messages it completes are
 * dispatched one level deeper. The send's working lists are borrowed from the FavoriteLV through a
 * lease.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/client/PeerServices.h"
#include "net/client/RelayWire.h"
#include "net/core/FinalUserWorkItem.h"
#include "net/core/MessageType.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"

// The last layer of the send path, which picks each destination's road (the client itself, the
// server, a peer directly by UDP or reliable UDP, or a peer through the server in one relay
// message), and the receive side of the peers' roads.
namespace Net {
namespace {

constexpr char kNoServerConnectionErrorText[] =
    "Cannot send messages unless connection to server exists!";
constexpr char kStreamExtractErrorText[] = "Stream Extract Error at Reliable UDP";

int64_t TotalLength(const CSendFragRefs& fragments) {
  int64_t total = 0;
  for (const CSendFragRefs::CFrag& piece : fragments) total += piece.length;
  return total;
}

// The groups of the peer that the sorted destination list names.
bool IntersectGroups(const HostIDArray& sortedDestinations, const CRemotePeer_C& peer,
                     HostIDArray& out) {
  // A previous result is cleared first. With destinations 3, 7 and 12 and a peer in groups 7 and
  // 9, out becomes just 7. An unsorted list would make the binary search miss groups.
  out.clear();
  for (const auto& [group, joined] : peer.joinedGroups) {
    if (std::binary_search(sortedDestinations.begin(), sortedDestinations.end(), group)) {
      out.push_back(group);
    }
  }
  return !out.empty();
}

// The broadcast layer's lists, one set per pass holder, kept from send to send so that a warm
// send allocates nothing.
struct BroadcastLists {
  bool inUse = false;
  HostIDArray destinations;
  std::vector<RefCount<CHostBase>> hosts;  // emptied after every send: it holds references
  std::vector<RelayDest> relays;
  CompressedRelayDestList compressed;
  HostIDArray groups;
  CMessage relayHeader;  // the relay's fields before the payload; its buffer is kept
};

// The holder's lists for one send, or lists of its own for a send made while another on the
// same holder is still running (a message sent on the way down).
class BroadcastListsLease {
 public:
  explicit BroadcastListsLease(FavoriteLV& lv) {
    BroadcastLists& pooled = lv.Get<BroadcastLists>();
    m_lists = pooled.inUse ? &m_own.emplace() : &pooled;
    m_lists->inUse = true;
  }
  ~BroadcastListsLease() {
    // Only the hosts are emptied. The other lists keep old contents along with their capacity, so
    // each user has to clear or assign them before filling.
    m_lists->hosts.clear();
    m_lists->inUse = false;
  }
  BroadcastListsLease(const BroadcastListsLease&) = delete;
  BroadcastListsLease& operator=(const BroadcastListsLease&) = delete;
  BroadcastLists& operator*() { return *m_lists; }

 private:
  std::optional<BroadcastLists> m_own;
  BroadcastLists* m_lists = nullptr;
};

}  // namespace

// Turns ids into distinct hosts: a group becomes its members and HostID_None is skipped. A group
// of A and B followed by A itself gives A and B once each. The result may hold a null, as for a
// member that has expired, so callers test for it, and its order is that of ownership, not of ids.
// The caller holds the main lock.
void CNetClientImpl::ExpandHosts(int count, const HostID* receivers,
                                 std::vector<RefCount<CHostBase>>& out) {
  out.clear();
  for (int i = 0; i < count; ++i) {
    const HostID id = receivers[i];
    if (id == HostID_None) continue;
    const auto group = m_groups.find(id);
    if (group != m_groups.end()) {
      for (const auto& [member, weak] : group->second->members) out.push_back(weak.lock());
      continue;
    }
    out.push_back(GetTaskSubjectByHostID_NOLOCK(id));
  }
  // Sorting by owner puts equal references side by side, which unique needs to find them.
  std::sort(out.begin(), out.end(), std::owner_less<RefCount<CHostBase>>());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CNetClientImpl::ConvertGroupToIndividualsAndUnion(int count, const HostID* receivers,
                                                       HostIDArray& output, FavoriteLV& lv) {
  CriticalSectionLock lock(m_mainLock, true);
  BroadcastListsLease lease(lv);
  std::vector<RefCount<CHostBase>>& hosts = (*lease).hosts;
  ExpandHosts(count, receivers, hosts);
  output.clear();
  for (const RefCount<CHostBase>& host : hosts) {
    if (host) output.push_back(host->GetHostID());
  }
}

// Returns true when at least one road took the message or a relay was sent. Without a server
// connection or a HostID it raises an error event and returns false, even for a message to the
// client itself. The main lock is held from the choice of roads to the last send.
bool CNetClientImpl::Send_BroadcastLayer(const CSendFragRefs& message,
                                         const CSendFragRefs* wrapped, const SendOpt& options,
                                         const HostID* receivers, int count, FavoriteLV& lv) {
  CriticalSectionLock lock(m_mainLock, true);
  const HostID local = m_localHostId.load();
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket || local == HostID_None) {
    EnqueError(ErrorInfo::From(ErrorType::PermissionDenied, HostID_None,
                               kNoServerConnectionErrorText));
    return false;
  }
  BroadcastListsLease lease(lv);
  BroadcastLists& lists = *lease;
  HostIDArray& destinations = lists.destinations;
  std::vector<RefCount<CHostBase>>& hosts = lists.hosts;
  std::vector<RelayDest>& relays = lists.relays;
  CompressedRelayDestList& compressed = lists.compressed;
  HostIDArray& groups = lists.groups;
  // Keeps the ids as the caller named them, groups unexpanded, and sorted, since IntersectGroups
  // searches this list for a peer's groups.
  destinations.assign(receivers, receivers + count);
  std::sort(destinations.begin(), destinations.end());
  destinations.erase(std::unique(destinations.begin(), destinations.end()), destinations.end());
  ExpandHosts(static_cast<int>(destinations.size()), destinations.data(), hosts);
  relays.clear();
  compressed.Clear();

  // Remote hosts get the wrapped form where there is one; the loopback below reads the plain
  // message, whose header gives the work type.
  const CSendFragRefs& wire = wrapped ? *wrapped : message;
  const bool reliable = options.reliability != MessageReliability::Unreliable;
  int32_t directCount = 0;
  bool served = false;
  for (const RefCount<CHostBase>& host : hosts) {
    if (!host) continue;
    if (host == m_loopbackHost) {
      if (!options.loopbackAllowed) continue;
      CMessage whole;
      whole.UseInternalBuffer();
      for (const CSendFragRefs::CFrag& piece : message) {
        whole.Write_NoTestSplitter(piece.data, piece.length);
      }
      if (whole.GetLength() < 1) continue;
      CReceivedMessage content;
      content.message = MessageAfterTypeByte(whole, 1);
      content.remoteHostId = local;
      served |= EnqueUserWorkItem(m_loopbackHost, std::make_shared<CFinalUserWorkItem>(
                                                      GetWorkTypeFromMessageHeader(whole), content));
      continue;
    }
    if (host == m_remoteServer) {
      Send_ToServer_Directly_Copy(wire, options, true);
      served = true;
      continue;
    }
    if (host->GetLeanType() != LeanType::RemotePeer) continue;
    auto& peer = static_cast<CRemotePeer_C&>(*host);
    const bool sameLan =
        CNetConfig::UseIsSameLanToLocalForMaxDirectP2PMulticast && peer.IsSameLanToLocal();
    // The last test limits direct sends outside the LAN. With a maximum of 3 and five such peers
    // otherwise fit for the direct road, the first three in host order are served directly and two
    // through the server. Peers counted as being on the same LAN neither use up the limit nor fall
    // under it.
    const bool viaServer =
        peer.relayed || peer.directP2PDisabled ||
        peer.IsRelayMuchFasterThanDirectP2P(GetRecentUnreliablePingMs(HostID_Server, nullptr),
                                            options.relayPreferenceRatio) ||
        (!sameLan && directCount >= options.directP2PMulticastMax);
    if (!viaServer) {
      if (!sameLan) ++directCount;
      if (!options.engineInternal) ++peer.udpSendTrialCount;
      if (reliable) {
        served |= peer.reliableUdp.SendWithSplitter_Copy(wire);
        peer.reliableUdp.SendReadyFrames();
      } else {
        peer.SendUdp(wire, options);
        served = true;
        // A peer served directly is entered under its groups with its own id, where a relayed one
        // passes HostID_None, so that a list naming a whole group can tell who needs no relay.
        if (IntersectGroups(destinations, peer, groups)) compressed.AddSubset(groups, peer.hostId);
      }
      continue;
    }
    if (reliable) {
      // The relayed message takes a frame number from the peer's own reliable channel, so the
      // receiver can order it among the frames that came by UDP. Without a number the peer is left
      // out of the relay.
      int32_t frameNumber = 0;
      if (peer.reliableUdp.AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(
              frameNumber)) {
        relays.push_back({peer.hostId, frameNumber});
      }
    } else if (options.relayAllowedForUnreliable) {
      // Unless the options allow this, an unreliable message to a peer without a direct road goes
      // nowhere.
      relays.push_back({peer.hostId, 0});
      if (IntersectGroups(destinations, peer, groups)) compressed.AddSubset(groups, HostID_None);
      else compressed.AddIndividual(peer.hostId);
    }
    if (options.jitDirectP2PTrigger) MarkJitDirectP2P(peer);
  }
  if (relays.empty()) return served;

  // These settings are for the outer message to the server; the caller's own priority and unique
  // id travel in the unreliable relay's header.
  SendOpt relayOptions = options;
  relayOptions.uniqueIdQualifier = 1;
  relayOptions.engineInternal = true;
  // A relay to many peers names them all: a kept buffer holds them without growing again.
  CMessage& header = lists.relayHeader;
  // The kept buffer may still hold the header of an earlier send, so its length goes back to zero.
  header.UseInternalBuffer();
  header.SetLength(0);
  CSmallStackAllocMessage splitter;
  CSendFragRefs payload;
  if (reliable) {
    // The reliable payload gets a splitter, as on the direct road, because it enters the
    // receiver's stream. The payload shares the buffers of wire and splitter, so both have to live
    // until the send below has copied them.
    CTcpLayer_Common::AddSplitterButShareBuffer(wire, payload, splitter,
                                                m_simplePacketModeFlag.load());
    WriteReliableRelay1Header(header, relays, TotalLength(payload));
  } else {
    payload.Add(wire);
    const uint8_t priority = static_cast<uint8_t>(options.priority);
    const int64_t uniqueId = options.uniqueId;
    // Unless forced, the compressed form must save more than one id: 10 relays against 4 ids in
    // the compressed list give 10 > 5 and use it, while 5 relays against 4 ids give 5 > 5 and keep
    // the plain list.
    if (CNetConfig::ForceCompressedRelayDestListOnly ||
        static_cast<int64_t>(relays.size()) > compressed.GetAllHostIDCount() + 1) {
      WriteUnreliableRelay1CompressedHeader(header, priority, uniqueId, options.fraggingOnNeed,
                                            compressed, TotalLength(payload));
    } else {
      WriteUnreliableRelay1Header(header, priority, uniqueId, options.fraggingOnNeed, relays,
                                  TotalLength(payload));
    }
  }
  CSendFragRefs relay;
  relay.Add(header);
  relay.Add(payload);
  Send_ToServer_Directly_Copy(relay, relayOptions, true);
  return true;
}

// --- The peers' roads in --------------------------------------------------------------------

void CNetClientImpl::ProcessPeerUdpMessages(CReceivedMessageList& messages,
                                            const RefCount<ICoreSocket>& socket,
                                            const RefCount<CRemotePeer_C>& peer, FavoriteLV& lv) {
  const AddrPort serverUdp = m_peerServices->GetServerUdpAddr();
  for (CReceivedMessage& received : messages) {
    if (peer->garbaged || received.message.GetLength() < 1) continue;
    const uint8_t type = received.message.GetData()[received.message.GetReadOffset()];
    received.relayed = false;
    if (type == static_cast<uint8_t>(PeerHolepunchType::ServerHolepunchAck)) {
      // This ack counts only when it comes from the server's own UDP address.
      if (received.remoteAddr != serverUdp) continue;
      received.remoteHostId = HostID_Server;
    } else if (type == static_cast<uint8_t>(PeerHolepunchType::PeerHolepunch) ||
               type == static_cast<uint8_t>(PeerHolepunchType::PeerHolepunchAck)) {
      // Hole punches are taken from whatever address they come from; the check against
      // receiveFromAddr applies to the remaining types.
      received.remoteHostId = peer->hostId;
    } else {
      // Anything else only from the address of the direct path the server declared; a peer that
      // fell back alone still takes what its side sends there.
      if (!peer->receiveFromAddr.IsUnicastEndpoint() ||
          received.remoteAddr != peer->receiveFromAddr) {
        continue;
      }
      received.remoteHostId = peer->hostId;
      const int64_t now = GetPreciseCurrentTimeMs();
      // Uses the previous receive time, so it must run before that is overwritten: 5000 followed
      // by 5040 gives 40.
      peer->lastUdpReceiveIntervalMs = now - peer->lastUdpReceiveTimeMs;
      peer->lastUdpReceiveTimeMs = now;
      ++peer->udpReceiveCount;
    }
    ProcessMessage_VuzevOvuLayer(socket, received, lv);
  }
}

void CNetClientImpl::DispatchReliableStream(const RefCount<ICoreSocket>& socket,
                                            CRemotePeer_C& peer, CReceivedMessageList& messages,
                                            ErrorType error, FavoriteLV& lv, int depth) {
  // An error in the stream is reported, yet the messages handed over with it are still dispatched.
  if (error != ErrorType::Ok) {
    EnqueError(ErrorInfo::From(error, peer.hostId, kStreamExtractErrorText));
  }
  for (CReceivedMessage& inner : messages) {
    // The channel gave each message the road of its own frames.
    inner.remoteHostId = peer.hostId;
    inner.message.SetReadOffset(0);
    // Bounds the recursion of wrappers inside wrappers. The depth is the same for the whole list,
    // so at the limit none of it is dispatched: with a limit of 5, depth 4 gives 5 >= 5.
    if (depth + 1 >= kMaxWrapperDepth) break;
    Dispatch(socket, inner, lv, depth + 1);
  }
}

void CNetClientImpl::ProcessMessage_ReliableUdp_Frame(const RefCount<ICoreSocket>& socket,
                                                      CReceivedMessage& received, FavoriteLV& lv,
                                                      int depth) {
  const RefCount<CRemotePeer_C> peer =
      received.relayed ? nullptr : GetPeerByUdpAddr(received.remoteAddr);
  // A relayed message yields no peer here and is dropped, since this road matches a frame to its
  // peer by the source address.
  if (!peer || peer->reliableUdp.IsFailed()) return;
  CReceivedMessageList out;
  ErrorType error = ErrorType::Ok;
  if (!peer->reliableUdp.EnqueReceivedFrameAndGetFlushedMessages(received.message, out, error)) {
    return;
  }
  DispatchReliableStream(socket, *peer, out, error, lv, depth);
}

void CNetClientImpl::ProcessMessage_RelayedFrame(const RefCount<ICoreSocket>& socket,
                                                 CReceivedMessage& received, FavoriteLV& lv,
                                                 int depth) {
  CMessage& m = received.message;
  RelayedFrameHeader header;
  if (!ReadRelayedFrameHeader(m, GetMessageMaxLength() + kReliableUdpRelayedFrameHeaderLength,
                              header)) {
    return;
  }
  // Taken before SkipRead moves the offset. The bytes stay in the received message; the payload
  // below only refers to them.
  const uint8_t* bytes = m.GetData() + m.GetReadOffset();
  m.SkipRead(header.length);
  // The frame came through the server, so the peer is found by the sender named in the header, not
  // by address.
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(header.sender);
  if (!peer || peer->reliableUdp.IsFailed()) return;
  // A relayed long frame (30) and a relayed stream slice (32) both enter as one data frame.
  ReliableUdpFrame frame;
  CSendFragRefs payload;
  payload.Add(bytes, header.length);
  CRemotePeerReliableUdpHelper::BuildRelayed2LongDataFrame(header.frameNumber, payload, frame);
  frame.relayed = true;
  CReceivedMessageList out;
  ErrorType error = ErrorType::Ok;
  peer->reliableUdp.EnqueReceivedFrameAndGetFlushedMessages(frame, out, error);
  DispatchReliableStream(socket, *peer, out, error, lv, depth);
}

// --- Hole punches -----------------------------------------------------------------------------

void CNetClientImpl::ProcessMessage_PeerUdp_ServerHolepunchAck(CReceivedMessage& received) {
  PeerServerHolepunchAckMessage ack;
  if (!Read(received.message, ack)) return;
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(ack.peer);
  // Only a peer with a connection trial still in place takes the ack; otherwise it is dropped.
  if (peer && peer->trial) peer->trial->ProcessServerHolepunchAck(ack, received.remoteAddr);
}

void CNetClientImpl::ProcessMessage_PeerUdp_PeerHolepunch(CReceivedMessage& received) {
  PeerHolepunchMessage punch;
  int missing = 0;
  if (!Read(received.message, punch, missing)) {
    if (IsClientLogEnabled()) {
      Log(0, LogCategory::P2P, "Failed to Holepunch1 RemotePeer:" + std::to_string(missing));
    }
    return;
  }
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(punch.sender);
  // An unknown sender is passed on as a null peer, so the trial code has to cope with a punch from
  // nobody it knows.
  CP2PConnectionTrialContext::ProcessPeerHolepunch(*m_peerServices, peer.get(), punch,
                                                   received.remoteAddr);
}

void CNetClientImpl::ProcessMessage_PeerHolepunchAck(CReceivedMessage& received) {
  PeerHolepunchAckMessage ack;
  if (!Read(received.message, ack)) return;
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(ack.sender);
  CP2PConnectionTrialContext::ProcessPeerHolepunchAck(*m_peerServices, peer.get(), ack,
                                                      received.remoteAddr,
                                                      GetPreciseCurrentTimeMs());
}

}  // namespace Net
