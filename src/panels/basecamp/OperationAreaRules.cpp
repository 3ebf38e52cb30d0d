/*
 * Holds the operation area's decisions as functions of the values passed in. OccupiedRewards walks
 * the whole grid and asks the callback for a cell's data just where the player occupies it;
 * AnyReward then reads the sums it returns.
 */
#include "panels/basecamp/OperationAreaRules.h"

#include <algorithm>

#include "battle/RandomGenerator.h"

namespace operation_area {

std::array<uint32_t, 6> OccupiedRewards(const _sUserOperationAreaInfo& area, const CellData& cell) {
  std::array<uint32_t, 6> sums{};
  for (uint8_t row = 0; row < kRows; ++row) {
    for (uint8_t column = 0; column < kColumns; ++column) {
      if (area.Cells[row][column] != 2) continue;
      // Calling an empty std::function would throw, so a missing callback counts as no data.
      const _sOperationAreaData* data = cell ? cell(row, column) : nullptr;
      if (data == nullptr || (data->kind != 1 && data->kind != 2)) continue;
      // The kind is used as the index into six sums, so this test also keeps the write in bounds.
      if (data->rewardResource < 1 || data->rewardResource > 5) continue;
      sums[data->rewardResource] += data->rewardAmount;
    }
  }
  return sums;
}

bool AnyReward(const std::array<uint32_t, 6>& sums) {
  // Starts at 1 because index 0 stands for no reward kind.
  return std::any_of(sums.begin() + 1, sums.end(), [](uint32_t sum) { return sum != 0; });
}

eCellPopup CellPopupFor(uint8_t state, bool periodRunning) {
  if (state > 3) return eCellPopup::None;
  // Judged before the period, so a closed cell says so even after the period is over.
  if (state == 0) return eCellPopup::Closed;
  if (!periodRunning) return eCellPopup::PeriodOver;
  return state == 1 ? eCellPopup::Attack : state == 2 ? eCellPopup::Occupied : eCellPopup::Lost;
}

bool CanAttack(uint16_t commandPoints) { return commandPoints >= kBattleCost; }

int LossText(CRandomGenerator& random) { return kFirstLossText + static_cast<int>(random.GetValue(0, kLossTexts)); }

}  // namespace operation_area
