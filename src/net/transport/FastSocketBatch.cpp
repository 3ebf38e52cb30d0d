#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "net/transport/FastSocket.h"
#include "net/transport/SystemCall.h"

// The datagram calls that move many datagrams at once: sendmmsg and recvmmsg, and the kernel's
// segmentation offload (UDP_SEGMENT to send a run of datagrams as one, UDP_GRO to receive runs
// joined). Every datagram on the wire is the one the caller gave, byte for byte.
namespace Net {
namespace {

std::atomic<bool> g_batchedDatagramCalls{true};
std::atomic<bool> g_datagramOffload{true};

// Datagrams one segmented send carries at most (the kernel's bound), and its bytes: the most a
// UDP datagram over IPv4 may carry.
constexpr int kMaxSegments = 64;
constexpr int kMaxSegmentedBytes = 65507;

// Control space for the one number either way carries: the segment length.
constexpr size_t kControlLength = CMSG_SPACE(sizeof(int));

// Failures a segmented send may bring where the same datagrams sent one by one would not.
bool MayBeTheOffloadsFailure(SocketErrorCode code) {
  return code == EINVAL || code == EIO || code == EOPNOTSUPP || code == ENOPROTOOPT ||
         code == EMSGSIZE;
}

int SegmentLengthOf(const msghdr& header) {
  for (const cmsghdr* control = CMSG_FIRSTHDR(&header); control != nullptr;
       control = CMSG_NXTHDR(const_cast<msghdr*>(&header), const_cast<cmsghdr*>(control))) {
    if (control->cmsg_level == SOL_UDP && control->cmsg_type == UDP_GRO &&
        control->cmsg_len >= CMSG_LEN(sizeof(int))) {
      int length = 0;
      std::memcpy(&length, CMSG_DATA(control), sizeof length);
      return std::max(length, 0);
    }
  }
  return 0;
}

}  // namespace

void CFastSocket::SetBatchedDatagramCalls(bool enable) { g_batchedDatagramCalls.store(enable); }

bool CFastSocket::GetBatchedDatagramCalls() { return g_batchedDatagramCalls.load(); }

void CFastSocket::SetDatagramOffload(bool enable) { g_datagramOffload.store(enable); }

bool CFastSocket::GetDatagramOffload() { return g_datagramOffload.load(); }

SocketErrorCode CFastSocket::SendToMany(const OutgoingDatagram* datagrams, int count,
                                        int& sentCount, int& sentBytes) {
  sentCount = sentBytes = 0;
  if (count < 1) return 0;
  int taken = 0;
  // A lone datagram goes by the plain call at once, without a batch built for it.
  if (count > 1 && GetBatchedDatagramCalls()) {
    const SocketErrorCode code = SendBatch(datagrams, count, taken, sentCount, sentBytes);
    if (taken >= 2) return code;
  }
  int sent = 0;
  const SocketErrorCode code = SendTo_TempTtl(*datagrams[0].buffer, *datagrams[0].to, -1, sent);
  if (code == 0) {
    sentCount = 1;
    sentBytes = sent;
  }
  return code;
}

SocketErrorCode CFastSocket::SendBatch(const OutgoingDatagram* datagrams, int count, int& taken,
                                       int& sentCount, int& sentBytes) {
  mmsghdr headers[kDatagramBatchCount];
  ExtendSockAddr names[kDatagramBatchCount];
  alignas(cmsghdr) uint8_t controls[kDatagramBatchCount][kControlLength];
  int runLengths[kDatagramBatchCount];
  IovecArray elements;
  std::memset(headers, 0, sizeof headers);
  const bool offload = GetDatagramOffload() && !sendOffloadRefused_;
  size_t elementsUsed = 0;
  int messages = 0;
  taken = 0;
  // Whether the datagram may go in this call; one that would fail goes alone, so that its
  // failure is reported as SendTo_TempTtl reports it.
  const auto fits = [&](const CFragmentedBuffer& buffer) {
    return buffer.GetFragmentCount() > 0 &&
           static_cast<size_t>(buffer.GetFragmentCount()) <= elements.size() - elementsUsed;
  };
  const auto addPieces = [&](const CFragmentedBuffer& buffer) {
    for (const WSABUF& piece : buffer.GetFragments()) {
      elements[elementsUsed].iov_base = const_cast<uint8_t*>(piece.buf);
      elements[elementsUsed++].iov_len = piece.len;
    }
  };
  while (taken < count && messages < kDatagramBatchCount) {
    const OutgoingDatagram& first = datagrams[taken];
    socklen_t nameLength = 0;
    if (!fits(*first.buffer) || ToDestination(*first.to, names[messages], nameLength) != 0) break;
    msghdr& header = headers[messages].msg_hdr;
    header.msg_iov = elements.data() + elementsUsed;
    header.msg_name = names[messages].Get();
    header.msg_namelen = nameLength;
    addPieces(*first.buffer);
    // A run: every datagram but the last of the first one's length, all to its address.
    const int segment = first.buffer->GetTotalLength();
    int run = 1;
    int runBytes = segment;
    while (offload && taken + run < count && run < kMaxSegments) {
      const CFragmentedBuffer& next = *datagrams[taken + run].buffer;
      const int length = next.GetTotalLength();
      if (datagrams[taken + run - 1].buffer->GetTotalLength() != segment || length < 1 ||
          length > segment || runBytes + length > kMaxSegmentedBytes ||
          !(*datagrams[taken + run].to == *first.to) || !fits(next)) {
        break;
      }
      addPieces(next);
      runBytes += length;
      ++run;
    }
    header.msg_iovlen = static_cast<size_t>(elements.data() + elementsUsed - header.msg_iov);
    if (run > 1) {
      header.msg_control = controls[messages];
      header.msg_controllen = CMSG_SPACE(sizeof(uint16_t));
      cmsghdr* control = CMSG_FIRSTHDR(&header);
      control->cmsg_level = SOL_UDP;
      control->cmsg_type = UDP_SEGMENT;
      control->cmsg_len = CMSG_LEN(sizeof(uint16_t));
      const uint16_t length = static_cast<uint16_t>(segment);
      std::memcpy(CMSG_DATA(control), &length, sizeof length);
    }
    runLengths[messages++] = run;
    taken += run;
  }
  if (taken < 2) return 0;
  const int result = RetryOnEintr([&] {
    return sendmmsg(socket_, headers, static_cast<unsigned>(messages), MSG_NOSIGNAL);
  });
  if (result < 0) {
    const SocketErrorCode code = errno;
    if (code == ENOSYS) {
      SetBatchedDatagramCalls(false);
      taken = 0;
      return 0;
    }
    if (runLengths[0] > 1 && MayBeTheOffloadsFailure(code)) {
      sendOffloadRefused_ = true;
      return SendBatch(datagrams, count, taken, sentCount, sentBytes);
    }
    PostSocketWarning(code, "FS.SM");
    return code;
  }
  for (int i = 0; i < result; ++i) {
    sentCount += runLengths[i];
    sentBytes += static_cast<int>(headers[i].msg_len);
  }
  return 0;
}

bool CFastSocket::TakeBatchedDatagram(int size) {
  if (batchNext_ >= batchCount_) return false;
  const int slot = batchNext_;
  const int length = batchLengths_[slot];
  const int segment = batchSegments_[slot] > 0 ? batchSegments_[slot] : length;
  const int taken = std::min(segment, length - batchOffset_);
  const uint8_t* data =
      batchBuffer_.GetData() + static_cast<size_t>(slot) * batchSlotSize_ + batchOffset_;
  batchOffset_ += taken;
  if (batchOffset_ >= length) {
    ++batchNext_;
    batchOffset_ = 0;
  }
  lastSender_ = batchSenders_[slot];
  SetReceived(data, std::min(taken, size));
  return true;
}

SocketErrorCode CFastSocket::RecvFromBatched(int size) {
  if (size < 1) return EINVAL;
  if (TakeBatchedDatagram(size)) return 0;
  batchCount_ = batchNext_ = batchOffset_ = 0;
  if (!receiveOffloadTried_ && size >= kUdpCoalescedLength && GetDatagramOffload()) {
    // Refused by a system without it: the datagrams then simply come one by one.
    receiveOffloadTried_ = true;
    const int enable = 1;
    setsockopt(socket_, SOL_UDP, UDP_GRO, &enable, sizeof enable);
  }
  uint8_t* slots = batchBuffer_.Prepare(size * kDatagramBatchCount);
  batchSlotSize_ = size;
  iovec elements[kDatagramBatchCount];
  mmsghdr headers[kDatagramBatchCount];
  alignas(cmsghdr) uint8_t controls[kDatagramBatchCount][kControlLength];
  std::memset(headers, 0, sizeof headers);
  for (int i = 0; i < kDatagramBatchCount; ++i) {
    elements[i].iov_base = slots + static_cast<size_t>(i) * size;
    elements[i].iov_len = static_cast<size_t>(size);
    msghdr& header = headers[i].msg_hdr;
    header.msg_iov = &elements[i];
    header.msg_iovlen = 1;
    header.msg_name = batchSenders_[i].Get();
    header.msg_namelen = sizeof batchSenders_[i];
    header.msg_control = controls[i];
    header.msg_controllen = kControlLength;
  }
  int result = -1;
  if (GetBatchedDatagramCalls()) {
    // Waits, on a blocking socket, for the first datagram only, as recvfrom would.
    result = RetryOnEintr(
        [&] { return recvmmsg(socket_, headers, kDatagramBatchCount, MSG_WAITFORONE, nullptr); });
    if (result < 0 && errno == ENOSYS) SetBatchedDatagramCalls(false);
  }
  if (!GetBatchedDatagramCalls()) {
    const ssize_t length = RetryOnEintr([&] { return recvmsg(socket_, &headers[0].msg_hdr, 0); });
    result = length < 0 ? -1 : 1;
    headers[0].msg_len = length < 0 ? 0 : static_cast<unsigned>(length);
  }
  if (result < 0) return ReceiveFailed("FS.RF");
  if (result == 0) {  // not for a datagram socket; taken as nothing waiting
    SetReceived(nullptr, 0);
    return EAGAIN;
  }
  for (int i = 0; i < result; ++i) {
    batchLengths_[i] = static_cast<int>(headers[i].msg_len);
    batchSegments_[i] = SegmentLengthOf(headers[i].msg_hdr);
  }
  batchCount_ = result;
  TakeBatchedDatagram(size);
  return 0;
}

}  // namespace Net
