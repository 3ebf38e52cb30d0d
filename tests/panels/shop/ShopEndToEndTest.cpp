// The shop family through the real session and the mock game server, on the running base
// camp: what the player does reaches the server, and its replies come back to the panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopupSimple.h"
#include "protocol/C2GS.h"
#include "system/FileStore.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/RecruitStandIn.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/GrowthFundMenuItem.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
constexpr const char* kSessionText = "session-shop";
constexpr uint32_t kGold = 1000;
// The recruit list's seed: the mock lands a recruit on slot 7 % 12 with unit specification
// 1 + 7 = 8, which the starting units (1 to 3) do not share.
constexpr uint32_t kRecruitSeed = 7;
constexpr uint8_t kRecruitSlot = 7;
const std::string kRecruitArt = "unit/unit_00008/properties.xml";
// The gold recruit of one unit: the third recruit button of the recruit page.
const std::initializer_list<int> kGoldRecruitButton = {1000, 2000, 2400, 2403};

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

  // The art of every unit specification of the data set, one file each.
  static UpdateServer::Files UnitArt() {
    UpdateServer::Files files;
    for (int type = 1; type <= 12; ++type) {
      char path[48];
      std::snprintf(path, sizeof path, "unit/unit_%05d/properties.xml", type);
      files.push_back({path, "<unit type=\"" + std::to_string(type) + "\"/>"});
    }
    return files;
  }
  // The player holding the recruit list of kRecruitSeed, not due for renewal.
  void SignInToRecruit() {
    const int64_t renewal = game.ServerTime() + 400 * 86'400;  // past the fixture's clock too
    SignIn([renewal](devserver::MockPlayer& player) {
      player.detail.RecruitBoardSeed = kRecruitSeed;
      player.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = renewal;
    });
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [](CSceneBase*) -> CPanelBase* {
      return test_support::RecruitStandIn::create();
    });
  }
  // The shop open on its recruit page with nothing outstanding; null when it is not.
  CPanelShop* OpenRecruitPage(CBaseCampScene* camp) {
    if (!Settle(Unlocked)) return nullptr;  // the base camp's own first requests
    CPanelShop* shop = OpenShop(camp);
    if (shop == nullptr || !Settle([&] { return Unlocked() && !shop->IsRefreshing(); })) return nullptr;
    return shop;
  }
  // The gold recruit of one unit pressed and confirmed.
  static void RecruitForGold(CBaseCampScene* camp, CPanelShop* shop) {
    auto* button = dynamic_cast<engine::MenuItem*>(FindByTagPath(shop, kGoldRecruitButton));
    ASSERT_NE(button, nullptr);
    button->activate();
    CPanelPopup_Shop* confirm = Shown(camp, CPanelPopup_Shop::kConfirmTag);
    ASSERT_NE(confirm, nullptr);
    confirm->onOk(nullptr);
  }
  // The bytes of a file below the writable folder; empty when missing.
  std::string Downloaded(const std::string& path) const {
    std::ifstream in(dir.path() + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static test_support::RecruitStandIn* Result(CBaseCampScene* camp) {
    return dynamic_cast<test_support::RecruitStandIn*>(camp->getChildByTag(kRecruitUnitPopupTag));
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

// A gold recruit of one unit from the recruit page: RQ_RecruitUnit, the reply's unit art fetched
// in place from the update server (that folder's one file, on disk, its CRC-32 in the folder's
// record), then CB_UPDATE_COMPLETE reaching the shop, whose roulette starts only then and runs
// r + 12 steps to the server's slot r; the result popup presents the server's new unit.
TEST_F(ShopEndToEndTest, AGoldRecruitFetchesItsUnitsArtThenSpinsToTheServersSlot) {
  const UpdateServer art(UnitArt());
  ASSERT_TRUE(art.checked);
  SignInToRecruit();
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  CPanelShop* shop = OpenRecruitPage(base.camp);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(User().detail.RecruitBoardSeed, kRecruitSeed) << "the list was not renewed";
  const std::vector<std::string> before = art.http.requestedPaths();
  RecruitForGold(base.camp, shop);

  ASSERT_TRUE(Settle([&] { return base.camp->getChildByTag(CBaseCampScene::kBlockerTag) != nullptr; }))
      << "the roulette's modal";
  const std::vector<std::string> after = art.http.requestedPaths();
  EXPECT_EQ(std::vector<std::string>(after.begin() + std::ptrdiff_t(before.size()), after.end()),
            std::vector<std::string>{UpdateServer::PathOf(kRecruitArt)});
  const std::string bytes = Downloaded(kRecruitArt);
  EXPECT_EQ(bytes, "<unit type=\"8\"/>");
  EXPECT_NE(Downloaded("unit/unit_00008/unit_unit_00008.clf")
                .find("crc=\"" + std::to_string(test_support::zlibCrc32(bytes)) + "\" filepath=\"" + kRecruitArt),
            std::string::npos)
      << "the folder's record holds the file's CRC-32";
  EXPECT_EQ(base.camp->getChildByTag(kUpdaterModalTag), nullptr) << "the download modal left";
  EXPECT_EQ(Result(base.camp), nullptr) << "not before the roulette";
  EXPECT_EQ(Sent("RQ_RecruitUnit"), 1u);

  ASSERT_TRUE(Settle([&] { return Result(base.camp) != nullptr; }));
  EXPECT_EQ(shop->GetRouletteStep(), kRecruitSlot + 13) << "r + 12 steps, the counter past the last";
  const devserver::MockPlayer player = *game.PlayerOf(kUser);
  std::vector<uint64_t> added;
  for (const auto& [id, unit] : player.units) {
    if (unit.SpecID == 8) added.push_back(id);
  }
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(Result(base.camp)->shown, added);
  EXPECT_EQ(Result(base.camp)->handler, static_cast<ICallBackHandler*>(shop));
  EXPECT_NE(User().GetUnitCardByDBID(added[0]), nullptr);
  EXPECT_EQ(base.camp->getChildByTag(CBaseCampScene::kBlockerTag), nullptr) << "the roulette's modal left";
  EXPECT_TRUE(shop->IsIdle());
}

// The art server refusing the unit's file, or serving bytes whose CRC-32 is not the listed one:
// the request is tried three times, then the update stops with the connection-failure popup
// over the shop, whose OK ends the app. Nothing is written, and no result popup shows.
struct ArtFault {
  const char* name;
  test_support::LoopbackHttpServer::Route reply;
};
void PrintTo(const ArtFault& fault, std::ostream* out) { *out << fault.name; }
class ShopRecruitArtFaultTest : public ShopEndToEndTest, public ::testing::WithParamInterface<ArtFault> {};

TEST_P(ShopRecruitArtFaultTest, StopsTheRecruitWithTheConnectionPopup) {
  UpdateServer art(UnitArt());
  ASSERT_TRUE(art.checked);
  art.http.route(UpdateServer::PathOf(kRecruitArt), GetParam().reply);
  SignInToRecruit();
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  CPanelShop* shop = OpenRecruitPage(base.camp);
  ASSERT_NE(shop, nullptr);
  RecruitForGold(base.camp, shop);
  ASSERT_TRUE(Settle([&] { return singleton<CKelmUpdater>::InstancePtr()->IsStopped(); }));
  const std::vector<std::string> paths = art.http.requestedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), UpdateServer::PathOf(kRecruitArt)), CKelmUpdater::kMaxTries);
  for (int frame = 0; frame < 300; ++frame) engine::Director::instance().step(1.0f / 60);  // 5 s on
  auto* popup = dynamic_cast<CPanelPopupSimple*>(base.scene->getChildByTag(CPanelPopupSimple::kTag));
  ASSERT_NE(popup, nullptr) << "the connection-failure popup, over the base camp";
  EXPECT_EQ(Text(popup, {CPanelPopupSimple::eContent, CPanelPopupSimple::eTitle}), "Language 1.100");
  EXPECT_EQ(Text(popup, {CPanelPopupSimple::eContent, CPanelPopupSimple::eMessage}), "Language 1.200");
  EXPECT_NE(base.camp->getChildByTag(kUpdaterModalTag), nullptr) << "the shop stays covered";
  EXPECT_EQ(Result(base.camp), nullptr);
  EXPECT_EQ(Downloaded(kRecruitArt), "");
  popup->OnOk(nullptr);
  EXPECT_EQ(base.java.CallLines().back(), "setApplicationKill()");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShopRecruitArtFaultTest,
    ::testing::Values(ArtFault{"Refused", {test_support::LoopbackHttpServer::Reply::Body, 404, "refused"}},
                      ArtFault{"WrongChecksum", {test_support::LoopbackHttpServer::Reply::Body, 200, "not the listed bytes"}}),
    [](const ::testing::TestParamInfo<ArtFault>& info) { return std::string(info.param.name); });
}  // namespace
