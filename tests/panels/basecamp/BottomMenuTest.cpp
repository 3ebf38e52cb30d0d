#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MenuRecorders.h"
#include "app/BaseCampClanPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/TableFileWriter.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "state/EventInfoMgr.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"

namespace {

using test_support::PanelFixture;
using test_support::ShopStandIn;

using test_support::recordTable;
using test_support::tableRecord;

// A clan ranking that logs the top clans it is given, by their clan ids.
class ClanRankingRecorder : public CKitPanel, public IPanelClanRanking {
 public:
  static ClanRankingRecorder* create(CSceneBase* scene, std::vector<std::string>& log) {
    auto* panel = new ClanRankingRecorder(log);
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void SetTopClan(const std::map<uint16_t, _sClanMainInfo>& clans) override {
    std::string ids = "top clans";
    // The map walks its ranks in ascending order whatever the order of insertion, so ranks 1 and 0
    // filled in that order still log as "top clans 0:70 1:9".
    for (const auto& [rank, clan] : clans)
      ids += std::string(" ")
                 .append(std::to_string(rank))
                 .append(":")
                 .append(std::to_string(clan.Basic.ClanID));
    log_.push_back(ids);
  }
  void RemoveTopClan() override {}
  void ClanJoinApplyComplete(uint8_t) override {}
  void ClanJoinCancleComplete() override {}

 private:
  explicit ClanRankingRecorder(std::vector<std::string>& log) : log_(log) {}
  // Refers to the caller's list, which must outlive the panel. The clan test passes the fixture's
  // own list, so this entry lands right after the "open" entry of the same press.
  std::vector<std::string>& log_;
};

class BottomMenuTest : public PanelFixture {
 protected:
  BottomMenuTest() {
    test_support::writeBottomMenuLayout(dir);
    SetTexts("ui", {{2, "Notice"}});
    SetTexts("system", {{7001, "Level %d needed"}});
    session.InitNetwork();
    RegisterStandIns({400013, 400065, 400077, 400081, 400103, 400097}, opened);
    menu = CPanelBottomMenu::create(layer);
    EXPECT_NE(menu, nullptr);
    layer->addChild(menu, 0, CPanelBottomMenu::kTag);
  }
  // The session and the event manager are singletons that outlive a test. A lock left by the last
  // case or an offer set by the event shop test would otherwise reach the next test.
  ~BottomMenuTest() override {
    session.UnLock();
    Drop<CEventInfoMgr>();
  }
  // A path that leads to no node counts as not visible, so a false result alone does not prove
  // that the node exists. Where that matters, the tests dereference FindByTagPath directly.
  bool Visible(std::initializer_list<int> path) const {
    engine::Node* node = FindByTagPath(menu, path);
    return node != nullptr && node->isVisible();
  }
  // What a press did: the panels made and the requests sent, in order.
  std::vector<std::string> Outcome() const {
    // The panels come first and the requests after them; the order between a panel and a request
    // is not kept.
    std::vector<std::string> all = opened;
    for (Net::RmiID id : requests.ids) all.push_back("rmi " + std::to_string(id));
    return all;
  }
  void Reset() {
    opened.clear();
    requests.ids.clear();
    session.UnLock();
    // These are the tags registered in the constructor. A tag added there belongs here too, or a
    // panel left by one case would count as already open in the next.
    for (int tag : {400013, 400065, 400077, 400081, 400103, 400097}) layer->removeChildByTag(tag);
    ClosePopup();
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  RequestLog requests;
  std::vector<std::string> opened;
  CPanelBottomMenu* menu = nullptr;
};

// Must build the same text as Outcome does for a request, since the expected lists are compared
// with it word for word.
std::string Rmi(Net::RmiID id) { return "rmi " + std::to_string(id); }

TEST_F(BottomMenuTest, ButtonsBadgesAndTheBattleButtonState) {
  EXPECT_EQ(layer->opened, 0) << "never in the scene's stack";
  EXPECT_TRUE(Visible({1000, 1001}));
  EXPECT_FALSE(Visible({1000, 1002}));
  for (auto path : {std::vector<int>{1000, 1001}, {1000, 1002}, {2000, 2001}, {2000, 2002}}) {
    EXPECT_FALSE(FindByTagPath(menu, {path[0], path[1], 2001})->isVisible());
  }
  // Each call lights one badge: the clan one sits under 2000/2002, the base camp one under
  // 1000/1002, and the badge under 2000/2001 stays dark.
  menu->NotifyClan(true);
  menu->NotifyBaseCamp(true);
  EXPECT_TRUE(Visible({2000, 2002, 2001}));
  EXPECT_FALSE(Visible({2000, 2001, 2001}));
  // The button 1002 that holds this badge is itself still hidden at this point, so the check reads
  // the badge's own flag and not whether it can be seen on screen.
  EXPECT_TRUE(FindByTagPath(menu, {1000, 1002, 2001})->isVisible());

  menu->OnOpenBattle(nullptr);
  EXPECT_EQ(Outcome(), std::vector<std::string>{"open 400013"});
  EXPECT_TRUE(menu->GetBattleBtnState());
  EXPECT_FALSE(Visible({1000, 1001}));
  EXPECT_TRUE(Visible({1000, 1002}));
  menu->OnBaseCamp(nullptr);
  EXPECT_FALSE(menu->GetBattleBtnState());
  EXPECT_TRUE(Visible({1000, 1001}));

  // A family not built: the press changes nothing.
  CPanelRegistry::Instance().Register(400013, nullptr);
  menu->OnOpenBattle(nullptr);
  EXPECT_FALSE(menu->GetBattleBtnState());

  EXPECT_EQ(menu->FindChild(2), FindByTagPath(menu, {2000, 2001}));
  EXPECT_EQ(menu->FindChild(21), FindByTagPath(menu, {1000, 1001}));
  EXPECT_EQ(menu->FindChild(3), nullptr);
}

TEST_F(BottomMenuTest, TheOperationAreaNeedsLevelFour) {
  User().basic.Profile.Level = 3;
  menu->OnOpenOPSArea(nullptr);
  EXPECT_EQ(PopupText(), "Level 4 needed");
  EXPECT_TRUE(Outcome().empty());
  EXPECT_FALSE(menu->GetBattleBtnState());
  // Closes the level popup and empties the log, so that the "(none)" and the single "open" entry
  // below come from the press at level 4 alone.
  Reset();
  User().basic.Profile.Level = 4;
  menu->OnOpenOPSArea(nullptr);
  EXPECT_EQ(Outcome(), std::vector<std::string>{"open 400065"});
  EXPECT_TRUE(menu->GetBattleBtnState());
  EXPECT_EQ(PopupText(), "(none)");
  menu->OnOpenOPSArea(nullptr);
  EXPECT_EQ(Outcome().size(), 1u) << "an open map is not opened again";
}

TEST_F(BottomMenuTest, TheClanButtonByJoinStatusListAgeOpenPanelsAndLock) {
  struct Case {
    const char* name;
    uint8_t status;
    int64_t age;  // seconds since the list that the status reads was loaded
    std::vector<int> open;
    bool locked;
    std::vector<std::string> outcome;
  };
  // The ranking is opened with a copy of the cached top clans (ranks 0 and 1: clans 70 and 9).
  CPanelRegistry::Instance().Register(IPanelClanRanking::kTag, [this](CSceneBase* scene) -> CPanelBase* {
    opened.push_back("open 400081");
    return ClanRankingRecorder::create(scene, opened);
  });
  std::map<uint16_t, _sClanMainInfo> top;
  top[1].Basic.ClanID = 9;
  top[0].Basic.ClanID = 70;
  User().SetTopClanInfo(top);
  const std::string main = "open 400077";
  const std::vector<std::string> ranking = {"open 400081", "top clans 0:70 1:9"};
  // The cases sit on both sides of the age limit: at 299 s the loaded data still serves and a
  // panel opens, at 300 s the status decides which request goes out instead. A held lock
  // suppresses that request, and status 3 has none to send. An open main or ranking panel makes
  // the press do nothing, except that with 400103 open as well the main panel is opened again.
  const Case cases[] = {
      {"no clan, fresh top list", 0, 299, {}, false, ranking},
      {"no clan, stale top list", 0, 300, {}, false, {Rmi(C2GS::Rmi_RQ_ClanTopRank)}},
      {"no clan, stale, locked", 0, 300, {}, true, {}},
      {"member 299 s", 1, 299, {}, false, {main}},
      {"member 300 s", 1, 300, {}, false, {Rmi(C2GS::Rmi_RQ_MyClanInfo)}},
      {"member 300 s, locked", 1, 300, {}, true, {}},
      {"applicant fresh", 2, 299, {}, false, ranking},
      {"applicant stale", 2, 300, {}, false, {Rmi(C2GS::Rmi_RQ_UserClanJoinStatus)}},
      {"other status stale", 3, 300, {}, false, {}},
      {"other status fresh", 3, 10, {}, false, ranking},
      {"main open", 1, 10, {400077}, false, {}},
      {"ranking open", 0, 10, {400081}, false, {}},
      {"main and total war open", 1, 10, {400077, 400103}, false, {main}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (int tag : c.open) layer->addChild(StandInPanel::create(layer), 1, tag);
    // Drops anything logged while the panels were put in place, so that only the press is judged.
    opened.clear();
    User().clanJoinStatus = c.status;
    // Both load times get the same age, so a case need not say which of the two lists its status
    // reads.
    User().loadTimes.myClan = User().loadTimes.topClans = serverNow - c.age;
    if (c.locked) session.Lock();
    menu->OnOpenClan(nullptr);
    EXPECT_EQ(Outcome(), c.outcome);
  }
}

TEST_F(BottomMenuTest, TheEventShopLightsByPackageAndLimitKind) {
  struct Case {
    const char* name;
    uint8_t onSale, tab, shop, kind, limit, purchases;
    bool inTime, lit;
  };
  // Bytes 9, 10 and 11 gate every kind. After that, kind 0 is lit at once, kind 1 looks only at
  // the count (two of 3 bought is lit even out of time), kind 2 only at the time (nine bought
  // against a limit of 0 is lit), and kind 3 needs both.
  const Case cases[] = {
      {"kind 0", 1, 0, 1, 0, 0, 0, false, true},
      {"not on sale", 0, 0, 1, 0, 0, 0, false, false},
      {"not the event shop", 1, 0, 0, 0, 0, 0, false, false},
      {"byte 10 is 1", 1, 1, 1, 0, 0, 0, false, true},
      {"byte 10 above 1", 1, 2, 1, 0, 0, 0, false, false},
      {"kind 1, limit 3, three bought", 1, 0, 1, 1, 3, 3, true, false},
      {"kind 1, limit 3, two bought", 1, 0, 1, 1, 3, 2, false, true},
      {"kind 2 in time", 1, 0, 1, 2, 0, 9, true, true},
      {"kind 2 out of time", 1, 0, 1, 2, 9, 0, false, false},
      {"kind 3 in time, count left", 1, 0, 1, 3, 3, 2, true, true},
      {"kind 3 in time, limit reached", 1, 0, 1, 3, 3, 3, true, false},
      {"kind 3 out of time", 1, 0, 1, 3, 3, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Package 7 is the case; package 3 before it never passes (not on sale).
    dir.write("data/itempackage.dat",
              recordTable(4, {tableRecord(4).u16(0, 3).u8(9, 0).u8(11, 1), tableRecord(4)
                                                                               .u16(0, 7)
                                                                               .u8(9, c.onSale)
                                                                               .u8(10, c.tab)
                                                                               .u8(11, c.shop)
                                                                               .u8(17, c.kind)
                                                                               .u8(18, c.limit)})
                  .bytes());
    // Loads the table just written; without it the menu would judge the package of the previous
    // case.
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    User().SetMyItemPurchaseInfo({{7, _sItemPurchaseInfo{7, c.purchases, 0}}});
    _sToolEventInfo offer;
    offer.Kind = 7;
    offer.EventBattle = 7;
    // Out of time here means not yet begun: the window opens 10 s after the server's now. In time,
    // it opened 10 s ago and has 100 s left.
    offer.StartTime = c.inTime ? serverNow - 10 : serverNow + 10;
    offer.EndTime = serverNow + 100;
    singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo({{1, offer}});
    menu->CheckEventShopCondition();
    for (int sprite = 4101; sprite <= 4105; ++sprite)
      EXPECT_EQ(Visible({4000, 4100, sprite}), c.lit) << sprite;
    // The menu is kept across cases, and some lit cases follow each other directly, so a count of
    // exactly 1 also shows that a repeated check does not stack a second action on the sprite.
    EXPECT_EQ(FindByTagPath(menu, {4000, 4100, 4101})->numberOfRunningActions(), c.lit ? 1u : 0u);
  }
}

TEST_F(BottomMenuTest, FullScreenPanelsHideTheExtraRowAndTheEventShopOpensInPlace) {
  RegisterBaseCampPanels();  // the registration's own switch
  test_support::writeTopMenuLayout(dir);
  // The using declaration makes SetFullScreen callable from the test, which sets the flag before
  // the panel joins the layer.
  class FullScreen : public CKitPanel {
   public:
    void HandlerRegisterStep() override {}
    void CallbackMethod(unsigned long, void*) override {}
    using CKitPanel::SetFullScreen;
  };
  auto* panel = new FullScreen;
  ASSERT_TRUE(panel->initWithSceneBase(layer));
  panel->autorelease();
  panel->SetFullScreen(true);
  layer->addChild(panel);
  for (int row : {3000, 4000, 5000}) EXPECT_FALSE(Visible({row})) << row;
  panel->removeFromParent();
  for (int row : {3000, 4000, 5000}) EXPECT_TRUE(Visible({row})) << row;

  menu->SetBattleBtnState(true);
  RegisterStandIns({400097}, opened);
  menu->OnOpenEventShop(nullptr);
  EXPECT_EQ(Outcome(), std::vector<std::string>{"open 400097"});
  EXPECT_FALSE(menu->GetBattleBtnState());
  menu->SetEventShopVisible(false);
  EXPECT_FALSE(Visible({4000}));
}

TEST_F(BottomMenuTest, ShopPagesOpenOnTheirCategory) {
  test_support::writeTopMenuLayout(dir);
  test_support::writeRightMenuLayout(dir);
  // Holds the shops in order of creation: index 0 becomes the 400019 panel and index 1 the 400097
  // one. The pointers are not owned and stay usable only while the layer keeps the panels.
  std::vector<ShopStandIn*> made;
  for (int tag : {400019, 400097}) {
    CPanelRegistry::Instance().Register(tag, [&made](CSceneBase* scene) -> CPanelBase* {
      made.push_back(ShopStandIn::create(scene));
      return made.back();
    });
  }
  CPanelTopMenu* top = CPanelTopMenu::create(layer);
  ASSERT_NE(top, nullptr);
  layer->addChild(top, 0, CPanelTopMenu::kTag);
  // Turned on first so that the false below can only come from the top menu's press, which reaches
  // this menu through the layer.
  menu->SetBattleBtnState(true);
  top->OnChargingCredit(nullptr);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->categories, std::vector<int>{2});
  EXPECT_FALSE(menu->GetBattleBtnState());
  top->OnChargingGold(nullptr);
  top->OnOpenShop(nullptr);
  EXPECT_EQ(made.size(), 1u) << "an open shop turns its page";
  // One panel collects all three pages: 2 from credit, 1 from gold and 0 from the plain shop
  // button.
  EXPECT_EQ(made[0]->categories, (std::vector<int>{2, 1, 0}));

  CPanelRightMenu* right = CPanelRightMenu::create(layer);
  ASSERT_NE(right, nullptr);
  layer->addChild(right, 0, CPanelRightMenu::kTag);
  right->OnOpenNewUserEvent(nullptr);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->categories, std::vector<int>{1});
  EXPECT_EQ(made[1]->getTag(), 400097);
  EXPECT_NE(layer->getChildByTag(400019), nullptr) << "the right menu closes nothing";
}

}  // namespace
