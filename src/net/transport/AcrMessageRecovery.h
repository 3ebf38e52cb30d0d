#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "net/core/SendFragRefs.h"

namespace Net {

// Message numbers run in 32-bit wrap-around order: a comes before b when a - b, taken as a
// signed 32-bit difference, is negative.
inline bool MessageIdBefore(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0;
}

// The numbered-message store of the server connection while connection recovery is on: every
// frame sent is numbered and kept until the server acknowledges its number, so that a new
// connection can send again what the broken one may have lost; every numbered frame received
// is checked against the next number expected, so that what the server sends again is not
// delivered twice. Guarded by the lock of the socket that holds it.
class CAcrMessageRecovery {
 public:
  struct CUnguarantee {
    int32_t id = 0;
    std::vector<uint8_t> frame;  // the whole frame as sent: header and payload
  };

  CAcrMessageRecovery(int32_t firstIdToSend, int32_t firstIdToReceive)
      : m_nextIdToSend(firstIdToSend), m_nextIdToReceive(firstIdToReceive) {}

  // The number of the next frame; advances.
  int32_t PopNextMessageIDToSend() {
    const int32_t id = m_nextIdToSend;
    m_nextIdToSend = static_cast<int32_t>(static_cast<uint32_t>(id) + 1);
    return id;
  }
  int32_t PeekNextMessageIDToSend() const { return m_nextIdToSend; }
  int32_t PeekNextMessageIDToReceive() const { return m_nextIdToReceive; }
  // False for a number before the next expected one (a duplicate); otherwise the next expected
  // becomes id + 1 (a gap is accepted).
  bool ProcessReceivedMessageID(int32_t id);
  // Keeps a copy of the frame under its number.
  void Unguarantee_Add(int32_t id, const CSendFragRefs& frame);
  // Drops the stored frames, from the oldest, while their number comes before ackedId.
  void Unguarantees_RemoveUntil(int32_t ackedId);
  const std::deque<CUnguarantee>& Unguarantees() const { return m_unguarantees; }

 private:
  std::deque<CUnguarantee> m_unguarantees;  // in send order
  int32_t m_nextIdToSend;
  int32_t m_nextIdToReceive;
};

}  // namespace Net
