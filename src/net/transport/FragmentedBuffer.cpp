/*
 * Gathers pointers to the pieces of one outgoing message and either sends them with a single
 * sendmsg or copies them into one contiguous array. Adding a piece stores its pointer and length,
 * so its bytes are first read at the send or the copy. For a send, the list is translated into an
 * iovec array on the sender's stack and a msghdr is pointed at it. The running total is kept
 * beside the list, and the two must change together.
 */
#include "net/transport/FragmentedBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "net/runtime/Exception.h"
#include "net/runtime/ObjectPool.h"

namespace Net {
namespace {

using FragmentPool = CClassObjectPool<std::vector<WSABUF>>;

}  // namespace

CFragmentedBuffer::CFragmentedBuffer() : fragments_(FragmentPool::Instance().Take()) {}

CFragmentedBuffer::~CFragmentedBuffer() { FragmentPool::Instance().Release(fragments_); }

void CFragmentedBuffer::Add(const uint8_t* data, int length) {
  // Subtracting avoids the overflow that totalLength_ + length could cause: with 2147483000 held,
  // 647 more is accepted and 648 throws. A throw here leaves the buffer unchanged.
  if (length < 0 || length > std::numeric_limits<int>::max() - totalLength_) {
    ThrowInvalidArgumentException();
  }
  fragments_->push_back(WSABUF{static_cast<uint32_t>(length), data});
  totalLength_ += length;
}

void CFragmentedBuffer::Clear() {
  fragments_->clear();
  totalLength_ = 0;
}

ByteArrayPtr CFragmentedBuffer::Assemble() const {
  ByteArrayPtr out;
  out.UseInternalBuffer();
  out->SetMinCapacity(totalLength_);
  for (const WSABUF& fragment : *fragments_) {
    if (fragment.len > 0) out->AddRange(fragment.buf, static_cast<int>(fragment.len));
  }
  return out;
}

ByteArrayPtr CFragmentedBuffer::AssembleUpTo(int maxLength, int firstIndex,
                                             int& fragmentCount) const {
  if (maxLength < 0) ThrowInvalidArgumentException();
  ByteArrayPtr out;
  out.UseInternalBuffer();
  // The pieces can never fill more than their total, however large the maximum.
  out->SetMinCapacity(std::min(maxLength, totalLength_));
  fragmentCount = 0;
  if (firstIndex >= GetFragmentCount()) return out;
  if (firstIndex < 0) ThrowArrayOutOfBoundException();
  int left = maxLength;
  for (auto it = fragments_->begin() + firstIndex; it != fragments_->end(); ++it) {
    const int length = static_cast<int>(it->len);
    // Stopping instead of skipping keeps the result one unbroken run, so a caller can resume at
    // firstIndex + fragmentCount. Pieces of 4, 5 and 3 bytes with a maximum of 8 give only the
    // first, as 4 are left. A first piece longer than maxLength gives a count of 0.
    if (length > left) break;
    if (length > 0) out->AddRange(it->buf, length);
    left -= length;
    ++fragmentCount;
  }
  return out;
}

void FragmentedBufferToMsgHdr(const CFragmentedBuffer& buffer, IovecArray& elements, msghdr& out) {
  const std::vector<WSABUF>& fragments = buffer.GetFragments();
  if (fragments.size() > elements.size()) ThrowArrayOutOfBoundException();
  for (size_t i = 0; i < fragments.size(); ++i) {
    elements[i].iov_base = const_cast<uint8_t*>(fragments[i].buf);
    elements[i].iov_len = fragments[i].len;
  }
  std::memset(&out, 0, sizeof out);
  out.msg_iov = fragments.empty() ? nullptr : elements.data();
  out.msg_iovlen = fragments.size();
}

ssize_t send_segmented_data(int socket, const CFragmentedBuffer& buffer, int flags) {
  return sendto_segmented_data(socket, buffer, flags, nullptr, 0);
}

ssize_t sendto_segmented_data(int socket, const CFragmentedBuffer& buffer, int flags,
                              const sockaddr* destination, socklen_t destinationLength) {
  IovecArray elements;
  msghdr header;
  FragmentedBufferToMsgHdr(buffer, elements, header);
  // Set after the header is filled, because FragmentedBufferToMsgHdr zeroes all of it. A null
  // destination with length 0 leaves the socket's connected peer as the target.
  header.msg_name = const_cast<sockaddr*>(destination);
  header.msg_namelen = destinationLength;
  // Without MSG_NOSIGNAL, a stream whose peer has gone would raise SIGPIPE, which ends the process
  // by default, instead of returning EPIPE.
  return sendmsg(socket, &header, flags | MSG_NOSIGNAL);
}

}  // namespace Net
