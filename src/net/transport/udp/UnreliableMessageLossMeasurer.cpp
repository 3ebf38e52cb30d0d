#include "net/transport/udp/UnreliableMessageLossMeasurer.h"

#include <algorithm>

namespace Net {

bool CUnreliableMessageLossMeasurer::AddPacketID(int32_t id) {
  if (m_receivedIDs.size() >= kMaxPacketIDsPerWindow && !m_receivedIDs.contains(id)) {
    ResetUnreliableMessagingLossRatioVars();
  }
  return m_receivedIDs.insert(id).second;
}

void CUnreliableMessageLossMeasurer::UpdateUnreliableMessagingLossRatioVars(int32_t id) {
  if (!m_valid) {
    m_baseID = id;
    m_minOffset = m_maxOffset = 0;
    m_valid = true;
    return;
  }
  // Distance modulo 2^32, read as signed: numbers on both sides of the int32 wrap stay close.
  const int64_t offset =
      static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(m_baseID));
  m_minOffset = std::min(m_minOffset, offset);
  m_maxOffset = std::max(m_maxOffset, offset);
}

void CUnreliableMessageLossMeasurer::ResetUnreliableMessagingLossRatioVars() {
  m_receivedIDs.clear();
  m_minOffset = m_maxOffset = 0;
  m_valid = false;
}

int32_t CUnreliableMessageLossMeasurer::GetUnreliableMessagingLossRatioPercent() const {
  if (!m_valid) return 0;
  const int64_t span = m_maxOffset - m_minOffset + 1;
  if (span < 10) return 0;
  const int64_t percent = 100 - static_cast<int64_t>(m_receivedIDs.size()) * 100 / span;
  return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

}  // namespace Net
