#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"

#include "net/core/TcpLayer.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"

namespace Net {
namespace {

// The send options of a frame that goes to the peer by UDP: an engine message outside the
// encryption layer, at the urgent priority the packet queue never holds back or drops as stale.
SendOpt FrameSendOpt(int32_t frameType) {
  SendOpt options;
  options.reliability = MessageReliability::EngineRaw;
  options.routedMulticastMaxRoutes = 0;
  options.routedMulticastMaxPingMs = CNetConfig::UnreliableS2CRoutedMulticastMaxPingDefaultMs;
  options.directP2PMulticastMax = 0;
  options.uniqueId = 0;
  options.uniqueIdQualifier = 0;
  const bool high = frameType == ReliableUdpFrameType_Ack
                        ? ReliableUdpConfig::HighPriorityAckFrame
                        : ReliableUdpConfig::HighPriorityDataFrame;
  options.priority = high ? MessagePriority::Ring1 : g_UnreliableSendForPN.priority;
  options.encryptMode = EncryptMode::EngineRaw;
  options.compressMode = CompressMode::None;
  options.jitDirectP2PTrigger = true;
  options.loopbackAllowed = true;
  options.relayAllowedForUnreliable = true;
  options.ttl = -1;
  options.relayPreferenceRatio = 0.0;
  options.fraggingOnNeed = CNetConfig::FraggingOnNeedByDefault;
  options.engineInternal = true;
  options.hasUniqueId = false;
  return options;
}

}  // namespace

CRemotePeerReliableUdp::CRemotePeerReliableUdp(IReliableUdpOwner& owner) : owner_(owner) {}

void CRemotePeerReliableUdp::ResetEngine(int32_t firstFrameNumber) {
  host_.reset();
  host_ = std::make_unique<ReliableUdpHost>(owner_, *this, firstFrameNumber);
  failed_ = false;
}

bool CRemotePeerReliableUdp::RefuseWithoutHost() {
  if (host_) return false;
  owner_.EnqueError(ErrorInfo::From(ErrorType::P2PReliableUdpFailed, owner_.GetHostID(),
                                    "Reliable UDP send to a peer that joined without it"));
  return true;
}

bool CRemotePeerReliableUdp::SendWithSplitter_Copy(const CSendFragRefs& message) {
  if (RefuseWithoutHost()) return false;
  CSmallStackAllocMessage header;
  CSendFragRefs framed;
  CTcpLayer_Common::AddSplitterButShareBuffer(message, framed, header, false);
  for (const CSendFragRefs::CFrag& piece : framed) {
    if (piece.data != nullptr) host_->Send(piece.data, piece.length);
  }
  return true;
}

void CRemotePeerReliableUdp::SendReadyFrames() {
  if (!host_) return;
  if (host_->IsSenderWindowEmpty()) {
    host_->SendNewFrames();
  } else if (host_->HasFullFrame()) {
    host_->SendFullFrames();
  }
}

bool CRemotePeerReliableUdp::AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(
    int32_t& frameNumber) {
  if (RefuseWithoutHost()) return false;
  frameNumber = host_->AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame();
  return true;
}

bool CRemotePeerReliableUdp::SendOneFrame(const ReliableUdpFrame& frame) {
  CSmallStackAllocMessage header;
  CSendFragRefs message;
  if (owner_.IsRelayedP2P()) {
    // Acknowledgements have no relayed form: the relay loses nothing.
    if (frame.type != ReliableUdpFrameType_Data) return false;
    CRemotePeerReliableUdpHelper::BuildLingerDataFrame1(owner_.GetHostID(), frame, message, header);
    owner_.SendToServer(message, SendOpt(g_UnreliableSendForPN));
    return true;
  }
  CRemotePeerReliableUdpHelper::BuildSendDataFromFrame(frame, message, header);
  if (message.GetFragmentCount() > 0) owner_.SendByUdp(message, FrameSendOpt(frame.type));
  return false;
}

bool CRemotePeerReliableUdp::EnqueReceivedFrameAndGetFlushedMessages(CMessage& message,
                                                                     CReceivedMessageList& out,
                                                                     ErrorType& error) {
  ReliableUdpFrame frame;
  const int start = message.GetReadOffset();
  if (!ReadReliableUdpFrame(message, frame)) {
    message.SetReadOffset(start);
    out.clear();
    error = ErrorType::Ok;
    return false;
  }
  return EnqueReceivedFrameAndGetFlushedMessages(frame, out, error);
}

bool CRemotePeerReliableUdp::EnqueReceivedFrameAndGetFlushedMessages(const ReliableUdpFrame& frame,
                                                                     CReceivedMessageList& out,
                                                                     ErrorType& error) {
  out.clear();
  error = ErrorType::Ok;
  if (!host_ || failed_) return true;
  host_->ProcessReceivedFrame(frame);
  // An acknowledgement may have made room in the congestion window.
  if (frame.hasAck || frame.type == ReliableUdpFrameType_Ack) host_->SendNewFrames();

  const CStreamQueue& stream = host_->GetReceivedStream();
  CTcpLayerMessageExtractor extractor;
  extractor.outputMessages = &out;
  extractor.remoteHostId = owner_.GetHostID();
  extractor.messageMaxLength = owner_.GetMessageMaxLength();
  extractor.remoteAddr = AddrPort::Unassigned;
  // Cut run by run, so that the messages a run completes are known to end in it: a message
  // takes the road of the frames that carried it, relayed when any of its bytes was.
  int consumed = 0;
  int end = 0;
  bool relayed = false;  // of the bytes since the message under way began
  for (const ReceivedStreamRun& run : host_->GetReceivedStreamRuns()) {
    end += run.length;
    relayed = relayed || run.relayed;
    extractor.receivedData = stream.GetData() + consumed;
    extractor.receivedLength = end - consumed;
    extractor.consumedLength = 0;
    const size_t first = out.size();
    // The reliable stream always carries the ordinary frame, whatever the client's mode.
    const int count = extractor.Extract(error, false);
    consumed += extractor.consumedLength;
    for (size_t i = first; i < out.size(); ++i) {
      out[i].relayed = relayed;
      relayed = run.relayed;
    }
    if (out.size() > first && consumed == end) relayed = false;
    if (count < 0) {
      failed_ = true;
      consumed = stream.GetLength();
      break;
    }
  }
  host_->PopReceivedStream(consumed);
  return true;
}

void CRemotePeerReliableUdp::Heartbeat() {
  if (host_) host_->Heartbeat();
}

}  // namespace Net
