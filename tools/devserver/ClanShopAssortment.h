#pragma once

#include <array>
#include <cstdint>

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

}  // namespace devserver
