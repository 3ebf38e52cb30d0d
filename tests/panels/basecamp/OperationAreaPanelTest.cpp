#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRecorders.h"
#include "battle/RandomGenerator.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/SharedSheets.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "state/TutorialHook.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/TopMenuStandIn.h"
#include "ui/OperationAreaMap.h"
#include "ui/TouchScrollView.h"

namespace {

using test_support::PanelFixture;
using test_support::TopMenuStandIn;

// The kind, reward and amount go into the data table, the state into the user's area. States are 0
// closed, 1 open to attack, 2 occupied and 3 lost.
struct Cell {
  uint8_t row, column, kind, reward;
  uint16_t amount;
  uint8_t state;
};
// The board's cells of note (even rows hold odd columns, odd rows even ones).
constexpr Cell kCells[] = {
    {0, 1, 1, 1, 100, 2},  // occupied gold
    {1, 0, 2, 2, 40, 2},   // the home tile counts
    {2, 1, 1, 3, 7, 2},    // occupied RP
    {3, 0, 0, 4, 9, 2},    // plain: not summed
    {4, 1, 1, 5, 11, 1},   // open to attack
    {5, 0, 1, 6, 50, 2},   // no such reward kind
    {6, 1, 1, 4, 30, 3},   // lost
    {7, 0, 1, 1, 5, 0},    // closed
};
// The one cell of the list in state 1, so closing it leaves nothing to attack.
constexpr _sOperationAreaIndex kOpen{4, 1};
// A target packs the row into the low byte and the column into the high byte. The board has 23
// rows and 20 columns, so the last cell is (22, 19), and row 23 with column 20 lies just outside
// it.
constexpr uint16_t kNoTarget = 23 | 20 << 8;

// Stands in for the ranking reward popup of the social family: the grade it was given.
class RankingRewardStandIn : public CKitPanel, public IPanelPopupRankingReward {
 public:
  static RankingRewardStandIn* create(CSceneBase* scene) {
    auto* panel = new RankingRewardStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void SetGrade(uint8_t value) override { grade = value; }
  // Stays -1 until SetGrade is called, which tells a popup that was never given a grade from one
  // given 0.
  int grade = -1;
};

// A running tutorial that counts its steps and notes, in order, the steps set and taken.
class SteppingTutorial : public ITutorialEngine {
 public:
  bool IsRunning() const override { return true; }
  void NextStep(int steps) override {
    // The parameter hides the member of the same name, so this-> is needed for the count to grow.
    this->steps += steps;
    calls.push_back("next " + std::to_string(steps));
  }
  void SetStep(uint16_t step) override { calls.push_back("set " + std::to_string(step)); }
  int steps = 0;
  std::vector<std::string> calls;
};

class OperationAreaPanelTest : public PanelFixture {
 protected:
  OperationAreaPanelTest() {
    // Drops the data manager and whatever it has loaded, so that InitExternalFiles below reads the
    // edited set into a new one.
    singleton<CDataFileMgr>::DestroyInstance();
    test_support::RecordEdits edits;
    for (const Cell& c : kCells) {
      // Records run row by row with 20 columns to a row: cell (4, 1) is record 81.
      const size_t record = c.row * 20u + c.column;
      edits.set(19, record, 2, c.kind).set(19, record, 4, c.reward).set(19, record, 6, c.amount);
      User().operationArea.Cells[c.row][c.column] = c.state;
    }
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeOperationAreaLayout(dir);
    test_support::writeOperationAreaUiSheet(dir);
    test_support::writeOperationInfoLayout(dir);
    test_support::writeOperationAreaPopupLayout(dir);
    SetTexts("system", {{11700, "Collected"}, {11701, "Held"}, {11702, "Attack?"}, {11703, "Taken"},
                        {11704, "Closed"}, {7000, "Over"}});
    SetTexts("ui", {{12409, "Collect now"}});
    // Opening the expanded start adds an entry such as "open 400064" to opened, which a later test
    // compares.
    RegisterStandIns({CPanelOperationArea::kExpandedStartTag}, opened);
    CPanelRegistry::Instance().Register(IPanelPopupRankingReward::kKey, [](CSceneBase* scene) -> CPanelBase* {
      return RankingRewardStandIn::create(scene);
    });
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // With the reward already checked, opening the panel asks for nothing. Otherwise the ranking
    // request would appear in the logs of the other tests and hold the lock; the ranking test
    // clears the flag itself.
    User().rankingRewardChecked = true;
    User().newCampaignCheck = false;
    User().operationArea.OccupationRewardTime = kNow + 3600;
    // The top menu notes the CP offers made to it, which is how the attack test sees that an
    // attack was refused for lack of CP.
    top = TopMenuStandIn::create(layer);
    layer->addChild(top, 0, IPanelTopMenu::kTag);
  }
  // The network manager is a singleton that outlives the fixture, so a lock left by an unanswered
  // request would block the next test.
  ~OperationAreaPanelTest() override { Network().UnLock(); }

  static CNetworkMgr& Network() { return *singleton<CNetworkMgr>::InstancePtr(); }
  CPanelOperationArea* Open() {
    auto* panel = dynamic_cast<CPanelOperationArea*>(CPanelRegistry::Instance().Create(CPanelOperationArea::kTag, layer));
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelOperationArea::kTag);
    return panel;
  }
  CPanelPopup_OperationArea* CellPopup() const {
    return dynamic_cast<CPanelPopup_OperationArea*>(layer->getChildByTag(CPanelPopup_OperationArea::kTag));
  }
  static engine::MenuItem* Collect(engine::Node* panel) {
    return dynamic_cast<engine::MenuItem*>(FindByTagPath(panel, {3000, 3003, 1}));
  }

  RequestLog requests;
  std::vector<std::string> opened;
  TopMenuStandIn* top = nullptr;
};

// The collect button needs two things, a period that is over and some reward held. The expanded
// start needs a running period and no cell left to attack. The cases vary these inputs, and zero
// seconds left already counts as over.
TEST_F(OperationAreaPanelTest, SumsCountdownCollectButtonAndExpandedStartFollowThePeriod) {
  struct Case {
    const char* name;
    int64_t left;    // seconds to the period's end
    bool openCell;   // the cell (4, 1) still open
    bool occupied;   // the occupied cells kept
    const char* countdown;
    bool collect;    // button enabled and badge shown
    bool expanded;   // the expanded start shown
  };
  const Case cases[] = {
      {"25 h left read whole", 25 * 3600, true, true, "25:00:00", false, false},
      {"no cell left to attack", 3661, false, true, "01:01:01", false, true},
      {"one second", 1, false, true, "00:00:01", false, true},
      {"over, rewards to collect", 0, false, true, "Collect now", true, false},
      {"over long ago, nothing held", -500, true, false, "Collect now", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().operationArea.OccupationRewardTime = kNow + c.left;
    for (const Cell& cell : kCells) {
      uint8_t state = cell.state;
      // Closing the open cell and dropping the occupied ones is done before Open, which must show
      // the right sums without a refresh.
      if (cell.row == kOpen.Row && cell.column == kOpen.Column && !c.openCell) state = 0;
      if (state == 2 && !c.occupied) state = 0;
      User().operationArea.Cells[cell.row][cell.column] = state;
    }
    CPanelOperationArea* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Of the occupied cells, gold gives 100, the home tile 40 and RP 7. The plain cell's 9 and the
    // 50 of reward kind 6 are left out, and the lost cell's 30 does not count.
    const std::vector<std::string> sums = c.occupied ? std::vector<std::string>{"100", "40", "7", "0", "0"}
                                                     : std::vector<std::string>{"0", "0", "0", "0", "0"};
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(Text(panel, {1000, 1300, 1300 + kind}), sums[kind - 1]) << kind;
    EXPECT_EQ(Text(panel, {3000, 3002}), c.countdown);
    ASSERT_NE(Collect(panel), nullptr);
    EXPECT_EQ(Collect(panel)->isEnabled(), c.collect);
    EXPECT_EQ(Collect(panel)->getChildByTag(4000)->isVisible(), c.collect);
    ASSERT_NE(panel->getChildByTag(400064), nullptr);
    EXPECT_EQ(panel->getChildByTag(400064)->isVisible(), c.expanded);
    EXPECT_NE(panel->getChildByTag(400063), nullptr);
    // The next case opens a panel under the same tag, so this one has to leave the layer first.
    panel->removeFromParent();
  }
}

TEST_F(OperationAreaPanelTest, TheCountdownMovesOncePerSecond) {
  User().operationArea.OccupationRewardTime = kNow + 10;
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The clock moves on by 4 seconds but only half a second of frames has run, so the text still
  // reads 10. The second half completes the tick, and the remaining time is taken from the clock,
  // 10 - 4 = 6, not counted down by one.
  serverNow += 4;
  engine::Director::instance().step(0.5f);
  EXPECT_EQ(Text(panel, {3000, 3002}), "00:00:10");
  engine::Director::instance().step(0.5f);
  EXPECT_EQ(Text(panel, {3000, 3002}), "00:00:06");
  serverNow += 6;
  engine::Director::instance().step(1);
  EXPECT_EQ(Text(panel, {3000, 3002}), "Collect now");
  EXPECT_TRUE(Collect(panel)->isEnabled());
}

TEST_F(OperationAreaPanelTest, ATappedCellOpensThePopupOfItsStateAndPeriod) {
  struct Case {
    _sOperationAreaIndex cell;
    bool running;
    int style;         // of the area's popup; 0 for the generic popup
    const char* text;  // the area popup's text 100 or the generic popup's
    const char* amount;
  };
  // Lost and closed cells get the generic popup even during the period. Once it is over, a closed
  // cell still says so, while the other states give the period-over notice.
  const Case cases[] = {
      {{4, 1}, true, 1, "Attack?", "11"}, {{0, 1}, true, 2, "Held", "100"}, {{6, 1}, true, 0, "Taken", ""},
      {{7, 0}, true, 0, "Closed", ""},     {{4, 1}, false, 0, "Over", ""},   {{0, 1}, false, 0, "Over", ""},
      {{6, 1}, false, 0, "Over", ""},      {{7, 0}, false, 0, "Closed", ""},
  };
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell.Row) + "," + std::to_string(c.cell.Column) + (c.running ? " running" : " over"));
    // The period is changed after the panel was opened, so the choice of popup has to read the
    // time at the tap.
    User().operationArea.OccupationRewardTime = kNow + (c.running ? 60 : -60);
    panel->OpenOperationAreaStatusPopup(c.cell);
    if (c.style) {
      ASSERT_NE(CellPopup(), nullptr);
      EXPECT_EQ(CellPopup()->GetStyleNode()->getTag(), c.style);
      EXPECT_EQ(Text(CellPopup()->GetStyleNode(), {100}), c.text);
      EXPECT_EQ(Text(CellPopup()->GetStyleNode(), {200}), c.amount);
      EXPECT_EQ(PopupText(), "(none)");
      CellPopup()->removeFromParent();
    } else {
      EXPECT_EQ(CellPopup(), nullptr);
      EXPECT_EQ(PopupText(), c.text);
      ClosePopup();
    }
  }
  // The period-over notice answers the area, which moves a running tutorial on: before the
  // notice opens, the tutorial is set to go on after its step 9.
  SteppingTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  User().operationArea.OccupationRewardTime = kNow - 60;
  panel->OpenOperationAreaStatusPopup(kOpen);
  auto* notice = dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(notice, nullptr);
  ASSERT_FALSE(tutorial.calls.empty());
  EXPECT_EQ(tutorial.calls[0], "set 9");
  // Opening the notice may have moved the counter, so it is cleared to count just the step that
  // the answer takes.
  tutorial.steps = 0;
  notice->onOk(nullptr);
  EXPECT_EQ(tutorial.steps, 1);
  ClosePopup();
  // No other popup sets the step: a closed cell after the period, an open one during it.
  tutorial.calls.clear();
  panel->OpenOperationAreaStatusPopup({7, 0});
  ClosePopup();
  User().operationArea.OccupationRewardTime = kNow + 60;
  panel->OpenOperationAreaStatusPopup(kOpen);
  if (CellPopup()) CellPopup()->removeFromParent();
  // rfind with position 0 tests for a prefix: npos means that the call does not begin with "set".
  for (const std::string& call : tutorial.calls) EXPECT_EQ(call.rfind("set", 0), std::string::npos) << call;
  // The tutorial is a local object, so it is withdrawn before the test ends and its address goes
  // stale.
  WithdrawTutorialEngine(&tutorial);
  panel->OpenOperationAreaStatusPopup({23, 20});  // no cell
  EXPECT_EQ(CellPopup(), nullptr);
  EXPECT_EQ(PopupText(), "(none)");
  EXPECT_TRUE(requests.ids.empty());
}

// The threshold is met at exactly 10 CP. Nine sends nothing and raises the offer instead, and in
// both the refused and the cancelled case the target goes back to none.
TEST_F(OperationAreaPanelTest, AnAttackNeedsTenCpAndNamesItsCell) {
  struct Case {
    const char* name;
    uint16_t cp;
    bool ok;
    std::vector<Net::RmiID> sent;
    std::vector<bool> offers;
    uint16_t target;
  };
  const Case cases[] = {
      {"nine: the CP offer", 9, true, {}, {true}, kNoTarget},
      {"ten: the battle", 10, true, {C2GS::Rmi_RQ_StartPVPBattle}, {}, 4 | 1 << 8},
      {"cancelled", 50, false, {}, {}, kNoTarget},
  };
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The logs live as long as the fixture, so they are emptied for each case to show only what
    // that case caused.
    requests.ids.clear();
    requests.buildings.clear();
    top->offers.clear();
    User().detail.CommandPoint = c.cp;
    panel->OpenOperationAreaStatusPopup(kOpen);
    ASSERT_NE(CellPopup(), nullptr);
    EXPECT_EQ(Text(CellPopup()->GetStyleNode(), {400}), "10");
    c.ok ? CellPopup()->OnOk(nullptr) : CellPopup()->OnCancel(nullptr);
    EXPECT_EQ(CellPopup(), nullptr);
    EXPECT_EQ(requests.ids, c.sent);
    if (!c.sent.empty()) {
      // Row 4 and column 1 pack to 4 + 256 = 260; swapping the two would give 1 + 1024 = 1025.
      EXPECT_EQ(requests.buildings, std::vector<uint16_t>{4 | 1 << 8}) << "row, then column";
    }
    EXPECT_EQ(top->offers, c.offers);
    EXPECT_EQ(panel->GetTarget(), c.target);
    // The battle request leaves the lock held, and no reply comes here to release it.
    Network().UnLock();
  }
  panel->OpenOperationAreaStatusPopup({0, 1});  // a later tap elsewhere forgets the battle's cell
  EXPECT_EQ(panel->GetTarget(), kNoTarget);
  // The area's reply removes an attack popup unanswered: a start from the box then names no cell.
  panel->OpenOperationAreaStatusPopup(kOpen);
  // The target is already set while the popup is merely open, before any OK. That is why a popup
  // removed without an answer has to be followed by a cleared target.
  EXPECT_EQ(panel->GetTarget(), 4 | 1 << 8);
  panel->RefreshOperationArea(0);
  layer->removeChildByTag(CPanelPopup_OperationArea::kTag);
  EXPECT_EQ(panel->GetTarget(), kNoTarget);
}

// The chain has two requests: the button asks for the rewards, and OK on the popup that lists them
// asks for the area anew. The lock is released by hand between them, as the first reply would do.
TEST_F(OperationAreaPanelTest, TheCollectChainAsksForTheAreaOnceTheRewardsAreShown) {
  User().operationArea.OccupationRewardTime = kNow - 1;
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  Network().Lock();
  Collect(panel)->activate();  // held lock: lost
  Network().UnLock();
  Collect(panel)->activate();
  // A single id proves that the press under the held lock was dropped and not queued for later.
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_OccupiedReward});
  Network().UnLock();
  panel->OccupiedRewardGetSuccess();
  CPanelPopup_OperationArea* popup = CellPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetStyleNode()->getTag(), 3);
  EXPECT_EQ(Text(popup->GetStyleNode(), {100}), "Collected");
  const char* sums[] = {"100", "40", "7", "0", "0"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(popup->GetStyleNode(), {200 + i}), sums[i]);
  popup->OnOk(nullptr);
  EXPECT_EQ(CellPopup(), popup) << "open until the area's reply";
  EXPECT_EQ(requests.ids, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_OccupiedReward, C2GS::Rmi_RQ_UserOperationAreaInfo}));
  // The reply: a new period, the rewards gone.
  User().operationArea.OccupationRewardTime = kNow + 7200;
  // State 1 makes the cells open again, so nothing is occupied and the sums fall to zero.
  for (const Cell& cell : kCells) User().operationArea.Cells[cell.row][cell.column] = 1;
  // The argument is the number of cells lost, and 0 opens no loss message. The new period of 7200
  // seconds reads as two hours and disables the button again.
  panel->RefreshOperationArea(0);
  EXPECT_EQ(Text(panel, {1000, 1300, 1301}), "0");
  EXPECT_EQ(Text(panel, {3000, 3002}), "02:00:00");
  EXPECT_FALSE(Collect(panel)->isEnabled());
  EXPECT_EQ(PopupText(), "(none)") << "nothing lost";
}

TEST_F(OperationAreaPanelTest, TheLossMessageComesFromItsOwnGeneratorSeededWithTheDeviceTime) {
  test_support::TextsById losses;
  // The seven texts carry their own number, so the popup shows which one was drawn, and %d takes
  // the count of lost cells.
  for (int n = 0; n < 7; ++n) losses.push_back({11705 + n, "text " + std::to_string(n) + ": %d lost"});
  SetTexts("system", losses);
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  for (int64_t device : {int64_t{kNow + 100}, int64_t{kNow + 123}}) {
    // The device clock runs 100 seconds ahead of the server's here. Seeding from the server time
    // would therefore give the generator another seed than the reference has.
    serverNow = device - 100;
    CRandomGenerator reference;
    reference.SetRandSeed(uint32_t(device));
    // The upper bound is exclusive, so the draw is 0 to 6 and picks one of texts 11705 to 11711.
    // The reference is new in each round, so the panel has to match the first draw after seeding.
    const unsigned drawn = reference.GetValue(0, 7);
    panel->RefreshOperationArea(2);
    EXPECT_EQ(PopupText(), "text " + std::to_string(drawn) + ": 2 lost");
    ClosePopup();
  }
}

TEST_F(OperationAreaPanelTest, TheViewKeepsItsZoomAndPositionAcrossOpenings) {
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetView(), nullptr);
  ASSERT_NE(panel->GetMap(), nullptr);
  EXPECT_EQ(panel->GetView()->getContainer(), panel->GetMap());
  EXPECT_EQ(panel->GetMap()->getTag(), 100);
  EXPECT_EQ(panel->GetView()->getMinScale(), 0.5f);
  EXPECT_FLOAT_EQ(panel->GetView()->getZoomScale(), 0.5f) << "the opening zoom starts";
  // Fifteen frames of 0.1 seconds are enough for the opening zoom to run from 0.5 to its end at
  // 1.0.
  for (int frame = 0; frame < 15; ++frame) engine::Director::instance().step(0.1f);
  EXPECT_FLOAT_EQ(panel->GetView()->getZoomScale(), 1.0f);
  // Both values differ from what a first opening ends with, so finding them again shows that they
  // were restored.
  panel->GetView()->setZoomScale(0.8f);
  panel->GetMap()->setPosition(-300, -200);
  // Leaving the layer is what stores the view. The values go into the settings singleton, which
  // survives the panel.
  panel->removeFromParent();
  const CSettingInfoMgr::TransientSettings& kept = singleton<CSettingInfoMgr>::InstancePtr()->transient;
  EXPECT_TRUE(kept.operationAreaViewKept);
  EXPECT_FLOAT_EQ(kept.operationAreaZoom, 0.8f);

  CPanelOperationArea* again = Open();
  ASSERT_NE(again, nullptr);
  // No frame has run since this opening, so the kept zoom applies at once and the opening zoom
  // does not start over.
  EXPECT_FLOAT_EQ(again->GetView()->getZoomScale(), 0.8f);
  EXPECT_FLOAT_EQ(again->GetMap()->getPosition().x, -300);
  EXPECT_FLOAT_EQ(again->GetMap()->getPosition().y, -200);
}

TEST_F(OperationAreaPanelTest, TheRankingRewardIsAskedForOnceASession) {
  // Undoes the fixture's setting so that this opening sends the request and lays the cover over
  // the layer until the reply.
  User().rankingRewardChecked = false;
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_RankingReward});
  engine::Node* modal = layer->getChildByTag(CPanelOperationArea::kModalTag);
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->getZOrder(), 10);
  // The reply marks the reward checked, then the area shows the grade.
  User().rankingRewardChecked = true;
  Network().UnLock();
  panel->openRankRewardPanel(3);
  EXPECT_EQ(layer->getChildByTag(CPanelOperationArea::kModalTag), nullptr);
  int grade = -1;
  // The popup is registered under a key, so it is looked up by type here.
  for (engine::Node* child : layer->getChildren()) {
    if (auto* popup = dynamic_cast<RankingRewardStandIn*>(child)) grade = popup->grade;
  }
  EXPECT_EQ(grade, 3);
  panel->removeFromParent();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(requests.ids.size(), 1u) << "not asked again";

  // Without the popup's family the cover still goes.
  CPanelRegistry::Instance().Register(IPanelPopupRankingReward::kKey, [](CSceneBase*) -> CPanelBase* { return nullptr; });
  // The reward counts as checked by now and no request lays a cover, so one is added by hand. It
  // must go even though the registry creates no popup.
  layer->addChild(engine::Node::create(), 10, CPanelOperationArea::kModalTag);
  dynamic_cast<CPanelOperationArea*>(layer->getChildByTag(CPanelOperationArea::kTag))->openRankRewardPanel(1);
  EXPECT_EQ(layer->getChildByTag(CPanelOperationArea::kModalTag), nullptr);
}

TEST_F(OperationAreaPanelTest, BackLeavesAndTheAreaOpensWithoutTheExpandedStartsFamily) {
  CPanelOperationArea* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Opening the area creates the expanded start whether or not it is shown; visibility is a
  // separate matter.
  EXPECT_EQ(opened, std::vector<std::string>{"open 400064"});
  EXPECT_EQ(panel->FindChild(37), panel->GetMap());
  EXPECT_EQ(panel->FindChild(35), Collect(panel));
  EXPECT_EQ(panel->FindChild(36), nullptr);
  // Opening may already have written to this log, so it is cleared to leave just the entry of the
  // back key.
  etcRow.clear();
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(CPanelOperationArea::kTag), nullptr);
  EXPECT_EQ(etcRow, std::vector<bool>{true}) << "the extra menu shown again";

  // A creator that returns null models an absent panel. The area must open without it, and the
  // refresh below, which would hide it once the period is over, must cope with the missing child.
  CPanelRegistry::Instance().Register(CPanelOperationArea::kExpandedStartTag, [](CSceneBase*) -> CPanelBase* { return nullptr; });
  CPanelOperationArea* bare = Open();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getChildByTag(400064), nullptr);
  EXPECT_NE(bare->getChildByTag(400063), nullptr);
  User().operationArea.OccupationRewardTime = kNow - 1;
  bare->RefreshOperationArea(0);  // nothing to hide
  EXPECT_TRUE(Collect(bare)->isEnabled());
}

// Opened as a versus battle's return opens it, the area is the base camp's front panel, before
// its children (whose back key does nothing): the back key and the closing of every panel
// leave it.
TEST_F(OperationAreaPanelTest, TheBaseCampsBackKeyLeavesTheAreaOpenedOnItsNextPvp) {
  RunningBaseCamp run;
  ASSERT_NE(run.camp, nullptr);
  run.camp->OnNextPVP();
  ASSERT_NE(dynamic_cast<CPanelOperationArea*>(run.camp->getChildByTag(CPanelOperationArea::kTag)), nullptr);
  Network().UnLock();  // the entry's request, unanswered here
  run.camp->keyBackClicked();
  EXPECT_EQ(run.camp->getChildByTag(CPanelOperationArea::kTag), nullptr);
  // Opens the area a second time to try the other way out, closing every panel at once. The lock
  // that this entry may take is released by the fixture's destructor.
  run.camp->OnNextPVP();
  run.camp->CloseAllOpenedPanel();
  EXPECT_EQ(run.camp->getChildByTag(CPanelOperationArea::kTag), nullptr);
}

}  // namespace
