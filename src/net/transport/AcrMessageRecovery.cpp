#include "net/transport/AcrMessageRecovery.h"

#include <algorithm>

namespace Net {
namespace {

// A stored frame's buffer starts with room for a small message, so that most frames take one
// allocation.
constexpr size_t kFrameReserve = 128;

}  // namespace

bool CAcrMessageRecovery::ProcessReceivedMessageID(int32_t id) {
  if (MessageIdBefore(id, m_nextIdToReceive)) return false;
  m_nextIdToReceive = static_cast<int32_t>(static_cast<uint32_t>(id) + 1);
  return true;
}

void CAcrMessageRecovery::Unguarantee_Add(int32_t id, const CSendFragRefs& frame) {
  CUnguarantee& stored = m_unguarantees.emplace_back();
  stored.id = id;
  stored.frame.reserve(std::max<size_t>(kFrameReserve, static_cast<size_t>(frame.GetTotalLength())));
  for (const CSendFragRefs::CFrag& piece : frame) {
    stored.frame.insert(stored.frame.end(), piece.data, piece.data + piece.length);
  }
}

void CAcrMessageRecovery::Unguarantees_RemoveUntil(int32_t ackedId) {
  while (!m_unguarantees.empty() && MessageIdBefore(m_unguarantees.front().id, ackedId)) {
    m_unguarantees.pop_front();
  }
}

}  // namespace Net
