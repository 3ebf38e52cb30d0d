/*
 * Works out which national bonus levels a formation reaches and compares them with those reached
 * before. Calculate writes only the current list and Reset moves it to the previous one, so a
 * comparison needs Reset, then Calculate, then GetCurrentNation.
 */
#include "battle/NationalBonusCalculator.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"

namespace {

constexpr int kLevelSlots = 4;  // of a table row, whatever its level count says

}  // namespace

uint16_t CNationalBunusCalculator::Calculate(OBJECT_MATRIX9<uint8_t> cells) {
  // One place more than the counted nations, because the table loop also reads units[68]; that
  // count stays 0.
  std::array<uint8_t, kNoNation + 1> units{};
  for (uint8_t nation : cells)
    if (nation < kNoNation) ++units[nation];
  current_.clear();
  const CDataFileLoader& loader =
      loader_ != nullptr ? *loader_ : singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  for (uint16_t nation = 0; nation <= kNoNation; ++nation) {
    const auto* row = static_cast<const _sNationalBonusData*>(
        loader.GetDataDeposit().GetData(nation, eDataType_NationalBonus));
    if (row == nullptr) continue;
    // Each level is tested on its own: with levels asking for 3, 6 and 9 units, six units list
    // levels 1 and 2.
    const int levels = std::min<int>(row->levelCount, kLevelSlots);
    // A level that asks for no unit still needs one: no bonus without the nation's units.
    for (int level = 1; level <= levels; ++level)
      if (units[nation] > 0 && units[nation] >= row->levels[level - 1].requiredUnits)
        current_.push_back(MakeNationalBonusEntry(nation, uint16_t(level)));
  }
  return uint16_t(current_.size());
}

void CNationalBunusCalculator::Reset() {
  previous_ = current_;
  current_.clear();
}

uint32_t CNationalBunusCalculator::GetCurrentNation() const {
  // Nation and level are compared together: if nation 4 had level 1 and now has 1 and 2, the
  // result is its level 2 entry. Levels that were lost are not reported.
  const auto reached = std::find_if(current_.begin(), current_.end(), [this](uint32_t entry) {
    return std::find(previous_.begin(), previous_.end(), entry) == previous_.end();
  });
  return reached != current_.end() ? *reached : 0;
}
