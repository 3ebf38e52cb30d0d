#pragma once

#include <cstdint>
#include <vector>

#include "battle/ObjectMatrix9.h"

class CDataFileLoader;

// A reached national bonus: the nation id in the high 16 bits, the level (1-based) in the low
// 16 bits; 0 is no entry.
constexpr uint32_t MakeNationalBonusEntry(uint16_t nation, uint16_t level) {
  return uint32_t{nation} << 16 | level;
}
constexpr uint16_t NationalBonusNation(uint32_t entry) { return uint16_t(entry >> 16); }
constexpr uint16_t NationalBonusLevel(uint32_t entry) { return uint16_t(entry & 0xFFFF); }

// Counts the units of each nation in a 3 × 3 formation and lists every national bonus level
// they reach, and tells which one a change of the formation has just reached. A plain value
// held by the order-of-battle panel; main thread only.
class CNationalBunusCalculator {
 public:
  // A formation cell without a counted unit; also the nation whose texts stand for "no bonus".
  static constexpr uint8_t kNoNation = 68;

  // Reads the national bonus table through `loader` (not owned), or through the game's data
  // when null.
  explicit CNationalBunusCalculator(const CDataFileLoader* loader = nullptr) : loader_(loader) {}

  // Rebuilds the current list from the nation ids of the nine cells: for each nation in
  // ascending id, every level whose required unit count is met, in ascending level (a
  // nation without a unit reaches none). Cells of 68 or above count for no nation; a table row
  // reads at most four levels. The number of entries; the previous list is kept.
  uint16_t Calculate(OBJECT_MATRIX9<uint8_t> cells);
  // The previous list becomes the current one, and the current list is emptied.
  void Reset();
  // The first current entry that the previous list does not hold, or 0: after Reset and
  // Calculate, the lowest-nation, lowest-level bonus the change has newly reached.
  uint32_t GetCurrentNation() const;

  const std::vector<uint32_t>& GetCurrentList() const { return current_; }
  const std::vector<uint32_t>& GetPreviousList() const { return previous_; }

 private:
  const CDataFileLoader* loader_;
  std::vector<uint32_t> current_;
  std::vector<uint32_t> previous_;
};
