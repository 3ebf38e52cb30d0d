#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "data/records/BaseCampRecords.h"
#include "data/tables/OperationAreaRecords.h"

class CRandomGenerator;

// The operation area's rules, apart from its map: what the occupied cells yield, which popup a
// tapped cell opens, when a battle may start and how the loss message is drawn.
namespace operation_area {

constexpr uint8_t kRows = 23, kColumns = 20;
constexpr uint16_t kBattleCost = 10;  // CP; a battle needs more than 9
constexpr int kFirstLossText = 11705, kLossTexts = 7;  // system texts

// Sums by reward kind (index 1 to 5; 0 stays 0) of the cells the player occupies (state 2)
// whose data is occupiable (kind 1) or home (2); a reward kind outside 1 to 5 is not summed.
// `cell` gives the data of (row, column) or null.
using CellData = std::function<const _sOperationAreaData*(uint8_t row, uint8_t column)>;
std::array<uint32_t, 6> OccupiedRewards(const _sUserOperationAreaInfo& area, const CellData& cell);
bool AnyReward(const std::array<uint32_t, 6>& sums);

// The popup a tapped cell of that state opens, while the period runs or once it is over.
enum class eCellPopup { None, Closed, Attack, Occupied, Lost, PeriodOver };
eCellPopup CellPopupFor(uint8_t state, bool periodRunning);

bool CanAttack(uint16_t commandPoints);
// The loss message's system text, drawn from the generator (one of seven).
int LossText(CRandomGenerator& random);

}  // namespace operation_area
