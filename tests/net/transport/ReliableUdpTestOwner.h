#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/transport/reliable_udp/ReliableUdpFrame.h"
#include "net/transport/reliable_udp/ReliableUdpOwner.h"

namespace reliable_udp_test {

using Bytes = std::vector<uint8_t>;

// Flattens the pieces into one buffer of its own, so a record stays valid after the sender's
// fragments are gone.
inline Bytes Joined(const Net::CSendFragRefs& message) {
  Bytes out;
  for (const Net::CSendFragRefs::CFrag& piece : message)
    out.insert(out.end(), piece.data, piece.data + piece.length);
  return out;
}

// A data frame holding the bytes.
inline Net::ReliableUdpFrame Data(int32_t number, const Bytes& bytes) {
  Net::ReliableUdpFrame frame;
  frame.type = Net::ReliableUdpFrameType_Data;
  frame.frameNumber = number;
  frame.data.UseInternalBuffer();
  frame.data->AddRange(bytes.data(), static_cast<int>(bytes.size()));
  return frame;
}

struct SentMessage {
  Bytes bytes;
  Net::SendOpt options;
};

// An owner on a manual clock that records every message and error event.
class RecordingOwner : public Net::IReliableUdpOwner {
 public:
  Net::HostID hostId = 7;
  bool relayed = false;
  int32_t pingMs = 0;
  int64_t streamToWindowIntervalMs = 1;
  int32_t messageMaxLength = 65536;
  // Time stands still until a test changes this.
  int64_t nowMs = 1000;
  std::vector<SentMessage> udp;
  std::vector<SentMessage> server;
  std::vector<Net::ErrorInfoPtr> errors;

  Net::HostID GetHostID() const override { return hostId; }
  bool IsRelayedP2P() const override { return relayed; }
  int32_t GetRecentPingMs() const override { return pingMs; }
  int64_t GetStreamToSenderWindowIntervalMs() const override { return streamToWindowIntervalMs; }
  int32_t GetMessageMaxLength() const override { return messageMaxLength; }
  int64_t GetPreciseCurrentTimeMs() const override { return nowMs; }
  void SendByUdp(const Net::CSendFragRefs& message, const Net::SendOpt& options) override {
    udp.push_back({Joined(message), options});
  }
  void SendToServer(const Net::CSendFragRefs& message, const Net::SendOpt& options) override {
    server.push_back({Joined(message), options});
  }
  void EnqueError(const Net::ErrorInfoPtr& error) override { errors.push_back(error); }
};

// A frame sender that keeps copies of the frames a host sends.
class RecordingSender : public Net::IReliableUdpFrameSender {
 public:
  // When set, data frames are reported with true and other types still with false; the frame is
  // recorded either way.
  bool handToRelay = false;
  std::vector<Net::ReliableUdpFrame> frames;

  bool SendOneFrame(const Net::ReliableUdpFrame& frame) override {
    Net::ReliableUdpFrame copy;
    frame.CloneTo(copy);
    frames.push_back(copy);
    return handToRelay && frame.type == Net::ReliableUdpFrameType_Data;
  }
  // Leaves the list empty, so the next call returns only the frames sent since this one.
  std::vector<Net::ReliableUdpFrame> Take() { return std::exchange(frames, {}); }
};

}  // namespace reliable_udp_test
