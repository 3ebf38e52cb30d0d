#pragma once

#include <cstdint>

namespace Net {

// Parameter of one processing pass.
struct ThreadPoolProcessParam {
  // Clear in ProcessButDropUserCallback: the cores then take their queued user work without
  // delivering it.
  bool m_allowUserCallback = true;
};

// What one processing pass delivered.
struct CWorkResult {
  int32_t m_processedEventCount = 0;    // local events of a core
  int32_t m_processedMessageCount = 0;  // remote calls and user messages

  void Accumulate(const CWorkResult& other) {
    m_processedEventCount += other.m_processedEventCount;
    m_processedMessageCount += other.m_processedMessageCount;
  }
  bool IsEmpty() const { return m_processedEventCount == 0 && m_processedMessageCount == 0; }
};

}  // namespace Net
