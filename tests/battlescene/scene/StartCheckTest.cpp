// The start check of a deployment: unit-type limits, support, nations, costs and points.

#include <gtest/gtest.h>

#include <vector>

#include "battlescene/scene/BattleSceneRules.h"

namespace {

using battle_rules::DeckStartable;
using battle_rules::StartCheckUnit;

// The type also indexes the case's limits. At the default cost of 10, three units need exactly the
// 30 points of the first case.
StartCheckUnit Unit(uint8_t type, uint8_t cost = 10) { return {.unitType = type, .cost = cost}; }

TEST(StartCheckTest, ByLimitsSupportNationsAndCost) {
  // Priced at 40 yet startable with 0 points, which shows that support is not charged.
  const StartCheckUnit support{.unitType = 0, .cost = 40, .support = true};
  // Also priced at 40: beside a unit of cost 5 it must pass on 5 points, but alone it cannot start
  // even with 100.
  const StartCheckUnit fixed{.unitType = 0, .cost = 40, .fixed = true};
  // Its type and cost are within every limit it is tested with, so only the nation can refuse it.
  const StartCheckUnit barred{.unitType = 1, .cost = 10, .nationAllowed = false};
  const struct {
    const char* name;
    std::vector<StartCheckUnit> units;
    // One limit for each type from 0 to 3. Type 4 has no entry, so five of them pass with all
    // limits at 0.
    uint8_t limits[4];
    // Meeting the cost exactly is enough; 8 + 11 = 19 fails against 18.
    uint32_t points;
    bool startable;
  } cases[] = {
      {"three of type 3 at its limit", {Unit(3), Unit(3), Unit(3)}, {9, 9, 9, 3}, 30, true},
      {"a fourth of type 3", {Unit(3), Unit(3), Unit(3), Unit(3)}, {9, 9, 9, 3}, 40, false},
      {"type 4 has no limit",
       {Unit(4), Unit(4), Unit(4), Unit(4), Unit(4)},
       {0, 0, 0, 0},
       50,
       true},
      {"a mission's limit of 0", {Unit(0), Unit(1)}, {1, 0, 9, 9}, 20, false},
      {"a mission's limits met", {Unit(0), Unit(1)}, {1, 1, 0, 0}, 20, true},
      {"no unit", {}, {9, 9, 9, 3}, 100, false},
      {"support alone, nothing to pay", {support}, {9, 9, 9, 3}, 0, true},
      {"support counts against its type", {support, Unit(0)}, {1, 9, 9, 3}, 10, false},
      {"a fixed unit alone costs nothing", {fixed}, {9, 9, 9, 3}, 100, false},
      {"a fixed unit's cost is not paid", {fixed, Unit(2, 5)}, {9, 9, 9, 3}, 5, true},
      {"points one short", {Unit(0, 8), Unit(1, 11)}, {9, 9, 9, 3}, 18, false},
      {"a nation the mission bars", {Unit(0), barred}, {9, 9, 9, 3}, 100, false},
      {"a barred nation even as support",
       {StartCheckUnit{.support = true, .nationAllowed = false}},
       {9, 9, 9, 3},
       100,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeckStartable(c.limits, c.units, c.points), c.startable) << c.name;
  }
}

}  // namespace
