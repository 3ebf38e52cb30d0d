/*
 * Tests the growth fund panel from its opening state through purchase and reward claims. The
 * fixture loads a data set, opens the panel through the registry and replays each game request
 * onto a recording proxy, so a test can compare what was sent. No server answers: the tests call
 * PurchaseComplete and RewardComplete themselves where a reply would arrive. Player state lives in
 * shared user info, which the panel reads when it opens, so tests set it before calling Open.
 */
#include "panels/shop/PanelGrowthFund.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devserver/GameDataSet.h"
#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/shop/RegisterShopPanels.h"
#include "platform/popups/PanelPopup.h"
#include "support/RmiLoopbackHost.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/GrowthFundMenuItem.h"

namespace {

// The requests the panel sends: "purchase" or "reward <step>".
class FundProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_GrowthFundPurchase;
  using C2GS::Proxy::RQ_GrowthFundRewardItem;
  // Records the request and reports success without sending anything. The observer set by the
  // fixture is what leads requests here.
  bool RQ_GrowthFundPurchase(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    sent.push_back("purchase");
    return true;
  }
  bool RQ_GrowthFundRewardItem(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& step) override {
    sent.push_back("reward " + std::to_string(step));
    return true;
  }
  // Requests in the order they were sent, over the whole test.
  std::vector<std::string> sent;
};

// The data set with the six reward items 756 to 761, the layout and a player at VIP level 3
// and level 30 who has not bought the fund.
class GrowthFundTest : public test_support::PanelFixture {
 protected:
  // The order counts: the data files must be written before InitExternalFiles loads them, and the
  // layout and registration must be in place before a test opens the panel.
  GrowthFundTest() {
    test_support::GameDataSetShape shape;
    shape.items = 761;
    test_support::writeGameDataSet(dir, shape);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeGrowthFundLayout(dir);
    SetTexts("system", {{3302, "short"}, {50056, "buy the fund"}});
    RegisterShopPanels();
    User().vip.VipLevel = 3;
    User().basic.Profile.Level = 30;
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // Stands in for the connection: it runs each request against the proxy and then releases the
    // session at once, so a test can send a second request without a reply in between.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  // The observer captures this fixture, so it is taken off before the fixture goes away.
  ~GrowthFundTest() override { SetGameRequestObserver(nullptr); }

  CPanelGrowthFund* Open() {
    auto* panel = dynamic_cast<CPanelGrowthFund*>(OpenRegisteredPanel(layer, CPanelGrowthFund::kTag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  static engine::MenuItem* Buy(CPanelGrowthFund* panel) { return FindAs<engine::MenuItem>(panel, {1000, 1100, 1110}); }
  static bool BoughtShown(CPanelGrowthFund* panel) { return FindByTagPath(panel, {1000, 1010})->isVisible(); }
  // Rows are tagged from 1210 upwards by step, so step 5 is found at 1215.
  static CGrowthFundMenuItem* Row(CPanelGrowthFund* panel, int step) {
    return FindAs<CGrowthFundMenuItem>(panel, {1000, 1200, 1210 + step});
  }
  // What each row shows: 'r' ready (button enabled), 't' taken (overlay), '-' locked.
  static std::string Rows(CPanelGrowthFund* panel) {
    std::string shown;
    for (int step = 0; step < CPanelGrowthFund::kSteps; ++step) {
      CGrowthFundMenuItem* row = Row(panel, step);
      auto* button = row ? dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildByTag(1110)) : nullptr;
      // The order of the tests matters: a visible overlay wins over the button's state. A missing
      // row or button gives '?', which no expected string contains, so it fails the comparison.
      shown += !button ? '?' : row->getChildByTag(1000)->isVisible() ? 't' : button->isEnabled() ? 'r' : '-';
    }
    return shown;
  }

  FundProxy proxy;
};

TEST_F(GrowthFundTest, StatusesFollowVipLevelPurchaseAndPlayerLevel) {
  struct Case {
    const char* name;
    uint8_t vip, level;
    bool bought;
    std::vector<int> taken;
    uint8_t purchase;
    bool buyEnabled, markShown;
    const char* rows;
  };
  // The purchase status is 2 below VIP level 3, even with the fund bought, 0 when it can be bought
  // and 1 once it is. Level 30 readies three steps and level 29 only two, which pins the third
  // step's limit to exactly 30. In the last case the taken steps 0 and 4 show 't' among ready
  // ones.
  const Case cases[] = {
      {"Vip2", 2, 60, true, {}, 2, false, false, "------"},
      {"NotBought", 3, 60, false, {}, 0, true, false, "------"},
      {"Level30", 3, 30, true, {}, 1, false, true, "rrr---"},
      {"Level29", 3, 29, true, {}, 1, false, true, "rr----"},
      {"Taken", 15, 60, true, {0, 4}, 1, false, true, "trrrtr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().vip.VipLevel = c.vip;
    User().basic.Profile.Level = c.level;
    User().detail.GrowthFundPurchased = c.bought;
    // User info carries over from case to case, so old marks are cleared before this case's are
    // set.
    for (bool& taken : User().detail.GrowthFundRewardTaken) taken = false;
    for (int step : c.taken) User().detail.GrowthFundRewardTaken[step] = true;
    CPanelGrowthFund* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CPanelGrowthFund::CheckPurchaseStatus(), c.purchase);
    EXPECT_EQ(Buy(panel)->isEnabled(), c.buyEnabled);
    EXPECT_EQ(BoughtShown(panel), c.markShown);
    EXPECT_EQ(Rows(panel), c.rows);
    // Steps run from 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(CPanelGrowthFund::CheckRewardStatus(6), CPanelGrowthFund::eNoStep);
    // Takes the panel away so that the next case opens a new one, built from its own state.
    panel->removeFromParent();
  }
}

// 870 gold is enough: the question's OK buys.
TEST_F(GrowthFundTest, ExactlyThePriceAsksAndOkBuys) {
  User().resource.Amounts[_sUserResourceInfo::kGold] = 870;
  CPanelGrowthFund* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnPurchase(nullptr);
  auto* popup = dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(PopupText(), "buy the fund");
  popup->onOk(nullptr);
  EXPECT_EQ(proxy.sent, std::vector<std::string>{"purchase"});
  // Plays the server's reply. It sets the purchased flag and refreshes the open panel, so at level
  // 30 the first three rows turn ready without reopening.
  panel->PurchaseComplete();
  EXPECT_TRUE(User().detail.GrowthFundPurchased);
  EXPECT_TRUE(BoughtShown(panel));
  EXPECT_FALSE(Buy(panel)->isEnabled());
  EXPECT_EQ(Rows(panel), "rrr---");
}

// One gold less offers the shop, whose gold page opens in place of the base camp's panels.
TEST_F(GrowthFundTest, LessGoldOffersTheShopsGoldPageInPlaceOfThePanels) {
  test_support::ShopStandIn* shop = nullptr;
  CPanelRegistry::Instance().Register(400019, [&shop](CSceneBase* scene) -> CPanelBase* {
    return shop = test_support::ShopStandIn::create(scene);
  });
  User().resource.Amounts[_sUserResourceInfo::kGold] = 869;
  // The offer replaces the panels of the base camp, so this test runs a camp of its own and opens
  // the panel there instead of on the fixture's layer.
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  auto* panel = dynamic_cast<CPanelGrowthFund*>(OpenRegisteredPanel(base.camp, CPanelGrowthFund::kTag));
  ASSERT_NE(panel, nullptr);
  panel->OnPurchase(nullptr);
  auto* popup = dynamic_cast<CPanelPopup*>(base.camp->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(popup, nullptr);
  popup->onOk(nullptr);
  EXPECT_TRUE(proxy.sent.empty());
  ASSERT_NE(shop, nullptr);
  // The shop was asked for a page exactly once, and that was category 1, the gold page.
  EXPECT_EQ(shop->categories, std::vector<int>{1});
  EXPECT_EQ(base.camp->getChildByTag(CPanelGrowthFund::kTag), nullptr);
}

// A row's button claims its step, whatever the row shows; the reply marks it taken; a step
// past the last is dropped.
TEST_F(GrowthFundTest, AClaimSendsTheRowsStepAndTheReplyMarksItTaken) {
  User().detail.GrowthFundPurchased = true;
  CPanelGrowthFund* panel = Open();
  ASSERT_NE(panel, nullptr);
  // At level 30 step 2 is ready and step 5 is locked. Activating the locked row's button sends
  // nothing, so the loop adds only "reward 2".
  for (int step : {2, 5}) {
    dynamic_cast<engine::MenuItem*>(Row(panel, step)->GetButtonMenu()->getChildByTag(1110))->activate();
  }
  // Calls the handler directly with the button as sender. Buttons carry the tag 1110 in each row,
  // so the tag alone cannot tell the step.
  panel->OnReward(Row(panel, 1)->GetButtonMenu()->getChildByTag(1110));  // a disabled button's handler
  EXPECT_EQ(proxy.sent, (std::vector<std::string>{"reward 2", "reward 1"}));
  // Plays two replies: step 2 turns to 't', while 6 lies past the last step and leaves the rows as
  // they were.
  panel->RewardComplete(2);
  panel->RewardComplete(6);
  EXPECT_EQ(Rows(panel), "rrt---");
  EXPECT_TRUE(User().detail.GrowthFundRewardTaken[2]);
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(CPanelGrowthFund::kTag), nullptr);
}

}  // namespace
