/*
 * Drives one reliable channel over a simulated link, with the link's clock as its only time and no
 * locks. Direct frames go from the channel into the datagram path and reach the link when
 * Heartbeat pumps that path; relayed ones go to the simulated server at once. Arrivals come back
 * through the two callbacks set in the constructor, and both feed the same channel and end in
 * Deliver. Along the way the peer records fallbacks, stream errors and acknowledgement gaps.
 */
#include "devserver/ReliableUdpSimPeer.h"

#include <algorithm>
#include <utility>

#include "net/core/MessageType.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"

namespace devserver {
namespace {

std::vector<uint8_t> Joined(const Net::CSendFragRefs& message) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(message.GetTotalLength()));
  for (const Net::CSendFragRefs::CFrag& piece : message) {
    bytes.insert(bytes.end(), piece.data, piece.data + piece.length);
  }
  return bytes;
}

// The reliable frame a datagram message carries (read position after its type byte), read
// without moving the position; false for anything else.
bool PeekFrame(Net::CMessage& message, Net::ReliableUdpFrame& frame) {
  const int start = message.GetReadOffset();
  const bool read = Net::ReadReliableUdpFrame(message, frame);
  // Put back on failure as well, since OnDatagram hands the same message to the channel next,
  // which parses the frame from this position.
  message.SetReadOffset(start);
  return read;
}

}  // namespace

ReliableUdpSimPeer::ReliableUdpSimPeer(LinkSimulator& link, int client, int32_t firstFrameNumber,
                                       std::unique_ptr<IDatagramPath> path)
    : link_(link),
      client_(client),
      path_(path ? std::move(path) : std::make_unique<StreamFramedDatagramPath>()),
      channel_(*this) {
  // 0 leaves the channel in the state its constructor gave it.
  if (firstFrameNumber != 0) channel_.ResetEngine(firstFrameNumber);
  // The callbacks hold this pointer, so the peer must stay where it is for as long as the link can
  // call them.
  link_.SetReceivers(
      client, [this](std::vector<uint8_t>&& datagram) { OnDatagram(std::move(datagram)); },
      [this](std::vector<uint8_t>&& bytes) { OnServerMessage(std::move(bytes)); });
}

Net::HostID ReliableUdpSimPeer::GetHostID() const { return link_.HostIdOf(1 - client_); }

bool ReliableUdpSimPeer::SendReliable(const uint8_t* data, int length, bool relayRoad) {
  Net::CSendFragRefs payload;
  payload.Add(data, length);
  if (!relayRoad) {
    if (!channel_.SendWithSplitter_Copy(payload)) return false;
    channel_.SendReadyFrames();  // as the client's send does
    return true;
  }
  int32_t frameNumber = 0;
  // The relay road bypasses the channel's own sending but still takes a frame number from it, so
  // the receiver can place the message among the direct ones. On refusal nothing has gone to the
  // server yet.
  if (!channel_.AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(frameNumber)) {
    return false;
  }
  // ReliableRelay1 to the one peer: count, {frame number, HostID}, length, framed message.
  Net::CSmallStackAllocMessage splitter;
  // The fragments refer to payload, splitter and header, which must therefore live until Joined
  // has copied their bytes.
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(payload, framed, splitter, false);
  Net::CMessage header;
  header.UseInternalBuffer();
  header << static_cast<uint8_t>(Net::MessageType::ReliableRelay1);
  header.WriteScalar(1);
  header << frameNumber << static_cast<int32_t>(GetHostID());
  // The length covers the framed message, splitter included, not just the payload; the receiving
  // side widens its limit by the frame header for that reason.
  header.WriteScalar(framed.GetTotalLength());
  Net::CSendFragRefs message;
  message.Add(header);
  message.Add(framed);
  link_.SendToServer(client_, Joined(message));
  return true;
}

void ReliableUdpSimPeer::Heartbeat() {
  // Runs before the path is pumped, so frames the channel sends now leave in this same heartbeat.
  channel_.Heartbeat();
  const Net::ReliableUdpHost* host = channel_.GetHost();
  // The flag makes a fallback count once, however long the resend time stays above the limit. Only
  // SetRelayed(false) lets it be counted again.
  if (!relayed_ && host != nullptr &&
      host->GetMaxResendElapsedTimeMs() >
          Net::CNetConfig::P2PFallbackTcpRelayResendTimeIntervalMs) {
    relayed_ = true;
    ++fallbackCount_;
  }
  path_->Pump(link_.NowMs(), [this](std::vector<uint8_t>&& datagram) {
    link_.SendDatagram(client_, std::move(datagram));
  });
}

void ReliableUdpSimPeer::SendByUdp(const Net::CSendFragRefs& message, const Net::SendOpt& options) {
  const std::vector<uint8_t> bytes = Joined(message);
  Net::CMessage m;
  m.UseInternalBuffer();
  m.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  uint8_t type = 0;
  Net::ReliableUdpFrame frame;
  // An acknowledgement may travel alone or on a data frame, and either one ends the gap. It is
  // noted when the frame enters the path, not when its datagram leaves.
  if (m.Read(type) && PeekFrame(m, frame) &&
      (frame.type == Net::ReliableUdpFrameType_Ack || frame.hasAck)) {
    framesSinceAck_ = 0;
  }
  path_->Enqueue(message, options, link_.NowMs());
}

void ReliableUdpSimPeer::SendToServer(const Net::CSendFragRefs& message, const Net::SendOpt&) {
  link_.SendToServer(client_, Joined(message));
}

void ReliableUdpSimPeer::OnDatagram(std::vector<uint8_t>&& datagram) {
  Net::CReceivedMessageList messages;
  path_->Receive(datagram.data(), static_cast<int>(datagram.size()), link_.NowMs(), messages);
  for (Net::CReceivedMessage& received : messages) {
    Net::CMessage& message = received.message;
    uint8_t type = 0;
    if (!message.Read(type) || type != static_cast<uint8_t>(Net::MessageType::ReliableUdp_Frame)) {
      continue;
    }
    Net::ReliableUdpFrame frame;
    if (PeekFrame(message, frame) && frame.type == Net::ReliableUdpFrameType_Data) {
      // Counted before the channel sees the frame, so an acknowledgement sent during that call
      // resets the count afterwards. Three data frames, an acknowledgement and two more frames
      // give gaps of 3 and 2, and 3 is kept. Repeated frames count as well.
      longestAckGap_ = std::max(longestAckGap_, ++framesSinceAck_);
    }
    Net::ErrorType error;
    if (channel_.EnqueReceivedFrameAndGetFlushedMessages(message, scratch_, error)) {
      Deliver(scratch_, error);
    }
  }
}

void ReliableUdpSimPeer::OnServerMessage(std::vector<uint8_t>&& bytes) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  uint8_t type = 0;
  message.Read(type);
  if (type != static_cast<uint8_t>(Net::MessageType::LingerDataFrame2) &&
      type != static_cast<uint8_t>(Net::MessageType::ReliableRelay2)) {
    return;
  }
  // A relayed message is a whole stream frame around a message of up to the limit.
  Net::RelayedFrameHeader header;
  // Only frames naming the other client as sender are taken.
  if (!Net::ReadRelayedFrameHeader(message, messageMaxLength + Net::kTcpFrameHeaderMaxLength,
                                   header) ||
      header.sender != GetHostID()) {
    return;
  }
  Net::CSendFragRefs payload;
  payload.Add(message.GetData() + message.GetReadOffset(), header.length);
  Net::ReliableUdpFrame frame;
  // Rebuilt as a data frame under the number the sender reserved, so it enters the channel the
  // same way as one that came by datagram.
  Net::CRemotePeerReliableUdpHelper::BuildRelayed2LongDataFrame(header.frameNumber, payload, frame);
  Net::ErrorType error;
  channel_.EnqueReceivedFrameAndGetFlushedMessages(frame, scratch_, error);
  Deliver(scratch_, error);
}

// Bytes and times are appended together, so index i in both lists means the same message. A stream
// error is counted without discarding the messages that came with it.
void ReliableUdpSimPeer::Deliver(const Net::CReceivedMessageList& messages, Net::ErrorType error) {
  if (error != Net::ErrorType::Ok) ++streamErrorCount_;
  for (const Net::CReceivedMessage& received : messages) {
    const Net::CMessage& m = received.message;
    delivered_.emplace_back(m.GetData(), m.GetData() + m.GetLength());
    deliveredAtMs_.push_back(link_.NowMs());
  }
}

}  // namespace devserver
