/*
 * Checks how a kill count is split into decimal digits and drawn as marks. One test feeds counts
 * to the view layer and reads back through Digits which places are visible, what they show and
 * where they stand; the other drives a single digit node and counts its visible children. Both
 * tests set up an EngineSandbox before they create a node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/RefPtr.h"
#include "panels/army/Killmark.h"
#include "support/EngineSandbox.h"

namespace {

// A visible digit: its decimal place, its marks and its position (k from the right).
struct Shown {
  int place, marks, position;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Digits(const CKillmarkViewLayer& view) {
  std::vector<Shown> shown;
  for (int place = 0; place < CKillmarkViewLayer::kDigits; ++place) {
    const CKillmark* digit = view.GetDigit(place);
    if (!digit->isVisible()) continue;
    // Stays -1 when the digit stands on none of the slots, so a misplaced digit fails the
    // comparison.
    int position = -1;
    for (int k = 0; k < CKillmarkViewLayer::kDigits; ++k) {
      if (digit->getPosition() == CKillmarkViewLayer::Position(k)) position = k;
    }
    shown.push_back({place, digit->GetKillmarkNum(), position});
  }
  return shown;
}

TEST(KillmarkTest, DigitsStandPackedFromTheRightOnesFirst) {
  test_support::EngineSandbox sandbox;
  engine::RefPtr<CKillmarkViewLayer> view(CKillmarkViewLayer::create(2));
  ASSERT_NE(view.get(), nullptr);
  // Eight digits are the most the layer shows, so 99,999,999 and the larger 4,000,000,000 both
  // expect this.
  const std::vector<Shown> nines = {{0, 9, 0}, {1, 9, 1}, {2, 9, 2}, {3, 9, 3},
                                    {4, 9, 4}, {5, 9, 5}, {6, 9, 6}, {7, 9, 7}};
  struct Case {
    uint32_t kills;
    std::vector<Shown> shown;
  };
  // 1,000,005 has a 5 at place 0 and a 1 at place 6; the zeros between are hidden and leave no
  // gap, so the 1 stands at position 1.
  const Case cases[] = {{1'000'005, {{0, 5, 0}, {6, 1, 1}}},
                        {0, {}},
                        {99'999'998, {{0, 8, 0}, {1, 9, 1}, {2, 9, 2}, {3, 9, 3}, {4, 9, 4}, {5, 9, 5}, {6, 9, 6}, {7, 9, 7}}},
                        {99'999'999, nines},
                        {4'000'000'000u, nines},
                        {30'201, {{0, 1, 0}, {2, 2, 1}, {4, 3, 2}}}};
  for (const Case& c : cases) {
    view->setKillmarkView(c.kills);
    EXPECT_EQ(Digits(*view), c.shown) << c.kills;
  }
}

TEST(KillmarkTest, ADigitShowsAsManyMarksAsItsValue) {
  test_support::EngineSandbox sandbox;
  engine::RefPtr<CKillmark> digit(CKillmark::create(0, eKillmark_1));
  ASSERT_NE(digit.get(), nullptr);
  for (int n : {0, 4, 9, 12, -1}) {
    digit->setKillmarkNum(n);
    int visible = 0;
    for (engine::Node* child : digit->getChildren()) visible += child->isVisible();
    // 12 is held to 9 and -1 to 0, which gives 10 and 1 visible children.
    EXPECT_EQ(visible, 1 + (n < 0 ? 0 : n > 9 ? 9 : n)) << n;  // the icon and the marks
  }
}

}  // namespace
