#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A plain UDP endpoint on 127.0.0.1 or ::1 for tests and development runs that need a real peer
// of an engine UDP socket. It has its own small codec of the engine's datagram format (fragment
// header, whole packets and fragments, the stream frames inside a packet), independent of the
// engine's boards: it decodes and reassembles what arrives, can echo every message back, and
// sends crafted, forged or flooding datagrams on request. One thread of its own receives.
namespace devserver {

using UdpBytes = std::vector<uint8_t>;

// One datagram of the engine's format, as this codec reads and writes it.
struct UdpPeerDatagram {
  uint8_t filterTag = 0;  // the tag byte with the packet number's low byte taken off
  uint8_t kind = 2;       // 1 fragment of a unit, 2 whole packet
  int32_t packetLength = 0;
  int32_t packetID = 0;
  int32_t fragID = 0;
  UdpBytes payload;
};

// False for a header the codec cannot read (short, width code 2).
bool DecodeUdpDatagram(const uint8_t* data, size_t length, UdpPeerDatagram& out);
UdpBytes EncodeUdpDatagram(const UdpPeerDatagram& datagram);
// 13 57 <compact length> payload.
UdpBytes FrameUdpMessage(const UdpBytes& payload);
// The messages of a packet (frames 13 57 and 13 58); false when the frames do not parse.
bool SplitUdpPacket(const UdpBytes& packet, std::vector<UdpBytes>& messages);
// The datagrams of one message: whole, or fragments of 1300 bytes.
std::vector<UdpBytes> EncodeUdpMessage(const UdpBytes& payload, int32_t packetID, uint8_t filterTag,
                                       bool fragmented);

class UdpTestPeer {
 public:
  struct Options {
    std::string host = "127.0.0.1";  // or "::1"
    bool echo = false;               // send every received message back to its sender
    uint8_t filterTag = 0;           // of what it sends
    // Each message decoded, on the peer's thread, after it was recorded.
    std::function<void(const std::string& fromHost, uint16_t fromPort, const UdpBytes& message)>
        onMessage;
  };
  struct Received {
    std::string fromHost;
    uint16_t fromPort = 0;
    UdpBytes bytes;
  };

  UdpTestPeer() : UdpTestPeer(Options{}) {}
  explicit UdpTestPeer(Options options);
  ~UdpTestPeer();
  UdpTestPeer(const UdpTestPeer&) = delete;
  UdpTestPeer& operator=(const UdpTestPeer&) = delete;

  // Ends the receiving thread (and so the onMessage calls); the socket still sends.
  void Stop();
  bool IsOpen() const { return m_socket >= 0; }
  uint16_t GetPort() const { return m_port; }
  const std::string& GetHost() const { return m_options.host; }

  // Sends one datagram as it is; false when the system refused it.
  bool SendRaw(const std::string& host, uint16_t port, const UdpBytes& datagram);
  // Sends a message in the engine's format with the peer's next packet number.
  bool SendMessage(const std::string& host, uint16_t port, const UdpBytes& payload,
                   bool fragmented = false);
  // count forged datagrams: valid-looking headers with random lengths, numbers and tags, made
  // from the seed so that a run can be repeated.
  void Flood(const std::string& host, uint16_t port, int count, uint32_t seed);

  // Bounded waits; false when the count did not come.
  bool WaitDatagrams(size_t count, int timeoutMs = 10000);
  bool WaitMessages(size_t count, int timeoutMs = 10000);
  std::vector<Received> Datagrams();
  std::vector<UdpBytes> Messages();
  // Datagrams the codec could not decode or whose packets did not split into frames.
  size_t UndecodedCount();

 private:
  void Run();
  void OnDatagram(const Received& received);

  const Options m_options;
  int m_socket = -1;
  uint16_t m_port = 0;
  int32_t m_lastPacketID = 0;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Received> m_datagrams;
  std::vector<UdpBytes> m_messages;
  std::map<std::pair<std::string, int32_t>, std::pair<UdpBytes, std::vector<bool>>> m_assembling;
  size_t m_undecoded = 0;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace devserver
