#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "net/runtime/ByteArray.h"

namespace Net {

// One piece of a scatter-gather send. The bytes are the caller's and must stay alive and
// unchanged until the send that uses them has returned.
struct WSABUF {
  uint32_t len;
  const uint8_t* buf;
};

// Pieces of one outgoing send, gathered without copying. The piece list is pooled, so building
// a send allocates nothing once the pool is warm.
class CFragmentedBuffer {
 public:
  CFragmentedBuffer();
  ~CFragmentedBuffer();
  CFragmentedBuffer(const CFragmentedBuffer&) = delete;
  CFragmentedBuffer& operator=(const CFragmentedBuffer&) = delete;

  // A negative length, or a total beyond int32, is an invalid argument.
  void Add(const uint8_t* data, int length);
  void Clear();

  int GetTotalLength() const { return totalLength_; }
  int GetFragmentCount() const { return static_cast<int>(fragments_->size()); }
  const std::vector<WSABUF>& GetFragments() const { return *fragments_; }

  // Copy of every piece in order.
  ByteArrayPtr Assemble() const;
  // Copy of whole pieces from firstIndex on while each fits in what is left of maxLength; a
  // piece never goes in partly. fragmentCount = pieces taken (zero-length ones included).
  // A negative maxLength is an invalid argument; a negative firstIndex is out of bound; a
  // firstIndex at or past the end gives nothing.
  ByteArrayPtr AssembleUpTo(int maxLength, int firstIndex, int& fragmentCount) const;

 private:
  int totalLength_ = 0;
  std::vector<WSABUF>* fragments_;
};

// Elements one sendmsg takes at most.
inline constexpr int kMaxSendFragments = IOV_MAX;
// Element storage of one send; lives on the sending function's stack.
using IovecArray = std::array<iovec, kMaxSendFragments>;

// Points the message header's elements at the buffer's pieces (no elements: null list, count
// 0). More pieces than kMaxSendFragments throw the array-bound exception.
void FragmentedBufferToMsgHdr(const CFragmentedBuffer& buffer, IovecArray& elements, msghdr& out);

// sendmsg of every piece at once, with MSG_NOSIGNAL added to the flags: bytes sent, or -1 with
// errno. The throw of FragmentedBufferToMsgHdr comes before any system call.
ssize_t send_segmented_data(int socket, const CFragmentedBuffer& buffer, int flags);
ssize_t sendto_segmented_data(int socket, const CFragmentedBuffer& buffer, int flags,
                              const sockaddr* destination, socklen_t destinationLength);

}  // namespace Net
