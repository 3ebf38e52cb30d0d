/*
 * Checks how the base camp turns start replies into battles and what it does when the player
 * returns from one. The first tests read unit types out of raw mission records. The others switch
 * the updater off, so a start reply reaches the scene maker at once, where a counter notes it and
 * the camp keeps the start information for inspection. For returns, the load chain is answered
 * step by step, and the panels opened and requests sent at its end are compared. Shell, settings,
 * registry and player data are shared between cases, so they are reset or set again where a case
 * depends on them.
 */
#include <algorithm>
#include <cstring>

#include "BaseCampFixture.h"
#include "app/BaseCampBattleStart.h"
#include "app/BaseCampPanels.h"
#include "app/StartupShell.h"
#include "session/PanelContracts.h"
#include "state/TutorialHook.h"
#include "update/BattleSceneMaker.h"

namespace {

// Copies the two bytes in the host's byte order, and works at unaligned offsets. Nothing checks
// the range: offset + 2 must not exceed the record's size.
void Put(std::vector<uint8_t>& record, size_t offset, uint16_t value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

// The record starts zeroed and zero entries are left out, so just the planted values come back.
// They are listed by source and not by offset: wave slots first, then fixed placements, then
// random units. A wave takes 514 bytes and a slot 8, which puts the last slot at 264 + 4112 + 504
// = 4880. Cut to 266 bytes, the record still holds slot 0 whole (bytes 264 and 265) but loses the
// one at 4880, so 12 drops out.
TEST(BaseCampBattleArt, MissionSlotsPlacementsAndRandomUnits) {
  std::vector<uint8_t> record(4924);
  Put(record, 264, 11);                    // wave 0, slot 0
  Put(record, 264 + 514 * 8 + 8 * 63, 12); // the last enemy slot
  Put(record, 188 + 8 * 8, 13);            // the last fixed placement
  Put(record, 104 + 4 * 9, 14);            // the last random unit
  Put(record, 264 + 4, 99);                // between slots: not a unit type
  EXPECT_EQ(BaseCampBattleStart::MissionUnitTypes(record.data(), record.size()),
            (std::vector<uint16_t>{11, 12, 13, 14}));
  // A record cut short is read only as far as it goes.
  EXPECT_EQ(BaseCampBattleStart::MissionUnitTypes(record.data(), 266),
            (std::vector<uint16_t>{11, 13, 14}));
  EXPECT_TRUE(BaseCampBattleStart::MissionUnitTypes(nullptr, 0).empty());
}

// Slots are 12 bytes here, waves 770 and stages 6930, which is nine waves. The second value sits
// in stage 2, wave 8, slot 63: 46 + 6160 + 756 + 13860 = 20822. A record cut to 20000 bytes ends
// before it, so 21 alone remains.
TEST(BaseCampBattleArt, JointOperationStagesAndWaves) {
  std::vector<uint8_t> record(20932);
  Put(record, 46, 21);
  Put(record, 46 + 770 * 8 + 12 * 63 + 6930 * 2, 22);
  EXPECT_EQ(BaseCampBattleStart::JointOperationUnitTypes(record.data(), record.size()),
            (std::vector<uint16_t>{21, 22}));
  EXPECT_EQ(BaseCampBattleStart::JointOperationUnitTypes(record.data(), 20000),
            (std::vector<uint16_t>{21}));
}

class BaseCampBattleTest : public BaseCampFixture {
 protected:
  void SetUp() override {
    BaseCampFixture::SetUp();
    startupShell().useUpdater = false;  // the battle follows the start at once
    // The maker counts the call and returns no scene, so the base camp stays available and the
    // tests can read LastBattleStart() from it afterwards.
    InstallBattleSceneMaker(
        [this](const _sBattleStartInfomation&) -> engine::Scene* {
          ++battles;
          return nullptr;
        });
  }
  void TearDown() override {
    // The shell is global, so its defaults are restored to keep the disabled updater out of later
    // tests. The maker's lambda captures the fixture and must not outlast it.
    startupShell() = StartupShell{};
    InstallBattleSceneMaker(nullptr);
    BaseCampFixture::TearDown();
  }
  // The chain after a return runs to its completion: event settings, notices, completion.
  CBaseCampScene* Return(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission) {
    CBaseCampScene* scene = Run(CBaseCampScene::scene(kind, mode, campaign, mission));
    // Each request leaves the session locked, so the lock is released before the reply is handed
    // over, as on a real connection. The replies have to follow the chain's order, because
    // handling one leads to the next request.
    session->Release();
    scene->LoadChainReplies()->RS_EventSettingInfo();
    session->Release();
    scene->LoadChainReplies()->RS_NotifyInfo(_sNotifyInfo{});
    session->Release();
    return scene;
  }
  int battles = 0;
};

// One reply feeds three places: the battle information, the list of art to fetch, and the player's
// command points with their recovery clock.
TEST_F(BaseCampBattleTest, VersusStartFillsTheInformationAndTheArt) {
  _sDBUnitInfo mine;
  mine.UnitDBID = 3;
  mine.SpecID = 40;
  User().AddUnitCard(&mine);
  CBaseCampScene* scene = Run();
  // The reply's deck has 16-bit slot numbers while the battle's deck has 8-bit ones. Slot 200
  // would fit in 8 bits, so its absence below shows a check of the slot number and not a
  // truncation.
  protocol::OrderedMap<unsigned short, unsigned long long> deck;
  deck[0] = 3;
  deck[200] = 4;  // no such slot
  protocol::OrderedMap<unsigned short, _sDBUnitInfo> enemies;
  enemies[1].SpecID = 50;
  enemies[2].SpecID = 51;
  scene->BattleStartReplies()->RS_StartPVPBattle(77, 5, 1234, deck, "Rival", 12, 30, {}, enemies,
                                                 {}, 150, 250);
  const _sBattleStartInfomation& info = scene->LastBattleStart();
  EXPECT_EQ(battles, 1);
  EXPECT_EQ(info.Seed, 77u);
  EXPECT_EQ(info.BattleKind, eBattleKind_Versus);
  EXPECT_EQ(info.Deck, (std::map<uint8_t, uint64_t>{{0, 3}}));
  EXPECT_EQ(info.EnemyName, "Rival");
  EXPECT_EQ(info.EnemyLevel, 12);
  EXPECT_EQ(info.DeckCostBudget, 30);
  EXPECT_EQ(info.EnemyUnits.size(), 2u);
  EXPECT_EQ(info.ExpRate, 150);
  EXPECT_EQ(info.RewardRate, 250);
  // 40 is the type of the player's card 3, which the deck puts in slot 0; the enemies' types
  // follow in slot order.
  EXPECT_EQ(scene->LastBattleUnitArt(), (std::vector<uint16_t>{40, 50, 51}));
  EXPECT_EQ(User().detail.CommandPoint, 5);
  EXPECT_EQ(User().detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], 1234);
}

// Both starts go to the same camp. With the updater off there is no download during which a second
// start could be dropped, so the maker is called twice.
TEST_F(BaseCampBattleTest, JointOperationAndAllianceWarStarts) {
  CBaseCampScene* scene = Run();
  scene->BattleStartReplies()->RS_StartJointOperation(5, {});
  EXPECT_EQ(scene->LastBattleStart().BattleKind, eBattleKind_JointOperation);
  EXPECT_EQ(scene->LastBattleStart().SubKind, 6);
  scene->BattleStartReplies()->RS_StartATWBattle(6, {}, "Clan", 3, {}, {}, {}, 2, 900);
  EXPECT_EQ(scene->LastBattleStart().BattleKind, eBattleKind_AllianceWar);
  EXPECT_EQ(scene->LastBattleStart().StartingFlags, 2);
  EXPECT_EQ(scene->LastBattleStart().ThirdRate, 900);
  EXPECT_EQ(battles, 2);
}

// The briefing a campaign start reads its battle from.
class BriefingPanel : public RecordingPanel, public IPanelBattleInformation {
 public:
  // Campaign 1, mission 2 differs from the 3 and 7 of the tutorial's step, so the numbers in the
  // started battle show which source was used.
  uint16_t GetCampaign() const override { return 1; }
  uint16_t GetMission() const override { return 2; }
  void OnBattleStart() override {}
};

// A tutorial engine that has run a battle step, or none.
class TutorialWithBattle : public ITutorialEngine {
 public:
  // CurrentBattle() is the one answer that varies; the rest of the interface reports an idle
  // engine.
  explicit TutorialWithBattle(std::optional<TutorialBattle> battle) : battle_(battle) {}
  bool GetEnableTutorial(uint8_t) override { return false; }
  bool IsRunning() const override { return false; }
  void Start(uint8_t) override {}
  void NextStep(int) override {}
  void Clear() override {}
  void Finish(uint8_t) override {}
  uint8_t CurrentTutorial() const override { return 0; }
  std::optional<TutorialBattle> CurrentBattle() const override { return battle_; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}

 private:
  std::optional<TutorialBattle> battle_;
};

// The mode picks the source: 0 reads the open briefing even when a tutorial step is available,
// while 5 accepts nothing but the tutorial's step. The briefing is open in every case, so a
// refusal in mode 5 also shows that it is not used as a fallback.
TEST_F(BaseCampBattleTest, CampaignStartTakesTheBattleFromTheBriefingOrTheTutorial) {
  enum Engine { kNone, kNoBattleStep, kBattleStep };
  struct Case {
    const char* name;
    uint8_t mode;
    Engine engine;
    bool started;
    uint16_t campaign, mission;
  } const cases[] = {
      {"campaign mode: the briefing's", 0, kBattleStep, true, 1, 2},
      {"tutorial battle: the tutorial's step", 5, kBattleStep, true, 3, 7},
      {"tutorial battle without a battle step: refused", 5, kNoBattleStep, false, 0, 0},
      {"tutorial battle without a tutorial engine: refused", 5, kNone, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TutorialWithBattle tutorial(c.engine == kBattleStep ? std::optional(TutorialBattle{3, 7})
                                                        : std::nullopt);
    // The registry receives a pointer to a local object, so it is unregistered below before the
    // iteration ends.
    if (c.engine != kNone) RegisterTutorialEngine(&tutorial);
    battles = 0;
    CBaseCampScene* scene = Run();
    scene->addChild(RecordingPanel::Make<BriefingPanel>(scene, &log, IPanelBattleInformation::kTag));
    scene->BattleStartReplies()->RS_StartPVEBattle(41, 9, 4321, {}, c.mode, false, 100, 100);
    RegisterTutorialEngine(nullptr);
    EXPECT_EQ(battles, c.started ? 1 : 0);
    // The server charged the points either way.
    EXPECT_EQ(User().detail.TacticPoint, 9);
    EXPECT_EQ(User().detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], 4321);
    if (c.started) {
      EXPECT_EQ(scene->LastBattleStart().CampaignId, c.campaign);
      EXPECT_EQ(scene->LastBattleStart().MissionId, c.mission);
      EXPECT_EQ(scene->LastBattleStart().SubKind, c.mode);
    }
    // The points go back to 0 so that the next case can't pass its check for 9 on a value left by
    // this one.
    engine::Director::instance().reset();
    User().SetTacticPoint(0);
  }
}

// Replies that all come in the pump that sent their requests end the chain in the frame the
// scene entered: between frames it is never seen entering, and only the count shows the load.
TEST_F(BaseCampBattleTest, AReturnLoadedWithinItsEntryFrameCountsAsLoaded) {
  // The hook runs while a request is being sent, so both replies are handled before Run() returns.
  // That is why the camp is looked up through the director and not through the `scene` variable
  // below.
  session->answer = [this](Net::RmiID id) {
    auto* camp = dynamic_cast<CBaseCampScene*>(
        engine::Director::instance().getRunningScene()->getChildByTag(CBaseCampScene::kTag));
    ASSERT_NE(camp, nullptr);
    session->locked = false;  // a reply releases the lock before it is handled
    if (id == C2GS::Rmi_RQ_EventSettingInfo) camp->LoadChainReplies()->RS_EventSettingInfo();
    if (id == C2GS::Rmi_RQ_NotifyInfo) camp->LoadChainReplies()->RS_NotifyInfo(_sNotifyInfo{});
  };
  CBaseCampScene* scene = Run(CBaseCampScene::scene(0, 0, 3, 4));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(session->sent, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_EventSettingInfo,
                                                    C2GS::Rmi_RQ_NotifyInfo}));
  // By now the entering state has come and gone, so waiting to see it would miss this load;
  // EntriesLoaded() still records it.
  EXPECT_FALSE(scene->IsEntering());
  EXPECT_EQ(scene->EntriesLoaded(), 1u);
  // The hook captures the test object, so it is removed before the test ends.
  session->answer = nullptr;
}

TEST_F(BaseCampBattleTest, ReturnReopensByKindModeReplayAndNextBattle) {
  struct Case {
    const char* name;
    uint8_t kind, mode;
    bool replay;
    uint8_t next;
    std::vector<int> opened;
    Net::RmiID request;  // 0: none after the notices
  };
  // The first four rows vary the mode or the next panel with kind 0; the others vary the kind. The
  // two joint-operation rows differ in the replay flag alone: without it the battle mode and the
  // hub open, with it the start request goes out and no panel opens.
  const Case cases[] = {
      {"challenge", 0, 2, false, 1, {}, C2GS::Rmi_RQ_ChallengeModeInfo},
      {"supply depot", 0, 0, false, 2, {kSupplyDepotConvertTag}, 0},
      {"unit list", 0, 0, false, 3, {kUnitListTag}, 0},
      {"event over", 0, 1, false, 4, {kSelectBattleModeTag}, 0},
      {"joint operation", 2, 6, false, 1, {kSelectBattleModeTag, kJointOperationTag}, 0},
      {"joint operation again", 2, 6, true, 1, {}, C2GS::Rmi_RQ_StartJointOperation},
      {"alliance war", 3, 6, false, 1, {kSelectBattleModeTag, kAllianceTotalWarTag}, 0},
      {"versus", 1, 6, false, 1, {IPanelOperationArea::kTag}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's scene and panel makers are dropped, so a panel found below was opened in
    // this case.
    engine::Director::instance().reset();
    CPanelRegistry::Instance().Clear();
    for (int tag : {kSupplyDepotConvertTag, kUnitListTag, kSelectBattleModeTag,
                    kJointOperationTag, kAllianceTotalWarTag, IPanelOperationArea::kTag}) {
      RegisterRecording(tag);
    }
    session->sent.clear();
    Settings().transient.battleRestart = c.replay;
    Settings().transient.nextBattlePanel = c.next;
    CBaseCampScene* scene = Return(c.kind, c.mode, 3, 4);
    std::vector<int> opened;
    for (int tag : {kSupplyDepotConvertTag, kUnitListTag, kSelectBattleModeTag,
                    kJointOperationTag, kAllianceTotalWarTag, IPanelOperationArea::kTag}) {
      if (scene->getChildByTag(tag)) opened.push_back(tag);
    }
    // Both lists are sorted because the rows state which panels open, not in what order the tags
    // are checked.
    std::sort(opened.begin(), opened.end());
    std::vector<int> expected = c.opened;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(scene->EntriesLoaded(), 1u);
    // The two requests of the load chain always come first; this check protects the indexing
    // below.
    ASSERT_GE(session->sent.size(), 2u);
    EXPECT_EQ(session->sent[1], C2GS::Rmi_RQ_NotifyInfo);
    // A third request is the one made after the notices. With just two sent the value is 0, which
    // matches the rows that expect none.
    EXPECT_EQ(session->sent.size() == 3 ? session->sent[2] : Net::RmiID{0}, c.request);
    // The replay flag must be used up by the restart, or the next return would start the operation
    // again.
    if (c.kind == 2 && c.replay) {
      EXPECT_FALSE(Settings().transient.battleRestart);
    }
  }
}

// A restart from a joint-operation result: the chain's end sends the one start, without the
// briefing; the chain ending again before the battle comes (a restored connection runs it once
// more) neither sends a second start nor opens the battle mode and the hub under the battle.
TEST_F(BaseCampBattleTest, AJointOperationRestartSendsOneStartWhenTheChainEndsAgain) {
  // Both panels can be made, so their absence at the end means that the camp did not ask for them.
  for (int tag : {kSelectBattleModeTag, kJointOperationTag}) RegisterRecording(tag);
  session->sent.clear();
  Settings().transient.battleRestart = true;
  CBaseCampScene* scene = Return(2, 6, 0, 0);
  const auto starts = [this] {
    return std::count(session->sent.begin(), session->sent.end(), C2GS::Rmi_RQ_StartJointOperation);
  };
  EXPECT_EQ(starts(), 1);
  EXPECT_FALSE(Settings().transient.battleRestart);
  session->Release();
  // This runs the chain's end a second time. The restart flag is already false by then, so the
  // flag alone would send the camp down the ordinary joint-operation return, which opens the
  // battle mode and the hub. The start already sent has to prevent that.
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  session->Release();
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(scene->getChildByTag(kSelectBattleModeTag), nullptr);
  EXPECT_EQ(scene->getChildByTag(kJointOperationTag), nullptr);
}

}  // namespace
