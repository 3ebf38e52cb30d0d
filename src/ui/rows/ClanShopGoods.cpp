/*
 * Draws one clan shop offer by weighted random rolls, and sorts clans into grades by rank.
 * DrawClanShopGoods checks the building records and levels, then drawItem or drawUnit takes one
 * roll after another, with earlier results choosing the tables for later ones. The order of the
 * rolls matters: adding or moving one changes what the same generator state yields. A pick that
 * finds nothing ends the draw early, without a package.
 */
#include "ui/rows/ClanShopGoods.h"

#include <cstdio>
#include <optional>
#include <span>

#include "battle/RandomGenerator.h"
#include "data/DataDeposit.h"
#include "data/DataType.h"
#include "data/tables/ClanRecords.h"

// Rows are grades and columns steps, and each row adds up to 10000. In row 2 a roll of 8499 gives
// step 0 and 8500 gives step 1; the last column is 0, so step 2 is not drawn.
const std::array<std::array<uint16_t, 3>, 8> CLAN_SHOP_GRADE_STEP_WEIGHTS = {{{10000, 0, 0},
                                                                            {10000, 0, 0},
                                                                            {8500, 1500, 0},
                                                                            {7000, 3000, 0},
                                                                            {5500, 4500, 0},
                                                                            {4000, 6000, 0},
                                                                            {2000, 8000, 0},
                                                                            {1000, 9000, 0}}};
// The index is the quantity: rolls below 1000 give 2, below 4000 give 3 and below 10000 give 4.
const std::array<uint16_t, 9> CLAN_SHOP_CONSTRUCTION_WEIGHTS = {0, 0, 1000, 3000, 6000, 0, 0, 0, 0};
// One row per resource tier, moving the quantities up by one each time: 2 to 4 for tier 0, 5 to 7
// for tier 3. The row for tier 4 is all 0, so that tier yields no goods.
const std::array<std::array<uint16_t, 9>, 5> CLAN_SHOP_RESOURCE_WEIGHTS = {{
    {0, 0, 1000, 4000, 5000, 0, 0, 0, 0},
    {0, 0, 0, 1000, 4000, 5000, 0, 0, 0},
    {0, 0, 0, 0, 1000, 4000, 5000, 0, 0},
    {0, 0, 0, 0, 0, 1000, 4000, 5000, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

namespace {

constexpr uint8_t kMaxLevel = 10;
constexpr uint32_t kWeightScale = 10000;
constexpr uint32_t kSpecialChance = 8000;  // a roll at or above it
constexpr uint32_t kResourceChance = 8000;  // a roll below it
constexpr uint32_t kBonusChance = 8000;     // a roll at or above it
// The unit buildings that the first unit draw chooses among, in draw order.
constexpr int kUnitBuildings[4] = {3, 2, 4, 5};

// One draw, and the index whose running weight sum first exceeds it; none past the weights.
template <class Weight, class WeightOf>
std::optional<size_t> pick(CRandomGenerator& random, std::span<const Weight> entries, WeightOf weightOf) {
  const uint32_t roll = random.GetValue(kWeightScale);
  uint32_t sum = 0;
  // With weights 8500, 1500 and 0, a roll of 8600 passes the first sum, 8500, and stops at the
  // second, 10000, giving index 1. A weight of 0 leaves the sum unchanged and cannot be picked.
  for (size_t i = 0; i < entries.size(); ++i) {
    sum += weightOf(entries[i]);
    if (roll < sum) return i;
  }
  return std::nullopt;
}

std::optional<size_t> pick(CRandomGenerator& random, std::span<const uint16_t> weights) {
  return pick(random, weights, [](uint16_t w) { return w; });
}

const void* building(const CDataDeposit& data, int index) {
  return data.GetData(0, eDataType(eDataType_ClanBuilding0 + index));
}

void setPackage(ClanShopGoods& goods, const CDataDeposit& data, uint16_t position) {
  goods.packagePosition = position;
  goods.package = static_cast<const _sClanItemPackageData*>(data.GetDataByLoc(position, eDataType_ClanShopPackage));
  // The position is kept even when no package is found there, but the goods are then not shown.
  goods.shown = goods.package != nullptr;
}

ClanShopGoods drawItem(const CDataDeposit& data, uint8_t level, CRandomGenerator& random) {
  ClanShopGoods goods;
  const auto& store = *static_cast<const _sClanBuilding1Data*>(building(data, 1));
  // A full resource draw takes five rolls (this one, kind, tier, quantity, bonus), a construction
  // draw only three.
  const bool resource = random.GetValue(kWeightScale) < kResourceChance;
  uint32_t kind = 0;
  std::optional<size_t> tier;
  std::optional<size_t> quantity;
  if (resource) {
    kind = random.GetValue(4);
    tier = pick(random, std::span<const uint16_t>(store.tierWeights[level]));
    if (!tier) return goods;
    quantity = pick(random, std::span<const uint16_t>(CLAN_SHOP_RESOURCE_WEIGHTS[*tier]));
  } else {
    quantity = pick(random, std::span<const uint16_t>(CLAN_SHOP_CONSTRUCTION_WEIGHTS));
  }
  if (!quantity) return goods;
  const int bonus = random.GetValue(kWeightScale) >= kBonusChance ? 1 : 0;
  if (resource) {
    char icon[64];
    std::snprintf(icon, sizeof icon, "image_common_icon_icon_unit_res_%u_%zu.png", kind, *tier);
    goods.icon = icon;
    setPackage(goods, data, store.resourcePackages[bonus][kind][*tier][*quantity]);
  } else {
    goods.icon = "image_common_icon_icon_construct.png";
    setPackage(goods, data, store.constructionPackages[bonus][*quantity]);
  }
  goods.quantity = int(*quantity);
  return goods;
}

ClanShopGoods drawUnit(const CDataDeposit& data, const std::array<uint8_t, 6>& levels, CRandomGenerator& random) {
  ClanShopGoods goods;
  const uint32_t choice = random.GetValue(4);
  const int index = kUnitBuildings[choice];
  const uint8_t level = levels[size_t(index)];
  const auto& chosen = *static_cast<const _sClanUnitBuildingData*>(building(data, index));
  // The level is tested first, so levels 0 to 2 do not use up a roll here.
  if (level > 2 && random.GetValue(kWeightScale) >= kSpecialChance) {
    const std::span<const _sClanSpecialPackage> specials(chosen.special[level]);
    const std::optional<size_t> entry =
        pick(random, specials, [](const _sClanSpecialPackage& s) { return s.weight; });
    if (!entry) return goods;
    const _sClanSpecialPackage& special = specials[*entry];
    const auto* package = static_cast<const _sClanItemPackageData*>(
        data.GetDataByLoc(special.package, eDataType_ClanShopPackage));
    const auto* item = package ? static_cast<const _sClanItemData*>(
                                     data.GetDataByLoc(package->itemPosition, eDataType_ClanShopItem))
                               : nullptr;
    if (!item || item->unitSpecId == 0 || item->gradeOrIndex >= CLAN_SHOP_GRADE_STEP_WEIGHTS.size()) {
      return goods;
    }
    const std::optional<size_t> step =
        pick(random, std::span<const uint16_t>(CLAN_SHOP_GRADE_STEP_WEIGHTS[item->gradeOrIndex]));
    if (!step) return goods;
    // The step swaps in another package, while the unit shown still comes from the item of the
    // base package.
    const uint16_t positions[3] = {special.package, special.packageStep1, special.packageStep2};
    setPackage(goods, data, positions[*step]);
    goods.unitSpec = item->unitSpecId;
    return goods;
  }
  // Grade weights come from building 3 whichever building was chosen, but at the chosen building's
  // level; the package then comes from the chosen building itself.
  const auto& gradeSource = *static_cast<const _sClanUnitBuildingData*>(building(data, 3));
  const std::optional<size_t> grade = pick(random, std::span<const uint16_t>(gradeSource.gradeWeights[level]));
  if (!grade) return goods;
  const std::optional<size_t> step = pick(random, std::span<const uint16_t>(CLAN_SHOP_GRADE_STEP_WEIGHTS[*grade]));
  if (!step) return goods;
  setPackage(goods, data, chosen.unitPackages[*step][*grade]);
  // This is the draw position, not the building number: choice 0 stands for building 3.
  goods.recruitCard = int(choice);
  goods.grade = int(*grade);
  return goods;
}

}  // namespace

ClanShopGoods DrawClanShopGoods(eClanShopGoodsKind kind, const CDataDeposit& data,
                                const std::array<uint8_t, 6>& levels, CRandomGenerator& random) {
  for (int index = 0; index < 6; ++index) {
    // All six are checked before the first roll, so a refused request, such as one with a level of
    // 11, leaves the generator untouched. The draws rely on this and use the records without a
    // null check.
    if (!building(data, index) || levels[size_t(index)] > kMaxLevel) return {};
  }
  return kind == eClanShopGoods_Item ? drawItem(data, levels[1], random) : drawUnit(data, levels, random);
}

namespace {

// Whether rank / total is at most percent %, exactly (a float quotient puts 300 of 1000 above
// 30 %). A total of 0 is never within.
bool within(uint32_t rank, uint32_t total, uint32_t percent) {
  // In 32 bits, rank times 100 would overflow above rank 42949672. Rank 300 of 1000 at 30 %
  // compares 30000 with 30000 and is within.
  return total != 0 && uint64_t(rank) * 100 <= uint64_t(percent) * total;
}

}  // namespace

// Ranks 1 to 4 have the fixed grades 0 to 3; after them the narrowest share that fits wins. Of
// 1000 clans, ranks 5 to 30 get 3, 31 to 100 get 4, 101 to 300 get 5 and the rest 6.
int CalcGrade(uint32_t rank, uint32_t total) {
  if (rank >= 1 && rank <= 4) return int(rank - 1);
  if (within(rank, total, 3)) return 3;
  if (within(rank, total, 10)) return 4;
  if (within(rank, total, 30)) return 5;
  return 6;
}

// Of 100 clans, ranks 5 to 20 get 3, 21 to 60 get 4 and the rest 5.
int CalcJointOperationGrade(uint32_t rank, uint32_t total) {
  if (rank >= 1 && rank <= 4) return int(rank - 1);
  if (within(rank, total, 20)) return 3;
  if (within(rank, total, 60)) return 4;
  return 5;
}
