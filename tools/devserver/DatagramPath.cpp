/*
 * Turns each queued engine message into one datagram with stream framing, and takes the messages
 * out of received datagrams again. Enqueue frames and stores, Pump hands over everything stored.
 */
#include "devserver/DatagramPath.h"

#include <utility>

#include "net/core/TcpLayer.h"

namespace devserver {
namespace {

// Largest message a datagram carries.
constexpr int kMaxMessageLength = 65507;

}  // namespace

void StreamFramedDatagramPath::Enqueue(const Net::CSendFragRefs& message, const Net::SendOpt&,
                                       int64_t) {
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  // The framed list refers to the bytes of `header` and `message` without owning them, so they are
  // copied into the datagram before this call returns.
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(message, framed, header, false);
  std::vector<uint8_t>& datagram = queued_.emplace_back();
  for (const Net::CSendFragRefs::CFrag& piece : framed) {
    datagram.insert(datagram.end(), piece.data, piece.data + piece.length);
  }
}

void StreamFramedDatagramPath::Pump(int64_t, const Emit& emit) {
  // The queue is being walked here, so emit must not call Enqueue on this path.
  for (std::vector<uint8_t>& datagram : queued_) emit(std::move(datagram));
  queued_.clear();
}

void StreamFramedDatagramPath::Receive(const uint8_t* datagram, int length, int64_t,
                                       Net::CReceivedMessageList& out) {
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = datagram;
  extractor.receivedLength = length;
  extractor.outputMessages = &out;
  extractor.messageMaxLength = kMaxMessageLength;
  Net::ErrorType error;
  extractor.Extract(error, false);
}

}  // namespace devserver
