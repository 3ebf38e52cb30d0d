// Every scene and panel that asks the panel registry goes on when its panel cannot be made: the
// client's own registrations with one tag withdrawn, the scene driven to the place that asks for
// it (twice), its stated outcome, and one log line for the tag.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/app/AppTestEnv.h"
#include "support/app/RecordingBaseCampSession.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "app/ChoicePanels.h"
#include "app/EntryScene.h"
#include "app/LogoScene.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/NetworkBattleSession.h"
#include "client/InstallClient.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/BaseCampSceneLayout.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleCommandLayouts.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "platform/PanelRegistry.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"

namespace app_test {
namespace {

class PanelWithdrawnTest;

// One place that asks the registry: the tag withdrawn and the road that reaches the place and
// checks that the scene went on.
struct WithdrawnRow {
  const char* name;
  int tag;
  std::function<void(PanelWithdrawnTest&)> road;
};

void PrintTo(const WithdrawnRow& row, std::ostream* out) { *out << row.name; }

class PanelWithdrawnTest : public AppTest, public testing::WithParamInterface<WithdrawnRow> {
 public:
  PanelWithdrawnTest() {
    UninstallClient();
    test_support::writeGameDataSet(writable);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writePopupLayouts(writable);
    test_support::writeBaseCampSceneLayout(writable);
    test_support::writeTopMenuLayout(writable);
    test_support::writeRightMenuLayout(writable);
    test_support::writeBottomMenuLayout(writable);
    test_support::writeBuildingInfoLayout(writable);
    test_support::writeAttendanceLayout(writable);
    test_support::writeStampEventLayout(writable);
    test_support::writeBattlePanelLayouts(writable);
    test_support::writeBattleSelectionLayouts(writable);
    test_support::writeOrderOfBattleLayout(writable);
    test_support::writeOrderOfBattleArt(writable);
    test_support::writeBattleUiArt(writable, {});
    test_support::writeEffectArt(writable, {});
    test_support::writeBattleSceneLayout(writable);
    ClientWiring wiring;
    wiring.downloadHost = "http://127.0.0.1:1";
    wiring.javaPlatform = &java;
    InstallClient(wiring);
    InstallBaseCampSession(session);
    CPanelRegistry::Instance().Register(GetParam().tag, {});
    // A player with the tutorials done and a nation, nothing to load, no event due.
    for (int block = 0; block < eNeedsLoad_Count; ++block) {
      User().SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
    }
    User().tutorial.States[0] = 255;
    User().basic.Profile.Nation = 1;
    User().beginnerEventSeen = true;
    User().eventBanner = false;
  }
  ~PanelWithdrawnTest() override {
    director.reset();
    UninstallClient();
    singleton<CEventInfoMgr>::DestroyInstance();
  }

  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

  // ---- The base camp, entered afresh.
  CBaseCampScene* Camp() {
    session->sent.clear();
    session->locked = false;
    engine::Scene* made = CBaseCampScene::scene();
    if (director.getRunningScene()) {
      director.replaceScene(made);
    } else {
      director.runWithScene(made);
    }
    director.step(0);
    return dynamic_cast<CBaseCampScene*>(made->getChildByTag(CBaseCampScene::kTag));
  }
  // The entry with nothing to load: the event settings answered, then the entry sequence.
  CBaseCampScene* EnterCamp() {
    CBaseCampScene* camp = Camp();
    if (camp == nullptr) return nullptr;
    session->Release();
    camp->LoadChainReplies()->RS_EventSettingInfo();
    return camp;
  }
  // A panel of the scene's own stack, which an opening in place of the panels would close.
  static RecordingPanel* OpenAPanel(CBaseCampScene* camp) {
    RecordingPanel* panel = RecordingPanel::create(camp, nullptr, 400999);
    camp->addChild(panel);
    return panel;
  }
  template <class Panel>
  static Panel* Frame(CBaseCampScene* camp, int tag) {
    return dynamic_cast<Panel*>(camp->getChildByTag(tag));
  }

  // ---- Battles: the battle runner's campaign battle, set up, on a plain scene.
  CBattleScene* Battle() {
    if (!tablesLoaded_) {
      EXPECT_TRUE(battle_scenarios::LoadScenarioTables(scenarioTables_));
      std::map<unsigned long long, _sDBUnitInfo*> list;
      for (_sDBUnitInfo& unit : scenarioUnits_) list[unit.UnitDBID] = &unit;
      scenarioPlayer_.SetUnitList(list);
      tablesLoaded_ = true;
    }
    BattleServices services;
    services.loader = &scenarioTables_;
    services.user = &scenarioPlayer_;
    services.settings = singleton<CSettingInfoMgr>::InstancePtr();
    services.session = &battleSession_;
    CBattleScene* battle = CBattleScene::create(services);
    if (battle == nullptr) return nullptr;
    _sBattleStartInfomation campaign;
    campaign.BattleKind = eBattleKind_Campaign;
    campaign.Seed = 3;
    campaign.CampaignId = battle_scenarios::kCampaignId;
    campaign.MissionId = battle_scenarios::kMissionId;
    EXPECT_TRUE(battle->InitBattleMgr(campaign));
    RunScene(battle);
    return battle;
  }
  // Whether each menu item below the node is enabled, in tree order.
  static std::vector<bool> Enabled(engine::Node* node) {
    std::vector<bool> enabled;
    std::function<void(engine::Node*)> walk = [&](engine::Node* at) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(at)) enabled.push_back(item->isEnabled());
      for (engine::Node* child : at->getChildren()) walk(child);
    };
    walk(node);
    return enabled;
  }

  using AppTest::director;
  using AppTest::RunningLayerTag;
  using AppTest::java;
  using AppTest::Entry;
  using AppTest::StartEntry;

  // The registry's lines about the tag.
  size_t LinesAbout(int tag) const {
    const std::string prefix = "panel " + std::to_string(tag) + " ";
    size_t count = 0;
    for (const std::string& text : quiet.textsWithTag("PanelRegistry")) count += text.rfind(prefix, 0) == 0;
    return count;
  }

  std::shared_ptr<RecordingBaseCampSession> session = std::make_shared<RecordingBaseCampSession>();

 private:
  CNetworkBattleSession battleSession_;
  CDataFileLoader scenarioTables_;
  std::vector<_sDBUnitInfo> scenarioUnits_ = battle_scenarios::PlayerUnits();
  CUserInfoMgr scenarioPlayer_;
  bool tablesLoaded_ = false;
};

// A frame menu's button that opens the tag's panel beside or in place of the open panels:
// nothing opens, the open panel stays and the menu's buttons are as they were.
template <class Menu>
WithdrawnRow MenuButton(const char* name, int tag, int menuTag, void (Menu::*press)(engine::Ref*)) {
  return {name, tag, [tag, menuTag, press](PanelWithdrawnTest& t) {
            // A player the operation area is open to.
            PanelWithdrawnTest::User().basic.Profile.Level = CPanelBottomMenu::kOperationAreaLevel;
            CBaseCampScene* camp = t.Camp();
            ASSERT_NE(camp, nullptr);
            RecordingPanel* open = PanelWithdrawnTest::OpenAPanel(camp);
            auto* menu = PanelWithdrawnTest::Frame<Menu>(camp, menuTag);
            ASSERT_NE(menu, nullptr);
            const std::vector<bool> before = PanelWithdrawnTest::Enabled(menu);
            (menu->*press)(nullptr);
            EXPECT_EQ(open->getParent(), camp);
            EXPECT_EQ(camp->getChildByTag(tag), nullptr);
            EXPECT_EQ(PanelWithdrawnTest::Enabled(menu), before);
          }};
}

const WithdrawnRow kRows[] = {
    // The first start: the language stays unchosen and the quality is asked.
    {"EntryLanguage", ILanguageChoicePanel::kTag,
     [](PanelWithdrawnTest& t) {
       t.StartEntry();
       ASSERT_NE(t.Entry(), nullptr);
       EXPECT_NE(t.Entry()->getChildByTag(IGraphicQualityChoicePanel::kTag), nullptr);
     }},
    // The saved quality stays and the logo follows.
    {"EntryQuality", IGraphicQualityChoicePanel::kTag,
     [](PanelWithdrawnTest& t) {
       t.StartEntry();
       ASSERT_NE(t.Entry(), nullptr);
       int ok = ePopupResult_OK;
       t.Entry()->CallbackMethod(CEntryScene::kLanguageChosen, &ok);
       t.director.step();
       EXPECT_EQ(t.RunningLayerTag(), CLogoScene::kLayerTag);
     }},
    // A player without a nation: the base camp loads on without one.
    {"CampNationSelection", IPanelNationSelect::kTag,
     [](PanelWithdrawnTest& t) {
       PanelWithdrawnTest::User().basic.Profile.Nation = 0;
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       EXPECT_FALSE(t.session->sent.empty()) << "the load chain asks the server";
     }},
    // The entry sequence: the board counts as shown and closed.
    {"CampAttendance", IPanelAttendance::kTag,
     [](PanelWithdrawnTest& t) {
       PanelWithdrawnTest::User().attendanceA = true;
       CBaseCampScene* camp = t.EnterCamp();
       ASSERT_NE(camp, nullptr);
       EXPECT_FALSE(PanelWithdrawnTest::User().attendanceA);
       EXPECT_GE(camp->EnterStep(), 3);
     }},
    // The event's stamp is spent and the sequence looks for the next.
    {"CampStampEvent", IPanelStampEvent::kTag,
     [](PanelWithdrawnTest& t) {
       _sStampEventInfo event;
       event.Header.EventIndex = 31;
       event.Header.Values[0] = 4;  // a stamp card
       event.Header.Values[2] = 1;  // shown on entry
       event.Header.StartTime = t.session->serverNow - 10;
       event.Header.EndTime = t.session->serverNow + 10;
       singleton<CEventInfoMgr>::InstancePtr()->SetStampEventInfo({{31, event}});
       PanelWithdrawnTest::User().SetViewEventInfo({{31, 1}});
       CBaseCampScene* camp = t.EnterCamp();
       ASSERT_NE(camp, nullptr);
       EXPECT_EQ(PanelWithdrawnTest::User().GetViewEventInfo(31), 0);
       EXPECT_GE(camp->EnterStep(), 3);
     }},
    // The beginner's pages due on entry: as if they had closed, the event banner follows.
    {"CampBeginnerEvent", IPanelBeginnerEvent::kKey,
     [](PanelWithdrawnTest& t) {
       PanelWithdrawnTest::User().beginnerEventSeen = false;
       singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupDay = 0;
       t.session->SetLocalClock(10, 12, 0);
       t.java.ClearCalls();
       ASSERT_NE(t.EnterCamp(), nullptr);
       const std::vector<std::string> calls = t.java.CallLines();
       EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenNaverCafe(0, 0)"), calls.end());
     }},
    // A building touched: the map zooms back out at once.
    {"CampBuildingInformation", IPanelBuildingInformation::kTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       camp->OpenBuildingInfoPanel(0);
       t.director.runFor(1);
       EXPECT_FALSE(camp->IsBuildingPanelLocked());
       EXPECT_EQ(camp->getChildByTag(IPanelBuildingInformation::kTag), nullptr);
     }},
    // The development asked for from a building's information: that panel stays open.
    {"BuildingDevelopment", CPanelBuildingInformation::kDevelopmentTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       camp->OpenBuildingInfoPanel(0);
       auto* information = dynamic_cast<CPanelBuildingInformation*>(
           camp->getChildByTag(IPanelBuildingInformation::kTag));
       ASSERT_NE(information, nullptr);
       information->OnOpenDevelopmentPanel(nullptr);
       EXPECT_EQ(camp->getChildByTag(IPanelBuildingInformation::kTag), information);
       EXPECT_EQ(camp->getChildByTag(CPanelBuildingInformation::kDevelopmentTag), nullptr);
     }},
    // A frame menu missing: the others are there and the entry goes on.
    {"CampTopMenu", IPanelTopMenu::kTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       EXPECT_NE(PanelWithdrawnTest::Frame<IPanelBottomMenu>(camp, IPanelBottomMenu::kTag), nullptr);
       EXPECT_FALSE(t.session->sent.empty());
     }},
    // The session's "go to the shop" answered OK without a shop: the open panels stay.
    {"CampShopAnswer", IPanelShop::kTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       camp->OpenBuildingInfoPanel(0);
       engine::Node* information = camp->getChildByTag(IPanelBuildingInformation::kTag);
       ASSERT_NE(information, nullptr);
       int ok = ePopupResult_OK;
       camp->CallbackMethod(7, &ok);
       EXPECT_EQ(camp->getChildByTag(IPanelBuildingInformation::kTag), information);
     }},
    MenuButton<CPanelTopMenu>("MenuOpensOptions", CPanelTopMenu::kOptionTag, IPanelTopMenu::kTag,
                              &CPanelTopMenu::OnOpenOption),
    MenuButton<CPanelTopMenu>("MenuOpensShopPage", IPanelShop::kTag, IPanelTopMenu::kTag,
                              &CPanelTopMenu::OnChargingGold),
    MenuButton<CPanelTopMenu>("MenuOpensVip", CPanelTopMenu::kVipTag, IPanelTopMenu::kTag,
                              &CPanelTopMenu::OnOpenVipPanel),
    MenuButton<CPanelTopMenu>("MenuOpensPlayerInformation", CPanelPlayerInfo::kTag, IPanelTopMenu::kTag,
                              &CPanelTopMenu::OnOpenPlayerInfo),
    MenuButton<CPanelBottomMenu>("MenuOpensEventShop", CPanelBottomMenu::kEventShopTag,
                                 IPanelBottomMenu::kTag, &CPanelBottomMenu::OnOpenEventShop),
    MenuButton<CPanelBottomMenu>("MenuOpensBattleModes", CPanelBottomMenu::kSelectBattleModeTag,
                                 IPanelBottomMenu::kTag, &CPanelBottomMenu::OnOpenBattle),
    MenuButton<CPanelBottomMenu>("MenuOpensOperationArea", CPanelBottomMenu::kOperationAreaTag,
                                 IPanelBottomMenu::kTag, &CPanelBottomMenu::OnOpenOPSArea),
    MenuButton<CPanelRightMenu>("MenuOpensNewUserEvent", CPanelRightMenu::kEventShopTag,
                                IPanelRightMenu::kTag, &CPanelRightMenu::OnOpenNewUserEvent),
    // The attendance board asked for by its button: nothing opens, the menu stays usable.
    {"MenuOpensAttendance", CPanelBottomMenu::kAttendanceTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       auto* bottom = PanelWithdrawnTest::Frame<CPanelBottomMenu>(camp, IPanelBottomMenu::kTag);
       ASSERT_NE(bottom, nullptr);
       const std::vector<bool> before = PanelWithdrawnTest::Enabled(bottom);
       bottom->OnAttendanceCheck(nullptr);
       EXPECT_EQ(camp->getChildByTag(CPanelBottomMenu::kAttendanceTag), nullptr);
       EXPECT_EQ(PanelWithdrawnTest::Enabled(bottom), before);
     }},
    // Back from a versus battle: the map cannot open, the scene stays on the base camp.
    {"CampAfterVersusBattle", IPanelOperationAreaTarget::kTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       camp->OnNextPVP();
       EXPECT_EQ(camp->getChildByTag(IPanelOperationAreaTarget::kTag), nullptr);
       EXPECT_NE(PanelWithdrawnTest::Frame<IPanelBottomMenu>(camp, IPanelBottomMenu::kTag), nullptr);
     }},
    // Back from a campaign battle to its mission list: the base camp stays, the battle forgotten.
    {"CampAfterCampaignBattle", IPanelSelectCampaignMission::kTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       singleton<CSettingInfoMgr>::InstancePtr()->transient.nextBattlePanel = 1;  // the missions
       camp->SetPrevBattleInfo(0, 0, 1, 1);
       camp->OnNextBattle();
       EXPECT_EQ(camp->GetPrevBattle().campaign, 0);
       EXPECT_FALSE(camp->GetPrevBattle().reopen);
     }},
    // Back from an alliance war battle: the battle modes open without the war.
    {"CampAfterAllianceWarBattle", kAllianceTotalWarTag,
     [](PanelWithdrawnTest& t) {
       CBaseCampScene* camp = t.Camp();
       ASSERT_NE(camp, nullptr);
       camp->SetPrevBattleInfo(3, 0, 0, 0);
       camp->ReopenByLastBattle();
       EXPECT_NE(camp->getChildByTag(kSelectBattleModeTag), nullptr);
       EXPECT_FALSE(camp->GetPrevBattle().reopen);
     }},
    // A permanent battle panel missing: the battle is made with the others.
    {"BattleDashboard", kDashboardTag,
     [](PanelWithdrawnTest& t) {
       CBattleScene* battle = t.Battle();
       ASSERT_NE(battle, nullptr);
       EXPECT_NE(battle->getChildByTag(kCommandPanelTag), nullptr);
       EXPECT_NE(battle->getChildByTag(kSceneControlTag), nullptr);
     }},
    // The re-deployment asked for: the controls stay as they were, so the battle can start.
    {"BattleOrderOfBattle", kOrderOfBattleTag,
     [](PanelWithdrawnTest& t) {
       CBattleScene* battle = t.Battle();
       ASSERT_NE(battle, nullptr);
       engine::Node* control = battle->getChildByTag(kSceneControlTag);
       ASSERT_NE(control, nullptr);
       battle->SetEnableAllControl(true);  // between phases, the order button pressed
       const std::vector<bool> before = PanelWithdrawnTest::Enabled(control);
       battle->OpenBattleOrder();
       EXPECT_EQ(PanelWithdrawnTest::Enabled(control), before);
     }},
    // A unit's cut scene counts as played at once.
    {"BattleUnitCutScene", kUnitCutScenePanelKey,
     [](PanelWithdrawnTest& t) {
       CBattleScene* battle = t.Battle();
       ASSERT_NE(battle, nullptr);
       EXPECT_FALSE(battle->PlayCutScene(1, true));
       EXPECT_EQ(battle->getChildByTag(kUnitCutSceneTag), nullptr);
     }},
    // The mission's intro counts as played at once.
    {"BattleIntro", kIntroScenarioKey,
     [](PanelWithdrawnTest& t) {
       CBattleScene* battle = t.Battle();
       ASSERT_NE(battle, nullptr);
       EXPECT_FALSE(battle->RunScreenDirecting(2));
     }},
};

TEST_P(PanelWithdrawnTest, TheSceneGoesOnAndTheTagIsLoggedOnce) {
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    GetParam().road(*this);
  }
  EXPECT_EQ(LinesAbout(GetParam().tag), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, PanelWithdrawnTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<WithdrawnRow>& info) { return info.param.name; });

}  // namespace
}  // namespace app_test
