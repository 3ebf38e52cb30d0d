/*
 * Tracks owed and received reports per gauge and tells when the last debt is settled.
 */
#include "panels/battle/ResultGaugeCount.h"

#include <algorithm>

void ResultGaugeCount::Expect(const void* gauge, int runs) { m_gauges[gauge] = {std::max(runs, 0), 0}; }

bool ResultGaugeCount::Report(const void* gauge, bool atFull) {
  const auto found = m_gauges.find(gauge);
  if (found == m_gauges.end() || found->second.received >= found->second.owed) return false;
  Account& account = found->second;
  // With 3 runs owed and the second report at full, owed falls to 2 and received reaches 2:
  // settled.
  if (atFull) --account.owed;
  ++account.received;
  return Done();
}

bool ResultGaugeCount::Done() const {
  return std::all_of(m_gauges.begin(), m_gauges.end(),
                     [](const auto& entry) { return entry.second.received >= entry.second.owed; });
}
