#include "panels/shop/PanelVip.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "panels/shop/PanelPopupVip.h"
#include "panels/shop/RegisterShopPanels.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelModal.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

namespace {

constexpr size_t kOnSale = 9, kShopTab = 10, kRequiredVip = 16;

class PanelVipTest : public test_support::PanelFixture {
 protected:
  PanelVipTest() {
    // VIP packages (page 5): package 1 for level 1; packages 2 to 5 for level 2 (the fourth is
    // one too many). Each package i holds item i; item 3 is unit 7.
    test_support::RecordEdits edits;
    edits.set(4, 0, kShopTab, uint8_t{5}).set(4, 0, kRequiredVip, uint8_t{1});
    for (size_t i = 1; i < 5; ++i) edits.set(4, i, kShopTab, uint8_t{5}).set(4, i, kRequiredVip, uint8_t{2});
    edits.set(4, 5, kShopTab, uint8_t{5}).set(4, 5, kRequiredVip, uint8_t{3}).set(4, 5, kOnSale, uint8_t{0});
    edits.set(21, 2, 4, uint8_t{16}).set(21, 2, 14, uint16_t{7});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeVipLayouts(dir);
    SetTexts("ui", {{12503, "VIP %d"}, {12505, "Purchases"}, {12515, "Entries"}, {12517, "Effect"}});
    RegisterShopPanels();
    CPanelRegistry::Instance().RegisterWithArguments(
        kUnitInfoTag, [this](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
          statSheet.assign(arguments.begin(), arguments.end());
          return test_support::ShopStandIn::create(scene);
        });
  }

  CPanelVip* Open() {
    auto* vip = dynamic_cast<CPanelVip*>(CPanelRegistry::Instance().Create(CPanelVip::kTag, layer));
    EXPECT_NE(vip, nullptr);
    if (vip) layer->addChild(vip, 0, CPanelVip::kTag);
    return vip;
  }
  static engine::Node* At(CPanelVip* vip, std::initializer_list<int> below) {
    engine::Node* node = vip->getChildByTag(2);
    for (int tag : below) node = node ? node->getChildByTag(tag) : nullptr;
    return node;
  }
  static void Press(CPanelVip* vip, std::initializer_list<int> below) {
    auto* button = dynamic_cast<engine::MenuItem*>(At(vip, below));
    ASSERT_NE(button, nullptr);
    button->activate();
  }

  std::vector<int> statSheet;
};

// A player at level 0 browses level 1; at 15 (and 17, read as 15) the gauge is full, the label
// shows the points and the next-level figures are hidden.
TEST_F(PanelVipTest, TheStatusShowsTheLevelAndTheWayToTheNext) {
  const struct {
    uint8_t level;
    uint32_t points;
    uint8_t browsed;
    const char *shown, *progress, *needed;
    float gauge;
    bool next;
  } cases[] = {{0, 25, 1, "0", "25/100", "75", 25, true},
               {15, 250000, 15, "15", "250000", "0", 100, false},
               {17, 250000, 15, "15", "250000", "0", 100, false}};
  for (const auto& c : cases) {
    User().vip.VipLevel = c.level;
    User().vip.VipPoints = c.points;
    CPanelVip* vip = Open();
    EXPECT_EQ(vip->GetBrowsedLevel(), c.browsed);
    EXPECT_EQ(Text(At(vip, {1000}), {1100}), c.shown);
    EXPECT_EQ(Text(At(vip, {1000}), {1201}), c.progress);
    EXPECT_FLOAT_EQ(dynamic_cast<CGaugeBar*>(At(vip, {1000, 1200}))->getValue(), c.gauge);
    for (int tag : {1300, 1301, 1400, 1401}) EXPECT_EQ(At(vip, {1000, tag})->isVisible(), c.next) << tag;
    if (c.next) {
      EXPECT_EQ(Text(At(vip, {1000}), {1300}), c.needed);
    }
    EXPECT_EQ(Text(At(vip, {2000}), {2100}), "VIP " + std::to_string(c.browsed));
    EXPECT_EQ(At(vip, {2000, 2001})->isVisible(), c.level == c.browsed || c.level > 15);
    vip->removeFromParent();
  }
}

// The data set's rows carry only byte 8 (the level): rows 1 (byte 8), 11 (byte 134 = 0, not
// 5) and 13 (140 = 0, not a day) are built from level 15's row, at 90 %, 85.4 % and 80.8 % of
// the 500-point benefit node; browsing moves the values and stops at 1 and 15.
TEST_F(PanelVipTest, BenefitRowsFollowTheBrowsedLevelAndBrowsingStopsAtTheEnds) {
  CPanelVip* vip = Open();
  engine::Node* benefits = At(vip, {2000});
  for (int j = 0; j < 17; ++j) {
    const bool built = j == 1 || j == 11 || j == 13;
    EXPECT_EQ(benefits->getChildByTag(2600 + j) != nullptr, built) << j;
  }
  EXPECT_EQ(Text(benefits, {2601}), "Purchases");
  EXPECT_FLOAT_EQ(benefits->getChildByTag(2601)->getPositionY(), 450);
  EXPECT_FLOAT_EQ(benefits->getChildByTag(2611)->getPositionY(), 427);
  EXPECT_FLOAT_EQ(benefits->getChildByTag(2613)->getPositionY(), 404);
  EXPECT_FLOAT_EQ(benefits->getChildByTag(2601)->getPositionX(), 25.8f);
  EXPECT_EQ(Text(benefits, {2711}), "-5");
  EXPECT_EQ(Text(benefits, {2713}), "-100%");
  const struct {
    int button;
    uint8_t browsed;
  } presses[] = {{3, 1}, {4, 2}, {3, 1}};
  for (const auto& p : presses) {
    Press(vip, {4000, p.button});
    EXPECT_EQ(vip->GetBrowsedLevel(), p.browsed);
    EXPECT_EQ(Text(benefits, {2701}), std::to_string(p.browsed));
    // The value stands 5 points right of its name.
    const engine::Node* name = benefits->getChildByTag(2601);
    EXPECT_FLOAT_EQ(benefits->getChildByTag(2701)->getPositionX(),
                    name->getPositionX() + name->getContentSize().width + 5);
  }
  for (int n = 0; n < 20; ++n) Press(vip, {4000, 4});
  EXPECT_EQ(vip->GetBrowsedLevel(), 15);
  EXPECT_EQ(Text(benefits, {2701}), "15");
}

// Level 1 has one pack: tab 1 stays enabled and empty, tab 2 is disabled; level 2 shows three
// of its four.
TEST_F(PanelVipTest, SupportPacksFillTheirTabsAndAFourthIsIgnored) {
  CPanelVip* vip = Open();
  vip->onEnterTransitionDidFinish();
  const auto enabled = [&](int tab) { return dynamic_cast<engine::MenuItem*>(At(vip, {3000, 3100, tab}))->isEnabled(); };
  const auto items = [&](int pack) { return At(vip, {3000, 3200 + pack})->getChildrenCount(); };
  EXPECT_EQ(vip->GetPackCount(), 1);
  EXPECT_TRUE(enabled(0));
  EXPECT_TRUE(enabled(1));
  EXPECT_FALSE(enabled(2));
  EXPECT_EQ(items(0), 1u);
  EXPECT_EQ(Text(At(vip, {3000, 3100}), {0, 3101}), "Package 1");
  EXPECT_TRUE(At(vip, {3000, 3200})->isVisible());
  Press(vip, {3000, 3100, 1});
  EXPECT_EQ(vip->GetTab(), 1);
  EXPECT_FALSE(At(vip, {3000, 3200})->isVisible());
  EXPECT_TRUE(At(vip, {3000, 3201})->isVisible());
  Press(vip, {4000, 4});
  EXPECT_EQ(vip->GetPackCount(), 3);
  EXPECT_EQ(vip->GetTab(), 0);
  for (int pack = 0; pack < 3; ++pack) EXPECT_EQ(items(pack), 1u) << pack;
  EXPECT_EQ(Text(At(vip, {3000, 3100}), {2, 3101}), "Package 4");
  // An item opens its card; the unit item (3, in the second pack) the unit's stat sheet.
  dynamic_cast<engine::MenuItem*>(At(vip, {3000, 3200})->getChildByTag(2))->activate();
  CPanelPopup_Vip* card = nullptr;
  for (engine::Node* child : layer->getChildren()) {
    if (auto* found = dynamic_cast<CPanelPopup_Vip*>(child)) card = found;
  }
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Text(card, {1, 110}), "Item 2");
  card->keyBackClicked();
  EXPECT_EQ(card->getParent(), nullptr);
  dynamic_cast<engine::MenuItem*>(At(vip, {3000, 3201})->getChildByTag(3))->activate();
  EXPECT_EQ(statSheet, (std::vector<int>{7, 1}));
}

// After a rise the effect covers the panel until a touch, or for 3.31 s.
TEST_F(PanelVipTest, TheLevelUpEffectEndsOnATouchOrAfterItsTime) {
  for (bool touch : {true, false}) {
    User().vipLevelRaisedNotice = true;
    User().vip.VipLevel = 4;
    CPanelVip* vip = Open();
    EXPECT_FALSE(User().vipLevelRaisedNotice);
    auto* modal = dynamic_cast<CPanelModal*>(vip->getChildByTag(CPanelVip::kEffectTag));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->GetTouchId(), CPanelVip::eCb_EffectEnd);
    if (touch) {
      vip->CallbackMethod(modal->GetTouchId(), modal);
    } else {
      for (int n = 0; n < 32; ++n) engine::Director::instance().step(0.1f);
      EXPECT_NE(vip->getChildByTag(CPanelVip::kEffectTag), nullptr);
      for (int n = 0; n < 3; ++n) engine::Director::instance().step(0.1f);
    }
    EXPECT_EQ(vip->getChildByTag(CPanelVip::kEffectTag), nullptr) << touch;
    vip->removeFromParent();
  }
}

}  // namespace
