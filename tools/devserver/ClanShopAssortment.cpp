/*
 * Fills the clan shop's sixteen slots from a seed and the levels of six buildings: the first eight
 * slots hold unit goods, the others resources or construction material. DrawClanShopAssortment
 * opens the slots by the shop's level and passes each open one to DrawUnit or DrawResource, which
 * share one counted generator. The same data, seed and levels repeat the same goods only while the
 * draws keep their order and number. ClanShopSampleTables supplies record edits that make the
 * goods at level 0 predictable.
 */
#include "devserver/ClanShopAssortment.h"

#include <optional>

#include "battle/RandomGenerator.h"
#include "data/DataDeposit.h"
#include "data/DataType.h"
#include "data/tables/ClanRecords.h"

namespace devserver {
namespace {

// The program's weights (of 10000): grade steps by unit grade, construction quantities, and
// resource quantities by tier.
constexpr uint16_t kGradeSteps[8][3] = {{10000, 0, 0}, {10000, 0, 0}, {8500, 1500, 0}, {7000, 3000, 0},
                                        {5500, 4500, 0}, {4000, 6000, 0}, {2000, 8000, 0}, {1000, 9000, 0}};
// The weights add up to 10000, so a pick always succeeds: rolls below 1000 give index 2, those
// below 4000 index 3, the rest index 4.
constexpr uint16_t kConstruction[9] = {0, 0, 1000, 3000, 6000, 0, 0, 0, 0};
// One row per tier. The last row has no weights, so tier 4 uses up its quantity draw and leaves
// the slot without a package.
constexpr uint16_t kResource[5][9] = {{0, 0, 1000, 4000, 5000, 0, 0, 0, 0},
                                      {0, 0, 0, 1000, 4000, 5000, 0, 0, 0},
                                      {0, 0, 0, 0, 1000, 4000, 5000, 0, 0},
                                      {0, 0, 0, 0, 0, 1000, 4000, 5000, 0},
                                      {0, 0, 0, 0, 0, 0, 0, 0, 0}};
// Maps a roll of 0 to 3 to a building; another order would change the goods of every seed that
// fills a unit slot.
constexpr int kUnitBuildingOrder[4] = {3, 2, 4, 5};
constexpr uint8_t kTopLevel = 10;

// The shared generator, counting its steps.
struct Draws {
  CRandomGenerator random;
  uint32_t count = 0;
  // Every roll has to come through here, or the reported count falls behind the generator.
  uint32_t Next(uint32_t n) {
    ++count;
    return random.GetValue(n);
  }
  // The first index whose running weight sum passes a roll of 10000; none past the weights.
  template <size_t N>
  std::optional<size_t> Pick(const uint16_t (&weights)[N]) {
    // Costs one draw even when nothing is picked.
    const uint32_t roll = Next(10000);
    uint32_t sum = 0;
    for (size_t i = 0; i < N; ++i) {
      sum += weights[i];
      if (roll < sum) return i;
    }
    return std::nullopt;
  }
};

// The cast is unchecked, so Record must fit the building's index; the result is null when the
// record is absent.
template <class Record>
const Record* Building(const CDataDeposit& data, int index) {
  return static_cast<const Record*>(data.GetData(0, eDataType(eDataType_ClanBuilding0 + index)));
}

// Rolls in the order goods type, kind, tier, quantity, bonus. A filled resource slot takes five
// draws, construction material three, since it has no kind or tier.
void DrawResource(Draws& draws, const _sClanBuilding1Data& store, uint8_t level, ClanShopSlotGoods& slot) {
  const bool resource = draws.Next(10000) < 8000;
  uint32_t kind = 0;
  std::optional<size_t> tier, quantity;
  if (resource) {
    kind = draws.Next(4);
    tier = draws.Pick(store.tierWeights[level]);
    if (!tier) return;
    quantity = draws.Pick(kResource[*tier]);
  } else {
    quantity = draws.Pick(kConstruction);
  }
  if (!quantity) return;
  const int bonus = draws.Next(10000) >= 8000 ? 1 : 0;
  slot.package = resource ? store.resourcePackages[bonus][kind][*tier][*quantity] : store.constructionPackages[bonus][*quantity];
  slot.quantity = int(*quantity);
}

void DrawUnit(Draws& draws, const CDataDeposit& data, const std::array<uint8_t, 6>& levels, ClanShopSlotGoods& slot) {
  const int building = kUnitBuildingOrder[draws.Next(4)];
  const uint8_t level = levels[size_t(building)];
  const auto& chosen = *Building<_sClanUnitBuildingData>(data, building);
  // At levels 0 to 2 the first test fails and the second draw is not made, so a unit slot takes
  // one draw less there.
  if (level > 2 && draws.Next(10000) >= 8000) {
    uint16_t weights[30];
    for (size_t i = 0; i < 30; ++i) weights[i] = chosen.special[level][i].weight;
    const std::optional<size_t> entry = draws.Pick(weights);
    if (!entry) return;
    const _sClanSpecialPackage& special = chosen.special[level][*entry];
    const auto* package = static_cast<const _sClanItemPackageData*>(data.GetDataByLoc(special.package, eDataType_ClanShopPackage));
    const auto* goods = package ? static_cast<const _sClanItemData*>(data.GetDataByLoc(package->itemPosition, eDataType_ClanShopItem))
                                : nullptr;
    // A grade of 8 or more would read past the eight rows of kGradeSteps.
    if (!goods || goods->unitSpecId == 0 || goods->gradeOrIndex >= 8) return;
    const std::optional<size_t> step = draws.Pick(kGradeSteps[goods->gradeOrIndex]);
    if (!step) return;
    const uint16_t packages[3] = {special.package, special.packageStep1, special.packageStep2};
    slot.package = packages[*step];
    return;
  }
  // The grade weights come from building 3 whichever building was chosen, but at the chosen
  // building's level.
  const std::optional<size_t> grade = draws.Pick(Building<_sClanUnitBuildingData>(data, 3)->gradeWeights[level]);
  if (!grade) return;
  const std::optional<size_t> step = draws.Pick(kGradeSteps[*grade]);
  if (!step) return;
  slot.package = chosen.unitPackages[*step][*grade];
  slot.grade = int(*grade);
}

}  // namespace

ClanShopAssortment DrawClanShopAssortment(const CDataDeposit& data, uint32_t seed, const std::array<uint8_t, 6>& levels) {
  ClanShopAssortment assortment;
  const auto* shop = Building<_sClanBuilding0Data>(data, 0);
  if (shop == nullptr || levels[0] > kTopLevel) return assortment;
  bool drawable = true;
  // If a record is absent or a level is above the top, slots are still opened but stay without
  // goods, and the draw count remains 0.
  for (int building = 0; building < 6; ++building) {
    drawable = drawable && data.GetData(0, eDataType(eDataType_ClanBuilding0 + building)) && levels[size_t(building)] <= kTopLevel;
  }
  Draws draws;
  draws.random.SetRandSeed(seed);
  for (int index = 0; index < 16; ++index) {
    ClanShopSlotGoods& slot = assortment.slots[size_t(index)];
    // With 2 unit slots, indexes 0 and 1 open; with 3 item slots, 8 to 10 do, as index - 7 counts
    // from 1.
    slot.open = index < 8 ? index < shop->unitSlots[levels[0]] : index - 7 <= shop->itemSlots[levels[0]];
    if (!slot.open || !drawable) continue;
    if (index < 8) {
      DrawUnit(draws, data, levels, slot);
    } else {
      DrawResource(draws, *Building<_sClanBuilding1Data>(data, 1), levels[1], slot);
    }
  }
  assortment.draws = draws.count;
  return assortment;
}

test_support::RecordEdits ClanShopSampleTables() {
  test_support::RecordEdits edits;
  edits.set(28, 0, 224, uint8_t(2)).set(28, 0, 235, uint8_t(3)).set(28, 0, 234, uint8_t(8)).set(28, 0, 245, uint8_t(8));
  edits.set(29, 0, 224, uint16_t(10000));  // level 0, tier 0
  for (size_t i = 0; i < 18; ++i) edits.set(29, 0, 334 + 2 * i, uint16_t(3));
  for (size_t bonus = 0; bonus < 2; ++bonus) {
    for (size_t kind = 0; kind < 4; ++kind) {
      for (size_t quantity = 0; quantity < 9; ++quantity) {
        // Fills only tier 0 of five, which the factor 5 steps over: bonus 1, kind 0, quantity 2
        // gives entry 182, at offset 752.
        edits.set(29, 0, 388 + 2 * (((bonus * 4 + kind) * 5) * 9 + quantity), uint16_t(3));
      }
    }
  }
  // Unit buildings 2 to 5: at level 0 every grade pick gives grade 0, whose first step is package
  // 4 + the building.
  edits.set(31, 0, 224, uint16_t(10000));
  for (uint8_t building = 2; building <= 5; ++building) edits.set(uint8_t(28 + building), 0, 400, uint16_t(4 + building));
  edits.set(25, 2, 2, uint8_t(3)).set(25, 2, 4, uint8_t(8));  // item 3: construction material
  edits.set(26, 2, 4, uint32_t(30)).set(26, 2, 8, uint16_t(0));  // package 3: 30 clan points
  return edits;
}

}  // namespace devserver
