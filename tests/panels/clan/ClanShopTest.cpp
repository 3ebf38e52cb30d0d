/*
 * Checks the clan shop from the goods it draws to the purchase it completes, with recorded
 * requests in place of a server. The goods follow from the member's seed, the building levels and
 * the loaded data tables, so a test can predict them and compare them with the development
 * server's model. Choosing a slot opens a confirmation dialog, its OK button checks again and
 * sends the request, and the reply methods store the new balance and mark the slot sold. The tests
 * change the stored member record or the server clock while the shop is open to play a passing day
 * or an expired refresh. Dialogs are told apart by the tag of their visible style: 1 refuses, 2
 * confirms, 3 shows the result and 4 the contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "battle/RandomGenerator.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/ClanShopAssortment.h"
#include "devserver/GameDataSet.h"
#include "devserver/TagTableLayout.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelPopupClanShop.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/RecruitStandIn.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanShopMenuItem.h"
#include "ClanTestGuids.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// Writes a purchase as its kind, slot and item, so "resource 8 3" is item 3 from slot 8. The slot
// is an unsigned char, which to_string writes as a number.
class ShopProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanShopPurchaseResource;
  using C2GS::Proxy::RQ_ClanShopPurchaseUnit;
  using C2GS::Proxy::RQ_MyClanInfo;
  bool RQ_MyClanInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("clan info"); }
  bool RQ_ClanShopPurchaseResource(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot,
                                   const unsigned short& item) override {
    return Sent("resource " + std::to_string(slot) + " " + std::to_string(item));
  }
  bool RQ_ClanShopPurchaseUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot,
                               const unsigned short& item) override {
    return Sent("unit " + std::to_string(slot) + " " + std::to_string(item));
  }
};

class ClanShopTest : public PanelFixture {
 protected:
  // The clan day ends five hours after the tests' present, so the shop is within its day unless a
  // case moves the clock past this point.
  static constexpr int64_t kDayEnd = kNow + 5 * 3600;

  ClanShopTest() {
    // The tables are written and loaded before any shop opens, because the goods are drawn from
    // them. The clan main layout is needed for the back key, which opens that panel.
    test_support::writeGameDataSet(dir, {}, devserver::ClanShopSampleTables());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeClanShopLayout(dir);
    test_support::writeClanShopPopupLayout(dir);
    test_support::writeClanMainLayout(dir);
    test_support::writeClanPopupLayout(dir);
    SetTexts("ui", {{11718, "Shop"}});
    SetTexts("system", {{12046, "Too few points"}, {12047, "No room"}, {12048, "Choose again"},
                        {12061, "Welcome"}, {12062, "Tomorrow"}});
    User().clanJoinStatus = 1;
    // The shop compares this end of the day with the server clock when a slot is chosen.
    User().clanMain.AttendanceReferenceTime = kDayEnd;
    SetMe(100, kDayEnd - 2 * 86400);
  }

  // Builds a new member map, so points, purchases and seed left by an earlier case do not carry
  // over. Without points the player has no record at all, and the join time and seed are not used.
  void SetMe(std::optional<uint32_t> points, int64_t joined, uint32_t seed = 77) {
    CUserInfoMgr::MemberMap members;
    if (points) {
      _sClanMemberInfo& me = members[kOwnGuid];
      me.JoinStatus = 1;
      me.ClanPoints = *points;
      me.JoinTime = joined;
      me.ShopSeed = seed;
      // Three days and 125 seconds from now: 72 hours, 2 minutes and 5 seconds, which the
      // countdown shows as "72:02".
      me.ShopRefreshTime = kNow + 3 * 86400 + 125;
    }
    User().SetMyClanMemberInfo(members);
  }
  // Gives the stored record itself, so a change reaches a shop that is already open. It must not
  // be called after SetMe without points, because there is then no record to refer to.
  _sClanMemberInfo& Me() { return *User().GetMyClanMemberInfo(kOwnGuid); }
  CPanelClanShop* Open() {
    auto* shop = dynamic_cast<CPanelClanShop*>(OpenRegisteredPanel(layer, IPanelClanShop::kTag));
    EXPECT_NE(shop, nullptr);
    return shop;
  }
  // Each slot: "-" without a row, "unit" for unit goods shown, the package of resource goods
  // shown, "open" for a row showing nothing.
  static std::vector<std::string> Slots(CPanelClanShop* shop) {
    std::vector<std::string> slots;
    for (int slot = 0; slot < 16; ++slot) {
      CClanShopMenuItem* row = shop->Slot(slot);
      const bool shown = row && row->GetGoods().shown;
      // Slots 0 to 7 hold units and 8 to 15 resources. The test for a null row comes first, since
      // a closed slot has no goods to read.
      slots.push_back(!row ? "-" : !shown ? "open" : slot < 8 ? "unit" : std::to_string(row->GetGoods().packagePosition));
    }
    return slots;
  }
  // The shown shop dialogs' styles, oldest first.
  std::vector<int> Dialogs() const {
    std::vector<int> styles;
    for (engine::Node* child : layer->getChildren()) {
      auto* dialog = dynamic_cast<CPanelPopup_ClanShop*>(child);
      if (dialog == nullptr) continue;
      for (engine::Node* style : dialog->getChildren()) {
        if (style->isVisible()) styles.push_back(style->getTag());
      }
    }
    return styles;
  }
  // The last dialog among the layer's children is the newest one, or null when there is none.
  CPanelPopup_ClanShop* LastDialog() const {
    CPanelPopup_ClanShop* last = nullptr;
    for (engine::Node* child : layer->getChildren()) {
      if (auto* dialog = dynamic_cast<CPanelPopup_ClanShop*>(child)) last = dialog;
    }
    return last;
  }
  // Repeats the search after each removal instead of walking the child list, which would be
  // changed while it is being read.
  void CloseDialogs() {
    while (CPanelPopup_ClanShop* dialog = LastDialog()) dialog->removeFromParent();
  }

  ShopProxy proxy;
  ClanRequests requests{proxy};
};

// Compares the slots opened at the lowest level, the highest level and one level past the table.
TEST_F(ClanShopTest, TheShopLevelOpensItsSlotsAndClosedOnesHoldNothing) {
  struct Case {
    uint8_t level;
    std::vector<std::string> slots;
  };
  const std::string unit = "unit", none = "-", three = "3";
  // Level 0 opens units 0 to 2 and resources 8 and 9, level 10 opens all sixteen slots, and 11 has
  // no entry and opens none. The "3" is the package position of the resource goods.
  const Case cases[] = {
      {0, {unit, unit, unit, none, none, none, none, none, three, three, none, none, none, none, none, none}},
      {10, {unit, unit, unit, unit, unit, unit, unit, unit, three, three, three, three, three, three, three, three}},
      {11, std::vector<std::string>(16, none)},  // past the table: nothing opens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level));
    User().clanMain.BuildingLevels[0] = c.level;
    // Stays 0 in each case. The level 10 case still opens sixteen slots, which shows that the
    // level comes from BuildingLevels.
    User().clanMain.ShopLevels[0] = 0;  // never written by the server: not read
    CPanelClanShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Slots(shop), c.slots);
    auto* units = FindAs<CCScrollMenu>(shop, {1000, 1100});
    auto* resources = FindAs<CCScrollMenu>(shop, {1000, 1200});
    ASSERT_TRUE(units && resources);
    // Closed slots keep their place in the menus, so each menu has eight children even when no
    // slot is open.
    EXPECT_EQ(units->getChildrenCount(), 8u);
    EXPECT_EQ(resources->getChildrenCount(), 8u);
    // The menu tags are the slot numbers. Slots 3 and 10 are the first closed ones of their kinds
    // at level 0, while slot 8 is open.
    if (c.level == 0) {
      EXPECT_FALSE(dynamic_cast<engine::MenuItem*>(units->getChildByTag(3))->isEnabled());
      EXPECT_FALSE(dynamic_cast<engine::MenuItem*>(resources->getChildByTag(10))->isEnabled());
      EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(resources->getChildByTag(8))->isEnabled());
    }
    shop->removeFromParent();
  }
}

// The rows hold the goods the server's model draws, slot by slot, and leave the shared
// generator where the model's draws end.
TEST_F(ClanShopTest, TheRowsDrawWhatTheServersModelDraws) {
  struct Case {
    uint32_t seed;
    std::array<uint8_t, 6> levels;
    std::vector<int> sold;
  };
  // Varies the seed, the other building levels, sold slots and a level of 11 for the shop or
  // another building, so the comparison also covers values outside the table.
  const Case cases[] = {{77, {0, 0, 0, 0, 0, 0}, {}},         {1, {10, 0, 0, 0, 0, 0}, {}},
                        {123456, {10, 0, 0, 0, 0, 0}, {0, 9}}, {9, {10, 0, 3, 3, 3, 3}, {}},
                        {5, {10, 0, 0, 11, 0, 0}, {}},         {77, {11, 0, 0, 0, 0, 0}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + " at shop level " + std::to_string(c.levels[0]));
    SetMe(100, kDayEnd - 2 * 86400, c.seed);
    // The purchases have to be in the record before the shop opens, since the shop reads them
    // while it fills its slots.
    for (int slot : c.sold) Me().ShopPurchased[slot] = true;
    std::copy(c.levels.begin(), c.levels.end(), User().clanMain.BuildingLevels);
    // The model reads the same loaded tables as the shop, so a difference below comes from the
    // drawing and not from the data.
    const devserver::ClanShopAssortment model = devserver::DrawClanShopAssortment(
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit(), c.seed, c.levels);
    CPanelClanShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    for (int slot = 0; slot < 16; ++slot) {
      SCOPED_TRACE(slot);
      const devserver::ClanShopSlotGoods& expected = model.slots[size_t(slot)];
      CClanShopMenuItem* row = shop->Slot(slot);
      // A slot must have a row exactly when the model has it open; closed ones have nothing
      // further to compare.
      ASSERT_EQ(row != nullptr, expected.open);
      if (row == nullptr) continue;
      EXPECT_EQ(row->GetGoods().packagePosition, expected.package);
      EXPECT_EQ(row->GetGoods().quantity, expected.quantity);
      EXPECT_EQ(row->GetGoods().grade, expected.grade);
    }
    // A second generator takes the same seed and skips the number of draws the model made. If the
    // shop drew once too often or too rarely, the next three values of the shared generator would
    // be shifted against it, even when the goods agree.
    CRandomGenerator fresh;
    fresh.SetRandSeed(c.seed);
    for (uint32_t i = 0; i < model.draws; ++i) fresh.GetValue();
    CRandomGenerator& shared = *singleton<CRandomGenerator>::InstancePtr();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shared.GetValue(), fresh.GetValue());
    shop->removeFromParent();
  }
}

TEST_F(ClanShopTest, ASoldSlotStillDrawsSoTheFollowingGoodsStayTheSame) {
  User().clanMain.BuildingLevels[0] = 10;
  // Opens a shop, reads the quantities of slots 8 to 15 and closes it again. The rows are used
  // without a null check, which holds because level 10 opens every slot.
  auto goods = [&] {
    CPanelClanShop* shop = Open();
    std::vector<int> quantities;
    for (int slot = 8; slot < 16; ++slot) quantities.push_back(shop->Slot(slot)->GetGoods().quantity);
    shop->removeFromParent();
    return quantities;
  };
  const std::vector<int> first = goods();
  EXPECT_EQ(goods(), first) << "the same seed draws the same goods";
  Me().ShopPurchased[9] = true;
  // Slot 9 has to use up its draws although it is sold. If it skipped them, slots 10 to 15 would
  // take values meant for earlier slots and their goods would change after a purchase.
  EXPECT_EQ(goods(), first);
  CPanelClanShop* shop = Open();
  EXPECT_TRUE(shop->Slot(9)->IsSoldOut());
  EXPECT_FALSE(shop->Slot(10)->IsSoldOut());
}

// Covers the checks made when a slot is chosen: a stale day or an absent member record asks the
// server for the clan, and somebody who joined too recently is told to wait.
TEST_F(ClanShopTest, ChoosingASlotNeedsAFreshDayAndADayInTheClan) {
  struct Case {
    const char* name;
    int64_t now;
    std::optional<uint32_t> points;
    int64_t joined;
    std::vector<std::string> sent;
    const char* popup;
    std::vector<int> dialogs;
  };
  // A join time two hours before the day's end is less than a day and gives the "Tomorrow" notice;
  // two days before it gives the confirmation, style 2. The first two cases send "clan info" and
  // show nothing.
  const Case cases[] = {
      {"day over", kDayEnd + 1, 100, kDayEnd - 2 * 86400, {"clan info"}, "(none)", {}},
      {"no own record", kNow, std::nullopt, 0, {"clan info"}, "(none)", {}},
      {"joined 2 h before the end", kNow, 100, kDayEnd - 2 * 3600, {}, "Tomorrow", {}},
      {"a member of two days", kNow, 100, kDayEnd - 2 * 86400, {}, "(none)", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMe(c.points, c.joined);
    CPanelClanShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    // The clock moves only after the shop has opened, so the day ends in front of the player.
    // Clearing the lines leaves just the requests caused by the choice.
    serverNow = c.now;
    proxy.lines.clear();
    CClanShopMenuItem* row = dynamic_cast<CClanShopMenuItem*>(FindByTagPath(shop, {1000, 1200, 8}));
    shop->ResourceItemSelected(row);
    EXPECT_EQ(proxy.lines, c.sent);
    EXPECT_EQ(PopupText(), c.popup);
    EXPECT_EQ(Dialogs(), c.dialogs);
    ClosePopup();
    CloseDialogs();
    shop->removeFromParent();
    // The clock goes back before the next case, whose shop must open within the day again.
    serverNow = kNow;
  }
}

// The confirmation opens in each case, even with too few points, because these checks belong to
// its OK button and not to the choice.
TEST_F(ClanShopTest, ThePurchaseCheckStopsWhatCannotBeBought) {
  struct Case {
    const char* name;
    uint32_t points;
    uint32_t material;
    bool dialogClosedByRefresh;
    std::vector<std::string> sent;
    const char* refused;
  };
  // The goods cost 30 points, so 30 is enough and 29 is not. A material amount of 59999 still lets
  // the purchase through, while 60000 counts as full.
  const Case cases[] = {
      {"bought", 30, 59999, false, {"resource 8 3"}, nullptr},
      {"points short", 29, 0, false, {}, "Too few points"},
      {"material full", 30, 60000, false, {}, "No room"},
      {"choice dropped by the refresh", 30, 0, true, {}, "Choose again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMe(c.points, kDayEnd - 2 * 86400);
    User().resource.Amounts[8] = c.material;
    CPanelClanShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->ResourceItemSelected(FindByTagPath(shop, {1000, 1200, 8}));
    CPanelPopup_ClanShop* dialog = LastDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ClanItemId(), 3);
    if (c.dialogClosedByRefresh) {
      // The refresh time passes while the confirmation is open, and the next step of just over a
      // second lets the shop notice it and drop the choice. That also asks for the clan, so the
      // lines are cleared before OK is pressed.
      Me().ShopRefreshTime = kNow - 1;
      engine::Director::instance().step(1.05f);
      proxy.lines.clear();
    }
    dialog->onOk(nullptr);
    EXPECT_EQ(proxy.lines, c.sent);
    if (c.refused) {
      // Exactly one style is left: the refusal takes the place of the confirmation instead of
      // lying on top of it.
      ASSERT_EQ(Dialogs(), std::vector<int>{1});
      EXPECT_EQ(Text(LastDialog(), {1, 102}), "Shop");
      EXPECT_EQ(Text(LastDialog(), {1, 103}), c.refused);
    }
    CloseDialogs();
    shop->removeFromParent();
    proxy.lines.clear();
  }
}

TEST_F(ClanShopTest, AResourcePurchaseMarksTheSlotAndShowsTheResult) {
  CPanelClanShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Text(shop, {2000, 2002}), "100");
  shop->ResourceItemSelected(FindByTagPath(shop, {1000, 1200, 9}));
  LastDialog()->onOk(nullptr);
  ASSERT_EQ(proxy.lines, std::vector<std::string>{"resource 9 3"});
  IPanelClanShop* contract = shop;
  // The shop has slots 0 to 15. A reply for slot 20 must leave the balance at 100 and must not
  // reach the purchase marks.
  contract->PurchaseComplete(20, 1);  // a slot the shop does not have
  EXPECT_EQ(Me().ClanPoints, 100u);
  // The second argument is the new balance, not the price: the points become 70.
  contract->PurchaseComplete(9, 70);
  EXPECT_EQ(Me().ClanPoints, 70u);
  EXPECT_EQ(Text(shop, {2000, 2002}), "70");
  EXPECT_TRUE(Me().ShopPurchased[9]);
  EXPECT_TRUE(shop->Slot(9)->IsSoldOut());
  // The reply ends the pending choice, so the shop is ready for another one.
  EXPECT_FALSE(shop->IsChoicePending());
  EXPECT_EQ(Dialogs(), std::vector<int>{3});
}

TEST_F(ClanShopTest, TheCountdownKeepsItsHoursAndAsksForTheClanWhenOver) {
  CPanelClanShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Text(shop, {2000, 2001}), "72:02");
  // With 30 seconds left the display is already "00:00" because it shows whole minutes, but the
  // time is not over and no request may go out.
  Me().ShopRefreshTime = kNow + 30;
  engine::Director::instance().step(1.05f);
  EXPECT_EQ(Text(shop, {2000, 2001}), "00:00");
  EXPECT_TRUE(proxy.lines.empty());
  Me().ShopRefreshTime = kNow - 5;
  std::vector<size_t> asked;
  // Each turn steps the shop first and moves the clock afterwards, so turn n runs at kNow + n. The
  // first request falls in turn 0 and the second in turn 10, which makes the count 2 for the last
  // two entries.
  for (int second = 0; second < 12; ++second) {
    engine::Director::instance().step(1.0f);
    serverNow += 1;
    asked.push_back(proxy.lines.size());
  }
  // At once, then again only after ten seconds while the reply keeps the time past.
  EXPECT_EQ(asked, (std::vector<size_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
}

TEST_F(ClanShopTest, TheBackKeyGoesToANewClanMain) {
  CPanelClanShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  // No clan main was opened in this test, so the one found afterwards was created by the back key.
  shop->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelClanShop::kTag), nullptr);
  EXPECT_NE(layer->getChildByTag(IPanelClanMain::kTag), nullptr);
}

TEST_F(ClanShopTest, TheContentsButtonKeepsTheConfirmationOpen) {
  CPanelClanShop* shop = Open();
  ASSERT_NE(shop, nullptr);
  shop->ResourceItemSelected(FindByTagPath(shop, {1000, 1200, 8}));
  CPanelPopup_ClanShop* confirmation = LastDialog();
  // The contents open in a second dialog under a tag of its own. The confirmation stays below it,
  // so the player can return to the purchase.
  confirmation->onContentsInfo(FindByTagPath(confirmation, {2, 500, 3}));
  EXPECT_EQ(Dialogs(), (std::vector<int>{2, 4}));
  auto* contents = dynamic_cast<CPanelPopup_ClanShop*>(layer->getChildByTag(CPanelPopup_ClanShop::kContentsTag));
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(Text(contents, {4, 107}), "30");
  EXPECT_EQ(Text(contents, {4, 108}), "ClanPackage 3");
  // An item that is not in the table shows the style with the layout's texts and no goods.
  contents->OpenPopupPurchase(99, 2, 2, 0, nullptr);
  EXPECT_EQ(FindByTagPath(contents, {2, 105})->getChildrenCount(), 0u);
  EXPECT_EQ(Text(contents, {2, 107}), " ");
}

// A unit bought: the reply's balance and unit kept until the unit's art is there, then the slot
// sold out and marked, the points stored, and the recruit result presenting the bought unit to
// the shop; a reply without a unit presents nothing.
TEST_F(ClanShopTest, AUnitPurchaseCompletesOnceItsArtIsThere) {
  CPanelRegistry::Instance().Register(kRecruitUnitPopupTag,
                                      [](CSceneBase*) -> CPanelBase* { return test_support::RecruitStandIn::create(); });
  struct Case {
    uint8_t slot;
    uint64_t unit;
    bool presented;
  };
  // Unit 0 means that the reply carried no unit. The slot is still sold and the balance stored;
  // only the presentation is left out.
  for (const Case& c : {Case{2, 9, true}, Case{1, 0, false}}) {
    SCOPED_TRACE(int(c.slot));
    SetMe(100, kDayEnd - 2 * 86400);
    CPanelClanShop* shop = Open();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->Slot(c.slot), nullptr);
    IPanelClanShop* contract = shop;
    // The arguments are the slot, the new balance of 40 and the unit. They wait in the shop, and
    // nothing is written to the member record yet.
    contract->SetPurchasedUnit(c.slot, 40, c.unit);
    EXPECT_FALSE(shop->Slot(c.slot)->IsSoldOut()) << "not before the art";
    EXPECT_EQ(Me().ClanPoints, 100u);
    // Sent by hand in place of the finished download. This callback is what applies the waiting
    // purchase.
    shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
    EXPECT_TRUE(shop->Slot(c.slot)->IsSoldOut());
    EXPECT_TRUE(Me().ShopPurchased[c.slot]);
    EXPECT_EQ(Me().ClanPoints, 40u);
    auto* recruit = dynamic_cast<test_support::RecruitStandIn*>(layer->getChildByTag(kRecruitUnitPopupTag));
    EXPECT_EQ(recruit != nullptr, c.presented);
    if (recruit) {
      EXPECT_EQ(recruit->shown, std::vector<uint64_t>{c.unit});
      // The popup gets the shop as its callback handler, so its answer returns to the shop that
      // made the purchase.
      EXPECT_EQ(recruit->handler, static_cast<ICallBackHandler*>(shop));
      // Removed so that the next case, which expects no popup, cannot find this one.
      recruit->removeFromParent();
    }
    EXPECT_TRUE(Dialogs().empty()) << "a unit's result is the recruit popup";
    shop->removeFromParent();
  }
}

// The contents of unit goods: the unit's card (grade back and frame, nation flag, picture) and an
// amount of 1, beside the package's price and name.
TEST_F(ClanShopTest, TheContentsOfUnitGoodsShowTheUnitsCard) {
  // Item 6 (package 6's goods): a unit card of spec 2 (nation 2) at grade 1.
  test_support::RecordEdits edits = devserver::ClanShopSampleTables();
  edits.set(25, 5, 4, uint8_t(1)).set(25, 5, 6, uint16_t(2));
  // The fixture has already loaded the unedited tables, so the edited set must be written and
  // loaded again before the dialog reads item 6.
  test_support::writeGameDataSet(dir, {}, edits);
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  // The unit's small card and the flags, which the dialog loads; the slot frames, which the base
  // camp holds loaded.
  test_support::writeFrameSheet(dir, "unit/unit_00002/unit_card_s.plist", {{"unit_00002_s.png", {80, 80}}});
  test_support::writeFrameSheet(dir, "ui/image/common/flag/slot.plist", {{"image_common_flag_slot_02.png", {20, 14}}});
  test_support::writeFrameSheet(dir, "ui/image/common/unit/smallslot.plist",
                                {{"image_common_unit_smallslot_1_0_back.png", {100, 100}},
                                 {"image_common_unit_smallslot_1_frame.png", {100, 100}}});
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile(dir.path() + "/ui/image/common/unit/smallslot.plist");
  // The dialog is created without a shop, as the contents depend only on the item and the loaded
  // tables.
  CPanelPopup_ClanShop* contents = CPanelPopup_ClanShop::create(layer);
  ASSERT_NE(contents, nullptr);
  layer->addChild(contents);
  contents->OpenPopupContentsInfo(6, 0, nullptr);
  EXPECT_EQ(Dialogs(), std::vector<int>{4});
  engine::Node* image = FindByTagPath(contents, {4, 300, 301});
  ASSERT_NE(image, nullptr);
  // The frames are collected in child order, so the comparison also fixes the layering: slot back,
  // slot frame, flag, picture. The names follow the edited item: grade 1 picks smallslot_1, nation
  // 2 the flag 02 and spec 2 the picture unit_00002.
  std::vector<std::string> frames;
  for (engine::Node* child : image->getChildren()) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) frames.push_back(sprite->getDisplayFrameName());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"image_common_unit_smallslot_1_0_back.png", "image_common_unit_smallslot_1_frame.png",
                                              "image_common_flag_slot_02.png", "unit_00002_s.png"}));
  EXPECT_EQ(Text(contents, {4, 300, 302}), "1");
  EXPECT_EQ(Text(contents, {4, 107}), "6");  // the data set's package i costs i
  EXPECT_EQ(Text(contents, {4, 108}), "ClanPackage 6");
}

}  // namespace
