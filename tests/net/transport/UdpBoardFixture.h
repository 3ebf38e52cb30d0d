/*
 * Feeds messages to a send board and collects the datagrams it produces, with no sockets involved.
 * Add passes a message in, and PopOne or PopAll copies out what the board releases. Time is an
 * argument throughout, so tests decide what is due or expired. Pattern and Framed build the
 * contents that are compared at the far end.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "net/core/CompactScalar.h"
#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/AddrPort.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/udp/UdpPacketFragBoard.h"

// Boards in memory: messages in, datagrams out, with the test's own framing.
namespace udp_test {

using Bytes = std::vector<uint8_t>;

inline Net::AddrPort Address(uint16_t port) { return Net::FromIPPortV4("127.0.0.1", port); }

// payloadLength bytes of a pattern that starts at seed.
inline Bytes Pattern(size_t payloadLength, uint8_t seed = 0) {
  Bytes bytes(payloadLength);
  // The pattern repeats every 256 bytes, which does not divide 1300, so fragments of one message
  // differ. With seed 0, byte 1300 is 9100 mod 256 = 140, not 0.
  for (size_t i = 0; i < payloadLength; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// 13 57 <compact length> payload: the socket's framing, built here from the scalar encoder.
inline Bytes Framed(const Bytes& payload) {
  uint8_t scalar[Net::kCompactScalarMaxLength];
  // The length takes as few bytes as it needs: 5 fits in one, so "hello" becomes 13 57 05 and the
  // text, while 196 takes two.
  const int scalarLength = Net::EncodeCompactScalar(static_cast<int64_t>(payload.size()), scalar);
  Bytes framed;
  framed.reserve(2 + static_cast<size_t>(scalarLength) + payload.size());
  framed.push_back(0x13);
  framed.push_back(0x57);
  framed.insert(framed.end(), scalar, scalar + scalarLength);
  framed.insert(framed.end(), payload.begin(), payload.end());
  return framed;
}

inline Net::SendOpt Options(Net::MessagePriority priority = Net::MessagePriority::Medium,
                            bool fraggingOnNeed = true) {
  Net::SendOpt opt;
  opt.priority = priority;
  opt.fraggingOnNeed = fraggingOnNeed;
  return opt;
}

inline bool Add(Net::CUdpPacketFragBoard& board, const Net::AddrPort& dest, const Bytes& message,
                int64_t nowMs, const Net::SendOpt& opt = Options(), Net::HostID host = 2,
                uint8_t filterTag = 0x21) {
  Net::CSendFragRefs frags;
  frags.Add(message.data(), static_cast<int>(message.size()));
  return board.AddNewPacket(host, filterTag, dest, frags, nowMs, opt);
}

struct Datagram {
  Net::AddrPort dest;
  Bytes bytes;
};

// The next datagram, or none.
inline bool PopOne(Net::CUdpPacketFragBoard& board, int64_t nowMs, bool force, Datagram& out) {
  Net::CUdpPacketFragBoardOutput output;
  // On false nothing is written to out, so it still holds the previous datagram.
  if (!board.PopAnySendQueueFilledOneWithCoalesce(output, nowMs, force)) return false;
  out.dest = output.destAddr;
  out.bytes.clear();
  // The board hands out a datagram as several pieces. They are joined into owned bytes here
  // because the output object ends with this call.
  for (const Net::WSABUF& piece : output.sendBuffer.GetFragments()) {
    out.bytes.insert(out.bytes.end(), piece.buf, piece.buf + piece.len);
  }
  return true;
}

// Every datagram the board gives at nowMs.
inline std::vector<Datagram> PopAll(Net::CUdpPacketFragBoard& board, int64_t nowMs,
                                    bool force = true) {
  std::vector<Datagram> datagrams;
  Datagram datagram;
  while (PopOne(board, nowMs, force, datagram)) datagrams.push_back(datagram);
  return datagrams;
}

}  // namespace udp_test
