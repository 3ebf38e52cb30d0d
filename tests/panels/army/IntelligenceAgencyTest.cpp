/*
 * Tests the panel where blueprints are analysed into units: what its five positions show, what its
 * buttons ask of the server and what it does with the replies. A slot is a record in the user
 * data, a position is where it is drawn, and sorting by grade can make the two differ. Tests fill
 * User() first, then open the agency, press buttons and read nodes by tag path. Requests end in a
 * recording proxy, so a test plays the reply itself: it changes the user data as the scene's
 * handler would, then calls the agency's reply method. One test runs the real handlers instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/GameDataSet.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "RecruitStandIn.h"
#include "ui/GaugeBar.h"

namespace {

using test_support::PanelFixture;
using Agency = CPanelIntelligenceAgency;

constexpr uint8_t kAgencyTable = 15;
constexpr uint8_t kAgencyBuilding = 7;
// Spec u has grade u % 8 in the data set: spec 3 grade 3, 4 grade 4, 5 grade 5.
constexpr uint16_t kGrade3 = 3, kGrade4 = 4, kGrade5 = 5;
constexpr uint16_t kRetryGold = 40;  // grade 4's advanced analysis
// A failure's unit upgrade resource: the new amount 12 of kind 1, grade 2.
constexpr _sUpgradeResourceInfo kTwelveOfKind1Grade2{1, 1, 2, 0, 12};

// What the agency asks the game server: "open <slot>", "complete <slot>", "analyse <slot> <kind>".
class AgencyProxy : public C2GS::Proxy {
 public:
  // The overrides write to one list, so a single comparison checks which requests went out, in
  // what order, and that there was no extra one. The slot is promoted to int by to_string and
  // appears as a digit, not as a raw character.
  bool RQ_IntelligenceAgencyOpenBluePrint(Net::HostID, Net::RmiContext&, const unsigned int&,
                                          const unsigned char& slot) override {
    sent.push_back("open " + std::to_string(slot));
    return true;
  }
  bool RQ_IntelligenceAgencyAnalyzeComplete(Net::HostID, Net::RmiContext&, const unsigned int&,
                                            const unsigned char& slot) override {
    sent.push_back("complete " + std::to_string(slot));
    return true;
  }
  bool RQ_IntelligenceAgencyAnalyzeBluePrint(Net::HostID, Net::RmiContext&, const unsigned int&,
                                             const unsigned char& slot,
                                             const unsigned char& kind) override {
    sent.push_back("analyse " + std::to_string(slot) + " " + std::to_string(kind));
    return true;
  }
  std::vector<std::string> sent;
};

using army_test::RecruitStandIn;

// Agency levels open 1 position at 1..4, 2 at 5..9, 3 at 10..15 (4 never); grade 4 analyses in
// N + 1 = 5 steps and retries for 40 gold. The barracks holds five units at least.
class IntelligenceAgencyTest : public PanelFixture {
 protected:
  IntelligenceAgencyTest() {
    test_support::RecordEdits edits;
    for (unsigned level = 1; level <= 15; ++level) {
      // Entries lie 18 apart: level 1 at 744, level 5 at 726 + 90 = 816 as the first with 2, level
      // 10 at 906 as the first with 3. The position states and the level texts on the locks rest
      // on these steps.
      edits.set(kAgencyTable, 0, 726 + 18 * level, uint8_t(level < 5 ? 1 : level < 10 ? 2 : 3));
    }
    // Grade 4's entry lies 16 * 4 = 64 in: the 4 at 690 is the N that makes five steps, the price
    // of 40 at 692 is the retry's. All edits have to be collected before writeGameDataSet takes
    // them.
    edits.set(kAgencyTable, 0, 626 + 16 * 4, uint16_t{4}).set(kAgencyTable, 0, 628 + 16 * 4, kRetryGold);
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeIntelligenceAgencyLayout(dir);
    test_support::writeAnalysisPopupLayout(dir);
    test_support::writeIntelligenceAgencyPopupLayout(dir);
    SetTexts("ui", {{11922, "Barracks full"}, {11923, "No room"}, {11914, "Analysed"},
                    {11921, "No attempts"}, {11917, "%d left"}, {11910, "%d minutes"},
                    {12302, "+%d (%d)"}});
    SetTexts("system", {{11400, "No blueprint"}, {11401, "Opens at level %d"}, {11402, "Special effect"},
                        {3302, "Not enough gold"}});
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // Runs each request at once against the proxy. No reply will arrive to end the wait, so the
    // manager is unlocked here; left locked, it would make the agency ignore its back key.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
    // The recruit popup is made through the registry by tag, so the agency can be given a
    // RecruitStandIn unawares. The member stays null until the factory runs, which lets a test
    // check that the popup was asked for.
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
      recruit = RecruitStandIn::create(scene);
      return recruit;
    });
    for (auto& slot : User().baseCamp.Analyses) slot.AttemptsLeft = 10;
    Building().Level = 10;  // three positions
    User().vip.UnitSlotPurchases = 1;  // room for five units at least
  }
  // The observer captures this and writes to proxy. The destructor's body runs before the members
  // are destroyed, so the observer is gone before proxy is.
  ~IntelligenceAgencyTest() override { SetGameRequestObserver(nullptr); }

  static _sBuildingBasicInfo& Building() { return User().baseCamp.Buildings[kAgencyBuilding]; }
  static _sUserBaseCampInfo::AnalysisSlot& Slot(int slot) { return User().baseCamp.Analyses[slot]; }

  Agency* Open() {
    Agency* agency = Agency::create(layer);
    EXPECT_NE(agency, nullptr);
    if (agency) layer->addChild(agency, 0, Agency::kTag);
    return agency;
  }
  // Reads the states in drawing order, by position; GetPositionSlot tells which slot lies behind
  // each.
  std::vector<int> States(Agency* agency) const {
    std::vector<int> states;
    for (uint8_t p = 0; p < 5; ++p) states.push_back(agency->GetPositionState(p));
    return states;
  }
  // An open position p is drawn under 301 + p, and 201 + p is shown in its place while it is
  // locked.
  static engine::Node* SlotNode(Agency* agency, int position) { return agency->getChildByTag(301 + position); }
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  // The button's own tag is the position plus one, as for position 0 at 301, 1000, 1.
  // OnSlotSelected takes its choice from the sender, so tests hand it this node and not a number.
  static engine::Ref* SlotButton(Agency* agency, int position) {
    return FindByTagPath(agency, {301 + position, 1000, position + 1});
  }
  // A missing gauge gives -1, which no expected fill uses, so it cannot pass for an empty gauge at
  // 0. The position's node itself must exist, since it is used unchecked.
  static float Gauge(Agency* agency, int position, int tag) {
    auto* gauge = dynamic_cast<CGaugeBar*>(SlotNode(agency, position)->getChildByTag(tag));
    return gauge ? gauge->getValue() : -1;
  }
  // Delivers a popup's answer straight to the agency's callback. The popup is only compared with
  // null: it is neither pressed nor closed, so a test that needs it gone removes it itself. The
  // agency is looked up by tag, so an agency that has closed fails here. The pointer passed on is
  // to a parameter and is good for this call only.
  void Answer(engine::Node* popup, unsigned long id, int result) {
    auto* agency = dynamic_cast<ICallBackHandler*>(layer->getChildByTag(Agency::kTag));
    ASSERT_NE(agency, nullptr);
    ASSERT_NE(popup, nullptr) << id;
    agency->CallbackMethod(id, &result);
  }

  AgencyProxy proxy;
  RecruitStandIn* recruit = nullptr;
};

// States: 1 locked, 2 empty, 3 waiting, 4 analysing, 5 finished. The fifth position opens while
// the special effect runs, or holds its blueprint while the four others hold one.
TEST_F(IntelligenceAgencyTest, PositionsFollowTheLevelTheEffectAndTheBlueprints) {
  struct Case {
    const char* name;
    uint8_t level;
    int64_t effectEnd;  // from now
    uint16_t units[5];
    int64_t ends[5];  // from now; 0 none
    std::vector<int> states;
    std::vector<int> slots;
  };
  // In the first case level 5 opens two positions, and slots 0 and 4 hold grades 3 and 5. The
  // higher grade leads, so the order is 4, 0, then the empty slots 1, 2, 3; without end times both
  // blueprints wait. In the fourth case the grades are equal and slot order stays: an end 65 s
  // ahead is analysing, one 5 s past is finished, and none is waiting.
  const Case cases[] = {
      {"two open, grades 5 and 3 first", 5, -1, {kGrade3, 0, 0, 0, kGrade5}, {}, {3, 3, 1, 1, 1}, {4, 0, 1, 2, 3}},
      {"effect opens the fifth", 5, 60, {}, {}, {2, 2, 1, 1, 2}, {0, 1, 2, 3, 4}},
      {"effect ends at now inclusive", 5, 0, {}, {}, {2, 2, 1, 1, 2}, {0, 1, 2, 3, 4}},
      {"analysing, finished and waiting", 10, -1, {kGrade3, kGrade3, kGrade3, 0, 0}, {65, -5, 0, 0, 0},
       {4, 5, 3, 1, 1}, {0, 1, 2, 3, 4}},
      {"an unknown level opens nothing", 16, -1, {kGrade3}, {}, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Building().Level = c.level;
    Building().SpecialEffectEndTime = kNow + c.effectEnd;
    for (int s = 0; s < 5; ++s) {
      Slot(s).BlueprintUnitID = c.units[s];
      // No end must stay 0 and not become kNow: 0 marks a blueprint that is not being analysed,
      // while kNow would be an analysis that has just finished.
      Slot(s).EndTime = c.ends[s] != 0 ? kNow + c.ends[s] : 0;
    }
    Agency* agency = Open();
    ASSERT_NE(agency, nullptr);
    EXPECT_EQ(States(agency), c.states) << c.name;
    std::vector<int> slots;
    for (uint8_t p = 0; p < 5; ++p) {
      slots.push_back(agency->GetPositionSlot(p));
      const bool locked = c.states[p] == 1;
      // Every state's nodes are checked in every position, not only the expected one, so a node
      // left visible from another state is caught too.
      EXPECT_EQ(Visible(agency, {201 + p}), locked) << c.name << " " << int(p);
      EXPECT_EQ(Visible(agency, {301 + p}), !locked) << c.name << " " << int(p);
      EXPECT_EQ(Visible(agency, {301 + p, 1400}), c.states[p] == 2) << c.name;
      EXPECT_EQ(Visible(agency, {301 + p, 1100}), c.states[p] == 3) << c.name;
      EXPECT_EQ(Visible(agency, {301 + p, 1200}), c.states[p] == 4) << c.name;
      EXPECT_EQ(Visible(agency, {301 + p, 1300}), c.states[p] == 5) << c.name;
      EXPECT_EQ(Visible(agency, {301 + p, 1700}), c.states[p] == 5) << c.name;
      const bool card = c.states[p] >= 3;
      EXPECT_EQ(FindByTagPath(agency, {301 + p, 1000, p + 1, Agency::kCardTag}) != nullptr, card) << c.name;
    }
    EXPECT_EQ(slots, c.slots) << c.name;
    // The next case is opened under the same tag, so lookups by tag would otherwise meet the old
    // agency.
    agency->removeFromParent();
  }
}

TEST_F(IntelligenceAgencyTest, GaugesAttemptsAndTheCountShowTheSlot) {
  struct Case {
    uint16_t failures;
    float step, failed;
  };
  // N + 1 = 5: a step of 20; the failures' share, the last uncounted once they reach 5.
  for (const Case c : {Case{0, 20, 0}, Case{2, 20, 40}, Case{5, 20, 80}, Case{9, 20, 100}}) {
    Slot(0).BlueprintUnitID = kGrade4;
    Slot(0).AttemptsLeft = 7;
    Slot(0).FailureCount = c.failures;
    User().resource.Amounts[_sUserResourceInfo::kBlueprints] = 12;
    Agency* agency = Open();
    ASSERT_NE(agency, nullptr);
    EXPECT_EQ(Gauge(agency, 0, Agency::kStepGaugeTag), c.step) << c.failures;
    EXPECT_EQ(Gauge(agency, 0, Agency::kFailureGaugeTag), c.failed) << c.failures;
    EXPECT_EQ(Text(agency, {301, 1500}), "7");
    EXPECT_EQ(Text(agency, {100}), "12");
    agency->removeFromParent();
  }
}

// 65 s left shows 01:05; when the end passes the position finishes and its countdown stops.
TEST_F(IntelligenceAgencyTest, CountdownRunsEverySecondThenFinishes) {
  Slot(0).BlueprintUnitID = kGrade3;
  Slot(0).EndTime = kNow + 65;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  EXPECT_EQ(Text(agency, {301, 1200, 1201}), "01:05");
  // The time left comes from serverNow, while the director's step only fires the one-second
  // schedule. Both have to move: a step alone would draw the old time again.
  serverNow += 1;
  engine::Director::instance().step(1.0f);
  EXPECT_EQ(Text(agency, {301, 1200, 1201}), "01:04");
  // This is the end time exactly, so it pins the boundary: with zero seconds left the position is
  // already finished, not still analysing at 00:00.
  serverNow = kNow + 65;
  engine::Director::instance().step(1.0f);
  EXPECT_EQ(agency->GetPositionState(0), 5);
  EXPECT_FALSE(agency->isScheduled("countdown0"));
  EXPECT_TRUE(Visible(agency, {301, 1300}));
}

TEST_F(IntelligenceAgencyTest, SlotTouchesByState) {
  const unsigned capacity = User().GetNumofUnitSlot();
  // The full barracks below is built with this many units. At zero it would be no different from
  // the empty one, and the upper bound keeps the list small.
  ASSERT_GT(capacity, 0u);
  ASSERT_LT(capacity, 200u);
  struct Case {
    const char* name;
    uint16_t unit;
    int64_t end;
    uint32_t blueprints;
    bool fullBarracks;
    std::vector<std::string> sent;
    const char* popup;
    bool analysisPopup;
  };
  // PopupText gives "(none)" when no message is up, so those cases also prove that the agency
  // stayed silent. With a full barracks or no blueprint the refusal comes from the agency itself:
  // a message appears and the list of requests stays empty.
  const Case cases[] = {
      {"finished, room", kGrade3, kNow - 1, 0, false, {"complete 0"}, "(none)", false},
      {"finished, barracks full", kGrade3, kNow - 1, 0, true, {}, "No room", false},
      {"empty with blueprints", 0, 0, 3, false, {"open 0"}, "(none)", false},
      {"empty without", 0, 0, 0, false, {}, "No blueprint", false},
      {"waiting", kGrade3, 0, 0, false, {}, "(none)", true},
      {"analysing", kGrade3, kNow + 30, 0, false, {}, "(none)", true},
  };
  for (const Case& c : cases) {
    proxy.sent.clear();
    Slot(0).BlueprintUnitID = c.unit;
    Slot(0).EndTime = c.end;
    User().resource.Amounts[_sUserResourceInfo::kBlueprints] = c.blueprints;
    std::map<unsigned long long, _sDBUnitInfo*> units;
    // Sized once and not grown afterwards, because the map takes pointers to its elements and a
    // reallocation would leave them dangling.
    std::vector<_sDBUnitInfo> records(c.fullBarracks ? capacity : 0);
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].UnitDBID = 100 + i;
      records[i].SpecID = 1;
      units[records[i].UnitDBID] = &records[i];
    }
    User().SetUnitList(units);
    Agency* agency = Open();
    ASSERT_NE(agency, nullptr);
    agency->OnSlotSelected(SlotButton(agency, 0));
    EXPECT_EQ(proxy.sent, c.sent) << c.name;
    EXPECT_EQ(PopupText(), c.popup) << c.name;
    EXPECT_EQ(layer->getChildByTag(CPanelAnalysisPopup::kTag) != nullptr, c.analysisPopup) << c.name;
    EXPECT_EQ(agency->GetSelectedSlot(), 0) << c.name;
    // Popups live on the layer and not in the agency, so each has to go separately, or the next
    // case would find the last one's.
    ClosePopup();
    if (engine::Node* popup = layer->getChildByTag(CPanelAnalysisPopup::kTag)) popup->removeFromParent();
    agency->removeFromParent();
  }
}

// Lock button t names the lowest level opening t positions; the fifth is the special effect's.
TEST_F(IntelligenceAgencyTest, LockButtonsNameTheLevelThatOpensThem) {
  // At level 1 only the first position is open, so the other four have locks to press.
  Building().Level = 1;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  // Level 5 is the first to open two positions and level 10 the first to open three. No level
  // opens four, for which the text carries 0. The fifth has a text of its own, without a level.
  const std::pair<int, const char*> cases[] = {
      {2, "Opens at level 5"}, {3, "Opens at level 10"}, {4, "Opens at level 0"}, {5, "Special effect"}};
  for (const auto& [tag, text] : cases) {
    agency->OnLockSlotClicked(FindByTagPath(agency, {200 + tag, tag}));
    EXPECT_EQ(PopupText(), text) << tag;
    ClosePopup();
  }
}

// Opened (the reply stored the count and the slot's unit): the count, the slot's card, then (its
// art present) the analysis popup at the position the blueprint's grade gives it.
TEST_F(IntelligenceAgencyTest, AnOpenedBlueprintShowsItsAnalysisPopup) {
  Slot(0).BlueprintUnitID = kGrade3;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  agency->OnSlotSelected(nullptr);  // a sender without a tag selects nothing
  User().resource.Amounts[_sUserResourceInfo::kBlueprints] = 4;
  agency->OnSlotSelected(SlotButton(agency, 1));
  // Two touches were made but one request went out: the null sender caused none.
  EXPECT_EQ(proxy.sent, (std::vector<std::string>{"open 1"}));
  EXPECT_EQ(User().agencySlot, 1) << "the slot its reply is for";
  // Plays the reply's part: the unit is stored in the slot first, since OpenedBluePrint redraws
  // from the user data.
  Slot(1).BlueprintUnitID = kGrade5;
  agency->OpenedBluePrint(kGrade5, 3);
  EXPECT_EQ(Text(agency, {100}), "3");
  EXPECT_EQ(agency->GetPositionSlot(0), 1) << "grade 5 first";
  EXPECT_EQ(States(agency), (std::vector<int>{3, 3, 2, 1, 1}));
  EXPECT_NE(layer->getChildByTag(CPanelAnalysisPopup::kTag), nullptr);
  // The touched blueprint has moved from position 1 to position 0, because grade 5 goes ahead of
  // grade 3. The selection is still slot 1: it follows the record and not the place on screen, so
  // later replies reach the right slot.
  EXPECT_EQ(agency->GetSelectedSlot(), 1);
}

TEST_F(IntelligenceAgencyTest, AnalysisStartsNormallyOrFinishesAtOnceWhenAdvanced) {
  for (const bool advanced : {false, true}) {
    Slot(0).BlueprintUnitID = kGrade3;
    Slot(0).EndTime = 0;
    Agency* agency = Open();
    ASSERT_NE(agency, nullptr);
    agency->OnSlotSelected(SlotButton(agency, 0));
    // Set after the touch and before the reply, so that the reply finds the kind of analysis that
    // was asked for.
    agency->SetAdvanced(advanced);
    Slot(0).AttemptsLeft = 9;
    // An advanced analysis ends at kNow, which has already been reached, so the position goes
    // straight to finished. A normal one ends 120 s later and shows 02:00.
    Slot(0).EndTime = advanced ? kNow : kNow + 120;
    agency->AnalyzeBluePrintStartComplete(9, Slot(0).EndTime);
    EXPECT_EQ(agency->GetPositionState(0), advanced ? 5 : 4) << advanced;
    EXPECT_EQ(Text(agency, {301, 1500}), "9");
    if (!advanced) {
      EXPECT_EQ(Text(agency, {301, 1200, 1201}), "02:00");
    }
    agency->removeFromParent();
    // The touch opened the analysis popup on the layer, so removing the agency alone would leave
    // it there for the second round.
    layer->removeAllChildren();
  }
}

// The reply added the unit and emptied the slot: the agency shows the unit, and its card until OK.
TEST_F(IntelligenceAgencyTest, SuccessShowsTheUnitAndRedrawsTheSlotOnOk) {
  Slot(2).BlueprintUnitID = kGrade3;
  Slot(2).EndTime = kNow - 1;
  Slot(2).AttemptsLeft = 4;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  agency->OnSlotSelected(SlotButton(agency, 0));  // slot 2 shows first
  ASSERT_EQ(agency->GetSelectedSlot(), 2);
  _sDBUnitInfo unit;
  unit.UnitDBID = 77;
  unit.SpecID = kGrade3;
  unit.Level = 1;
  // These two calls play the reply handler and come before AnalyzeComplete. The slot is therefore
  // already empty when the agency is told, yet the card must stay on screen, because the redraw
  // waits for OK.
  User().AddUnitCard(&unit);
  User().ClearAnalysisSlot(2);
  agency->AnalyzeComplete(0, unit, {});
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->shown, (std::vector<uint64_t>{77}));
  EXPECT_EQ(PopupText(), "Analysed");
  EXPECT_NE(FindByTagPath(agency, {301, 1000, 1, Agency::kCardTag}), nullptr);
  Answer(layer->getChildByTag(400047), Agency::eSuccess, 1);
  // The slot that had been shown first is now empty, and the three positions that level 10 opens
  // are alike again.
  EXPECT_EQ(States(agency), (std::vector<int>{2, 2, 2, 1, 1}));
  EXPECT_EQ(Gauge(agency, 0, Agency::kStepGaugeTag), -1) << "the emptied slot keeps no gauges";
  EXPECT_EQ(Gauge(agency, 0, Agency::kFailureGaugeTag), -1);
}

// A failure with attempts left (the reply counted it and stopped the analysis) shows its popup
// (style 3 + result - 1); OK offers the retry at the grade's gold cost, whose OK asks for an
// advanced analysis.
TEST_F(IntelligenceAgencyTest, FailureOffersARetryAtTheGoldCost) {
  Slot(0).BlueprintUnitID = kGrade4;
  Slot(0).EndTime = kNow - 1;
  Slot(0).AttemptsLeft = 6;
  Slot(0).FailureCount = 1;
  User().resource.Amounts[_sUserResourceInfo::kGold] = kRetryGold;
  User().unitUpgradeResource.Counts[1][2] = 9;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  agency->OnSlotSelected(SlotButton(agency, 0));
  // The reply's part: the count goes from 1 to 2, and the cleared end time puts the blueprint back
  // to waiting, which is the state expected after OK.
  Slot(0).FailureCount = 2;
  Slot(0).EndTime = 0;
  agency->AnalyzeComplete(2, {}, kTwelveOfKind1Grade2);
  engine::Node* failure = layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag);
  ASSERT_NE(failure, nullptr);
  EXPECT_TRUE(Visible(failure, {4})) << "result 2 is style 4";
  EXPECT_EQ(Text(failure, {4, 101}), "6 left");
  EXPECT_TRUE(Visible(failure, {4, 102})) << "two failures below N + 1 = 5";
  EXPECT_EQ(Text(failure, {4, 105}), "+3 (12)") << "the gain over the 9 held";
  // The retry confirmation uses the same popup class and tag, so the failure popup has to be gone
  // for the lookup below to find the new one.
  failure->removeFromParent();

  Answer(failure, Agency::eFailure, 1);
  EXPECT_EQ(agency->GetPositionState(0), 3);
  engine::Node* retry = layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag);
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(Visible(retry, {2}));
  EXPECT_EQ(Text(retry, {2, 102}), "40");
  Answer(retry, Agency::eRetry, 1);
  // The first entry comes from the touch on the finished slot, the second from the retry's OK,
  // with kind 1 for the advanced analysis.
  EXPECT_EQ(proxy.sent, (std::vector<std::string>{"complete 0", "analyse 0 1"}));
  EXPECT_NE(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr)
      << "the confirmation waits for the reply";
}

// One gold short: the not-enough popup, its OK the shop's gold page in place of the agency.
TEST_F(IntelligenceAgencyTest, RetryShortOfGoldLeadsToTheShop) {
  test_support::ShopStandIn* shop = nullptr;
  // The shop is also made through the registry by tag, so a ShopStandIn can take its place and
  // record the category it was opened with.
  CPanelRegistry::Instance().Register(400019, [&](CSceneBase* scene) -> CPanelBase* {
    shop = test_support::ShopStandIn::create(scene);
    return shop;
  });
  Slot(0).BlueprintUnitID = kGrade4;
  User().resource.Amounts[_sUserResourceInfo::kGold] = kRetryGold - 1;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  agency->OnSlotSelected(SlotButton(agency, 0));
  // No failure popup was opened in this test, so the agency is passed merely as a node that is not
  // null; the callback id alone starts the retry.
  Answer(agency, Agency::eFailure, 1);
  EXPECT_EQ(PopupText(), "Not enough gold");
  EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
  Answer(layer->getChildByTag(400047), Agency::eGoldShortage, 1);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->categories, (std::vector<int>{1}));
  EXPECT_EQ(layer->getChildByTag(Agency::kTag), nullptr);
}

// A failure whose reply emptied the slot (no attempt was left) says so and shows the slot empty.
TEST_F(IntelligenceAgencyTest, TheLastFailureShowsTheSlotEmpty) {
  // With attempts left, results 1 to 3 would open styles 3 to 5. With none left, all three have to
  // end in the same message and no failure popup.
  for (const uint8_t result : {1, 2, 3}) {
    Slot(0).BlueprintUnitID = kGrade4;
    Slot(0).EndTime = kNow - 1;
    Slot(0).AttemptsLeft = 0;
    Agency* agency = Open();
    ASSERT_NE(agency, nullptr);
    agency->OnSlotSelected(SlotButton(agency, 0));
    // Clearing also puts the attempts back to 10, so the count can no longer show that they ran
    // out; the emptied slot can.
    User().ClearAnalysisSlot(0);
    agency->AnalyzeComplete(result, {}, kTwelveOfKind1Grade2);
    EXPECT_EQ(PopupText(), "No attempts") << int(result);
    EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
    EXPECT_EQ(agency->GetPositionState(0), 2);
    ClosePopup();
    agency->removeFromParent();
  }
}

// The scene's reply handlers keep what the replies tell whether the agency is open or closed
// (a close-all may remove it under a request): for the slot the agency's last request named.
TEST_F(IntelligenceAgencyTest, TheScenesRepliesKeepTheStateWithTheAgencyOpenOrClosed) {
  // RunningBaseCamp starts the real scene further down, so the layouts of its menus are written
  // first.
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  struct After {
    uint16_t unit;
    uint8_t attempts;
    uint16_t failures;
    int64_t end;
  };
  struct Case {
    const char* name;
    uint8_t slot;          // the one the agency's request named
    After before;          // slot 1's
    std::function<void(IBaseCampArmyReplies&)> reply;
    After after;
    uint32_t blueprints;   // 5 before
    bool unitAdded;        // unit 77
    uint16_t resource;     // kind 1, grade 2: 9 before
  };
  _sDBUnitInfo unit;
  unit.UnitDBID = 77;
  unit.SpecID = kGrade3;
  unit.Level = 1;
  // Starting an analysis stores the attempts the reply names, 9, so a failure leaves them alone
  // and only counts itself: 1 becomes 2, while a count at UINT16_MAX stays there. Result 2 alone
  // stores the resource, 9 to 12, even when it was the last attempt. A cleared slot has ten
  // attempts again. With slot 9 out of range, slot 1 is untouched but the blueprint count of 4 is
  // still taken.
  const Case cases[] = {
      {"opened afresh", 1, {0, 0, 3, 0}, [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyOpenBluePrint(kGrade5, 4); },
       {kGrade5, 10, 0, 0}, 4, false, 9},
      {"analysis started", 1, {kGrade5, 10, 0, 0},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeBluePrint(100, 50, 9, kNow + 120); },
       {kGrade5, 9, 0, kNow + 120}, 5, false, 9},
      {"success", 1, {kGrade3, 9, 2, kNow - 1},
       [&unit](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(0, unit, {}); },
       {0, 10, 0, 0}, 5, true, 9},
      {"failure with attempts left", 1, {kGrade4, 6, 1, kNow - 1},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(2, {}, kTwelveOfKind1Grade2); },
       {kGrade4, 6, 2, 0}, 5, false, 12},
      {"failure count at its limit", 1, {kGrade4, 6, UINT16_MAX, kNow - 1},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(1, {}, kTwelveOfKind1Grade2); },
       {kGrade4, 6, UINT16_MAX, 0}, 5, false, 9},
      {"last failure with a resource", 1, {kGrade4, 0, 3, kNow - 1},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(2, {}, kTwelveOfKind1Grade2); },
       {0, 10, 0, 0}, 5, false, 12},
      {"last failure", 1, {kGrade4, 0, 3, kNow - 1},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(3, {}, kTwelveOfKind1Grade2); },
       {0, 10, 0, 0}, 5, false, 9},
      {"a result past 3", 1, {kGrade4, 6, 1, kNow - 1},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyAnalyzeComplete(4, {}, kTwelveOfKind1Grade2); },
       {kGrade4, 6, 1, kNow - 1}, 5, false, 9},
      {"deleted", 1, {kGrade4, 6, 1, 0}, [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyDeleteBluePrint(); },
       {0, 10, 0, 0}, 5, false, 9},
      {"a slot out of range", 9, {kGrade4, 6, 1, 0},
       [](IBaseCampArmyReplies& r) { r.RS_IntelligenceAgencyOpenBluePrint(kGrade5, 4); },
       {kGrade4, 6, 1, 0}, 4, false, 9},
  };
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  for (const bool open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (open ? ", agency open" : ", agency closed"));
      // One scene and one set of user data serve all rounds, so whatever an earlier case may have
      // changed is put back first: the unit card, the resource and the blueprint count.
      User().DeleteUnitCard(77);
      User().unitUpgradeResource.Counts[1][2] = 9;
      User().resource.Amounts[_sUserResourceInfo::kBlueprints] = 5;
      // Resets the whole record first, so a field not set below cannot carry over from the
      // previous case.
      Slot(1) = {};
      Slot(1).BlueprintUnitID = c.before.unit;
      Slot(1).AttemptsLeft = c.before.attempts;
      Slot(1).FailureCount = c.before.failures;
      Slot(1).EndTime = c.before.end;
      Agency* agency = open ? Agency::create(camp) : nullptr;
      if (open) {
        ASSERT_NE(agency, nullptr);
        camp->addChild(agency, 0, Agency::kTag);
      }
      // No request is sent in this test, so the slot it would have named is written by hand. The
      // handlers have to find it in the user data, because in the first half there is no agency to
      // ask.
      User().agencySlot = c.slot;
      c.reply(*camp->ArmyReplies());
      singleton<CNetworkMgr>::InstancePtr()->UnLock();  // the scene's notices after a reply
      EXPECT_EQ(Slot(1).BlueprintUnitID, c.after.unit);
      EXPECT_EQ(Slot(1).AttemptsLeft, c.after.attempts);
      EXPECT_EQ(Slot(1).FailureCount, c.after.failures);
      EXPECT_EQ(Slot(1).EndTime, c.after.end);
      EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kBlueprints], c.blueprints);
      EXPECT_EQ(User().GetUnitCardByDBID(77) != nullptr, c.unitAdded);
      EXPECT_EQ(User().unitUpgradeResource.Counts[1][2], c.resource);
      if (open) {
        EXPECT_EQ(Text(agency, {100}), std::to_string(c.blueprints)) << "the agency redrew the count";
      }
      // Removes the agency along with the popups a reply may have opened, so each round starts
      // from the bare scene.
      for (int tag : {Agency::kTag, 400042, 400043, 400047, int(kRecruitUnitPopupTag)}) camp->removeChildByTag(tag);
    }
  }
}

TEST_F(IntelligenceAgencyTest, BackKeyWaitsForTheReplyAndTheAnchorIsTheFirstSlot) {
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  EXPECT_EQ(agency->FindChild(69), FindByTagPath(agency, {301, 1000, 1}));
  EXPECT_NE(agency->FindChild(69), nullptr);
  EXPECT_EQ(agency->FindChild(68), nullptr);
  EXPECT_EQ(etcRow, (std::vector<bool>{false}));
  // Holds the manager as a request without its reply would, so the back key must leave the agency
  // open until UnLock.
  singleton<CNetworkMgr>::InstancePtr()->Lock();
  agency->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Agency::kTag), agency);
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  agency->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Agency::kTag), nullptr);
  // The first entry came with opening and the second with closing. There being just two shows that
  // the refused back key left the row alone.
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true}));
}

// Records and replies the server sent are taken as they come: an unknown unit, counts at their
// limits, times at the ends of the clock and results past 3 never break the agency.
TEST_F(IntelligenceAgencyTest, UntrustedRecordsAndRepliesAreTakenSafely) {
  // Level 255 lies past the 15 levels written in the constructor, so only the special effect can
  // open a position here.
  Building().Level = 255;
  Building().SpecialEffectEndTime = INT64_MAX;
  for (int s = 0; s < 5; ++s) {
    Slot(s).BlueprintUnitID = s == 4 ? 999 : 0;  // a unit the tables do not know
    Slot(s).FailureCount = UINT16_MAX;
    Slot(s).AttemptsLeft = 255;
  }
  Slot(4).EndTime = INT64_MAX;
  Agency* agency = Open();
  ASSERT_NE(agency, nullptr);
  EXPECT_EQ(States(agency), (std::vector<int>{1, 1, 1, 1, 4})) << "no level opens, the effect opens the fifth";
  EXPECT_EQ(FindByTagPath(agency, {305, 1000, 5, Agency::kCardTag}), nullptr) << "no card for an unknown unit";
  EXPECT_EQ(Gauge(agency, 4, Agency::kStepGaugeTag), 100) << "unknown: both gauges full";
  EXPECT_EQ(Gauge(agency, 4, Agency::kFailureGaugeTag), 100);
  // The time left is enormous, yet the text has to keep the five characters of a form like 01:05.
  EXPECT_EQ(Text(agency, {305, 1200, 1201}).size(), 5u);
  agency->OnSlotSelected(SlotButton(agency, 4));
  ASSERT_EQ(agency->GetSelectedSlot(), 4);
  layer->removeChildByTag(CPanelAnalysisPopup::kTag);

  for (const unsigned char result : {4, 255}) agency->AnalyzeComplete(result, {}, kTwelveOfKind1Grade2);
  EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr) << "results past 3 do nothing";
  EXPECT_EQ(PopupText(), "(none)");
  // Slot 4 still holds its blueprint, so result 1 brings up the failure popup and not the message
  // for the last failure. This also shows that the agency still works after the two results it
  // ignored.
  agency->AnalyzeComplete(1, {}, kTwelveOfKind1Grade2);
  EXPECT_NE(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
  layer->removeChildByTag(CPanelPopupIntelligenceAgency::kTag);

  // Taking a positive time from INT64_MIN would overflow a signed 64-bit value, so this end tests
  // how the time left is worked out.
  Slot(4).EndTime = INT64_MIN;
  agency->AnalyzeBluePrintStartComplete(255, INT64_MIN);
  EXPECT_EQ(agency->GetPositionState(4), 5) << "an end long past finishes at once";
  agency->OpenedBluePrint(999, UINT32_MAX);
  // The count has to be printed as unsigned; taken as a signed 32-bit number it would read -1.
  EXPECT_EQ(Text(agency, {100}), "4294967295");
  EXPECT_NE(layer->getChildByTag(CPanelAnalysisPopup::kTag), nullptr);
}

}  // namespace
