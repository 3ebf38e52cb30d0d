#pragma once

#include <map>

// Counts the reports of the result panel's experience gauges, one account per gauge. A gauge
// runs once per level its unit gains and once more to the new share, reporting at the end of
// each run; one that ends exactly on a level boundary (it stands at 100 %) has no last run, so
// it is owed one report less. A gauge is done once it reported what it owes.
class ResultGaugeCount {
 public:
  // The gauge will report `runs` times (1 + the levels gained).
  void Expect(const void* gauge, int runs);
  // One report; `atFull`: the gauge stands at exactly 100 %. Reports of unknown gauges are
  // ignored. True when this report completed the last gauge still owing.
  bool Report(const void* gauge, bool atFull);
  // No gauge owes a report (also when none was expected).
  bool Done() const;
  void Clear() { m_gauges.clear(); }

 private:
  struct Account {
    int owed = 0;
    int received = 0;
  };
  std::map<const void*, Account> m_gauges;
};
