/*
 * Implements a UDP peer with its own codec. One thread loops in Run and passes each datagram to
 * OnDatagram, which decodes it, joins fragments, splits packets into messages, records the result,
 * wakes waiters, then calls onMessage and echoes. Sending runs on the caller's thread, or on the
 * receiving one for echoes. m_mutex guards the records, the reassembly map, the packet counter and
 * the stop flag; socket and port are set before the thread starts.
 */
#include "devserver/UdpTestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace devserver {

namespace {

// Fragment size, and also the limit above which a header carries fragID: a packetLength of 1300
// has none, 1301 has one.
constexpr int32_t kMtu = 1300;
// Indexed by the header's 2-bit width codes; Get rejects code 2 for its zero width.
constexpr int kWidths[4] = {1, 2, 0, 4};

int WidthCode(int32_t value) {
  if (value >= -128 && value <= 127) return 0;
  if (value >= -32768 && value <= 32767) return 1;
  return 3;
}

void Put(UdpBytes& out, int32_t value, int code) {
  for (int i = 0; i < kWidths[code]; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

bool Get(const uint8_t* data, size_t length, size_t& at, int code, int32_t& value) {
  const int width = kWidths[code];
  if (width == 0 || at + static_cast<size_t>(width) > length) return false;
  uint32_t bits = 0;
  for (int i = 0; i < width; ++i)
    bits |= static_cast<uint32_t>(data[at + static_cast<size_t>(i)]) << (8 * i);
  at += static_cast<size_t>(width);
  // Moves the value's top bit to bit 31 and shifts back to extend the sign: a single byte 0xFF
  // becomes 0xFF000000, then -1.
  const int shift = 32 - 8 * width;
  value = static_cast<int32_t>(bits << shift) >> shift;
  return true;
}

// The compact length: 7 bits a byte, low group first, bit 7 on all but the last, whose 6 value
// bits and bit 6 (complement) end it. Lengths are never negative here.
void PutLength(UdpBytes& out, uint64_t value) {
  // The limit is 64, not 128, as the last byte holds six value bits: 100 becomes E4 00, and 300
  // becomes AC 02.
  while (value >= 64) {
    out.push_back(static_cast<uint8_t>(0x80 | (value & 0x7F)));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Reads AC 02 back as 44 + (2 << 7) = 300. Fails when the input ends before a last byte, or after
// ten bytes with bit 7 set; at has moved even then.
bool GetLength(const UdpBytes& in, size_t& at, uint64_t& value) {
  value = 0;
  for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
    const uint8_t byte = in[at++];
    if ((byte & 0x80) == 0) {
      if (byte & 0x40) return false;  // a negative length
      value |= static_cast<uint64_t>(byte & 0x3F) << shift;
      return true;
    }
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
  }
  return false;
}

bool ToNative(const std::string& host, uint16_t port, sockaddr_storage& native, socklen_t& length) {
  std::memset(&native, 0, sizeof native);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&native);
  v6->sin6_family = AF_INET6;
  v6->sin6_port = htons(port);
  length = sizeof(sockaddr_in6);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) != 1) return false;
  // The peer's socket is dual-stack: IPv4 goes mapped.
  v6->sin6_addr.s6_addr[10] = 0xFF;
  v6->sin6_addr.s6_addr[11] = 0xFF;
  std::memcpy(&v6->sin6_addr.s6_addr[12], &v4, 4);
  return true;
}

// Undoes the mapping of ToNative, so the result can be passed back to SendRaw.
std::string HostOf(const sockaddr_in6& native) {
  char text[INET6_ADDRSTRLEN] = {};
  const uint8_t* bytes = native.sin6_addr.s6_addr;
  static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(bytes, kMapped, 12) == 0) {
    inet_ntop(AF_INET, bytes + 12, text, sizeof text);
  } else {
    inet_ntop(AF_INET6, &native.sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace

// Byte 1 packs kind and three width codes, two bits each: 0x90 is kind 2, a two-byte packetLength
// and a one-byte packetID. out is written only on success.
bool DecodeUdpDatagram(const uint8_t* data, size_t length, UdpPeerDatagram& out) {
  if (length < 2) return false;
  UdpPeerDatagram read;
  const uint8_t control = data[1];
  read.kind = control >> 6;
  size_t at = 2;
  if (!Get(data, length, at, (control >> 4) & 3, read.packetLength)) return false;
  if (!Get(data, length, at, (control >> 2) & 3, read.packetID)) return false;
  if (read.packetLength > kMtu && !Get(data, length, at, control & 3, read.fragID)) return false;
  // Must follow the read of packetID, whose low byte masks the tag: tag 0x5A with id 0x103 travels
  // as 0x59.
  read.filterTag = static_cast<uint8_t>(data[0] ^ (read.packetID & 0xFF));
  read.payload.assign(data + at, data + length);
  out = std::move(read);
  return true;
}

// Kind 1 with packetLength 1400, packetID 5 and fragID 1 gives control byte 0x50 and a header of 2
// + 2 + 1 + 1 = 6 bytes.
UdpBytes EncodeUdpDatagram(const UdpPeerDatagram& datagram) {
  const int lengthCode = WidthCode(datagram.packetLength);
  const int idCode = WidthCode(datagram.packetID);
  const int fragCode = WidthCode(datagram.fragID);
  UdpBytes out = {
      static_cast<uint8_t>(datagram.filterTag ^ (datagram.packetID & 0xFF)),
      static_cast<uint8_t>(datagram.kind << 6 | lengthCode << 4 | idCode << 2 | fragCode)};
  Put(out, datagram.packetLength, lengthCode);
  Put(out, datagram.packetID, idCode);
  if (datagram.packetLength > kMtu) Put(out, datagram.fragID, fragCode);
  out.insert(out.end(), datagram.payload.begin(), datagram.payload.end());
  return out;
}

UdpBytes FrameUdpMessage(const UdpBytes& payload) {
  UdpBytes framed = {0x13, 0x57};
  PutLength(framed, payload.size());
  framed.insert(framed.end(), payload.begin(), payload.end());
  return framed;
}

// An empty packet succeeds with no messages. On failure the frames read so far stay in messages.
bool SplitUdpPacket(const UdpBytes& packet, std::vector<UdpBytes>& messages) {
  size_t at = 0;
  while (at < packet.size()) {
    if (at + 2 > packet.size() || packet[at + 1] < 0x57 || packet[at + 1] > 0x58 ||
        packet[at] != 0x13) {
      return false;
    }
    const bool rest = packet[at + 1] == 0x58;
    at += 2;
    // A 13 58 frame has no length and takes all that is left. For 13 57 the value is replaced and
    // checked against what follows the length bytes.
    uint64_t length = packet.size() - at;
    if (!rest && (!GetLength(packet, at, length) || length > packet.size() - at)) return false;
    messages.emplace_back(packet.begin() + static_cast<long>(at),
                          packet.begin() + static_cast<long>(at + length));
    at += length;
  }
  return true;
}

std::vector<UdpBytes> EncodeUdpMessage(const UdpBytes& payload, int32_t packetID, uint8_t filterTag,
                                       bool fragmented) {
  const UdpBytes unit = FrameUdpMessage(payload);
  UdpPeerDatagram datagram;
  datagram.filterTag = filterTag;
  datagram.packetID = packetID;
  datagram.packetLength = static_cast<int32_t>(unit.size());
  std::vector<UdpBytes> datagrams;
  if (!fragmented) {
    datagram.payload = unit;
    datagrams.push_back(EncodeUdpDatagram(datagram));
    return datagrams;
  }
  datagram.kind = 1;
  // Each piece keeps the whole unit's packetLength. A 3000-byte payload frames to 3004 bytes and
  // goes as 1300, 1300 and 404 with fragID 0, 1 and 2.
  for (size_t offset = 0; offset < unit.size(); offset += kMtu) {
    datagram.fragID = static_cast<int32_t>(offset / kMtu);
    datagram.payload.assign(unit.begin() + static_cast<long>(offset),
                            unit.begin() + static_cast<long>(std::min(unit.size(), offset + kMtu)));
    datagrams.push_back(EncodeUdpDatagram(datagram));
  }
  return datagrams;
}

// A failed step leaves m_socket at -1 and starts no thread, which IsOpen reports.
UdpTestPeer::UdpTestPeer(Options options) : m_options(std::move(options)) {
  const int socket = ::socket(AF_INET6, SOCK_DGRAM, 0);
  if (socket < 0) return;
  const int off = 0;
  // Has to come before bind; with it off, the IPv6 socket also takes mapped IPv4 addresses.
  setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  sockaddr_storage native;
  socklen_t length = 0;
  if (!ToNative(m_options.host, 0, native, length) ||
      bind(socket, reinterpret_cast<sockaddr*>(&native), length) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&native), &length) != 0) {
    close(socket);
    return;
  }
  m_socket = socket;
  m_port = ntohs(reinterpret_cast<sockaddr_in6*>(&native)->sin6_port);
  m_thread = std::thread([this] { Run(); });
}

UdpTestPeer::~UdpTestPeer() {
  Stop();
  if (m_socket >= 0) close(m_socket);
}

// The join is outside the lock because Run needs the mutex to see m_stop. Not to be called from
// onMessage, which runs on the thread being joined.
void UdpTestPeer::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  if (m_thread.joinable()) m_thread.join();
}

bool UdpTestPeer::SendRaw(const std::string& host, uint16_t port, const UdpBytes& datagram) {
  sockaddr_storage native;
  socklen_t length = 0;
  if (m_socket < 0 || !ToNative(host, port, native, length)) return false;
  return sendto(m_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&native),
                length) == static_cast<ssize_t>(datagram.size());
}

bool UdpTestPeer::SendMessage(const std::string& host, uint16_t port, const UdpBytes& payload,
                              bool fragmented) {
  int32_t id;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taken under the lock because echoes number their packets from the receiving thread.
    id = ++m_lastPacketID;
  }
  for (const UdpBytes& datagram : EncodeUdpMessage(payload, id, m_options.filterTag, fragmented)) {
    if (!SendRaw(host, port, datagram)) return false;
  }
  return true;
}

// Draws come in a fixed order, so a seed repeats the same datagrams. packetLength spans -1000 to
// 198999 and the payload 0 to 1319 bytes, a little past one fragment. Failed sends are ignored.
void UdpTestPeer::Flood(const std::string& host, uint16_t port, int count, uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    UdpPeerDatagram datagram;
    datagram.kind = static_cast<uint8_t>(random() % 4);
    datagram.filterTag = static_cast<uint8_t>(random());
    datagram.packetID = static_cast<int32_t>(random());
    datagram.packetLength = static_cast<int32_t>(random() % 200000) - 1000;
    datagram.fragID = static_cast<int32_t>(random() % 200);
    datagram.payload.resize(random() % (kMtu + 20));
    for (uint8_t& byte : datagram.payload) byte = static_cast<uint8_t>(random());
    SendRaw(host, port, EncodeUdpDatagram(datagram));
  }
}

// Counts run from construction and are never reset, so waiting for a second datagram means passing
// 2.
bool UdpTestPeer::WaitDatagrams(size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_datagrams.size() >= count; });
}

bool UdpTestPeer::WaitMessages(size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_messages.size() >= count; });
}

std::vector<UdpTestPeer::Received> UdpTestPeer::Datagrams() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_datagrams;
}

std::vector<UdpBytes> UdpTestPeer::Messages() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

size_t UdpTestPeer::UndecodedCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_undecoded;
}

void UdpTestPeer::Run() {
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
    }
    pollfd descriptor{m_socket, POLLIN, 0};
    // The 20 ms limit bounds how long an idle loop takes to see m_stop.
    if (poll(&descriptor, 1, 20) <= 0) continue;
    sockaddr_in6 from{};
    socklen_t fromLength = sizeof from;
    const ssize_t length = recvfrom(m_socket, buffer.data(), buffer.size(), 0,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) continue;
    OnDatagram(
        {HostOf(from), ntohs(from.sin6_port), UdpBytes(buffer.begin(), buffer.begin() + length)});
  }
}

void UdpTestPeer::OnDatagram(const Received& received) {
  UdpPeerDatagram datagram;
  std::vector<UdpBytes> messages;
  bool decoded = DecodeUdpDatagram(received.bytes.data(), received.bytes.size(), datagram);
  if (decoded && datagram.kind == 2) {
    decoded = SplitUdpPacket(datagram.payload, messages);
  } else if (decoded && datagram.kind == 1 && datagram.packetLength > 0 && datagram.fragID >= 0 &&
             datagram.packetLength <= (1 << 24)) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Units are kept apart by sender and packetID, so equal numbers from two peers do not mix.
    auto& [unit, have] = m_assembling[{received.fromHost + ":" + std::to_string(received.fromPort),
                                       datagram.packetID}];
    const size_t offset = static_cast<size_t>(datagram.fragID) * kMtu;
    // The first fragment sizes the unit: 3004 bytes give (3004 + 1299) / 1300 = 3 flags. Later
    // ones are checked against that size, and one that does not fit is dropped yet still counts as
    // decoded.
    if (unit.empty()) {
      unit.resize(static_cast<size_t>(datagram.packetLength));
      have.assign((unit.size() + kMtu - 1) / kMtu, false);
    }
    if (offset + datagram.payload.size() <= unit.size() &&
        static_cast<size_t>(datagram.fragID) < have.size()) {
      std::memcpy(unit.data() + offset, datagram.payload.data(), datagram.payload.size());
      have[static_cast<size_t>(datagram.fragID)] = true;
    }
    if (std::find(have.begin(), have.end(), false) == have.end()) {
      // Copied before the erase, which destroys unit and have.
      const UdpBytes whole = unit;
      m_assembling.erase(
          {received.fromHost + ":" + std::to_string(received.fromPort), datagram.packetID});
      decoded = SplitUdpPacket(whole, messages);
    }
  } else {
    decoded = false;
  }
  {
    // Datagram and messages are recorded under one lock, so whoever sees a message can also find
    // its datagram.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_datagrams.push_back(received);
    if (!decoded) ++m_undecoded;
    m_messages.insert(m_messages.end(), messages.begin(), messages.end());
  }
  m_changed.notify_all();
  // Callback and echo run without the lock, so onMessage may call Messages or SendMessage, which
  // take it.
  if (m_options.onMessage) {
    for (const UdpBytes& message : messages) {
      m_options.onMessage(received.fromHost, received.fromPort, message);
    }
  }
  if (m_options.echo) {
    for (const UdpBytes& message : messages) {
      // 1200 leaves room for the frame: 1200 + 2 + 2 = 1204 bytes, still under 1300.
      SendMessage(received.fromHost, received.fromPort, message, message.size() > 1200);
    }
  }
}

}  // namespace devserver
