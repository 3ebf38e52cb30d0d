#pragma once

#include <array>
#include <cstdint>

#include "devserver/GameDataSet.h"

class CDataDeposit;

// The reference model of a member's clan shop assortment, as the server draws it: from the
// member's shop seed over the shared generator, the open slots in slot order, over the clan
// building tables (28 to 33) and the clan's building levels (the shop level is building 0's own).
// The development server checks purchases against it and tests hold the client's rows to it.
namespace devserver {

struct ClanShopSlotGoods {
  bool open = false;
  uint16_t package = 0;  // 1-based in the clan shop package table; 0: nothing drawn
  int quantity = -1;     // resource goods: the quantity index
  int grade = -1;        // unit goods of a grade pick: the unit grade
};

struct ClanShopAssortment {
  std::array<ClanShopSlotGoods, 16> slots;
  uint32_t draws = 0;  // generator steps, all slots together
};

ClanShopAssortment DrawClanShopAssortment(const CDataDeposit& data, uint32_t seed, const std::array<uint8_t, 6>& levels);

// Clan tables for the data set (writeGameDataSet) whose shop sells: at shop level 0 three unit
// and two resource slots open, at level 10 all of them. Every resource draw at building 1's
// level 0 (tier 0) and every construction draw gives package 3, whose goods (item 3) are
// construction material for 30 clan points; at level 0 of the unit buildings every grade pick
// gives grade 0, whose first step is package 4 + the building (2 to 5).
test_support::RecordEdits ClanShopSampleTables();

}  // namespace devserver
