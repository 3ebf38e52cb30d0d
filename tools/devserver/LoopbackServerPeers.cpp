/*
 * Keeps the groups and pairs of joined clients, hands each pair its shared keys, answers the steps
 * of their direct-path exchange, and relays their messages. Incoming traffic enters by
 * OnPeerMessage, OnPeerServerHolepunch and the PingStub calls, which count what they see in
 * PeerRecord and check the withheld steps before answering. Messages to clients are built as bytes
 * by Delivery or Call_NOLOCK and queued in the shared outbox while the monitor is held.
 * FlushOutbox sends them afterwards, outside the monitor; MakeGroup and LeaveGroup call it
 * themselves, while the handlers here only queue.
 */
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "devserver/LoopbackServer.h"
#include "devserver/LoopbackServerState.h"
#include "net/Message.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageGuid.h"

// The test server as introducer and relay of its groups' peers: member joins with the pairs'
// keys, the direct-path exchange (64010 → 63015, 22 → 23, both 24 → 63002, 64005 → 63007,
// 64002 → 63003) and the relays (26 → 30, 27 and 28 → 31, 29 → 32). Its own reading and
// writing of the bytes, so that the client's codec is checked against a second one.
namespace devserver {
namespace {

constexpr uint8_t kReliableRelay2 = 30;
constexpr uint8_t kUnreliableRelay2 = 31;
constexpr uint8_t kLingerDataFrame2 = 32;
constexpr uint8_t kPeerServerHolepunchAck = 23;
// Type byte, magic and HostID, 21 bytes in all: the magic is at offsets 1 to 16, the HostID at 17
// to 20.
constexpr size_t kPeerServerHolepunchLength = 1 + 16 + 4;

// Uses one draw of the generator per byte and keeps its low eight bits.
Bytes RandomBytes(std::mt19937& random, size_t length) {
  Bytes bytes(length);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Copies the whole buffer from its start, wherever the read offset stands.
Bytes BytesOf(const Net::CMessage& message) {
  return Bytes(message.GetData(), message.GetData() + message.GetLength());
}

Net::ByteArray ToByteArray(const Bytes& bytes) {
  return Net::ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

// The 16 address bytes of a literal: IPv6 as it is, IPv4 in its mapped form.
Net::AddrPort AddressOf(const std::string& host, uint16_t port) {
  // A host that is neither kind of literal leaves the address part as constructed; only the port
  // is set then.
  Net::AddrPort address;
  uint8_t v4[4];
  if (inet_pton(AF_INET, host.c_str(), v4) == 1) {
    uint32_t value = 0;
    // inet_pton gives the bytes in network order, and the copy keeps that order in memory on any
    // machine.
    std::memcpy(&value, v4, 4);
    address.SetIPv4MappedIPv6Address(value);
  } else {
    uint8_t v6[16];
    if (inet_pton(AF_INET6, host.c_str(), v6) == 1) address.SetIPv6Address(v6, 16);
  }
  address.port = port;
  return address;
}

// Bounds a count by the bytes that are left, so a forged count cannot drive a long loop. Dividing
// rather than multiplying avoids overflow: with 20 bytes left and 8 per element, 2 passes and 3
// fails. For fixed-size elements this also means that the reads in the loop after it have their
// bytes.
bool ReadCount(Net::CMessage& m, int64_t elementBytes, int64_t& count) {
  return m.ReadScalar(count) && count >= 0 && count <= m.GetRemainingLength() / elementBytes;
}

// Reads a scalar length and copies that many bytes, then moves the read offset past them. A
// negative length, or one beyond the remaining bytes, fails before anything is copied.
bool ReadPayload(Net::CMessage& m, Bytes& payload) {
  int64_t length = 0;
  if (!m.ReadScalar(length) || length < 0 || length > m.GetRemainingLength()) return false;
  payload.assign(m.GetData() + m.GetReadOffset(), m.GetData() + m.GetReadOffset() + length);
  return m.SkipRead(static_cast<int>(length));
}

// [type][int32 sender]([int32 frame])[scalar L][L bytes]
Bytes Delivery(uint8_t type, Net::HostID sender, const int32_t* frame, const Bytes& payload) {
  Net::CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(type);
  m.Write_POD(static_cast<int32_t>(sender));
  // Null for type 31, which carries no frame number.
  if (frame) m.Write_POD(*frame);
  m.WriteScalar(static_cast<int64_t>(payload.size()));
  m.Write_NoTestSplitter(payload.data(), static_cast<int>(payload.size()));
  return BytesOf(m);
}

}  // namespace

// Looking up a connection number that is not in the map adds a default entry for it.
Net::HostID LoopbackServer::HostOf(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].join.hostId; });
}

// Needs the monitor held. Only an accepted join (answer 13) counts, and a connection whose session
// has moved elsewhere is passed over, so a recovered client is found on its new connection.
// Returns 0 when none matches.
int LoopbackServer::ConnectionOf_NOLOCK(Net::HostID host) {
  int found = 0;
  for (const auto& [number, c] : m_state->connections) {
    if (c.join.hostId == host && c.join.answer == 13 && !c.moved) found = number;
  }
  return found;
}

// Queues by HostID, resolved to a connection now and not at the flush. A host without a live
// connection is skipped silently, so callers' counters can exceed what was really queued.
void LoopbackServer::Deliver_NOLOCK(Net::HostID host, const Bytes& message) {
  const int connection = ConnectionOf_NOLOCK(host);
  if (connection != 0) m_state->outbox.emplace_back(connection, message);
}

void LoopbackServer::FlushOutbox() {
  std::vector<std::pair<int, Bytes>> out;
  // The swap empties the shared list in one step under the monitor; the sends below then run
  // without holding it, and messages queued meanwhile wait for the next flush.
  m_state->monitor.Update([&] { out.swap(m_state->outbox); });
  for (const auto& [connection, message] : out) m_transport->SendFrame(connection, message);
}

// Points State::target at a local list while the call runs, so the proxy's output is collected
// here instead of being sent. The former target is put back afterwards, because a handler may be
// in the middle of filling its own list. Only the first message is returned, so the callback
// should make one proxy call; with none the result is empty.
Bytes LoopbackServer::Call_NOLOCK(
    const std::function<void(Net::ZedidE2R::Proxy&, Net::RmiContext&)>& call) {
  std::vector<Bytes> calls;
  std::vector<Bytes>* const saved = m_state->target;
  m_state->target = &calls;
  Net::RmiContext context = Net::g_ReliableSendForPN;
  call(m_state->proxy, context);
  m_state->target = saved;
  return calls.empty() ? Bytes() : calls.front();
}

void LoopbackServer::MakeGroup(Net::HostID group, const std::vector<int>& connections,
                               bool allowDirectP2P, bool keepDirectPath) {
  m_state->monitor.Update([&] {
    State& s = *m_state;
    std::vector<int>& members = s.groups[group];
    // Calling this again for an existing group appends to it, and the loops below then send joins
    // to the old members as well.
    for (int c : connections) members.push_back(c);
    // The settings give key lengths in bits: 128 becomes 16 bytes.
    const int32_t aesBytes = m_options.settings.encryptedMessageKeyLength / 8;
    const int32_t fastBytes = m_options.settings.fastEncryptedMessageKeyLength / 8;
    // Every member is told of every member, so three members make nine messages.
    for (int to : members) {
      for (int member : members) {
        const Net::HostID a = s.connections[to].join.hostId;
        const Net::HostID b = s.connections[member].join.hostId;
        // Stays default-made for a member's join about itself, which needs no shared keys.
        State::Pair pair;
        if (a != b) {
          // Ordering the two ids gives both directions the same entry: 5 to 6 and 6 to 5 both find
          // {5, 6}. Entries are not tied to a group and outlive LeaveGroup, so a pair that meets
          // again keeps its keys.
          State::Pair& shared = s.pairs[{std::min(a, b), std::max(a, b)}];
          // Zero marks a pair that was just created. The number drawn below is a multiple of 100
          // from 100 to 100000, so it is never zero and the secrets are made only once per pair.
          if (shared.firstFrameNumber == 0) {
            shared.aesKey = RandomBytes(s.random, static_cast<size_t>(aesBytes));
            shared.fastKey = RandomBytes(s.random, static_cast<size_t>(fastBytes));
            shared.firstFrameNumber = static_cast<int32_t>(s.random() % 1000 + 1) * 100;
            shared.magic = Net::Guid::RandomGuid();
          }
          pair = shared;
        }
        s.outbox.emplace_back(to, Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy,
                                                  Net::RmiContext& context) {
          proxy.P2PGroup_MemberJoin(Net::HostID_Server, context, group, b, Net::ByteArray(),
                                    static_cast<int>(b), ToByteArray(pair.aesKey),
                                    ToByteArray(pair.fastKey), pair.firstFrameNumber, pair.magic,
                                    allowDirectP2P, keepDirectPath, 0, 0);
        }));
      }
    }
  });
  FlushOutbox();
}

void LoopbackServer::LeaveGroup(Net::HostID group, int connection) {
  m_state->monitor.Update([&] {
    std::vector<int>& members = m_state->groups[group];
    const Net::HostID leaving = m_state->connections[connection].join.hostId;
    for (int to : members) {
      m_state->outbox.emplace_back(
          to, Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy, Net::RmiContext& context) {
            proxy.P2PGroup_MemberLeave(Net::HostID_Server, context, leaving, group);
          }));
    }
    // Erased only after the loop, so that the leaving client is among those told.
    members.erase(std::remove(members.begin(), members.end(), connection), members.end());
  });
  FlushOutbox();
}

// Steps are stored by message number. Withholding stops the server's answer, while the handlers
// still count the incoming message.
void LoopbackServer::Withhold(PeerStep step, bool withhold) {
  m_state->monitor.Update([&] {
    if (withhold) m_state->withheld.insert(static_cast<int>(step));
    else m_state->withheld.erase(static_cast<int>(step));
  });
}

// The mark belongs to the connection number, not to the HostID.
void LoopbackServer::Misinform(int connection, bool wrong) {
  m_state->monitor.Update([&] {
    if (wrong) m_state->misinformed.insert(connection);
    else m_state->misinformed.erase(connection);
  });
}

PeerRecord LoopbackServer::Peers() {
  return m_state->monitor.Get([&] { return m_state->peers; });
}

// The condition is evaluated on the record inside the monitor's wait, so it sees no half-made
// update.
bool LoopbackServer::WaitPeers(const std::function<bool(const PeerRecord&)>& done) {
  return m_state->monitor.WaitUntil([&] { return done(m_state->peers); });
}

// Sends directly, without looking at the withheld steps or changing the counters.
void LoopbackServer::NotifyDirectDisconnected(int connection, Net::HostID peer,
                                              Net::ErrorType reason) {
  CallClient(connection, [&](Net::ZedidE2R::Proxy& proxy, Net::RmiContext& context) {
    proxy.P2P_NotifyDirectP2PDisconnected2(Net::HostID_Server, context, peer, reason);
  });
}

// Reads and changes the state without taking the monitor, so the caller must hold it. The answer
// carries the source address as the server saw it, which tells the peer how its socket appears
// from outside.
void LoopbackServer::OnPeerServerHolepunch(const std::string& host, uint16_t port,
                                           const Bytes& message, std::vector<Bytes>& replies) {
  // Counted before the length check, so short and withheld punches count too.
  ++m_state->peers.serverPunches;
  if (message.size() < kPeerServerHolepunchLength ||
      m_state->withheld.count(static_cast<int>(PeerStep::ServerHolepunchAck)) != 0) {
    return;
  }
  Net::CMessage ack;
  ack.UseInternalBuffer();
  ack.Write_POD(kPeerServerHolepunchAck);
  ack.Write_NoTestSplitter(message.data() + 1, 16);  // the magic as it came
  ack << AddressOf(host, port);
  ack.Write_NoTestSplitter(message.data() + 17, 4);  // the peer's HostID as it came
  replies.push_back(BytesOf(ack));
}

// Expects the read offset just past the type byte. Returns true for a known type even when its
// fields are malformed; such a message is consumed without any delivery.
bool LoopbackServer::OnPeerMessage(int connection, uint8_t type, Net::CMessage& m,
                                   std::vector<Bytes>& replies) {
  (void)replies;
  State& s = *m_state;
  const Net::HostID sender = s.connections[connection].join.hostId;
  const bool relay = type != 24;
  if (relay) s.peers.relays.push_back(BytesOf(m));
  // Checked only after parsing, so withheld relays are still recorded and counted as received, but
  // not as delivered.
  const bool withheld = s.withheld.count(static_cast<int>(PeerStep::Relay)) != 0;
  switch (type) {
    case 24: {
      Net::AddrPort local, atServer;
      int32_t peer = 0;
      if (!Net::Read(m, local) || !Net::Read(m, atServer) || !m.Read(peer)) return true;
      ++s.peers.punchReports;
      s.peers.reportedAtServer.push_back(atServer);
      // Reports are kept by direction. When 5 reports on 6, {5, 6} is stored and nothing follows
      // until {6, 5} is there too; the second report then sends both requests. Entries stay, so a
      // later report from either side starts another round.
      s.punched[{sender, peer}] = {local, atServer};
      const auto other = s.punched.find({peer, sender});
      if (other == s.punched.end() ||
          s.withheld.count(static_cast<int>(PeerStep::RequestHolepunch)) != 0) {
        return true;
      }
      const auto mine = s.punched[{sender, peer}];
      // The server's own UDP address, so a misinformed client punches towards the server and not
      // its peer.
      const Net::AddrPort nowhere = AddressOf(m_options.host, m_udpPort);
      // Each side learns the other's two addresses (or wrong ones when misinformed).
      const auto request = [&](Net::HostID to, Net::HostID about,
                               std::pair<Net::AddrPort, Net::AddrPort> addresses) {
        const int target = ConnectionOf_NOLOCK(to);
        if (s.misinformed.count(target) != 0) addresses = {nowhere, nowhere};
        ++s.peers.holepunchRequests;
        Deliver_NOLOCK(to, Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy,
                                           Net::RmiContext& context) {
          proxy.RequestP2PHolepunch(Net::HostID_Server, context, about, addresses.first,
                                    addresses.second);
        }));
      };
      request(sender, peer, other->second);
      request(peer, sender, mine);
      const Net::HostID punched = static_cast<Net::HostID>(peer);
      // Opens the round that NotifyP2PHolepunchSuccess closes. The ids are ordered so that either
      // side's report finds it.
      s.punchRoundOpen.insert({std::min(sender, punched), std::max(sender, punched)});
      return true;
    }
    case 26: {
      ++s.peers.reliableRelays;
      int64_t count = 0;
      // Each destination is 8 bytes: a frame number and a HostID.
      if (!ReadCount(m, 8, count)) return true;
      std::vector<std::pair<int32_t, int32_t>> destinations;
      for (int64_t i = 0; i < count; ++i) {
        int32_t frame = 0, host = 0;
        m.Read(frame);
        m.Read(host);
        destinations.emplace_back(frame, host);
      }
      Bytes payload;
      if (!ReadPayload(m, payload) || withheld) return true;
      // Each destination gets the same payload under its own frame number. The list is not
      // reduced, so a host named twice gets two messages.
      for (const auto& [frame, host] : destinations) {
        ++s.peers.delivered30;
        Deliver_NOLOCK(host, Delivery(kReliableRelay2, sender, &frame, payload));
      }
      return true;
    }
    case 27:
    case 28: {
      type == 27 ? ++s.peers.unreliableRelays : ++s.peers.compressedRelays;
      // Priority, unique id and fragging are read only to reach the fields behind them; the
      // delivered message leaves them out.
      uint8_t priority = 0, fragging = 0;
      int64_t uniqueId = 0, count = 0;
      if (!m.Read(priority) || !m.ReadScalar(uniqueId) || !m.Read(fragging) ||
          !ReadCount(m, 4, count)) {
        return true;
      }
      // A set, so a host named directly and again through a group gets one copy.
      std::set<Net::HostID> destinations;
      for (int64_t i = 0; i < count; ++i) {
        int32_t host = 0;
        m.Read(host);
        destinations.insert(host);
      }
      if (type == 28) {
        int64_t groups = 0;
        // 5 bytes is the least a group entry can take: 4 for its id and at least 1 for the scalar
        // count. Entries can be longer, so the reads inside the loop are checked again.
        if (!ReadCount(m, 5, groups)) return true;
        for (int64_t g = 0; g < groups; ++g) {
          int32_t group = 0;
          int64_t excludedCount = 0;
          if (!m.Read(group) || !ReadCount(m, 4, excludedCount)) return true;
          // Starts with the sender, so a group relay does not come back to it. With members 5, 6
          // and 7, sender 5 and 7 excluded, only 6 is added. The exclusion holds for this group
          // alone and does not remove a host named directly.
          std::set<Net::HostID> excluded{sender};
          for (int64_t e = 0; e < excludedCount; ++e) {
            int32_t host = 0;
            m.Read(host);
            excluded.insert(host);
          }
          for (int member : s.groups[group]) {
            const Net::HostID host = s.connections[member].join.hostId;
            if (excluded.count(host) == 0) destinations.insert(host);
          }
        }
      }
      Bytes payload;
      if (!ReadPayload(m, payload) || withheld) return true;
      for (const Net::HostID host : destinations) {
        ++s.peers.delivered31;
        Deliver_NOLOCK(host, Delivery(kUnreliableRelay2, sender, nullptr, payload));
      }
      return true;
    }
    case 29: {
      ++s.peers.lingerFrames;
      int32_t host = 0, frame = 0;
      Bytes payload;
      // Here the host comes before the frame number, the reverse of the order in 26.
      if (!m.Read(host) || !m.Read(frame) || !ReadPayload(m, payload) || withheld) return true;
      ++s.peers.delivered32;
      Deliver_NOLOCK(host, Delivery(kLingerDataFrame2, sender, &frame, payload));
      return true;
    }
    default:
      // Tells the caller that the type is not a peer message.
      return false;
  }
}

// --- The engine's peer calls --------------------------------------------------------------

bool LoopbackServer::PingStub::P2PGroup_MemberJoin_Ack(Net::HostID, Net::RmiContext&,
                                                       const Net::HostID&, const Net::HostID&,
                                                       const int&) {
  ++m_owner.m_state->peers.joinAcks;
  return true;
}

// Offers the new connection to both ends, each told of the other, though only one of them asked
// for it.
bool LoopbackServer::PingStub::NotifyJitDirectP2PTriggered(Net::HostID remote, Net::RmiContext&,
                                                           const Net::HostID& peer) {
  State& s = *m_owner.m_state;
  ++s.peers.jitTriggers;
  if (s.withheld.count(static_cast<int>(PeerStep::NewDirectConnection)) != 0) return true;
  const auto offer = [&](Net::HostID to, Net::HostID about) {
    m_owner.Deliver_NOLOCK(to, m_owner.Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy,
                                                       Net::RmiContext& context) {
      proxy.NewDirectP2PConnection(Net::HostID_Server, context, about);
    }));
  };
  offer(remote, peer);
  offer(peer, remote);
  return true;
}

bool LoopbackServer::PingStub::NotifyP2PHolepunchSuccess(
    Net::HostID, Net::RmiContext&, const Net::HostID& a, const Net::HostID& b,
    const Net::AddrPort& abSend, const Net::AddrPort& abRecv, const Net::AddrPort& baSend,
    const Net::AddrPort& baRecv, const int& reliablePingMs, const int& unreliablePingMs) {
  State& s = *m_owner.m_state;
  ++s.peers.successes;
  // This comes before the round is closed, so a withheld success leaves it open and a later one
  // can still establish the path.
  if (s.withheld.count(static_cast<int>(PeerStep::Establish)) != 0) return true;
  // Both sides may report the same punch: the pair hears of its direct path once per round of
  // hole-punch requests.
  if (s.punchRoundOpen.erase({std::min(a, b), std::max(a, b)}) == 0) {
    ++s.peers.doubledSuccesses;
    return true;
  }
  // One message serves both sides: a and b stay in the reported order, since the four addresses
  // are tied to that order.
  const Bytes call = m_owner.Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy,
                                             Net::RmiContext& context) {
    proxy.NotifyDirectP2PEstablish(Net::HostID_Server, context, a, b, abSend, abRecv, baSend,
                                   baRecv, reliablePingMs, unreliablePingMs);
  });
  s.peers.establishes += 2;
  m_owner.Deliver_NOLOCK(a, call);
  m_owner.Deliver_NOLOCK(b, call);
  return true;
}

// Leaves the punch round and the establish counter alone, so a later success report is handled as
// usual. Both ping values are sent as 1.
void LoopbackServer::NotifyDirectEstablished(int connection, Net::HostID a, Net::HostID b,
                                             const std::array<Net::AddrPort, 4>& addresses) {
  CallClient(connection, [&](Net::ZedidE2R::Proxy& proxy, Net::RmiContext& context) {
    proxy.NotifyDirectP2PEstablish(Net::HostID_Server, context, a, b, addresses[0], addresses[1],
                                   addresses[2], addresses[3], 1, 1);
  });
}

bool LoopbackServer::PingStub::P2P_NotifyDirectP2PDisconnected(Net::HostID remote,
                                                               Net::RmiContext&,
                                                               const Net::HostID& peer,
                                                               const Net::ErrorType& reason) {
  State& s = *m_owner.m_state;
  ++s.peers.disconnects;
  if (s.withheld.count(static_cast<int>(PeerStep::DirectDisconnected)) != 0) return true;
  // Only the other end is told, with the reporting client's HostID as the peer it lost and the
  // same reason.
  m_owner.Deliver_NOLOCK(peer, m_owner.Call_NOLOCK([&](Net::ZedidE2R::Proxy& proxy,
                                                       Net::RmiContext& context) {
    proxy.P2P_NotifyDirectP2PDisconnected2(Net::HostID_Server, context, remote, reason);
  }));
  return true;
}

bool LoopbackServer::PingStub::ReportP2PPeerPing(Net::HostID, Net::RmiContext&,
                                                 const Net::HostID&, const int&) {
  ++m_owner.m_state->peers.peerPingReports;
  return true;
}

bool LoopbackServer::PingStub::ReportC2CUdpMessageCount(Net::HostID, Net::RmiContext&,
                                                        const Net::HostID&, const int&,
                                                        const int&) {
  ++m_owner.m_state->peers.udpCountReports;
  return true;
}

}  // namespace devserver
