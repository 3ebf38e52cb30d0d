/*
 * Checks the plain functions for cutting a briefing into pages and keeping a series count in
 * range, with no scene or data files. Each test feeds a table or a few values straight in, so edge
 * cases cost nothing to add.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/battlesel/select/AutoBattleCount.h"
#include "panels/battlesel/select/BriefingPages.h"

namespace {

using Pages = std::vector<std::string>;

TEST(BriefingPages, SplitAtEveryBackslashCKeepingNonEmptyPieces) {
  struct Case {
    std::string description;
    Pages pages;
  };
  // In the last case the text is c, two backslashes, c, d. The second backslash and the c after it
  // form the separator, so the first one stays on its page.
  const Case cases[] = {
      {"", {}},
      {"One page", {"One page"}},
      {"First\\c\\cSecond", {"First", "Second"}},
      {"A\\cB\\cC", {"A", "B", "C"}},
      {"\\cLead\\c", {"Lead"}},
      {"Back\\slash\\c", {"Back\\slash"}},
      {"c\\\\cd", {"c\\", "d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitBriefingPages(c.description), c.pages) << c.description;
}

TEST(BriefingPages, KeepsSixtyPagesAndDropsTheRest) {
  std::string description;
  for (int page = 1; page <= 70; ++page) description += std::to_string(page) + "\\c";
  // Of 70 pages the first 60 remain; the rest are not joined to the last one.
  const Pages pages = SplitBriefingPages(description);
  ASSERT_EQ(pages.size(), kMaxBriefingPages);
  EXPECT_EQ(pages.front(), "1");
  EXPECT_EQ(pages.back(), "60");
}

TEST(AutoBattleCount, TypedCountsStayWithinTheByteTheLimitAndTheTp) {
  struct Case {
    const char* typed;
    AutoBattleBounds bounds;
    uint8_t count;
  };
  // Bounds read TP, cost, limit. In the eighth row 5 TP pay for 0 battles at 10 each, yet the
  // result is 1, the lowest count given.
  const Case cases[] = {
      {"5", {30, 10, 0}, 3},        // more than the TP pays for
      {"9", {1000, 10, 2}, 2},      // the limit
      {"0", {30, 10, 0}, 1},
      {"300", {100000, 1, 0}, 255}, // a byte would wrap to 44
      {"-5", {30, 10, 0}, 1},
      {"70000", {100000, 1, 0}, 255},
      {"7", {0, 0, 0}, 7},          // a free battle: no TP bound
      {"7", {5, 10, 0}, 1},         // not even one paid: the series asks for one
      {"abc", {30, 10, 0}, 1},
      {"2", {30, 10, 0}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedAutoBattleCount(c.typed, c.bounds), c.count) << c.typed;
}

// At 255 the count stays put, since one more would wrap a byte to 0. Decreasing needs no bounds:
// its floor is 1.
TEST(AutoBattleCount, IncreaseStopsAtTheTpTheLimitAndTwoHundredFiftyFive) {
  const AutoBattleBounds thirty{30, 10, 0};
  EXPECT_EQ(IncreasedAutoBattleCount(1, thirty), 2);
  EXPECT_EQ(IncreasedAutoBattleCount(2, thirty), 3);
  EXPECT_EQ(IncreasedAutoBattleCount(3, thirty), 3);
  EXPECT_EQ(IncreasedAutoBattleCount(2, {1000, 10, 2}), 2);
  EXPECT_EQ(IncreasedAutoBattleCount(255, {0, 0, 0}), 255);
  EXPECT_EQ(IncreasedAutoBattleCount(254, {0, 0, 0}), 255);
  EXPECT_EQ(DecreasedAutoBattleCount(2), 1);
  EXPECT_EQ(DecreasedAutoBattleCount(1), 1);
}

}  // namespace
