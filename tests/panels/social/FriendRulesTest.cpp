/*
 * Pins the friend rules at the values where their answers change: the deletion guard, the list
 * limits, the cache age and the row selection. The rule functions take plain numbers or menu
 * items; the cache age is asked of CUserInfoMgr. Times are measured against the fixed kNow, so no
 * test reads the clock.
 */
#include "panels/social/FriendRules.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"

namespace {

constexpr int64_t kNow = 1'800'000'000;

TEST(FriendRulesTest, TheDeletionGuardHoldsSixHours) {
  const struct {
    int64_t age;
    bool deletable;
  } cases[] = {{5 * 3600 + 59 * 60, false}, {6 * 3600, false}, {6 * 3600 + 1, true}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(IsFriendDeletable(kNow - c.age, kNow), c.deletable) << c.age;
  // The stored time lies far ahead of kNow. Adding six hours to it would overflow, so the rule
  // must reach its answer without that sum.
  EXPECT_FALSE(IsFriendDeletable(std::numeric_limits<int64_t>::max(), kNow)) << "no wrap past the top";
}

TEST(FriendRulesTest, OffersAndAcceptsRespectTheLimits) {
  EXPECT_FALSE(CanAcceptOffer(30, 30));
  EXPECT_TRUE(CanAcceptOffer(29, 30));
  EXPECT_FALSE(CanAcceptOffer(0, 0));
  const struct {
    bool friendAlready;
    uint8_t count, limit;
    eOfferStep step;
  } cases[] = {{true, 0, 30, eOfferStep::AlreadyFriend}, {false, 30, 30, eOfferStep::TheirListFull},
               {false, 31, 30, eOfferStep::TheirListFull}, {false, 29, 30, eOfferStep::Ask}};
  // A uint8_t would be streamed as a character, hence the cast.
  for (const auto& c : cases) EXPECT_EQ(OfferStepFor(c.friendAlready, c.count, c.limit), c.step) << int(c.count);
}

TEST(FriendRulesTest, TheCachesAreStaleFromThreeHundredSeconds) {
  CUserInfoMgr user;
  EXPECT_TRUE(user.IsFriendInfoDirty(kNow)) << "never loaded";
  user.SetFriendInfo({}, kNow - 299);
  EXPECT_FALSE(user.IsFriendInfoDirty(kNow));
  user.SetFriendInfo({}, kNow - 300);
  EXPECT_TRUE(user.IsFriendInfoDirty(kNow));
}

TEST(FriendRulesTest, PressingTheSelectedRowAgainLeavesNoSelection) {
  test_support::EngineSandbox sandbox;
  // ToggleSelection works on raw pointers, so the RefPtrs keep both items alive through the test.
  engine::RefPtr<engine::MenuItem> a(engine::MenuItem::create()), b(engine::MenuItem::create());
  engine::MenuItem* selected = ToggleSelection(nullptr, a.get());
  EXPECT_EQ(selected, a.get());
  EXPECT_TRUE(a->isSelected());
  selected = ToggleSelection(selected, b.get());
  EXPECT_EQ(selected, b.get());
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  selected = ToggleSelection(selected, b.get());
  EXPECT_EQ(selected, nullptr);
  EXPECT_FALSE(b->isSelected());
}

}  // namespace
