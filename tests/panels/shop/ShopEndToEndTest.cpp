// The shop family through the real session and the mock game server, on the running base
// camp: what the player does reaches the server, and its replies come back to the panels.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/tables/ShopRecords.h"
#include "devserver/MockGameServer.h"
#include "devserver/MockPlayer.h"
#include "devserver/Monitor.h"
#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "engine/NodeDump.h"
#include "panels/kit/KitPopups.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PurchaseKeeper.h"
#include "panels/shop/RegisterShopPanels.h"
#include "panels/shop/ShopPurchases.h"
#include "panels/shop/PurchaseRecords.h"
#include "protocol/C2GS.h"
#include "state/FileStore.h"
#include "support/panels/PanelFixture.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/GrowthFundMenuItem.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
constexpr const char* kSessionText = "session-shop";
constexpr uint32_t kGold = 1000;

class ShopEndToEndTest : public test_support::PanelFixture {
 protected:
  ShopEndToEndTest() {
    test_support::GameDataSetShape shape;
    shape.shopCurrencies = true;  // package 2 for gold, 3 through the store
    LoadDataSet(shape);
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    test_support::writeGrowthFundLayout(dir);
    test_support::writeRightMenuLayout(dir);
    RegisterShopPanels();
  }
  ~ShopEndToEndTest() override { UninstallPurchaseKeeper(); }

  void LoadDataSet(const test_support::GameDataSetShape& shape) {
    test_support::writeGameDataSet(dir, shape);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }

  // The mock's player as the client holds it too, then the session joined and signed in.
  void SignIn(const std::function<void(devserver::MockPlayer&)>& shape = {}) {
    devserver::MockPlayer player = devserver::NewPlayer(kUser, game.ServerTime());
    if (shape) shape(player);
    game.AddPlayer(player);
    CUserInfoMgr& user = User();
    user.basic = player.basic;
    user.detail = player.detail;
    user.resource = player.resources;
    user.vip = player.vip;
    CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
    session.InitNetwork();
    Net::RmiContext context;
    session.RS_GSAddress(Net::HostID_Server, context, "127.0.0.1", game.GetPort(), kUser, kSessionText);
    session.ReadyToConnectServer(CSessionCore::GameServer);
    ASSERT_TRUE(Settle([&] { return session.HasServerConnection() && !session.IsLock(); }));
    ASSERT_TRUE(session.RequestGS([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
      p.RQ_LogInGS(h, c, s, kUser, kSessionText, 0);
    }));
    ASSERT_TRUE(Settle([&] { return !session.IsLock(); }));
  }

  // Frames of 1/60 s while the network's real time passes, until done holds; false when it
  // does not within a generous bound.
  static bool Unlocked() { return !singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
  static bool Settle(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Director::instance().step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  size_t Sent(const std::string& name) {
    size_t count = 0;
    for (const devserver::MockRequest& request : game.Requests()) count += request.name == name;
    return count;
  }
  static CPanelPopup_Shop* Shown(CBaseCampScene* camp, int tag) {
    auto* popup = dynamic_cast<CPanelPopup_Shop*>(camp->getChildByTag(tag));
    return popup && popup->isVisible() ? popup : nullptr;
  }
  // The gold page's cell of the package, activated, and its detail confirmed.
  static void Buy(CBaseCampScene* camp, CPanelShop* shop, uint16_t package) {
    shop->ShowCategotyAtIndex(1);
    for (CPurchaseItemCell* cell : shop->CellsOfPage(0)) {
      if (cell->getTag() == package) cell->activate();
    }
    CPanelPopup_Shop* detail = Shown(camp, CPanelPopup_Shop::kDetailTag);
    ASSERT_NE(detail, nullptr) << package;
    detail->onOk(nullptr);
  }
  CPanelShop* OpenShop(CBaseCampScene* camp) {
    auto* shop = dynamic_cast<CPanelShop*>(OpenInPlaceOfPanels(camp, CPanelShop::kTag, eBattleButton::Keep));
    EXPECT_NE(shop, nullptr);
    return shop;
  }

  devserver::MockGameServer game;
};

// A gold package: bought through RQ_PurchaseItem, the reply's result shown by the shop. A store
// package: RQ_CheckIABStatus, the store asked for it (IABItem), its paid answer kept by the
// keeper and sent once as RQ_IABPurchaseItem, which the server grants once; the result shown
// and nothing left on disk.
TEST_F(ShopEndToEndTest, GoldAndStorePurchasesReachTheServerAndTheirResultsTheShop) {
  SignIn([](devserver::MockPlayer& player) { player.resources.Amounts[_sUserResourceInfo::kGold] = kGold; });
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  ASSERT_TRUE(Settle(Unlocked));  // the base camp's own first requests
  CPanelShop* shop = OpenShop(base.camp);
  ASSERT_NE(shop, nullptr);

  Buy(base.camp, shop, 2);
  ASSERT_TRUE(Settle([&] { return Shown(base.camp, CPanelPopup_Shop::kDetailTag) != nullptr; }))
      << Sent("RQ_PurchaseItem");
  EXPECT_EQ(Sent("RQ_PurchaseItem"), 1u);
  EXPECT_TRUE(shop->IsIdle());
  Shown(base.camp, CPanelPopup_Shop::kDetailTag)->onOk(nullptr);

  ASSERT_TRUE(Settle(Unlocked));  // the result's refresh
  Buy(base.camp, shop, 3);
  ASSERT_TRUE(Settle([&] { return !base.java.Calls().empty() && base.java.CallLines().back() == "IABItem(2, 3)"; }));
  EXPECT_EQ(Sent("RQ_CheckIABStatus"), 1u);
  EXPECT_NE(base.camp->getChildByTag(CRuntimeBridge::kPurchaseCoverTag), nullptr) << "the store's cover";
  ASSERT_TRUE(CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeIABResult,
                                           {int32_t{1}, true, std::u16string(u"receipt-e2e"), std::u16string(u"sig")}));
  const CPurchaseKeeper* keeper = PurchaseKeeper();
  ASSERT_NE(keeper, nullptr);
  ASSERT_TRUE(Settle([&] { return !keeper->Records().empty() || Sent("RQ_IABPurchaseItem") > 0; }));
  ASSERT_TRUE(Settle([&] {
    return keeper->Records().empty() && !keeper->InFlight() && Shown(base.camp, CPanelPopup_Shop::kDetailTag);
  }));
  EXPECT_EQ(Sent("RQ_IABPurchaseItem"), 1u);
  EXPECT_EQ(game.PlayerOf(kUser)->grantedReceipts, (std::set<std::string>{"receipt-e2e"}));
  EXPECT_EQ(base.camp->getChildByTag(CRuntimeBridge::kPurchaseCoverTag), nullptr) << "removed once sent";
  std::string bytes;
  std::vector<PurchaseRecord> kept;
  ASSERT_EQ(file_store::ReadWholeFile(keeper->FilePath(), bytes), file_store::eRead::Ok);
  EXPECT_EQ(DecodePurchaseRecords(bytes, kept), ePurchaseFile::Ok);
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(base.java.CallLines().back(), "ReportAdbrixActivity(2, 0, 3)") << "the analytics of the first send";
  EXPECT_TRUE(shop->IsIdle());
}

// The last reward of a bought growth fund at level 60: claimed through RQ_GrowthFundRewardItem,
// the server marks it, the panel's row shows it taken and the right menu's growth fund button
// goes, no reward being left.
TEST_F(ShopEndToEndTest, TheLastGrowthFundRewardReachesThePanelAndTheRightMenu) {
  test_support::GameDataSetShape shape;
  shape.items = 761;  // the rewards are items 756 to 761
  LoadDataSet(shape);
  SignIn([](devserver::MockPlayer& player) {
    player.vip.VipLevel = CPanelGrowthFund::kFirstVipLevel;
    player.basic.Profile.Level = 60;
    player.detail.GrowthFundPurchased = true;
    for (int step = 0; step < 5; ++step) player.detail.GrowthFundRewardTaken[step] = true;
  });
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  ASSERT_TRUE(Settle(Unlocked));  // the base camp's own first requests
  engine::Node* fundButton = FindByTagPath(base.camp->getChildByTag(IPanelRightMenu::kTag), {1000, 1020});
  ASSERT_NE(fundButton, nullptr);
  EXPECT_TRUE(fundButton->isVisible()) << "a reward is left";
  auto* fund = dynamic_cast<CPanelGrowthFund*>(OpenInPlaceOfPanels(base.camp, CPanelGrowthFund::kTag, eBattleButton::Keep));
  ASSERT_NE(fund, nullptr);
  auto* row = FindAs<CGrowthFundMenuItem>(fund, {1000, 1200, 1215});
  ASSERT_NE(row, nullptr) << engine::dumpNodeTree(*fund);
  auto* claim = dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildByTag(1110));
  ASSERT_NE(claim, nullptr);
  ASSERT_TRUE(claim->isEnabled());
  claim->activate();
  ASSERT_TRUE(Settle([&] { return User().detail.GrowthFundRewardTaken[5]; }));
  EXPECT_EQ(Sent("RQ_GrowthFundRewardItem"), 1u);
  EXPECT_TRUE(game.PlayerOf(kUser)->detail.GrowthFundRewardTaken[5]);
  EXPECT_TRUE(row->getChildByTag(1000)->isVisible()) << "the row shows it taken";
  EXPECT_FALSE(fundButton->isVisible()) << "no reward left";
}

}  // namespace
