/*
 * Installs the client's wiring and checks from outside that each hook, scene maker and registered
 * panel works, and that uninstalling takes them back. The table kPanels lists the expected
 * registrations; Make creates a row's panel on one of the scenes built by Scenes. State probes the
 * hooks into a WiringState, so tests can compare snapshots taken before, between and after
 * installs. The fixture starts with nothing installed and writes the data and layout files, so
 * each test calls InstallClient or AppEntry::RendererInit itself.
 */
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/app/AppTestEnv.h"
#include "app/BaseCampReplyPanels.h"
#include "app/ChoicePanels.h"
#include "app/LogInScene.h"
#include "session/PanelContracts.h"
#include "app/LogInSession.h"
#include "app/StartupShell.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/NetworkBattleSession.h"
#include "client/AppEntry.h"
#include "client/InstallClient.h"
#include "app/BaseCampClanPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/EventBannerMgr.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/BattleCommandLayouts.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/AllianceWarLayouts.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/NationPanelLayouts.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/OptionPanelLayouts.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/WorldViewScenarioLayout.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/UseTermsFiles.h"
#include "devserver/ShopLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/SupplyDepotLayouts.h"
#include "devserver/TrainingPanelLayouts.h"
#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/PanelUnitTypeDetailInfo.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PanelVip.h"
#include "panels/social/PanelRankings.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/basecamp/PanelNationSelect.h"
#include "panels/basecamp/PanelNationalBonus.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/PanelSupplyDepotReceive.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/clan/PanelClanMarkSetting.h"
#include "panels/clan/PanelClanSupply.h"
#include "panels/clan/WarTexts.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/battlesel/pvp/PanelPVPRecord.h"
#include "panels/battlesel/select/PanelBattleInformation.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/battlesel/select/PanelSelectChallenge.h"
#include "panels/battlesel/select/PanelSelectEventBattle.h"
#include "panels/battlesel/select/PanelSelectEventMission.h"
#include "panels/battlesel/story/PanelPresentation.h"
#include "panels/battlesel/story/PanelWorldViewScenario.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/battlesel/command/PanelBCSetting.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/battlesel/select/PanelSelectBattleMode.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "state/StateHooks.h"
#include "ui/UISound.h"
#include "ui/rows/StoreHooks.h"
#include "update/BattleSceneMaker.h"

namespace app_test {
namespace {

// A panel the built scenes and panels open by its registry tag, with the arguments the caller
// gives, on the scene that opens it.
struct PanelRow {
  // The base camp's bind to any scene layer, the battle's to a battle scene, the order of
  // battle to one whose battle is set up.
  enum eScene { BaseCamp, Battle, SetUpBattle };
  // Shown in the trace when a row fails. Some rows share a tag, so the tag alone would not tell
  // which one it was.
  const char* name;
  // Need not be unique: a panel opened in two ways, such as the clan member list with and without
  // an argument, has two rows.
  int tag;
  // At most four numbers, the longest list Make can pass on.
  std::vector<int> arguments;
  // Also the index into the vector Scenes returns, so the order of the enumerators and of that
  // vector must stay the same.
  eScene scene = BaseCamp;
};

// Every registration of every built family: a new one must be added here.
const std::vector<PanelRow> kPanels = {
    {"top menu", CPanelTopMenu::kTag, {}},
    {"bottom menu", CPanelBottomMenu::kTag, {}},
    {"building information", CPanelBuildingInformation::kTag, {}},
    {"development of building 1", CPanelDevelopment::kTag, {1}},
    {"development, unbound", CPanelDevelopment::kTag, {}},
    {"player information", CPanelPlayerInfo::kTag, {}},
    {"resource farming", CPanelResourceFarming::kTag, {1, 0, 0}},
    {"right menu", CPanelRightMenu::kTag, {}},
    {"national bonus", CPanelNationalBonus::kTag, {}},
    {"nation selection", CPanelNationSelect::kTag, {}},
    {"operation area", CPanelOperationArea::kTag, {}},
    {"operation information", CPanelOperationInfo::kTag, {}},
    {"operation area popup", CPanelPopup_OperationArea::kTag, {}},
    {"enable nation popup", kEnableNationPopupKey, {}},
    {"disable nation popup", kDisableNationPopupKey, {}},
    {"supply depot receive", CPanelSupplyDepotReceive::kTag, {}},
    {"supply depot conversion", CPanelSupplyDepotConvert::kTag, {}},
    {"supply depot popup", CPanelSupplyDepotPopup::kTag, {}},
    {"level-up after a battle", CPanelLevelUp::kBattleTag, {}},
    {"shop", CPanelShop::kTag, {}},
    {"growth fund", CPanelGrowthFund::kTag, {}},
    {"shop popup", IPanelPopupShop::kShopPopupKey, {}},
    {"VIP", CPanelVip::kTag, {}},
    {"event shop", CPanelEventShop::kTag, {}},
    {"dashboard", kDashboardTag, {}, PanelRow::Battle},
    {"command bar", kCommandPanelTag, {}, PanelRow::Battle},
    {"scene control", kSceneControlTag, {}, PanelRow::Battle},
    {"order of battle", kOrderOfBattleTag, {}, PanelRow::SetUpBattle},
    {"unit brief", kBriefInfoTag, {}, PanelRow::Battle},
    {"unit cut scene", kUnitCutScenePanelKey, {}, PanelRow::Battle},
    {"intro scenario", kIntroScenarioKey, {}, PanelRow::Battle},
    {"win banner", kWinTag, {}, PanelRow::Battle},
    {"lose banner", kLoseTag, {}, PanelRow::Battle},
    {"result", kResultTag, {}, PanelRow::Battle},
    {"command cut scene", kCommandCutSceneTag, {}, PanelRow::Battle},
    {"language choice", ILanguageChoicePanel::kTag, {}},
    {"graphic quality choice", IGraphicQualityChoicePanel::kTag, {}},
    {"terms of use", IUseTermsPanel::kTag, {}},
    {"nickname change", IPanelNickNameChange::kTag, {}},
    {"options", IPanelIntegrate::kTag, {}},
    {"clan chat", IPanelChat::kTag, {}},
    {"coupon popup", IPanelPopupOption::kTag, {}},
    {"barracks", CPanelUnitList::kTag, {}},
    {"unit sale", IPanelUnitSell::kTag, {}},
    {"main unit change", IPanelMainUnitChange::kTag, {}},
    {"enhancement", IPanelEnhance::kTag, {}},
    {"limit raise", IPanelLimitRaise::kTag, {}},
    {"museum", IPanelMuseum::kTag, {}},
    {"season units", 400094, {}},
    {"unit detail", IPanelUnitDetailInfo::kTag, {}},
    {"stat sheet of unit kind 1 at level 5", CPanelUnitInfo::kTag, {1, 5}},
    {"upgrade popup", IPanelPopupUnitUpgrade::kRegistryTag, {}},
    {"recruit belt", kRecruitUnitPopupTag, {}},
    {"unit type guide", CPanelUnitTypeInfoList::kTag, {}},
    {"unit type page of sub type 36", CPanelUnitTypeDetailInfo::kTag, {36}},
    {"battle mode choice", CPanelSelectBattleMode::kTag, {}},
    {"camp choice on hard", CPanelSelectBattleCamp::kTag, {2}},
    {"campaign selection, to be set", CPanelSelectCampaignMission::kTag, {}},
    {"clan dialog", IPanelPopupClan::kRegistryTag, {}},
    {"clan main", IPanelClanMain::kTag, {}},
    {"post box", IPanelPostBox::kTag, {}},
    {"daily quests", IPanelDailyQuest::kTag, {}},
    {"achievements", IPanelAchievement::kTag, {}},
    {"attendance board", IPanelAttendance::kTag, {}},
    {"stamp event board, event to be set", IPanelStampEvent::kTag, {}},
    {"beginner event pages", IPanelBeginnerEvent::kKey, {}},
    {"top rankers", IPanelTopRanking::kTag, {}},
    {"ranking grades", CPanelRankingReward::kTag, {}},
    {"grade reward popup", IPanelPopupRankingReward::kKey, {}},
    {"event list", kEventListKey, {}},
    {"event banner 1 in popup mode", kEventBannerKey, {1, 1}},
    {"friend list", IPanelFriendList::kTag, {}},
    {"friend offers", IPanelFriendOfferList::kTag, {}},
    {"friend search", IPanelFriendSearch::kTag, {}},
    {"clan creation form", IPanelClanInfoSetting::kTag, {1}},
    {"own clan's settings", IPanelClanInfoSetting::kTag, {}},
    {"clan supply notice", CPanelClanSupply::kTag, {}},
    {"clan shop", IPanelClanShop::kTag, {}},
    {"clan buildings", IPanelClanBuildingInfo::kTag, {}},
    {"clan management", IPanelClanManagement::kTag, {}},
    {"clan admission", IPanelClanAdmission::kTag, {}},
    {"clan member list", IPanelClanUserList::kTag, {}},
    {"clan member list for grade changes", IPanelClanUserList::kTag, {3}},
    {"clan mark choice from 3, 0, 7", CPanelClanMarkSetting::kTag, {3, 0, 7}},
    {"clan ranking", IPanelClanRanking::kTag, {}},
    {"clan search", IPanelClanSearch::kTag, {}},
    {"alliance war", IPanelAllianceTotalWar::kTag, {}},
    {"alliance war about", kAboutTag, {}},
    {"alliance war information", IPanelAllianceTotalWarInfo::kTag, {}},
    {"alliance war ranking", IPanelAllianceTotalWarRanking::kTag, {}},
    {"alliance war reward", IPanelAllianceTotalWarReward::kTag, {}},
    {"alliance war battle result", kAllianceWarResultTag, {}, PanelRow::Battle},
    {"briefing of campaign 1 mission 1", CPanelBattleInformation::kTag, {1, 1, 0, 0}},
    {"challenge list, to be set", CPanelSelectChallenge::kTag, {}},
    {"event battle list", CPanelSelectEventBattle::kTag, {}},
    {"event missions, to be set", CPanelSelectEventMission::kTag, {}},
    {"story presentation", CPanelPresentation::kTag, {}},
    {"world view", CPanelWorldViewScenario::kTag, {}},
    {"expanded PvP start", CPanelOperationStartExpandedPvpBattle::kTag, {}},
    {"PvP record", CPanelPVPRecord::kTag, {}},
    {"combat support", CPanelCombatSupport::kTag, {}},
    {"support unit deployment of slot 1", CPanelSupportUnitDeploy::kTag, {1}},
    {"battle command trees", CPanelBCSetting::kTag, {}},
    {"battle command popup", CPanelPopup_BCSetting::kTag, {}},
    {"battle command slots of the versus decks", CPanelBCCollocate::kTag, {1}},
    {"joint operation hub", CPanelJointOperation::kTag, {}},
    {"joint operation previous season", CPanelJointOperationPrevResult::kTag, {}},
    {"joint operation reward 2", CPanelJointOperationReward::kTag, {2}},
    {"joint operation briefing", CPanelJointOperationBrief::kTag, {}},
    {"joint operation result", CPanelJointOperationResult::kTag, {}},
    {"training centre popup", IPanelPopupTrainingCenter::kTag, {}},
    {"intelligence agency", IPanelIntelligenceAgency::kTag, {}},
    {"research lab", IPanelResearchUnit::kTag, {}},
    {"training missions", IPanelTrainingMission::kTag, {}},
    {"training deployment of slot 0", ITrainingUnitDeploy::kTag, {0}},
};

// Creates a row's panel through the registry as a caller would. The length of a braced argument
// list is fixed in the source, so the vector is spread by its size.
CPanelBase* Make(const PanelRow& row, CSceneBase* scene) {
  const CPanelRegistry& registry = CPanelRegistry::Instance();
  const std::vector<int>& a = row.arguments;
  switch (a.size()) {
    // Rows without arguments use the shorter call and pass no list at all.
    case 0: return registry.Create(row.tag, scene);
    case 1: return registry.Create(row.tag, scene, {a[0]});
    case 2: return registry.Create(row.tag, scene, {a[0], a[1]});
    case 3: return registry.Create(row.tag, scene, {a[0], a[1], a[2]});
    case 4: return registry.Create(row.tag, scene, {a[0], a[1], a[2], a[3]});
    // A row with five or more arguments gets null, which the calling tests report as a failure; it
    // needs a new case here.
    default: return nullptr;
  }
}

// What the wiring leaves behind, seam by seam: whether each is installed, which objects serve
// the shared ones and the registered panel tags.
struct WiringState {
  // Names with their result, in the order State probes them. The order counts when two snapshots
  // are compared.
  std::vector<std::pair<std::string, bool>> seams;
  // Kept as a bare address: comparing it tells whether the same object still serves, and nothing
  // is called through it.
  const void* logInSession = nullptr;
  const void* updaterShell = nullptr;
  std::string downloadHost;
  bool useUpdater = false;
  // Expected in ascending order without repeats, as the table test compares them with a sorted
  // list.
  std::vector<int> tags;
  // Compares member by member, so a field added to this struct takes part in the snapshot tests
  // without further code.
  bool operator==(const WiringState&) const = default;
};

// Prepares the files and singletons the panels and scenes read, and a wiring that is ready but not
// yet installed. The constructor's order matters: tables are written before they are loaded, and
// the banner file before the banner manager reads it.
class InstallClientTest : public AppTest {
 protected:
  InstallClientTest() {
    UninstallClient();  // the environment's Java part too: nothing is installed at first
    test_support::writeGameDataSet(writable);
    // Loads the tables just written; Scenes later hands this manager's loader to the first battle
    // scene. 1 means success.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    // From here on come the layouts and art the panels are built from. A row added to kPanels
    // whose panel reads a layout needs its file written here too.
    test_support::writePopupLayouts(writable);
    test_support::writePlayerInfoLayout(writable);
    test_support::writeTopMenuLayout(writable);
    test_support::writeRightMenuLayout(writable);
    test_support::writeBottomMenuLayout(writable);
    test_support::writeBuildingInfoLayout(writable);
    test_support::writeDevelopmentLayout(writable);
    test_support::writeLevelUpLayout(writable);
    test_support::writeResourceFarmingLayout(writable);
    test_support::writeSupplyDepotReceiveLayout(writable);
    test_support::writeSupplyDepotPopupLayout(writable);
    test_support::writeSupplyDepotConvertLayout(writable);
    test_support::writeNationalBonusLayout(writable);
    test_support::writeNationPopupLayouts(writable);
    test_support::writeNationSelectLayouts(writable);
    test_support::writeOperationInfoLayout(writable);
    test_support::writeOperationAreaPopupLayout(writable);
    test_support::writeOperationAreaLayout(writable);
    test_support::writeUnitRowArt(writable);
    test_support::writeUnitUpgradePopupLayout(writable);
    test_support::writeUnitListLayout(writable);
    // One writer serves both files, the unit sale and the main unit change.
    for (const char* file : {"ui/xml/panel_unitsell.xml", "ui/xml/panelmainunitchange.xml"}) {
      test_support::writeUnitPickLayout(writable, file);
    }
    test_support::writeUnitFeedLayouts(writable);
    test_support::writeUnitBookLayouts(writable);
    test_support::writeUnitInfoLayout(writable);
    test_support::writeUnitDetailLayout(writable);
    test_support::writeRecruitUnitPopupLayout(writable);
    test_support::writeUnitTypeLayouts(writable);
    test_support::writeTrainingCenterPopupLayout(writable);
    test_support::writeIntelligenceAgencyLayout(writable);
    test_support::writeResearchLayouts(writable);
    test_support::writeTrainingMissionLayout(writable);
    test_support::writeTrainingUnitDeployLayout(writable);
    test_support::writeShopLayout(writable);
    test_support::writeShopPopupLayout(writable);
    test_support::writeVipLayouts(writable);
    test_support::writeEventShopLayout(writable);
    test_support::writeGrowthFundLayout(writable);
    test_support::writeBattlePanelLayouts(writable);
    test_support::writeBattleSelectionLayouts(writable);
    test_support::writeOrderOfBattleLayout(writable);
    test_support::writeOrderOfBattleArt(writable);
    test_support::writeBattleUiArt(writable, {});
    test_support::writeEffectArt(writable, {});
    test_support::writeBattleSceneLayout(writable);
    test_support::writeUseTermsLayout(writable);
    test_support::writeNickNameChangeLayout(writable);
    test_support::writeCouponPopupLayout(writable);
    test_support::writeOptionLayout(writable);
    test_support::writeChatLayout(writable);
    test_support::writeClanPopupLayout(writable);
    test_support::writeClanMainLayout(writable);
    test_support::writePostBoxLayout(writable);
    test_support::writeDailyQuestLayout(writable);
    test_support::writeAchievementLayout(writable);
    test_support::writeAttendanceLayout(writable);
    test_support::writeStampEventLayout(writable);
    test_support::writeRankingLayouts(writable);
    test_support::writeFriendLayouts(writable);
    test_support::writeEventLayouts(writable);
    // One event with index 1, the banner that the row "event banner 1 in popup mode" asks for.
    writable.write("event/eventbanner.xml",
                   "<xml_root><head>1</head><event_node><index>1</index><imgindex>1</imgindex><linkaddress>"
                   "</linkaddress><ispopup>true</ispopup><type>1</type></event_node></xml_root>");
    // Reads the file written above; the destructor destroys this manager again, so the next test
    // starts without banners.
    EXPECT_EQ(singleton<CEventBannerMgr>::InstancePtr()->InitEventBanner(), 1);
    test_support::writeBeginnerEventLayout(writable);
    test_support::writeClanInfoSettingLayout(writable);
    test_support::writeClanSupplyLayout(writable);
    test_support::writeClanMarkSettingLayout(writable);
    test_support::writeClanShopLayout(writable);
    test_support::writeClanBuildingInfoLayout(writable);
    test_support::writeClanManagementLayout(writable);
    test_support::writeClanAdmissionLayout(writable);
    test_support::writeClanUserListLayout(writable);
    test_support::writeClanRankingLayout(writable);
    test_support::writeClanSearchLayout(writable);
    test_support::writeClanInfoLayout(writable);
    test_support::writeAllianceWarLayouts(writable);
    // Goes to the assets folder, unlike the layouts above, which go to the writable one.
    test_support::writeWorldViewScenarioLayout(assets);
    // A loopback host, so nothing here points beyond this machine. The tests look for this exact
    // text in the installed settings.
    wiring.downloadHost = "http://127.0.0.1:1";
    // The wiring keeps a pointer to the environment's Java part, and State checks for this very
    // object, not just for some platform.
    wiring.javaPlatform = &java;
  }
  // The body runs before the members and the base are destroyed, so the sessions, tables and units
  // that the scenes use are still alive while the director lets go of them. Uninstalling follows,
  // while the Java part it was given still exists.
  ~InstallClientTest() override {
    director.reset();  // the battle scene reaches the managers as it goes
    UninstallClient();
    singleton<CEventBannerMgr>::DestroyInstance();
  }

  // The scene layers the panels are made on, by PanelRow::eScene; the set-up battle is the
  // battle runner's campaign battle over its own tables and units.
  std::vector<CSceneBase*> Scenes() {
    // The running scene's layer. Both battle scenes are added to it as children, so it keeps them
    // alive while panels are made on them.
    RecordingSceneLayer* camp = RecordingSceneLayer::create();
    RunScene(camp);
    BattleServices services;
    // The first battle runs on the shared managers and never gets a battle to fight; that is
    // enough for panels that just need a battle scene.
    services.loader = &singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
    services.user = singleton<CUserInfoMgr>::InstancePtr();
    services.settings = singleton<CSettingInfoMgr>::InstancePtr();
    services.session = &battleSession;
    CBattleScene* battle = CBattleScene::create(services);
    // EXPECT_ and a guard instead of ASSERT_, whose bare return does not compile in a function
    // that returns a vector.
    EXPECT_NE(battle, nullptr);
    if (battle) camp->addChild(battle);

    // The second battle's tables have to be filled before the scene that uses them is set up.
    EXPECT_TRUE(battle_scenarios::LoadScenarioTables(scenarioTables));
    // The map points into scenarioUnits, keyed by UnitDBID. That vector must not grow or shrink
    // while the player holds the list, or the pointers would dangle.
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (_sDBUnitInfo& unit : scenarioUnits) list[unit.UnitDBID] = &unit;
    scenarioPlayer.SetUnitList(list);
    // Just loader and user change; settings and session are shared by both battle scenes.
    services.loader = &scenarioTables;
    services.user = &scenarioPlayer;
    CBattleScene* setUp = CBattleScene::create(services);
    EXPECT_NE(setUp, nullptr);
    _sBattleStartInfomation campaign;
    campaign.BattleKind = eBattleKind_Campaign;
    // A fixed seed, so the battle is set up the same way in each run.
    campaign.Seed = 3;
    campaign.CampaignId = battle_scenarios::kCampaignId;
    campaign.MissionId = battle_scenarios::kMissionId;
    // Sets up the battle the order of battle panel needs; the guard turns a failed create into a
    // failed check and not a crash.
    EXPECT_TRUE(setUp && setUp->InitBattleMgr(campaign));
    if (setUp) camp->addChild(setUp);
    // In the order of PanelRow::eScene: BaseCamp, Battle, SetUpBattle. A scene that could not be
    // created stands here as null.
    return {camp, battle, setUp};
  }

  // Probes the wiring and returns what it found. It does more than look: it plays a UI sound,
  // makes scenes and drains the autorelease pool, so a test must not keep unheld objects across a
  // call.
  WiringState State() {
    WiringState state;
    auto seam = [&](const char* name, bool installed) { state.seams.emplace_back(name, installed); };
    seam("Java part", InstalledJavaPlatform() == &java);
    const StateHooks& hooks = stateHooks();
    // The hooks are tested for being set and are not called, so a probe starts no music and
    // registers no notification.
    seam("music", bool(hooks.setMusic));
    seam("effect sounds", bool(hooks.stopAllEffectSounds));
    seam("notification", bool(hooks.registerAlram));
    seam("daily notification", bool(hooks.registerFixedAlram));
    seam("notifications cleared", bool(hooks.clearAlram));
    seam("tooltip view", bool(hooks.makeTooltipView));
    seam("store type", bool(storeHooks().storeType));
    seam("price text", bool(storeHooks().priceText));
    // The instance pointer is taken as it stands and may be null when nothing is installed. A
    // missing bridge and a bridge without a keeper both count as not installed.
    const CRuntimeBridge* bridge = singleton<CRuntimeBridge>::s_Instance;
    seam("purchase keeper", bridge && bridge->GetPurchaseKeeper() != nullptr);
    // Whether the UI sound is wired shows just by its effect: earlier calls are cleared, so any
    // call found afterwards comes from PlayUISound.
    engine::AudioEngine::instance().clearCalls();
    PlayUISound(3);
    seam("UI sound", !engine::AudioEngine::instance().calls().empty());
    seam("updater screens", startupShell().updaterShell != nullptr);
    seam("login session", InstalledLogInSession() != nullptr);
    // The maker returns null while no base camp scene is installed. The next line probes the
    // separate form with numbers that is used after a battle.
    seam("base camp scene", MakeBaseCampScene() != nullptr);
    seam("base camp after a battle", MakeBaseCampScene(1, 0, 1, 1) != nullptr);
    // The battle maker's result is not used; a missing maker shows by a log line under its own
    // tag. The capture has to exist before the call to catch it.
    engine::LogCapture log;
    MakeBattleScene(_sBattleStartInfomation{});
    seam("battle scene", log.textsWithTag("BattleSceneMaker").empty());
    engine::AutoreleasePool::instance().drain();  // the scenes made go while their managers live
    // Read after the probes, so the snapshot also holds if a probe had changed one of these.
    state.logInSession = InstalledLogInSession();
    state.updaterShell = startupShell().updaterShell;
    state.downloadHost = startupShell().updater.downloadHost;
    state.useUpdater = startupShell().useUpdater;
    state.tags = CPanelRegistry::Instance().Tags();
    return state;
  }
  // The names of the seams that are not installed, in probing order. An empty list means
  // everything is wired, and a list as long as seams means nothing is; the tests use both.
  static std::vector<std::string> Missing(const WiringState& state) {
    std::vector<std::string> missing;
    for (const auto& [name, installed] : state.seams) {
      if (!installed) missing.push_back(name);
    }
    return missing;
  }

  // The constructor fills in the host and the Java part; the other fields keep their defaults,
  // which the tests take as the client's own choice.
  ClientWiring wiring;
  // Used by the scenes through a pointer, so it lives in the fixture and not in Scenes, which
  // returns before the scenes are used.
  CNetworkBattleSession battleSession;
  CDataFileLoader scenarioTables;
  // Declared before scenarioPlayer and so destroyed after it: the player's list points to these
  // units.
  std::vector<_sDBUnitInfo> scenarioUnits = battle_scenarios::PlayerUnits();
  CUserInfoMgr scenarioPlayer;
};

TEST_F(InstallClientTest, EveryRegisteredTagOfTheTableMakesItsPanel) {
  // Made before the install, so the scenes themselves do not depend on the client's wiring; the
  // test of a second install makes them afterwards.
  const std::vector<CSceneBase*> scenes = Scenes();
  InstallClient(wiring);
  std::vector<int> tags;
  for (const PanelRow& row : kPanels) tags.push_back(row.tag);
  // std::unique drops equal neighbours only, so the tags are sorted first. Rows that share a tag,
  // such as the two for CPanelDevelopment, count once.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  // Equality works in both directions: a registration without a row fails, and so does a row whose
  // tag nobody registers.
  EXPECT_EQ(CPanelRegistry::Instance().Tags(), tags) << "the table names every registration";
  for (const PanelRow& row : kPanels) {
    SCOPED_TRACE(row.name);
    CPanelBase* panel = Make(row, scenes[row.scene]);
    // Stops at the first row that gives no panel, since the next line reads it; the trace names
    // the row.
    ASSERT_NE(panel, nullptr);
    // Scenes find their panels by tag, so a panel has to carry the one it was registered under.
    EXPECT_EQ(panel->getTag(), row.tag);
  }
}

TEST_F(InstallClientTest, EveryHookIsInstalledAndTakenBack) {
  // The names of the seams missing before the install, kept to be compared with those missing
  // after the uninstall.
  const std::vector<std::string> none = Missing(State());
  // As many missing names as seams: not one is installed. This guards the test itself, because a
  // seam that always looked installed would pass the check below.
  EXPECT_EQ(none.size(), State().seams.size()) << "nothing is installed before";
  EXPECT_TRUE(State().tags.empty());
  InstallClient(wiring);
  const WiringState installed = State();
  EXPECT_EQ(Missing(installed), std::vector<std::string>{});
  EXPECT_EQ(installed.downloadHost, wiring.downloadHost);
  // The wiring leaves useUpdater alone, so this is its default.
  EXPECT_TRUE(installed.useUpdater);
  UninstallClient();
  // The same names in the same order as at the start; a hook left behind would shorten the list.
  EXPECT_EQ(Missing(State()), none);
  EXPECT_TRUE(State().tags.empty());
}

TEST_F(InstallClientTest, ASecondCallIsHarmlessAndAChangedWiringTakesEffect) {
  InstallClient(wiring);
  const WiringState once = State();
  InstallClient(wiring);
  // The comparison covers the login session, the updater screens and the tags, so a second install
  // may neither swap these objects nor register a panel twice.
  EXPECT_EQ(State(), once);
  const std::vector<CSceneBase*> scenes = Scenes();
  for (const PanelRow& row : kPanels) {
    SCOPED_TRACE(row.name);
    // The registered makers must still work after the repeated install, not just be listed.
    EXPECT_NE(Make(row, scenes[row.scene]), nullptr);
  }

  // A local object that the client points to while changed is installed. The original wiring is
  // installed again before the test ends, so the pointer does not outlast it.
  CUpdateSceneShell screens;
  // Changes go into a copy, so wiring can later bring back the first state.
  ClientWiring changed = wiring;
  changed.downloadHost = "http://127.0.0.1:2";
  changed.useUpdater = false;
  changed.updaterShell = &screens;
  // Installed over the earlier wiring without uninstalling in between, so each changed field has
  // to replace the old value.
  InstallClient(changed);
  EXPECT_EQ(startupShell().updater.downloadHost, changed.downloadHost);
  EXPECT_FALSE(startupShell().useUpdater);
  EXPECT_EQ(startupShell().updaterShell, &screens);
  InstallClient(wiring);
  // Equal to the very first snapshot, addresses included: nothing of the changed wiring remains.
  EXPECT_EQ(State(), once) << "back to the client's own screens";
}

TEST_F(InstallClientTest, TheRendererEntryReachesTheSameState) {
  InstallClient(wiring);
  const WiringState direct = State();
  // Takes the direct install back, so whatever the next snapshot shows was installed by
  // RendererInit.
  UninstallClient();
  AppEntry::RendererInit(1280, 720, wiring);
  // The whole snapshot must match, which includes the same session and screen objects and the same
  // panel tags.
  EXPECT_EQ(State(), direct);
  AppEntry::Exit();
  // Exit has to undo the install by itself: the number of missing seams equals the number probed,
  // so none is left.
  EXPECT_EQ(Missing(State()).size(), direct.seams.size());
}

}  // namespace
}  // namespace app_test
