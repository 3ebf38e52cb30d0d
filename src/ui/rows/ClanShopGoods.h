#pragma once

#include <array>
#include <cstdint>
#include <string>

class CDataDeposit;
class CRandomGenerator;
struct _sClanItemPackageData;

// The weights behind the clan shop's goods (1/10000 each): grade steps by unit grade, the
// construction quantities and the resource quantities by tier.
extern const std::array<std::array<uint16_t, 3>, 8> CLAN_SHOP_GRADE_STEP_WEIGHTS;
extern const std::array<uint16_t, 9> CLAN_SHOP_CONSTRUCTION_WEIGHTS;
extern const std::array<std::array<uint16_t, 9>, 5> CLAN_SHOP_RESOURCE_WEIGHTS;

// The goods of one clan shop slot. Every client of a clan seeds the generator alike and draws
// the slots in order, so the draws must be exactly the server's, in order and number.
struct ClanShopGoods {
  bool shown = false;
  uint16_t packagePosition = 0;  // 1-based in the clan shop package table
  const _sClanItemPackageData* package = nullptr;
  std::string icon;       // item goods: the resource or construction icon
  int quantity = -1;      // item goods: the quantity badge
  uint16_t unitSpec = 0;  // unit goods of a special pick
  int recruitCard = -1;   // unit goods of a grade pick: the building's draft card (0 to 3)
  int grade = -1;         // unit goods of a grade pick
};

enum eClanShopGoodsKind : uint8_t { eClanShopGoods_Unit = 0, eClanShopGoods_Item = 1 };

// Draws one slot's goods from the generator over the six clan building records and the clan's
// building levels. Nothing is drawn when a record is missing or a level is above 10; a weight
// pick that runs past its weights ends the slot with nothing shown (no further draws).
ClanShopGoods DrawClanShopGoods(eClanShopGoodsKind kind, const CDataDeposit& data,
                                const std::array<uint8_t, 6>& levels, CRandomGenerator& random);

// The grade icon of a clan ranked `rank` of `total`: ranks 1 to 4 give 0 to 3, then by the
// rank's share of the total: up to 3 % 3, 10 % 4, 30 % 5, beyond 6. Without ranked clans
// (total 0) a rank past 4 gets the lowest grade.
int CalcGrade(uint32_t rank, uint32_t total);
// The joint-operation grade: ranks 1 to 4 give 0 to 3, then up to 20 % 3, 60 % 4, beyond 5.
int CalcJointOperationGrade(uint32_t rank, uint32_t total);
