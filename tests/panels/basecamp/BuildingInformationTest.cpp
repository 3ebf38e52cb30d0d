/*
 * Drives the building information panel through a recording test fixture and checks what the
 * player sees and what is sent to the server. The fixture writes small building tables and texts,
 * loads them, and puts a tutorial fake in place. Each case then edits the shared client state,
 * opens a panel on the fixture's layer and presses handlers or advances the clock. Results are
 * read back from tagged nodes, popups, the request log and the tutorial log. A sent request leaves
 * the shared session locked, so a test that expects a further request must unlock it first. The
 * last test runs the panel inside a real base camp scene instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MenuRecorders.h"
#include "app/BaseCampScene.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/BuildingRules.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelPopupBuilding.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "support/panels/PanelFixture.h"
#include "tutorial/TutorialMgr.h"
#include "ui/NumberdGauge.h"

namespace {

using test_support::PanelFixture;

using test_support::recordTable;
using test_support::tableRecord;
namespace rules = building_rules;

// The tutorials a case leaves pending; starts, finishes and steps recorded.
class FakeTutorials : public ITutorialEngine {
 public:
  // Answers only from the pending set, which neither Start nor Finish changes. A tutorial
  // therefore stays pending for the whole case until the test itself edits the set.
  bool GetEnableTutorial(uint8_t tutorial) override { return pending.count(tutorial) != 0; }
  bool IsRunning() const override { return running; }
  // The log holds plain strings such as "start 7" or "step 1", so a case can compare the whole
  // sequence of calls with one expected list.
  void Start(uint8_t tutorial) override { log.push_back("start " + std::to_string(tutorial)); }
  void NextStep(int steps) override { log.push_back("step " + std::to_string(steps)); }
  void Clear() override {}
  void Finish(uint8_t tutorial) override { log.push_back("finish " + std::to_string(tutorial)); }
  uint8_t CurrentTutorial() const override { return 0; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}
  std::set<uint8_t> pending;
  bool running = false;
  std::vector<std::string> log;
};

// Every building needs 100 × L experience to leave level L; the barracks offers 5 unit slots
// per level (table byte 616 + level − 1).
class BuildingInformationTest : public PanelFixture {
 protected:
  // The order matters: layouts and table files must be on disk before the data manager loads them,
  // and the tables must be loaded before Open can look up a building's row.
  BuildingInformationTest() {
    test_support::writeBuildingInfoLayout(dir);
    test_support::writePopupBuildingLayout(dir);
    const char* files[] = {"headquarters",   "barracks",           "armory",
                           "combatsupport",  "signalcorps",        "researchlab",
                           "trainingcenter", "intelligenceagency", "supplydepot"};
    for (uint8_t b = 0; b < 9; ++b) {
      // Table b carries the tag 8 + b and its own index in byte 0. Level L keeps its required
      // experience as 16 bits at offset 4 × L, and a byte 3 two bytes before it. Level 3, for
      // instance, has 300 at offset 12 and the byte at offset 10; level 15 ends at offset 61.
      test_support::RecordBytes record = tableRecord(uint8_t(8 + b)).u8(0, b);
      for (int level = 1; level <= 15; ++level)
        record.u16(4 * level, uint16_t(100 * level)).u8(4 * level - 2, 3);
      if (b == 1) {
        // The slot counts run from 5 at byte 616 to 75 at byte 630, so they fit in a byte and do
        // not overlap the figures at 608 to 615.
        for (int level = 1; level <= 15; ++level) record.u8(616 + level - 1, uint8_t(5 * level));
        record.u32(608, 7000).u16(612, 61).u16(614, 62);  // the special effect's figures
      }
      dir.write(std::string("data/") + files[b] + ".dat",
                recordTable(uint8_t(8 + b), {record}).bytes());
    }
    // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    // Each text is different, so a test can tell which message was chosen by comparing the string
    // alone.
    SetTexts("ui", {{2, "Notice"},
                    {11010, "Instant"},
                    {11011, "Ready"},
                    {11012, "Top"},
                    {11014, "Effect"},
                    {11016, "Busy"},
                    {11922, "Full"}});
    // The formats take their argument at run time: 6001 with a cost of 2 gives "2 gold", and 11002
    // with level 5 gives "Headquarters 5 needed".
    SetTexts("system", {{6001, "%d gold"},
                        {6, "No gold"},
                        {11000, "%s develops"},
                        {11001, "%d hours"},
                        {11002, "Headquarters %d needed"}});
    session.InitNetwork();
    RegisterTutorialEngine(&tutorials);
    // Level 1 is the common starting point, so a test only sets the levels it cares about.
    for (_sBuildingBasicInfo& building : User().baseCamp.Buildings) building.Level = 1;
  }
  // The session and the engine registration outlive the fixture. The lock a request left must not
  // reach the next test, and the registered pointer to the tutorials member must be cleared before
  // that member is destroyed.
  ~BuildingInformationTest() override {
    session.UnLock();
    RegisterTutorialEngine(nullptr);
    Drop<CTutorialMgr>();
  }

  // Builds the panel through the registry, as the game does, binds it to the building's current
  // state and table row, then adds it to the layer. It returns null on failure, since a function
  // with a return value cannot use ASSERT; callers check the result themselves. Opening may
  // already raise a tutorial popup, which several tests close before going on.
  CPanelBuildingInformation* Open(uint8_t building) {
    auto* panel = dynamic_cast<CPanelBuildingInformation*>(
        CPanelRegistry::Instance().Create(CPanelBuildingInformation::kTag, layer));
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr) return nullptr;
    const _sBuildingBasicData* row =
        singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(building);
    EXPECT_TRUE(panel->SetBuilding(building, User().baseCamp.Buildings[building], *row));
    layer->addChild(panel, 1, CPanelBuildingInformation::kTag);
    return panel;
  }
  // The shown action button as "control" or "control disabled"; "none" when none shows.
  static std::string Action(CPanelBuildingInformation* panel) {
    // Every visible button is collected rather than the first, so two shown at once would read "1
    // 4" and fail the comparison with a single expected button.
    std::string shown;
    for (int control = 1; control <= 5; ++control) {
      auto* item = FindAs<engine::MenuItem>(panel, {1000, 5000, control});
      if (item == nullptr || !item->isVisible()) continue;
      shown += (shown.empty() ? "" : " ") + std::to_string(control) +
               (item->isEnabled() ? "" : " disabled");
    }
    return shown.empty() ? "none" : shown;
  }
  // The generic popup's shown style (0 without a popup).
  int PopupStyle() const {
    engine::Node* popup = layer->getChildByTag(400047);
    if (popup == nullptr) return 0;
    for (engine::Node* style : popup->getChildren()) {
      if (style->isVisible() && style->getChildByTag(103)) return style->getTag();
    }
    // A popup exists but no visible style has a child 103. The value differs from 0 so that this
    // is not mistaken for having no popup.
    return -1;
  }
  // Plays the popup's reply without pressing its buttons. The id names the question: 1 instant
  // completion, 2 the special effect, 3 the tutorial offer. A result of 1 confirms and 2 declines.
  // The result is passed by address and lives only for the duration of the call.
  void Answer(CPanelBuildingInformation* panel, unsigned long id, int result) {
    ClosePopup();
    panel->CallbackMethod(id, &result);
  }
  // The server clock moves before each frame step, so the panel's update already sees the new
  // time. Stepping one second at a time lets a countdown pass through each value instead of
  // jumping.
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) {
      serverNow += 1;
      engine::Director::instance().step(1.0f);
    }
  }
  // Uses development slot 0 only, so a second call replaces the first development. The end is an
  // absolute server time, not a duration.
  void Develop(uint8_t building, int64_t end) {
    User().baseCamp.Developments[0].BuildingIndex = building;
    User().baseCamp.Developments[0].CompletionTime = end;
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  FakeTutorials tutorials;
  RequestLog requests;
  std::vector<std::string> opened;
};

TEST_F(BuildingInformationTest, StatusPicksTheOneActionButton) {
  struct Case {
    const char* name;
    uint8_t level;
    uint32_t experience;
    int64_t effectEnd;   // from now
    int developing;      // building under development, −1 none
    int64_t developEnd;  // from now
    uint8_t status;
    const char* action;
  };
  // The rows also fix the precedence. Enough experience wins over a running development, and the
  // top level wins over both. An end time equal to now counts as over, for developments and
  // effects alike. In the 16-bit row, 0x10000 + 299 is cut to 299, which is below the 300 that
  // level 3 needs, so the status stays idle.
  const Case cases[] = {
      {"idle", 3, 0, 0, -1, 0, rules::eIdle, "1"},
      {"developing", 3, 0, 0, 1, 60, rules::eDeveloping, "4"},
      {"another develops", 3, 0, 0, 5, 60, rules::eOtherDeveloping, "1"},
      {"developed", 3, 0, 0, 1, 0, rules::eDeveloped, "5"},
      {"experience reached", 3, 300, 0, 1, 60, rules::eLevelUp, "2"},
      {"experience past, low 16 bits shown", 3, 0x10000 + 299, 0, -1, 0, rules::eIdle, "1"},
      {"top level", 15, 99999, 0, -1, 0, rules::eTopLevel, "3"},
      {"top level, effect running", 15, 0, 1, -1, 0, rules::eEffectRunning, "3 disabled"},
      {"top level, effect ended now", 15, 0, 0, 1, 60, rules::eTopLevel, "3"},
      {"stored level 0 reads 1", 0, 100, 0, -1, 0, rules::eLevelUp, "2"},
      {"stored level 200 reads 15", 200, 0, 0, -1, 0, rules::eTopLevel, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _sBuildingBasicInfo& barracks = User().baseCamp.Buildings[1];
    barracks.Level = c.level;
    barracks.Experience = c.experience;
    barracks.SpecialEffectEndTime = serverNow + c.effectEnd;
    // Clears what the previous row left, so a row with −1 really has no development.
    User().baseCamp.Developments[0] = {};
    if (c.developing >= 0) Develop(uint8_t(c.developing), serverNow + c.developEnd);
    CPanelBuildingInformation* panel = Open(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetStatus(), c.status);
    EXPECT_EQ(Action(panel), c.action);
    // Stored levels are limited to 1 to 15 before they are shown, so 0 reads "1" and 200 reads
    // "15".
    EXPECT_EQ(Text(panel, {1000, 2000, 2002}), std::to_string(rules::ClampLevel(c.level)));
    // Without this the next row's panel would join the old one on the layer under the same tag.
    panel->removeFromParent();
  }
}

TEST_F(BuildingInformationTest, InstantCompletionCostsOneGoldPerStartedTwoMinutes) {
  // The cost is the remaining seconds divided by 120, rounded up: 120 s cost 1 gold, 121 s cost 2.
  // Nothing left, or a negative remainder, costs 0.
  for (auto [left, gold] :
       {std::pair{119, 1}, {120, 1}, {121, 2}, {240, 2}, {241, 3}, {0, 0}, {-5, 0}}) {
    EXPECT_EQ(rules::InstantCost(serverNow + left, serverNow), gold) << left;
  }
  // The true difference does not fit in 64 bits, so it is held at INT64_MAX. That number is not a
  // multiple of 120, hence the division plus one for the started unit.
  EXPECT_EQ(rules::InstantCost(INT64_MAX, INT64_MIN), INT64_MAX / 120 + 1)
      << "saturated, not wrapped";

  Develop(1, serverNow + 121);
  User().resource.Amounts[_sUserResourceInfo::kGold] = 2;
  CPanelBuildingInformation* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  // 121 s are left, so the question quotes 2 gold, exactly what the player owns.
  panel->OnClickDevelopInstant(nullptr);
  EXPECT_EQ(PopupText(), "2 gold");
  Seconds(2);  // 119 s left: the confirmation costs what is left now
  User().resource.Amounts[_sUserResourceInfo::kGold] = 0;
  Answer(panel, 1, 1);
  EXPECT_EQ(PopupText(), "No gold");  // system text 6, set above
  // One gold is enough now although the popup said 2, because 119 s round up to a single unit.
  User().resource.Amounts[_sUserResourceInfo::kGold] = 1;
  Answer(panel, 1, 2);
  EXPECT_TRUE(requests.ids.empty()) << "cancel sends nothing";
  Answer(panel, 1, 1);
  ASSERT_EQ(requests.ids.size(), 1u);
  EXPECT_EQ(requests.ids[0], C2GS::Rmi_RQ_BuildingDevelopmentImmediatelyComplete);
  EXPECT_EQ(requests.buildings[0], 1);

  // Confirmed after the end: nothing to pay, no request, the panel shows the complete button.
  session.UnLock();
  // The session was unlocked just before, so the unchanged request count below is due to the ended
  // development and not to the lock.
  Develop(1, serverNow - 1);
  Answer(panel, 1, 1);
  EXPECT_EQ(requests.ids.size(), 1u);
  EXPECT_EQ(Action(panel), "5");
}

TEST_F(BuildingInformationTest, TheCountdownEndSwitchesTheButtonWithoutAReply) {
  Develop(1, serverNow + 3);
  CPanelBuildingInformation* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Action(panel), "4");
  EXPECT_EQ(Text(panel, {1000, 4000, 4100, 4101}), "00:00:03");
  EXPECT_TRUE(FindByTagPath(panel, {1000, 4000, 4100})->isVisible());
  Seconds(2);
  EXPECT_EQ(Text(panel, {1000, 4000, 4100, 4101}), "00:00:01");
  // The third second makes the end equal to now. The button changes in the panel's own update,
  // with no answer from the server.
  Seconds(1);
  EXPECT_EQ(Action(panel), "5");
  EXPECT_FALSE(FindByTagPath(panel, {1000, 4000, 4100})->isVisible());
  panel->OnClickDevelopComplete(nullptr);
  panel->OnClickDevelopComplete(nullptr);  // locked: the second press is lost
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_BuildingDevelopmentComplete});
}

TEST_F(BuildingInformationTest, TheSpecialEffectTimeline) {
  User().baseCamp.Buildings[1].Level = 15;
  // 3661 s is 1 h 1 min 1 s, and the label drops the seconds: "01:01". After 61 s exactly 3600 s
  // remain, "01:00", and after another 3600 s the effect is over.
  User().baseCamp.Buildings[1].SpecialEffectEndTime = serverNow + 3661;
  CPanelBuildingInformation* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Action(panel), "3 disabled");
  EXPECT_EQ(Text(panel, {1000, 4000, 4200, 4201}), "01:01");
  Seconds(61);
  EXPECT_EQ(Text(panel, {1000, 4000, 4200, 4201}), "01:00");
  Seconds(3600);
  EXPECT_EQ(Action(panel), "3");
  EXPECT_FALSE(FindByTagPath(panel, {1000, 4000, 4200})->isVisible());
  EXPECT_EQ(Text(panel, {1000, 2000, 2003}), "Top");

  // The effect's hours round up by the minutes of the VIP grade's duration (data set: 0 s).
  panel->OnActiveSpecialEffect(nullptr);
  // The popup is searched by type, so the test does not depend on the tag it was added under.
  CPanelPopup_Building* popup = nullptr;
  for (engine::Node* child : layer->getChildren()) {
    if (auto* found = dynamic_cast<CPanelPopup_Building*>(child)) popup = found;
  }
  ASSERT_NE(popup, nullptr) << "the building popup's special-effect view";
  EXPECT_EQ(Text(popup, {1000, 1200}), "Effect");
  // The last three labels come from the barracks record: 61 from offset 612, 62 from 614 and 7000
  // from 608.
  const std::vector<std::string> shown = {Text(popup, {1000, 1300, 3, 1}), Text(popup, {1000, 1300, 3, 2}),
                                          Text(popup, {1000, 1300, 3, 3}), Text(popup, {1000, 1300, 3, 4})};
  EXPECT_EQ(shown, (std::vector<std::string>{"0 hours", "61", "62", "7000"}));
  popup->removeFromParent();
  Answer(panel, 2, 1);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_BuildingSpecialEffectsRecovery});
}

TEST_F(BuildingInformationTest, ExperienceGaugeAndLevelUp) {
  User().baseCamp.Buildings[1].Level = 2;
  // 250 is above the 200 that level 2 needs. The label shows the raw figures, while the gauge
  // stops at 100 percent.
  User().baseCamp.Buildings[1].Experience = 250;
  CPanelBuildingInformation* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {1000, 4000, 4300, 4301}), "250/200");
  EXPECT_EQ(Action(panel), "2");
  EXPECT_EQ(Text(panel, {1000, 2000, 2003}), "Ready");
  auto* gauge = FindAs<CNumberdGauge>(panel, {1000, 4000, 4300, 4302});
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getCurrent(), 100.0f);
  // A locked session must swallow the press. The same press after unlocking then proves that only
  // the lock held it back.
  session.Lock();
  panel->OnClickLevelUp(nullptr);
  EXPECT_TRUE(requests.ids.empty());
  session.UnLock();
  panel->OnClickLevelUp(nullptr);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_BuildingLevelUp});

  // The reply stored level 3: the panel reads the client state, not the reply's copy.
  _sBuildingBasicInfo reply = User().baseCamp.Buildings[1];
  reply.Level = 3;
  // The client state is updated before the panel is told, in the order the panel relies on. At
  // level 3 the unchanged 250 experience is below 300, so the button falls back to "1".
  User().baseCamp.Buildings[1] = reply;
  panel->SetBilding(reply);
  panel->RunBuildingLevelUpEffect();
  EXPECT_NE(panel->getChildByTag(CPanelBuildingInformation::kLevelUpEffectTag), nullptr);
  EXPECT_EQ(Text(panel, {1000, 2000, 2002}), "3");
  EXPECT_EQ(Action(panel), "1");
  // 25 steps of 0.05 s make 1.25 s, a little more than the effect's life.
  for (int i = 0; i < 25; ++i) engine::Director::instance().step(0.05f);
  EXPECT_EQ(panel->getChildByTag(CPanelBuildingInformation::kLevelUpEffectTag), nullptr)
      << "gone after 1.1 s";
}

TEST_F(BuildingInformationTest, FunctionsByHeadquartersLevelTutorialAndSlots) {
  RegisterStandIns({400057, 400005, 400006, 400007, 400010, 400025, 400028, 400044, 400037, 400041,
                    400032, 400033, 400073, 400115},
                   opened);
  struct Case {
    int control;
    uint8_t building;
    uint8_t headquarters;
    bool barracksTutorialDone;
    bool agencyTutorialPending;
    const char* outcome;  // the panel opened or the notice shown
  };
  // Thresholds are tried on both sides where possible: control 14 is refused at headquarters level
  // 4 and opens at 5. The armory's controls 13 and 21 also need the barracks tutorial done, while
  // the barracks' own control 11 opens without it.
  const Case cases[] = {
      {9, 0, 1, false, false, "open 400057"},
      {11, 1, 1, true, false, "Headquarters 2 needed"},
      {11, 1, 2, false, false, "open 400005"},
      {12, 1, 1, true, false, "Headquarters 2 needed"},
      {13, 2, 2, false, false, "tutorial"},
      {13, 2, 1, true, false, "Headquarters 2 needed"},
      {13, 2, 2, true, false, "open 400007"},
      {21, 2, 2, false, false, "tutorial"},
      {21, 2, 2, true, false, "open 400010"},
      {14, 3, 4, true, false, "Headquarters 5 needed"},
      {14, 3, 5, true, false, "open 400025"},
      {15, 4, 1, true, false, "open 400028"},
      {16, 5, 5, true, false, "Headquarters 6 needed"},
      {16, 5, 6, true, false, "open 400044"},
      {17, 6, 3, true, false, "Headquarters 4 needed"},
      {17, 6, 4, true, false, "open 400037"},
      {18, 7, 2, true, false, "Headquarters 3 needed"},
      {18, 7, 3, true, false, "open 400041"},
      {18, 7, 3, true, true, "full"},
      {19, 8, 1, true, false, "open 400032"},
      {20, 8, 1, true, false, "open 400033"},
      {22, 1, 1, true, false, "Headquarters 2 needed"},
      {22, 1, 2, true, false, "open 400073"},
      {23, 0, 1, true, false, "open 400115"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    SCOPED_TRACE(c.headquarters);
    opened.clear();
    ClosePopup();
    User().baseCamp.Buildings[0].Level = c.headquarters;
    // 255 marks the barracks tutorial as finished, 0 as not yet done.
    User().tutorial.States[1] = c.barracksTutorialDone ? 255 : 0;
    tutorials.pending = c.agencyTutorialPending ? std::set<uint8_t>{7} : std::set<uint8_t>{};
    User().baseCamp.Buildings[1].Level = c.agencyTutorialPending ? 0 : 1;  // no unit slot: full
    CPanelBuildingInformation* panel = Open(c.building);
    ASSERT_NE(panel, nullptr);
    // Opening may have raised a popup, and its text would otherwise be taken for the outcome of
    // the press below.
    ClosePopup();  // an offer of the building's own tutorial
    panel->OpenFunction(c.control);
    std::string outcome = opened.empty() ? PopupText() : opened[0];
    // No panel opened and the usual popup text is empty, so the notice is read from style 1
    // directly. "Full" is the missing unit slot; any other text there counts as the tutorial
    // notice.
    if (outcome.empty() && PopupStyle() == 1) {
      outcome = Text(layer->getChildByTag(400047)->getChildByTag(1), {102}) == "Full" ? "full"
                                                                                      : "tutorial";
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(panel->getParent() == nullptr, !opened.empty())
        << "an opened function closes the panel";
    if (panel->getParent()) panel->removeFromParent();
    for (int tag = 400000; tag < 400120; ++tag) {
      if (tag != 400047) layer->removeChildByTag(tag);
    }
  }
}

TEST_F(BuildingInformationTest, TutorialOffersByBuilding) {
  struct Case {
    uint8_t building;
    bool running;
    bool barracksDone;
    bool typeZeroUnit;
    bool slotsFull;
    uint16_t blueprint;
    int style;  // 2 the offer, 1 the notice, 0 none
    std::vector<std::string> log;
  };
  // Each building adds its own condition to the offer. Building 2 needs the barracks tutorial
  // done, building 3 also a unit of type 0, and building 7 a free unit slot. With a blueprint
  // already in analysis, building 7 skips the question and starts at once. A tutorial already
  // running in the barracks is moved on by one step instead.
  const Case cases[] = {
      {1, false, false, false, false, 0, 2, {}}, {1, true, false, false, false, 0, 0, {"step 1"}},
      {2, false, false, false, false, 0, 1, {}}, {2, false, true, false, false, 0, 2, {}},
      {3, false, true, false, false, 0, 1, {}},  {3, false, true, true, false, 0, 2, {}},
      {4, false, true, false, false, 0, 2, {}},  {7, false, true, false, false, 0, 2, {}},
      {7, false, true, false, true, 0, 1, {}},   {7, false, true, false, false, 12, 0, {"start 7"}},
      {8, false, true, false, false, 0, 2, {}},  {0, false, true, false, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.building));
    ClosePopup();
    tutorials.log.clear();
    tutorials.pending = {c.building};
    tutorials.running = c.running;
    User().tutorial.States[1] = c.barracksDone ? 255 : 0;
    User().baseCamp.Analyses[0].BlueprintUnitID = c.blueprint;
    User().baseCamp.Buildings[0].Level = 3;  // the agency's tutorial comes at this level
    // Unit spec 5 is of unit type 0 in the data set (type = id % 5); spec 1 of type 1.
    std::map<unsigned long long, _sDBUnitInfo*> units;
    _sDBUnitInfo unit;
    unit.UnitDBID = 1;
    unit.SpecID = c.typeZeroUnit ? 5 : 1;
    units[1] = &unit;
    User().SetUnitList(units);
    User().baseCamp.Buildings[1].Level = c.slotsFull ? 0 : 2;  // barracks: no slot or 10
    CPanelBuildingInformation* panel = Open(c.building);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PopupStyle(), c.style);
    EXPECT_EQ(tutorials.log, c.log);
    if (c.style == 2) {
      // Set to a real time first, so that the zero after confirming is visibly the panel's doing.
      User().loadTimes.recommandUsers = serverNow;
      Answer(panel, 3, 1);
      EXPECT_EQ(tutorials.log.back(), "start " + std::to_string(c.building));
      EXPECT_EQ(User().loadTimes.recommandUsers, 0);
      Answer(panel, 3, 2);
      EXPECT_EQ(tutorials.log.back(), "finish " + std::to_string(c.building));
    }
    if (panel->getParent()) panel->removeFromParent();
    // 400041 is the panel that control 18 opens for building 7; none may remain on the layer for
    // the next case.
    layer->removeChildByTag(400041);
  }
}

TEST_F(BuildingInformationTest, BadgesOfTheOperationGroups) {
  struct Case {
    const char* name;
    uint8_t building;
    int child;
    std::function<void()> set;
    bool on;
  };
  // The setters run just before the panel opens, because the badges are read from the state at
  // that point. Flags and pending tutorials are reset for every row, but the command points and
  // the commander notice are not.
  const Case cases[] = {
      {"headquarters notice", 0, 3,
       [] { User().notify.Flags[_sNotifyInfo::kBuildingNotice] = true; }, true},
      {"headquarters quiet", 0, 3, [] {}, false},
      // Lit by three command points from the start until the commander panel clears the flag.
      {"command points", 0, 1, [] { User().battleCommand.FreePoints = 3; }, true},
      {"two command points", 0, 1, [] { User().battleCommand.FreePoints = 2; }, false},
      {"commander panel seen", 0, 1,
       [] {
         User().battleCommand.FreePoints = 3;
         // This flag stays cleared for the rows that follow, so the row must come after the one
         // that expects three points to light the badge.
         singleton<CSettingInfoMgr>::InstancePtr()->transient.battleCommanderNotice = false;
       },
       false},
      {"barracks tutorial", 1, 1, [this] { tutorials.pending = {1}; }, true},
      {"barracks notice", 1, 3, [] { User().notify.Flags[_sNotifyInfo::kBarracks] = true; }, true},
      {"barracks reminder", 1, 3, [this] { tutorials.pending = {11}; }, true},
      {"signal corps offers", 4, 1, [] { User().notify.Flags[_sNotifyInfo::kFriendOffer] = true; },
       true},
      {"signal corps in tutorial", 4, 1,
       [this] {
         User().notify.Flags[_sNotifyInfo::kFriendOffer] = true;
         tutorials.pending = {4};
       },
       false},
      {"supply depot due", 8, 1,
       [] { User().detail.Clocks[_sUserDetailInfo::kSupplyCollection] = 0; }, true},
      {"supply depot later", 8, 1,
       [this] { User().detail.Clocks[_sUserDetailInfo::kSupplyCollection] = serverNow + 9; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().notify = {};
    tutorials.pending.clear();
    // A non-zero load time is needed to notice the reset to 0 that a lit signal corps badge
    // causes.
    User().loadTimes.offers = serverNow;
    c.set();
    CPanelBuildingInformation* panel = Open(c.building);
    ASSERT_NE(panel, nullptr);
    ClosePopup();
    for (int group = 0; group < 9; ++group) {
      EXPECT_EQ(FindByTagPath(panel, {1000, 6000, group})->isVisible(), group == c.building)
          << group;
    }
    EXPECT_EQ(FindByTagPath(panel, {1000, 6000, c.building, c.child, 8000})->isVisible(), c.on);
    if (c.building == 4) {
      EXPECT_EQ(User().loadTimes.offers == 0, c.on) << "a lit badge makes the offers reload";
    }
    panel->removeFromParent();
  }
}

TEST_F(BuildingInformationTest, DevelopmentWhileAnotherBuildingDevelopsAndTutorialTargets) {
  Develop(5, serverNow + 60);
  CPanelBuildingInformation* panel = Open(2);
  ASSERT_NE(panel, nullptr);
  ClosePopup();
  EXPECT_EQ(Action(panel), "1");
  panel->OnOpenDevelopmentPanel(nullptr);
  EXPECT_EQ(PopupText(), "Building 5 develops");
  // Tutorial target ids map to nodes by tag path. The panel shows building 2 here, yet targets in
  // the groups of buildings 8, 1 and 4 are still found, although those groups are hidden.
  EXPECT_EQ(panel->FindChild(11), FindByTagPath(panel, {1000, 5000, 1}));
  EXPECT_EQ(panel->FindChild(74), FindByTagPath(panel, {1000, 6000, 8, 2}));
  EXPECT_EQ(panel->FindChild(39), FindByTagPath(panel, {1000, 6000, 1, 1}));
  EXPECT_EQ(panel->FindChild(55), FindByTagPath(panel, {1000, 6000, 4, 1}));
  EXPECT_EQ(panel->FindChild(12), nullptr);
  User().resource.Amounts[_sUserResourceInfo::kConstructionMaterial] = 77;
  User().resource.Amounts[_sUserResourceInfo::kEngineers] = 8;
  panel->UpdateResources();
  EXPECT_EQ(Text(panel, {1000, 7000, 7001}), "77");
  EXPECT_EQ(Text(panel, {1000, 7000, 7002}), "8");
  // Buildings run from 0 to 8, so index 9 is refused whatever state and row come with it.
  EXPECT_FALSE(panel->SetBuilding(9, User().baseCamp.Buildings[0],
                                  *singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(0)));
}

// A development panel stand-in: bound like the real one, counted when made.
class DevelopmentStandIn : public CKitPanel, public IPanelBuildingInformation {
 public:
  static DevelopmentStandIn* create(CSceneBase* scene) {
    auto* panel = new DevelopmentStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  // Accepts any building, so the opening code sees a successful binding and keeps the panel.
  bool SetBuilding(uint8_t, const _sBuildingBasicInfo&, const _sBuildingBasicData&) override {
    return true;
  }
  void UpdateResources() override {}
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The development reply closes the one development panel it finds: a second press while one is
// open adds none.
TEST_F(BuildingInformationTest, TheDevelopButtonOpensOneDevelopmentPanel) {
  int made = 0;
  // The counter is captured by reference, so it shows how often the registry really built a panel,
  // not how often the button was pressed.
  CPanelRegistry::Instance().Register(
      CPanelBuildingInformation::kDevelopmentTag, [&made](CSceneBase* scene) -> CPanelBase* {
        ++made;
        return DevelopmentStandIn::create(scene);
      });
  CPanelBuildingInformation* panel = Open(2);
  ASSERT_NE(panel, nullptr);
  ClosePopup();
  panel->OnOpenDevelopmentPanel(nullptr);
  panel->OnOpenDevelopmentPanel(nullptr);
  EXPECT_EQ(made, 1);
  // With the first panel gone the button works again, which shows that the guard looks at the
  // layer and not at a flag remembered from the first press.
  layer->removeChildByTag(CPanelBuildingInformation::kDevelopmentTag);
  EXPECT_EQ(layer->getChildByTag(CPanelBuildingInformation::kDevelopmentTag), nullptr);
  panel->OnOpenDevelopmentPanel(nullptr);
  EXPECT_EQ(made, 2);
}

}  // namespace

namespace {

// The menus and the building panel on a running base camp scene, its session on the network
// manager.
TEST_F(BuildingInformationTest, OnTheBaseCampABuildingTapOpensThePanelAndMenusSeeTheStack) {
  // The layout must exist before the scene starts, since the scene builds its bottom menu while
  // coming up.
  test_support::writeBottomMenuLayout(dir);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  const CRecordingJavaPlatform& java = running.java;
  ASSERT_NE(camp, nullptr);
  auto* bottom = dynamic_cast<CPanelBottomMenu*>(camp->getChildByTag(CPanelBottomMenu::kTag));
  ASSERT_NE(bottom, nullptr) << "the scene makes the bottom menu through the registry";

  camp->OpenBuildingInfoPanel(2);
  auto* panel = dynamic_cast<CPanelBuildingInformation*>(
      camp->getChildByTag(CPanelBuildingInformation::kTag));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(FindByTagPath(panel, {1000, 6000, 2})->isVisible());
  EXPECT_EQ(camp->OpenPanelCount(), 1u);
  // The same press is made twice, with the panel open and after the back key closed it. Only the
  // second reaches the Java side, so the open-panel count is what decides.
  bottom->OnNotice(nullptr);
  EXPECT_TRUE(java.Calls().empty()) << "the notice page waits for the open panel";
  panel->keyBackClicked();
  EXPECT_EQ(camp->OpenPanelCount(), 0u);
  bottom->OnNotice(nullptr);
  EXPECT_EQ(java.Calls().size(), 1u);
}

}  // namespace
