/*
 * Tests the shop cell: names, prices, bonus badges, countdowns and the removal of expired offers.
 * Packages are written as raw table records, looked up again by id and given to the cell with
 * SetItemInfo, which also reads the store hooks and the running events; those must be in place
 * before it is called. The bonus-gold cell takes its figures from the VIP table instead. Countdown
 * tests move now for the clock and step the director for the tick, and a change shows only when
 * both have advanced.
 */
#include <gtest/gtest.h>

#include "RowsFixture.h"
#include "data/tables/ShopRecords.h"
#include "engine/RefPtr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/PurchaseItemCell.h"
#include "ui/rows/StoreHooks.h"

namespace {

using rows_test::RowsFixture;

// One package in short form. The defaults describe an ordinary one, so a test names just the
// fields it is about. Currency 3 means store money, shopTab 0 is the tab with the first-purchase
// bonus, and firstItem 5 is an item that SetUp loads.
struct Package {
  uint16_t id;
  uint8_t shopTab = 0, currency = 2, condition = 0, limit = 0;
  uint32_t price = 100;
  uint16_t vipPoints = 0, firstItem = 5;
};

class PurchaseCellTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    LoadTexts({{11714, "%02d:%02d:%02d"}, {11716, "+%u gold"}, {11717, "Wait"}, {11719, "%dd %dh"},
               {11720, "%dh %dm"}, {11721, "%dm %ds"}});
    LoadItems({{5, 1, 1, 50}, {6, 1, 3, 50}});
    // The first name holds a backslash and an n as two characters, as in the table data. The cell
    // turns them into a real line break, which the name check below relies on.
    LoadNames(4, {{1, "Gold\\nPack"}, {2, "Credits"}, {3, "Offer"}});
    // The hooks are shared state outside the fixture. They are cleared before and after each test,
    // so a store type set by one test cannot change prices in the next.
    storeHooks() = {};
  }
  void TearDown() override {
    storeHooks() = {};
    RowsFixture::TearDown();
  }
  void LoadPackages(std::initializer_list<Package> packages) {
    std::vector<test_support::RecordBytes> records;
    for (const Package& p : packages) {
      test_support::RecordBytes r = test_support::tableRecord(4);
      // The first number in each call is the byte offset in the record, and the method name gives
      // the width. A new field needs its own offset clear of these ranges; the price, for example,
      // takes bytes 4 to 7.
      r.u16(0, p.id).u16(2, 1).u32(4, p.price).u8(9, 1).u8(10, p.shopTab).u8(12, p.currency).u16(14, p.vipPoints);
      r.u8(17, p.condition).u8(18, p.limit).u8(19, 1).u16(20, p.firstItem);
      records.push_back(r);
    }
    LoadTable(test_support::recordTable(4, records));
  }
  // Call it after LoadPackages. The cast is right only because the type passed to GetData matches
  // it; change both together. The caller doesn't own the record.
  static const _sItemPackageData* package(uint16_t id) {
    return static_cast<const _sItemPackageData*>(
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(id, eDataType_ItemPackage));
  }
  // EventBattle carries the package id, which is how the cell finds its offer. The start lies 10
  // seconds back so that the offer is already running. Call this before SetItemInfo, and after any
  // change to now, since the start is taken from it.
  void AddOffer(uint16_t item, int64_t end) {
    _sToolEventInfo event;
    event.EventIndex = 1;
    event.Kind = 7;
    event.EventBattle = item;
    event.StartTime = now - 10;
    event.EndTime = end;
    singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo({{1, event}});
  }
};

TEST_F(PurchaseCellTest, LimitTimeTexts) {
  LoadPackages({{.id = 3, .condition = 2}});
  CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_Offer, nullptr, nullptr);
  ASSERT_NE(cell, nullptr);
  cell->SetItemInfo(package(3));
  // The two largest units are shown. 90061 is 86400 + 3600 + 60 + 1, so it reads "1d 1h" and drops
  // the rest; 3661 and 61 move down one unit each. Zero and negative times give an empty text, not
  // "0m 0s".
  const std::pair<int64_t, std::string> cases[] = {{90061, "1d 1h"}, {3661, "1h 1m"}, {61, "1m 1s"}, {0, ""}, {-1, ""}};
  for (const auto& [seconds, text] : cases) {
    cell->SetPurchaseLimitRemainTime(seconds);
    EXPECT_EQ(cell->GetTimeLimitLabel()->getString(), text) << seconds;
  }
}

TEST_F(PurchaseCellTest, FirstPurchaseBadgeVipPointsAndStoreTypes) {
  LoadPackages({{.id = 1, .vipPoints = 30}, {.id = 2, .shopTab = 1}, {.id = 3, .currency = 3, .price = 1200}});
  CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_Offer, nullptr, nullptr);
  cell->UpdateInAppBillingCount();  // before SetItemInfo: nothing
  EXPECT_FALSE(cell->HasFirstPurchaseBonus());
  cell->SetItemInfo(package(1));
  EXPECT_EQ(cell->GetNameLabel()->getString(), "Gold\nPack");
  EXPECT_EQ(cell->GetPriceLabel()->getString(), "100");
  EXPECT_TRUE(cell->GetVipStrip()->isVisible());
  EXPECT_EQ(cell->GetVipLabel()->getString(), "+30");
  // The badge depends on how many purchases came before: none gives the 50 badge, one gives the
  // 100 badge, and from two on there is no bonus.
  const std::tuple<uint16_t, bool, std::string> purchases[] = {
      {0, true, "image_basecamp_ui_shop_ui_gold_plus_50.png"}, {1, true, "image_basecamp_ui_shop_ui_gold_plus_100.png"},
      {2, false, ""}};
  for (const auto& [count, bonus, badge] : purchases) {
    player().detail.InAppPurchaseCount = count;
    // The cell reads the player's count in this call, so changing the count alone would leave the
    // old badge.
    cell->UpdateInAppBillingCount();
    EXPECT_EQ(cell->HasFirstPurchaseBonus(), bonus) << count;
    EXPECT_EQ(cell->GetBonusBadge()->isVisible(), bonus) << count;
    // The brackets around the colours are needed: the preprocessor does not treat braces as
    // grouping, and the commas would split the macro's arguments.
    EXPECT_EQ(cell->GetNameLabel()->getColor(), bonus ? (engine::Color3B{255, 224, 0}) : (engine::Color3B{255, 255, 255}));
    if (bonus) {
      EXPECT_EQ(cell->GetBonusBadge()->getDisplayFrameName(), badge);
    }
  }
  // A second SetItemInfo leaves the icon and price where the first put them.
  const float currencyX = cell->GetCurrencyIcon()->getPositionX();
  const float priceX = cell->GetPriceLabel()->getPositionX();
  cell->SetItemInfo(package(1));
  EXPECT_FLOAT_EQ(cell->GetCurrencyIcon()->getPositionX(), currencyX);
  EXPECT_FLOAT_EQ(cell->GetPriceLabel()->getPositionX(), priceX);
  EXPECT_LT(currencyX, priceX);

  // Other shop tabs never get the bonus.
  player().detail.InAppPurchaseCount = 0;
  // The count is 0, which earned a bonus on tab 0, so only the tab can explain the missing bonus
  // here.
  CPurchaseItemCell* credits = CPurchaseItemCell::create(eItemCell_Offer, nullptr, nullptr);
  credits->SetItemInfo(package(2));
  credits->UpdateInAppBillingCount();
  EXPECT_FALSE(credits->HasFirstPurchaseBonus());

  // Store money: with store type 0 no icon and the number; with 4 the won icon; otherwise the
  // store's own price text.
  const std::tuple<int, bool, std::string, std::string> stores[] = {
      {0, false, "", "1200"}, {4, true, "image_common_icon_icon_won.png", "1200"}, {2, false, "", "$0.99"}};
  for (const auto& [type, icon, frame, price] : stores) {
    // Copies the type into the hook, which stays installed after this pass of the loop and so must
    // not refer to the loop's variable.
    storeHooks().storeType = [type = type] { return type; };
    // Set for all three store types, so the plain "1200" for types 0 and 4 shows that they don't
    // use the store's text even when there is one.
    storeHooks().priceText = [](uint16_t id) { return id == 3 ? std::string("$0.99") : std::string(); };
    CPurchaseItemCell* store = CPurchaseItemCell::create(eItemCell_Offer, nullptr, nullptr);
    store->SetItemInfo(package(3));
    EXPECT_EQ(store->GetCurrencyIcon()->isVisible(), icon) << type;
    if (icon) {
      EXPECT_EQ(store->GetCurrencyIcon()->getDisplayFrameName(), frame);
    }
    EXPECT_EQ(store->GetPriceLabel()->getString(), price) << type;
  }
}

TEST_F(PurchaseCellTest, BonusGoldReductions) {
  std::vector<test_support::RecordBytes> vip;
  // No level is written into the records; their order gives it, with the first for level 0. The
  // waits are 6 and 12 hours, and the reduction is measured against 12: 1 - 21600 / 43200 is 50
  // percent, and 43200 itself gives 0.
  for (uint32_t wait : {21600u, 43200u}) {
    test_support::RecordBytes r = test_support::tableRecord(20);
    r.u8(0, 30).u32(4, wait);
    vip.push_back(r);
  }
  LoadTable(test_support::recordTable(20, vip));
  for (const auto& [level, reduction] : {std::pair<uint8_t, std::string>{0, "-50%"}, {1, "-0%"}}) {
    player().vip.VipLevel = level;
    CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_BonusGold, nullptr, nullptr);
    ASSERT_NE(cell, nullptr);
    // Takes the place of SetItemInfo, as this cell has no package. The 30 in the price text is the
    // first byte of the VIP record.
    cell->InitBonusGoldItemCell();
    EXPECT_EQ(cell->GetReductionLabel()->getString(), reduction);
    EXPECT_EQ(cell->GetPriceLabel()->getString(), "+30 gold");
    EXPECT_EQ(cell->GetBonusTimeLabel()->getString(), "00:00:00");
    // 3725 is 3600 + 120 + 5, hence "01:02:05". The hours are padded to two digits as well.
    cell->SetBonusGoldRemainTime(3725);
    EXPECT_EQ(cell->GetBonusTimeLabel()->getString(), "01:02:05");
    cell->SetBonusGoldItemCell(false);
    EXPECT_EQ(cell->GetPriceLabel()->getColor(), (engine::Color3B{127, 135, 138}));
  }
}

TEST_F(PurchaseCellTest, AnExpiredOfferLeavesTheListOnTheNextTick) {
  LoadPackages({{.id = 3, .condition = 3, .limit = 5}});
  AddOffer(3, now + 2);
  CCScrollMenu* list = CCScrollMenu::create();
  list->setViewSize({400, 400});
  // The list has to be in the running scene, or the director's steps would not reach the cell.
  scene->addChild(list);
  CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_EventOffer, nullptr, nullptr);
  cell->SetItemInfo(package(3));
  list->addChild(cell);
  EXPECT_EQ(cell->GetLimitEndTime(), now + 2);
  EXPECT_EQ(cell->GetPurchaseCountLabel()->getString(), "0/5");
  EXPECT_EQ(cell->GetTimeLimitLabel()->getString(), "0m 2s");
  // Three seconds take the clock one second past the end. The cell notices at its next tick, which
  // the following step brings.
  now += 3;
  director.step(1.1f);
  // From here on only the list is examined. The list may have held the last reference to the cell,
  // so the cell pointer must not be used again.
  EXPECT_EQ(list->getChildrenCount(), 0u);
  director.step(1.1f);  // no further tick of a removed cell
}

TEST_F(PurchaseCellTest, AnEndTimePast2038CountsDown) {
  // This is 2147483648, one more than a signed 32-bit integer can hold, so a time narrowed to 32
  // bits anywhere on the way would turn negative and the offer would look expired.
  now = int64_t(1) << 31;
  LoadPackages({{.id = 3, .condition = 2}});
  AddOffer(3, now + 90061);
  CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_Offer, nullptr, nullptr);
  scene->addChild(cell);
  cell->SetItemInfo(package(3));
  EXPECT_EQ(cell->GetLimitEndTime(), (int64_t(1) << 31) + 90061);
  EXPECT_EQ(cell->GetTimeLimitLabel()->getString(), "1d 1h");
  // Of the 90061 seconds, 3661 are left after a day, which reads "1h 1m".
  now += 86400;
  director.step(1.1f);
  EXPECT_EQ(cell->GetTimeLimitLabel()->getString(), "1h 1m");
  EXPECT_EQ(cell->getParent(), scene);
}

TEST_F(PurchaseCellTest, OfferTimesAtTheInt64LimitsEndWithoutWrapping) {
  LoadPackages({{.id = 3, .condition = 3, .limit = 5}});
  struct Case {
    int32_t kind;
    int64_t newUserStart, end;
    int64_t limitEnd;
  };
  // Kind 7 ends at the event's own end; now subtracted from INT64_MIN would wrap to a large
  // positive rest and keep a dead offer alive. Kind 11 counts from the new-user start and ignores
  // the event's end of 0; adding 21600 to INT64_MAX would wrap to the past, so the result has to
  // stay at INT64_MAX.
  const Case cases[] = {{7, 0, INT64_MIN, INT64_MIN}, {11, INT64_MAX, 0, INT64_MAX}};
  for (const Case& c : cases) {
    AddOffer(3, c.end);
    // Takes a copy of the event AddOffer stored, since the set call below replaces what the
    // pointer refers to.
    _sToolEventInfo event = *singleton<CEventInfoMgr>::InstancePtr()->GetToolEventInfoByItemIndex(3);
    event.Kind = c.kind;
    event.MaxCount = 21600;
    singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo({{1, event}});
    singleton<CUserInfoMgr>::InstancePtr()->basic.NewUserEventStart = c.newUserStart;
    // Holds a reference of its own, because the step may take the cell out of the scene and the
    // check after it still asks for its parent.
    engine::RefPtr<CPurchaseItemCell> cell(CPurchaseItemCell::create(eItemCell_EventOffer, nullptr, nullptr));
    scene->addChild(cell.get());
    cell->SetItemInfo(package(3));
    EXPECT_EQ(cell->GetLimitEndTime(), c.limitEnd) << c.kind;
    director.step(1.1f);
    EXPECT_EQ(cell->getParent() == scene, c.limitEnd > now) << c.kind;
    // Clears the scene for the next case. The expired cell has already left by itself, hence the
    // test for a parent.
    if (cell->getParent()) cell->removeFromParent();
  }
}

}  // namespace
