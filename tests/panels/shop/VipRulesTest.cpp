/*
 * Checks the arithmetic behind the VIP panel: how far a player's points reach into the current
 * level, and how each benefit row of a VIP record becomes a shown, hidden or name-only line. Both
 * tests go through tables, and the second writes raw bytes into a record to prove which field a
 * row reads.
 */
#include "panels/shop/VipRules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/tables/ShopRecords.h"

namespace {

// Thresholds 0, 100, 400, 1100, 2400, ... 161000, 216000.
TEST(VipRules, ProgressTowardTheNextLevelStopsAtTheTopAndAtTheThreshold) {
  // Progress counts from the level's own threshold: at level 14, 170000 - 161000 = 9000 of 216000
  // - 161000 = 55000, with 46000 still needed. Points below the threshold show 0, but the needed
  // amount still counts from the real points, 2400 - 900 = 1500. Levels above 15 are shown as 15.
  const struct {
    uint8_t level;
    uint32_t points;
    uint8_t shownLevel;
    float percent;
    const char* progress;
    uint32_t needed;
    uint8_t next;
    bool top;
  } cases[] = {
      {0, 50, 0, 50, "50/100", 50, 1, false},
      {3, 1100, 3, 0, "0/1300", 1300, 4, false},
      {3, 900, 3, 0, "0/1300", 1500, 4, false},  // below its level's threshold
      {14, 170000, 14, 9000.0f / 55000 * 100, "9000/55000", 46000, 15, false},
      {15, 300000, 15, 100, "300000", 0, 15, true},
      {17, 20, 15, 100, "20", 0, 15, true},
  };
  for (const auto& c : cases) {
    const VipProgress got = VipProgressOf(c.level, c.points);
    EXPECT_EQ(got.level, c.shownLevel) << int{c.level};
    EXPECT_FLOAT_EQ(got.percent, c.percent) << int{c.level} << " " << c.points;
    EXPECT_EQ(got.progress, c.progress);
    EXPECT_EQ(got.needed, c.needed) << int{c.level} << " " << c.points;
    EXPECT_EQ(got.next, c.next);
    EXPECT_EQ(got.top, c.top);
  }
}

// Copies only the low `width` bytes of the value, so the neighbouring fields stay zero and a row
// that reads the wrong offset shows up.
_sVIPBenefits Row(size_t offset, uint32_t value, size_t width) {
  _sVIPBenefits row{};
  std::memcpy(reinterpret_cast<uint8_t*>(&row) + offset, &value, width);  // little-endian host
  return row;
}

TEST(VipRules, EachBenefitRowReadsItsFieldAndFormatsItsValue) {
  using S = eBenefitShown;
  // Values are turned into what the player gains. Row 0 divides seconds by 3600, so 5400 gives
  // 1.5h. Row 4 divides by 100 and truncates, 1550 to 15%. Row 11 subtracts 5, so 5 is hidden and
  // 2 gives -3. Row 13 is the excess over 86400, so 129600 gives 50%. Row 14 shows a text id
  // instead of a number.
  const struct {
    unsigned j;
    size_t offset, width;
    uint32_t value;
    S shown;
    const char* text;
    int unit, valueText;
  } cases[] = {
      {0, 4, 4, 43200, S::Value, "12.0h", 0, 0},
      {0, 4, 4, 5400, S::Value, "1.5h", 0, 0},
      {0, 4, 4, 0, S::Hidden, "", 0, 0},
      {1, 8, 1, 3, S::Value, "3", 12521, 0},
      {3, 11, 1, 2, S::Value, "2", 12523, 0},
      {4, 144, 2, 1550, S::Value, "15%", 12526, 0},
      {6, 12, 1, 1, S::NameOnly, "", 0, 0},
      {8, 138, 2, 99, S::Value, "0%", 12527, 0},
      {11, 134, 1, 5, S::Hidden, "", 0, 0},
      {11, 134, 1, 8, S::Value, "3", 12525, 0},
      {11, 134, 1, 2, S::Value, "-3", 12525, 0},
      {13, 140, 4, 86400, S::Hidden, "", 0, 0},
      {13, 140, 4, 172800, S::Value, "100%", 12527, 0},
      {13, 140, 4, 129600, S::Value, "50%", 12527, 0},
      {14, 132, 1, 3, S::Hidden, "", 0, 0},
      {14, 132, 1, 4, S::Value, "", 12524, 24},
      {16, 166, 2, 7, S::NameOnly, "", 0, 0},
  };
  for (const auto& c : cases) {
    const BenefitLine line = BenefitLineOf(Row(c.offset, c.value, c.width), c.j);
    EXPECT_EQ(line.shown, c.shown) << c.j << " " << c.value;
    EXPECT_EQ(line.value, c.text) << c.j << " " << c.value;
    if (c.shown == S::Value) {
      EXPECT_EQ(line.unitUiText, c.unit) << c.j;
    }
    EXPECT_EQ(line.valueUiText, c.valueText) << c.j;
  }
  // Index 17 must come out hidden, although the same record makes row 1 show 3.
  EXPECT_EQ(BenefitLineOf(Row(8, 3, 1), 17).shown, S::Hidden);
}

}  // namespace
