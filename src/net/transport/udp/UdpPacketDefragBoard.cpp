/*
 * Turns received datagrams back into packets, one source address at a time. A push validates the
 * header and payload length, applies the host filter, and only then looks up or creates the
 * source; a whole packet or single-fragment unit is delivered straight from the datagram, while
 * other fragments are copied into a buffer until all have arrived. Both routes end in Deliver,
 * which suppresses repeated packet numbers. Packets under assembly are held by their source and
 * also listed in an age index shared by all sources, and the byte counters must change together
 * with both. The long-interval tick expires stalled assemblies and idle sources.
 */
#include "net/transport/udp/UdpPacketDefragBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/udp/RecentSpeedMeasurer.h"
#include "net/transport/udp/UdpDatagram.h"
#include "net/transport/udp/UnreliableMessageLossMeasurer.h"

namespace Net {

namespace {

// Spare packets beyond this count are freed instead of kept for reuse.
constexpr size_t kMaxSparePackets = 64;

struct DefraggingPacket {
  std::vector<uint8_t> receivedFlags;  // one per fragment
  std::vector<uint8_t> assembledData;  // packetLength bytes
  int32_t receivedCount = 0;
  int64_t createdTimeMs = 0;
  uint64_t age = 0;  // key in the board's age index
};

// Everything known about one sender address. The age index keeps raw pointers to these entries, so
// they live in a std::list, whose nodes stay put while others are added or removed.
struct SourceEntry {
  SourceEntry(const AddrPort& address, int64_t nowMs) : address(address), speed(nowMs) {}

  AddrPort address;
  std::unordered_map<int32_t, std::unique_ptr<DefraggingPacket>> packets;
  CUnreliableMessageLossMeasurer loss;
  CRecentSpeedMeasurer speed;
  // Sum of the assembledData sizes in packets; the per-source share of State::totalBytes.
  int64_t assemblingBytes = 0;
};

using SourceList = std::list<SourceEntry>;  // oldest first

// Text longer than 159 characters is cut, since snprintf bounds the write to the buffer.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

// Holds the sources and the indexes over them. A packet under assembly is present in its source's
// map and in ages, and its full length is counted in assemblingBytes and totalBytes from the first
// fragment on, however few bytes have arrived.
struct CUdpPacketDefragBoard::State {
  explicit State(const UdpDefragLimits& limits) : limits(limits) {}

  SourceEntry& FindOrAddSource(const AddrPort& address, int64_t nowMs) {
    auto it = index.find(address);
    if (it != index.end()) return *it->second;
    // The entry evicted is the one created first, not the one silent longest; its unfinished
    // packets, loss window and speed history go with it.
    if (sources.size() >= limits.maxSources) RemoveSource(sources.begin());
    sources.emplace_back(address, nowMs);
    index.emplace(address, std::prev(sources.end()));
    return sources.back();
  }

  void RemoveSource(SourceList::iterator source) {
    while (!source->packets.empty()) DropPacket(*source, source->packets.begin());
    // Packets are dropped beforehand because ages points to this entry, and the index is erased
    // before the list node because the key is read from that node.
    index.erase(source->address);
    sources.erase(source);
  }

  void DropPacket(SourceEntry& source,
                  std::unordered_map<int32_t, std::unique_ptr<DefraggingPacket>>::iterator it) {
    // Ownership is taken out before the erase so that Forget can still read the packet's age and
    // size. The iterator passed in is invalid afterwards.
    std::unique_ptr<DefraggingPacket> packet = std::move(it->second);
    source.packets.erase(it);
    Forget(source, *packet);
    Recycle(std::move(packet));
  }

  // Out of the age index and the byte counts.
  void Forget(SourceEntry& source, const DefraggingPacket& packet) {
    ages.erase(packet.age);
    // The size is read from the buffer itself, so this has to run before the buffer is swapped
    // away or cleared by Recycle; otherwise the counters would never come back down.
    const int64_t bytes = static_cast<int64_t>(packet.assembledData.size());
    source.assemblingBytes -= bytes;
    totalBytes -= bytes;
  }

  void Recycle(std::unique_ptr<DefraggingPacket> packet) {
    if (spares.size() >= kMaxSparePackets) return;
    // Clearing a vector keeps its capacity, so a reused packet can often be filled without a new
    // allocation.
    packet->receivedFlags.clear();
    packet->assembledData.clear();
    packet->receivedCount = 0;
    packet->createdTimeMs = 0;
    spares.push_back(std::move(packet));
  }

  std::unique_ptr<DefraggingPacket> NewPacket() {
    if (spares.empty()) return std::make_unique<DefraggingPacket>();
    std::unique_ptr<DefraggingPacket> packet = std::move(spares.back());
    spares.pop_back();
    return packet;
  }

  // Drops the oldest packets until length more bytes fit; false when they never can.
  bool MakeRoom(SourceEntry& source, int64_t length) {
    // Without this test an oversized packet would empty the source and the first loop would then
    // look for a minimum in an empty map.
    if (length > limits.sourceAssemblyBytes || length > limits.totalAssemblyBytes) return false;
    while (source.assemblingBytes + length > limits.sourceAssemblyBytes) {
      // ages is ordered over all sources, so the oldest packet of this one is found by a scan.
      // With the default 4194304-byte bound, 4190000 bytes held and 10000 wanted, packets go until
      // at most 4184304 remain.
      auto oldest = std::min_element(
          source.packets.begin(), source.packets.end(),
          [](const auto& a, const auto& b) { return a.second->age < b.second->age; });
      DropPacket(source, oldest);
    }
    while (totalBytes + length > limits.totalAssemblyBytes) {
      // The victim may belong to another source. The pair is copied, not referenced, because
      // DropPacket erases this very map node.
      const auto [source_, id] = ages.begin()->second;
      DropPacket(*source_, source_->packets.find(id));
    }
    return true;
  }

  UdpDefragResult Deliver(SourceEntry& source, int32_t packetID, const uint8_t* data, int length,
                          CAssembledPacket& out) {
    // A number already seen in the current loss window ends here, before the loss figures are
    // updated and before data, length and source of out are set.
    if (!source.loss.AddPacketID(packetID)) return UdpDefrag_Nothing;
    source.loss.UpdateUnreliableMessagingLossRatioVars(packetID);
    out.data = data;
    out.length = length;
    out.source = source.address;
    return UdpDefrag_Assembled;
  }

  const UdpDefragLimits limits;
  SourceList sources;
  std::unordered_map<AddrPort, SourceList::iterator> index;
  std::map<uint64_t, std::pair<SourceEntry*, int32_t>>
      ages;  // packets under assembly, oldest first
  // Grows by one per packet, so keys in ages are unique and keep creation order even when several
  // packets start in the same millisecond.
  uint64_t nextAge = 0;
  int64_t totalBytes = 0;
  int64_t lastLossResetTimeMs = 0;
  std::vector<std::unique_ptr<DefraggingPacket>> spares;
};

CUdpPacketDefragBoard::CUdpPacketDefragBoard(const UdpDefragLimits& limits)
    : m_state(std::make_unique<State>(limits)) {}

CUdpPacketDefragBoard::~CUdpPacketDefragBoard() = default;

UdpDefragResult CUdpPacketDefragBoard::PushFragmentAndPopAssembledPacket(const UdpDatagramIn& in,
                                                                         CAssembledPacket& out,
                                                                         std::string& errorText) {
  if (in.length < 0) ThrowInvalidArgumentException();
  FragHeader header;
  const int headerLength = ReadFragHeader(in.data, in.length, header);
  if (headerLength == 0) {
    errorText = "UDP frag header missing!";
    return UdpDefrag_Refused;
  }
  const unsigned kind = UdpKindOf(header.splitter);
  if (kind != UdpDatagramKind_Fragment && kind != UdpDatagramKind_WholePacket) {
    errorText = Format("Cannot identify UDP fragment nor full packet! fragheaderSplitter=%u", kind);
    return UdpDefrag_Refused;
  }

  // The tag is hidden by XOR, so applying UdpTagByte a second time reveals it: 0x0D with packetID
  // 300 (low byte 0x2C) gives 0x21, sender nibble 2 and receiver nibble 1.
  const uint8_t filterTag = UdpTagByte(UdpTagByteOf(header.splitter), header.packetID);
  const uint32_t senderNibble = filterTag >> 4;
  const uint32_t receiverNibble = filterTag & 0xF;
  // The check is skipped when either side's nibble is 0. Only four bits are compared, so HostIDs
  // 0x12 and 0x22 look alike; a mismatch is dropped quietly, without an error text.
  if (senderNibble != 0 && (in.sourceHostID & 0xF) != 0 &&
      senderNibble != (in.sourceHostID & 0xF)) {
    return UdpDefrag_Nothing;
  }
  if (receiverNibble != 0 && (in.localHostID & 0xF) != 0 &&
      receiverNibble != (in.localHostID & 0xF)) {
    return UdpDefrag_Nothing;
  }

  const int32_t packetLength = header.packetLength;
  const uint8_t* payload = in.data + headerLength;
  const int payloadLength = in.length - headerLength;
  if (kind == UdpDatagramKind_WholePacket) {
    // The receive length covers every datagram, so a payload that is not the whole packet is a
    // forgery or a cut datagram.
    if (packetLength <= 0 || packetLength > in.messageMaxLength || packetLength != payloadLength) {
      errorText = "UDP full packet length is wrong!";
      return UdpDefrag_Refused;
    }
  } else {
    if (packetLength <= 0 || packetLength > in.messageMaxLength || header.fragID < 0 ||
        header.fragID > packetLength / kUdpMtuLength) {
      errorText = Format("UDP frag length is wrong #1! packetlength=%d, maxlength=%d, fragID=%d",
                         packetLength, in.messageMaxLength, header.fragID);
      return UdpDefrag_Refused;
    }
    // Fragment 2 of a 3000-byte unit starts at 2600 and must carry exactly 400 bytes; any other
    // payload length is refused.
    const int64_t offset = static_cast<int64_t>(header.fragID) * kUdpMtuLength;
    const int32_t expected =
        static_cast<int32_t>(std::min<int64_t>(packetLength - offset, kUdpMtuLength));
    if (payloadLength != expected) {
      errorText = Format("UDP frag length is wrong #2! desiredFragLength=%d, fragPayloadLength=%d",
                         expected, payloadLength);
      return UdpDefrag_Refused;
    }
    // Needed when the length is an exact multiple of the MTU. A 2600-byte unit has fragments 0 and
    // 1, yet fragID 2 passes the test against 2600 / 1300 and expects 0 bytes; it would index past
    // the end of receivedFlags.
    if (header.fragID >= (packetLength - 1) / kUdpMtuLength + 1) {
      errorText = "UDP FragID is wrong!";
      return UdpDefrag_Refused;
    }
  }

  // State is touched only from here on, so refused and filtered datagrams can neither create a
  // source nor push one out.
  State& state = *m_state;
  SourceEntry& source = state.FindOrAddSource(in.source, in.nowMs);
  if (kind == UdpDatagramKind_WholePacket) {
    source.speed.AddReceived(in.length, in.nowMs);
    return state.Deliver(source, header.packetID, payload, payloadLength, out);
  }

  const int32_t fragmentCount = (packetLength - 1) / kUdpMtuLength + 1;
  auto it = source.packets.find(header.packetID);
  // Two lengths under one packet number cannot both be right, so the assembly is given up along
  // with the datagram. The error text is built first because it reads the packet that DropPacket
  // releases.
  if (it != source.packets.end() &&
      static_cast<int64_t>(it->second->assembledData.size()) != packetLength) {
    errorText = Format("UDP frag length is wrong #3! assembledDataCount=%d, packetLength=%d",
                       static_cast<int>(it->second->assembledData.size()), packetLength);
    state.DropPacket(source, it);
    return UdpDefrag_Refused;
  }
  if (it == source.packets.end()) {
    if (fragmentCount == 1) {
      // A unit in one datagram needs no assembly.
      source.speed.AddReceived(in.length, in.nowMs);
      return state.Deliver(source, header.packetID, payload, payloadLength, out);
    }
    // Runs before the new packet is counted, so the bounds hold after it is added. It may drop
    // other packets of this same source; a packet that cannot fit is lost without an error.
    if (!state.MakeRoom(source, packetLength)) return UdpDefrag_Nothing;
    std::unique_ptr<DefraggingPacket> packet = state.NewPacket();
    packet->assembledData.assign(static_cast<size_t>(packetLength), 0);
    packet->receivedFlags.assign(static_cast<size_t>(fragmentCount), 0);
    packet->createdTimeMs = in.nowMs;
    packet->age = state.nextAge++;
    state.ages.emplace(packet->age, std::make_pair(&source, header.packetID));
    source.assemblingBytes += packetLength;
    state.totalBytes += packetLength;
    it = source.packets.emplace(header.packetID, std::move(packet)).first;
  }

  DefraggingPacket& packet = *it->second;
  // A repeated fragment is neither copied nor counted, so receivedCount is the number of distinct
  // fragments and reaches fragmentCount only when the buffer has no holes.
  if (packet.receivedFlags[header.fragID] == 0) {
    packet.receivedFlags[header.fragID] = 1;
    ++packet.receivedCount;
    source.speed.AddReceived(in.length, in.nowMs);
    std::memcpy(packet.assembledData.data() + static_cast<size_t>(header.fragID) * kUdpMtuLength,
                payload, static_cast<size_t>(payloadLength));
  }
  if (packet.receivedCount != fragmentCount) return UdpDefrag_Nothing;

  std::unique_ptr<DefraggingPacket> complete = std::move(it->second);
  source.packets.erase(it);
  // Forget comes before the swap because it needs the buffer's size. The swap gives out the
  // finished bytes and puts the caller's previous buffer into the recycled packet.
  state.Forget(source, *complete);
  out.m_storage.swap(complete->assembledData);
  state.Recycle(std::move(complete));
  // A complete duplicate goes at once rather than waiting for the expiry.
  return state.Deliver(source, header.packetID, out.m_storage.data(),
                       static_cast<int>(out.m_storage.size()), out);
}

void CUdpPacketDefragBoard::DoForLongInterval(int64_t nowMs) {
  State& state = *m_state;
  // Loss windows restart for all sources together, on one shared timer.
  if (nowMs - state.lastLossResetTimeMs > CNetConfig::RecentAssemblyingPacketIDsClearIntervalMs) {
    state.lastLossResetTimeMs = nowMs;
    for (SourceEntry& source : state.sources) source.loss.ResetUnreliableMessagingLossRatioVars();
  }
  for (SourceEntry& source : state.sources) source.speed.DoForLongInterval(nowMs);
  PruneTooOldDefragBoard(nowMs);
}

void CUdpPacketDefragBoard::PruneTooOldDefragBoard(int64_t nowMs) {
  State& state = *m_state;
  for (auto source = state.sources.begin(); source != state.sources.end();) {
    for (auto it = source->packets.begin(); it != source->packets.end();) {
      if (nowMs - it->second->createdTimeMs > CNetConfig::AssembleFraggedPacketTimeoutMs) {
        // The iterator moves on before the drop, since erasing from an unordered_map invalidates
        // only the erased element's iterator.
        auto doomed = it++;
        state.DropPacket(*source, doomed);
      } else {
        ++it;
      }
    }
    auto current = source++;
    // A source with nothing under assembly still stays while its speed measurer needs it, so the
    // reported receive speed is not lost between packets.
    if (current->packets.empty() && current->speed.IsRemovingSafeForCalcSpeed(nowMs)) {
      state.RemoveSource(current);
    }
  }
}

void CUdpPacketDefragBoard::Remove(const AddrPort& source) {
  auto it = m_state->index.find(source);
  if (it != m_state->index.end()) m_state->RemoveSource(it->second);
}

void CUdpPacketDefragBoard::Clear() {
  while (!m_state->sources.empty()) m_state->RemoveSource(m_state->sources.begin());
}

int64_t CUdpPacketDefragBoard::GetRecentReceiveSpeed(const AddrPort& source) const {
  auto it = m_state->index.find(source);
  return it == m_state->index.end() ? 0 : it->second->speed.GetRecentSpeed();
}

int32_t CUdpPacketDefragBoard::GetUnreliableMessagingLossRatioPercent(
    const AddrPort& source) const {
  auto it = m_state->index.find(source);
  return it == m_state->index.end() ? 0 : it->second->loss.GetUnreliableMessagingLossRatioPercent();
}

int64_t CUdpPacketDefragBoard::GetAssemblingBytes() const { return m_state->totalBytes; }
size_t CUdpPacketDefragBoard::GetSourceCount() const { return m_state->sources.size(); }
size_t CUdpPacketDefragBoard::GetAssemblingPacketCount() const { return m_state->ages.size(); }

}  // namespace Net
