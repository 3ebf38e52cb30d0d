/*
 * Runs ApplyPurchaseResult against the fixture's shared player and checks which fields a purchase
 * reply changes. The call carries two separate numbers: the fifth argument is a balance, routed by
 * the package's currency and the post flag, and the sixth is a new value, routed by the first
 * item's kind. Each test holds one route still while it varies the other.
 */
#include "panels/shop/PurchaseResult.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/panels/PanelFixture.h"
#include "system/PlatformLog.h"

namespace {

using Index = _sUserResourceInfo::Index;

class PurchaseResultTest : public test_support::PanelFixture {
 protected:
  static _sItemPackageData Package(uint8_t currency) {
    // Value-initialised, so fields a test doesn't set are zero rather than stack garbage.
    _sItemPackageData package{};
    package.id = 3;
    package.currency = currency;
    return package;
  }
  static _sItemData Item(int8_t kind, uint16_t id = 500, uint32_t amount = 0) {
    _sItemData item{};
    item.id = id;
    item.kind = kind;
    item.amount = amount;
    return item;
  }
  static uint32_t Amount(Index index) { return User().resource.Amounts[index]; }
};

// With the post flag set the routing changes: currency 2 puts its 900 in gold instead of credit,
// and currency 1 writes none of the three.
TEST_F(PurchaseResultTest, BalancesByCurrencyAndThePostBox) {
  const struct {
    uint8_t currency;
    bool toPost;
    uint32_t gold, credit, honor;
  } cases[] = {
      {1, false, 7, 900, 7}, {2, false, 900, 7, 7}, {4, false, 7, 7, 900}, {3, false, 7, 7, 7},
      {2, true, 900, 7, 7},  {1, true, 7, 7, 7},
  };
  for (const auto& c : cases) {
    // Every case starts again from 7, so a balance that was left alone can be told from one that
    // received 900 or 55.
    User().resource.Amounts[Index::kGold] = 7;
    User().resource.Amounts[Index::kHonorPoints] = 7;
    User().SetCredit(7);
    ApplyPurchaseResult(User(), Package(c.currency), Item(9), c.toPost, 900, 55);
    EXPECT_EQ(Amount(Index::kGold), c.gold) << int(c.currency) << c.toPost;
    EXPECT_EQ(Amount(Index::kCredit), c.credit) << int(c.currency) << c.toPost;
    EXPECT_EQ(Amount(Index::kHonorPoints), c.honor) << int(c.currency) << c.toPost;
  }
}

// The player is not reset between purchases, so later expectations build on earlier ones.
TEST_F(PurchaseResultTest, TheFirstItemsKindDecidesWhatTheNewValueIs) {
  // Store-priced, so no balance is copied: only the new value lands.
  const _sItemPackageData store = Package(3);
  EXPECT_EQ(ApplyPurchaseResult(User(), store, Item(1), false, 0, 11), ePurchaseFollowUp::RefreshGoldCells);
  EXPECT_EQ(Amount(Index::kGold), 11u);
  ApplyPurchaseResult(User(), store, Item(5), false, 0, 12);
  EXPECT_EQ(Amount(Index::kRecruitPoints), 12u);
  ApplyPurchaseResult(User(), store, Item(6), false, 0, 13);
  EXPECT_EQ(Amount(Index::kVeteranPoints), 13u);
  ApplyPurchaseResult(User(), store, Item(7), false, 0, 14);
  EXPECT_EQ(Amount(Index::kResearchMaterial), 14u);
  ApplyPurchaseResult(User(), store, Item(8), false, 0, 15);
  EXPECT_EQ(User().inventory.TreeResetItems, 15u);
  ApplyPurchaseResult(User(), store, Item(10), false, 0, 16);
  EXPECT_EQ(User().inventory.BoosterEndTime, 16);
  ApplyPurchaseResult(User(), store, Item(15), false, 0, 17);
  EXPECT_EQ(User().inventory.SpecialRecruitTickets, 17u);
  EXPECT_EQ(ApplyPurchaseResult(User(), store, Item(14), false, 0, 18), ePurchaseFollowUp::RestartBonusGold);
  EXPECT_EQ(Amount(Index::kGold), 18u);
  // A pass adds its gold and keeps its end in its own stamp.
  ApplyPurchaseResult(User(), store, Item(12, 755, 100), false, 0, 5000);
  // The 18 left by the kind 14 purchase plus the item's amount of 100; the 5000 goes to the time
  // stamp, not to gold.
  EXPECT_EQ(Amount(Index::kGold), 118u);
  EXPECT_EQ(User().detail.TimeStamps[1], 5000);
  EXPECT_EQ(ApplyPurchaseResult(User(), store, Item(16), false, 0, 0), ePurchaseFollowUp::ReloadUnits);
  EXPECT_TRUE(User().IsNeedsLoad(eNeedsLoad_UnitList));
}

// For this item the counter is 8 plus byte 18: 1 gives 9, the last of the ten, while 2 would give
// 10 and is refused with one log line.
TEST_F(PurchaseResultTest, AResourceItemPastTheCountersWritesNothing) {
  const struct {
    uint8_t byte18;
    int counter;  // -1: none written
  } cases[] = {{0, 8}, {1, 9}, {2, -1}, {255, -1}};
  for (const auto& c : cases) {
    _sUserResourceInfo before{};
    User().resource = before;
    _sItemData item = Item(13, 500, 77);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&item);
    bytes[14] = 0;  // resource group 0
    bytes[15] = 0;
    bytes[18] = c.byte18;
    engine::LogCapture log;
    // The new value is 0 here, so the 77 expected below can only come from the item's amount.
    ApplyPurchaseResult(User(), Package(3), item, false, 0, 0);
    // Checks all ten counters, so a write to the wrong one fails too.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(User().resource.Amounts[i], i == c.counter ? 77u : 0u) << int(c.byte18) << " " << i;
    }
    EXPECT_EQ(log.textsWithTag("CPanelShop").size(), c.counter < 0 ? 1u : 0u);
  }
}

}  // namespace
