/*
 * Decides from times the caller passes in whether a periodic chore is due; it reads no clock
 * itself.
 */
#include "net/runtime/TimeAlarm.h"

#include "net/runtime/Exception.h"

namespace Net {

void CTimeAlarm::SetIntervalMs(int64_t periodMs) {
  if (periodMs < 1) {
    ThrowInvalidArgumentException();
  }
  // Due at 5300, a change of period from 1000 to 400 gives 4700.
  m_nextDueMs += periodMs - m_periodMs;
  m_periodMs = periodMs;
}

void CTimeAlarm::Reset(int64_t nowMs) { m_nextDueMs = nowMs + m_periodMs * 3 / 10; }

bool CTimeAlarm::IsTimeToDo(int64_t nowMs) {
  if (m_nextDueMs == 0) {
    Reset(nowMs);
    return false;
  }
  if (nowMs < m_nextDueMs) {
    return false;
  }
  m_nextDueMs = nowMs + m_periodMs;
  return true;
}

}  // namespace Net
