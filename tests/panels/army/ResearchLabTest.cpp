/*
 * Follows a research from the choice of materials to the confirmed unit, across the lab, the
 * material selection and the result panel. Requests go through the observer to LabProxy, which
 * writes them down as text; replies are played by hand through the base camp's army handlers. The
 * lab keeps the pending research in shared state, so a result survives closed panels until it is
 * confirmed or another player signs in. Tests set building level and resources first, because
 * these decide which units are listed, what a research costs and whether its button is enabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "panels/army/PanelResearchResult.h"
#include "panels/army/PanelResearchUnit.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "support/panels/ShopStandIn.h"
#include "RecruitStandIn.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;
using Lab = CPanelResearchUnit;
using Select = CPanelResearchMeterialSelect;
using Result = CPanelResearchResult;

// The first is the table number passed to the record edits, the second the lab's index in the
// player's buildings.
constexpr uint8_t kLabTable = 13, kLabBuilding = 5;
// Specs by grade (u % 8): 2 and 10 grade 2, 3 and 11 grade 3, 7 grade 7.
constexpr uint16_t kGrade2 = 2, kOtherGrade2 = 10, kGrade3 = 3, kGrade7 = 7;

// What the lab asks: "research <main> <position>:<unit>…", "retry", "confirm".
class LabProxy : public army_test::ArmyProxy {
 public:
  using C2GS::Proxy::RQ_ResearchConfirm;
  using C2GS::Proxy::RQ_ResearchReTry;
  using C2GS::Proxy::RQ_ResearchUnit;
  bool RQ_ResearchUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned long long& main,
                       const army_test::Units& subs) override {
    std::string line = "research " + std::to_string(main);
    // Copied into an ordered map so that the line lists positions in rising order, whatever order
    // the request's container has. Main 1 with units 2 and 3 becomes "research 1 1:2 2:3".
    for (const auto& [position, unit] : std::map<unsigned short, unsigned long long>(subs.begin(), subs.end())) {
      line += " " + std::to_string(position) + ":" + std::to_string(unit);
    }
    sent.push_back(line);
    return true;
  }
  bool RQ_ResearchReTry(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    sent.push_back("retry");
    return true;
  }
  bool RQ_ResearchConfirm(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    sent.push_back("confirm");
    return true;
  }
  std::vector<std::string> sent;
};

// A choice as the material selection hands it over.
struct Choice : IResearchMaterialChoice {
  uint64_t focus = 0;
  std::vector<uint64_t> chosen;
  uint64_t GetFocusedUnit() const override { return focus; }
  const std::vector<uint64_t>& GetChosenUnits() const override { return chosen; }
};

// Records what a selection reports: the id and its focus or chosen units.
struct Listener : ICallBackHandler {
  void CallbackMethod(unsigned long id, void* data) override {
    auto* choice = static_cast<IResearchMaterialChoice*>(data);
    ids.push_back(id);
    // 99 marks a report that came without data, which 0 could not, since that is what an empty
    // choice gives.
    focus = choice ? choice->GetFocusedUnit() : 99;
    chosen = choice ? choice->GetChosenUnits() : std::vector<uint64_t>{99};
  }
  std::vector<unsigned long> ids;
  uint64_t focus = 0;
  std::vector<uint64_t> chosen;
};

using army_test::RecruitStandIn;

// Grade 2: 6 units (5 sub materials), main level 10, resource 1, credit 10000. Grade 3: retries
// 100, 120, 140 gold for 3, 2, 1 left. Lab level 1: reduction 2, credit 85 %, retry 90 %,
// resource 50 %; level 15 reduction 3, everything else 100 %.
class ResearchLabTest : public UnitPickFixture {
 protected:
  ResearchLabTest() {
    LoadData([](test_support::RecordEdits& e) {
      // An entry takes 12 bytes per grade, so grade 2 starts at 616 + 24 = 640: number of units,
      // main level, resource, and the credit as 32 bits at offset 4.
      e.set(kLabTable, 0, 616 + 12 * 2, uint8_t{6}).set(kLabTable, 0, 617 + 12 * 2, uint8_t{10});
      e.set(kLabTable, 0, 618 + 12 * 2, uint8_t{1}).set(kLabTable, 0, 620 + 12 * 2, uint32_t{10000});
      // Grade 3 takes three units, the main material and two subs.
      e.set(kLabTable, 0, 616 + 12 * 3, uint8_t{3});
      // Writes 100, 120 and 140 at offsets 8 to 10 of the grade's entry; the first is the price
      // with three retries left.
      for (uint8_t r = 0; r < 3; ++r) e.set(kLabTable, 0, 624 + 12 * 3 + r, uint8_t(100 + 20 * r));
      // Four bytes per lab level from 700: reduction, then the credit, retry and resource
      // percentages.
      e.set(kLabTable, 0, 700, uint8_t{2}).set(kLabTable, 0, 701, uint8_t{85});
      e.set(kLabTable, 0, 702, uint8_t{90}).set(kLabTable, 0, 703, uint8_t{50});
      // Level 15 starts at 700 + 4 * 14 = 756.
      for (size_t b = 0; b < 4; ++b) e.set(kLabTable, 0, 756 + b, uint8_t(b == 0 ? 3 : 100));
    });
    test_support::writeResearchLayouts(dir);
    SetTexts("ui", {{12210, "%d left"}, {12326, "Too many"}, {105, "Gold"}, {12215, "Level %d of %d"},
                    {12214, "Top grade"}, {110, "Grades"}});
    SetTexts("system", {{13004, "Use them all?"}, {6, "Not enough"}});
    // Runs a request against the recording proxy as soon as it is made, then unlocks the network
    // manager so the next request is not held back as if a reply were outstanding.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(lab, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
    // Keeps the panel the lab asks for; recruit stays null as long as none was opened, which the
    // closed-lab test relies on.
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
      recruit = RecruitStandIn::create(scene);
      return recruit;
    });
    Building().Level = 1;
    // The pending research and the sorting outlive the panels, so what an earlier test left must
    // not reach this one.
    Lab::ForgetPending();
    Select::ResetSorting();
  }
  ~ResearchLabTest() override { Lab::ForgetPending(); }

  static _sBuildingBasicInfo& Building() { return User().baseCamp.Buildings[kLabBuilding]; }
  // Sets all three resources, so a call without gold also empties the gold of an earlier one.
  static void Pay(uint32_t credit, uint32_t material, uint32_t gold = 0) {
    User().resource.Amounts[_sUserResourceInfo::kCredit] = credit;
    User().resource.Amounts[_sUserResourceInfo::kResearchMaterial] = material;
    User().resource.Amounts[_sUserResourceInfo::kGold] = gold;
  }
  Lab* OpenLab() { return Open<Lab>(Lab::kTag); }
  // The lab on the running base camp, whose reply handlers reach it (the camp's own requests
  // answered).
  Lab* OpenLabOn(CBaseCampScene* camp) {
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    Lab* panel = camp ? Lab::create(camp) : nullptr;
    if (panel) camp->addChild(panel, 0, Lab::kTag);
    return panel;
  }
  // A reply through the camp's handlers; the requests that follow it are answered.
  template <class Reply>
  static void Replied(CBaseCampScene* camp, Reply reply) {
    reply(*camp->ArmyReplies());
    // Following requests may have locked the network manager; without this the next step of a test
    // would find it waiting.
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  // Hands over the main material before the subs, because a new main material empties the list of
  // subs. The same Choice serves both calls: the lab reads the focus from the first and the list
  // from the second.
  static void Choose(Lab* lab, uint64_t main, std::vector<uint64_t> subs) {
    Choice choice;
    choice.focus = main;
    lab->CallbackMethod(Lab::eMainChosen, &choice);
    choice.chosen = std::move(subs);
    lab->CallbackMethod(Lab::eSubChosen, &choice);
  }
  // For tests that ask which units are listed and not in what order, since the order depends on
  // the shared sorting.
  static std::vector<uint64_t> Sorted(std::vector<uint64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static bool Shown(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  // A missing button counts as disabled.
  static bool ResearchEnabled(Lab* lab) {
    auto* item = FindAs<engine::MenuItem>(lab, {2000, 2100, 1});
    return item && item->isEnabled();
  }
  // The selection reports to the listener under id 5. The extra argument is a number already used
  // up before a unit is touched, and it goes into UsedCount.
  Select* OpenSelect(uint8_t mode, uint8_t lowGrade, uint8_t highGrade, uint8_t extra) {
    Select* select = Select::create(layer, mode, Select::kAllTypes, lowGrade, highGrade, 1, 200, extra);
    EXPECT_NE(select, nullptr);
    if (select) {
      select->SetListener(&listener, 5);
      layer->addChild(select, 0, Select::kTag);
    }
    return select;
  }

  LabProxy lab;
  Listener listener;
  RecruitStandIn* recruit = nullptr;
};

// Five needed; limit raises 2 + 1 + 0 cover three, two sub materials the rest.
TEST_F(ResearchLabTest, LimitRaisesStandInForSubMaterialsAndTheCostsFollowTheLevel) {
  // The last number of a unit is its limit raise. Grade 2 takes six units, so five beside the main
  // one: the raises 2 + 1 + 0 cover three, and units 2 and 3 are the other two.
  AddUnits({{1, kGrade2, 10, 0, 2}, {2, kOtherGrade2, 1, 0, 1}, {3, kGrade2, 1, 0, 0}});
  struct Case {
    uint32_t credit, material;
    bool enabled;
    engine::Color3B creditColor;
  };
  // The cost is 10000 * 85 / 100 = 8500, so 8499 is one credit short: the button stays disabled
  // and the cost turns red.
  for (const Case c : {Case{8500, 1, true, {255, 255, 255}}, Case{8499, 1, false, {239, 19, 19}}}) {
    Pay(c.credit, c.material);
    Lab* panel = OpenLab();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(ResearchEnabled(panel)) << "nothing chosen";
    EXPECT_TRUE(Shown(panel, {1000, 1200, 1204}));
    Choose(panel, 1, {2, 3});
    EXPECT_EQ(panel->CalcDecreaseMeterial(), 3u);
    EXPECT_EQ(ResearchEnabled(panel), c.enabled) << c.credit;
    EXPECT_EQ(Text(panel, {1000, 1200, 1202}), "8500") << "10000 at 85 %";
    EXPECT_EQ(Text(panel, {1000, 1200, 1203}), "1") << "1 at 50 % is charged as 1";
    engine::Node* credit = FindByTagPath(panel, {1000, 1200, 1202});
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->getColor(), c.creditColor);
    EXPECT_EQ(Text(panel, {1000, 1200, 1206}), "B");
    EXPECT_EQ(Text(panel, {1000, 1200, 1207}), "5");
    // Items 1 and 2 carry the cards of the chosen subs. Items 3 and 4 are covered by limit raises,
    // so they show child 3001 in place of 3000.
    for (int item : {1, 2}) EXPECT_NE(FindByTagPath(panel, {1000, 1200, 1220, item, Lab::kSubCardTag}), nullptr);
    for (int item : {3, 4}) {
      EXPECT_TRUE(Shown(panel, {1000, 1200, 1220, item, 3001})) << item;
      EXPECT_FALSE(Shown(panel, {1000, 1200, 1220, item, 3000})) << item;
    }
    EXPECT_NE(FindByTagPath(panel, {1000, 1200, 1230, Lab::kResultCardTag}), nullptr);
    // Just the case that can pay sends, so a single request is expected after both.
    if (c.enabled) panel->OnTryResearch(nullptr);
    panel->removeFromParent();
  }
  EXPECT_EQ(lab.sent, (std::vector<std::string>{"research 1 1:2 2:3"}));
}

// A new main material starts without sub materials; the selection's back key empties the choice.
TEST_F(ResearchLabTest, ChoosingAMainMaterialClearsTheSubMaterials) {
  AddUnits({{1, kGrade2, 10}, {2, kGrade2}, {4, kGrade3, 10}});
  Lab* panel = OpenLab();
  ASSERT_NE(panel, nullptr);
  Choose(panel, 1, {2});
  Choice choice;
  choice.focus = 4;
  // Just the main callback is made here, so the lab itself has to drop unit 2.
  panel->CallbackMethod(Lab::eMainChosen, &choice);
  EXPECT_EQ(panel->GetMainMaterial(), 4u);
  EXPECT_TRUE(panel->GetSubMaterials().empty());
  // Grade 3 takes three units, the main one and two subs, which leaves items 3 and 4 without a
  // use.
  EXPECT_EQ(Text(panel, {1000, 1200, 1207}), "2");
  for (int item : {3, 4}) EXPECT_TRUE(Shown(panel, {1000, 1200, 1220, item, 3002})) << "not needed";
  // Focus 0 is what the back key hands over; the main material, the result card and the subs'
  // basis go with it.
  Choice none;
  panel->CallbackMethod(Lab::eMainChosen, &none);
  EXPECT_EQ(panel->GetMainMaterial(), 0u);
  EXPECT_TRUE(Shown(panel, {1000, 1200, 1204}));
  EXPECT_EQ(FindByTagPath(panel, {1000, 1200, 1230, Lab::kResultCardTag}), nullptr);
}

// During the special effect at level 15 a grade-7 main material needs one sub material, 100000
// credit and 100 of the research material.
TEST_F(ResearchLabTest, TheTopGradeDuringTheSpecialEffect) {
  // Level 15 charges 100 %, so the costs appear in full.
  Building().Level = 15;
  Building().SpecialEffectEndTime = kNow + 60;
  AddUnits({{1, kGrade7, 30}, {2, kGrade7, 1}});
  Pay(100000, 100);
  Lab* panel = OpenLab();
  ASSERT_NE(panel, nullptr);
  Choose(panel, 1, {2});
  EXPECT_EQ(Text(panel, {1000, 1200, 1202}), "100000");
  EXPECT_EQ(Text(panel, {1000, 1200, 1203}), "100");
  EXPECT_EQ(Text(panel, {1000, 1200, 1207}), "1");
  EXPECT_EQ(Text(panel, {1000, 1200, 1206}), "S+");
  EXPECT_TRUE(ResearchEnabled(panel));
  // The effect ended a second ago. The materials are chosen again so that the lab works out the
  // button anew; the resources are unchanged, so the lack of the effect alone disables it.
  Building().SpecialEffectEndTime = kNow - 1;
  Choose(panel, 1, {2});
  EXPECT_FALSE(ResearchEnabled(panel)) << "no grade 7 outside the effect";
}

// Research, its result, one retry and the confirmation, then the recruit popup shows the unit.
TEST_F(ResearchLabTest, ResearchRetryAndConfirm) {
  // The layouts must be on disk before the base camp is built and reads them.
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  AddUnits({{1, kGrade2, 10, 0, 2}, {2, kGrade2, 1, 0, 1}, {3, kGrade2}});
  Pay(8500, 1, 200);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  Lab* panel = OpenLabOn(camp);
  ASSERT_NE(panel, nullptr);
  Choose(panel, 1, {2, 3});
  panel->OnTryResearch(nullptr);
  // Plays the unit the server made; its id is new to the player, so the reply has to add a card
  // for it.
  _sDBUnitInfo made;
  made.UnitDBID = 50;
  made.SpecID = kGrade3;
  made.Level = 1;
  // The reply removes all three materials sent and adds the new unit, then keeps it as pending
  // with three retries.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchUnit(0, 0, made); });
  for (uint64_t used : {1, 2, 3}) EXPECT_EQ(User().GetUnitCardByDBID(used), nullptr) << used;
  EXPECT_NE(User().GetUnitCardByDBID(50), nullptr);
  EXPECT_EQ(Lab::GetPending().unit, 50u);
  EXPECT_EQ(Lab::GetPending().retriesLeft, 3);
  auto* result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr) << "the art is present: the result shows";
  EXPECT_EQ(Text(result, {1000, 1002}), "3 left");
  EXPECT_EQ(Text(result, {1000, 1003}), "90") << "100 at 90 %";
  EXPECT_NE(FindByTagPath(result, {1000, 1001, Result::kCardTag}), nullptr);
  result->OnRetry(nullptr);
  // The retry closes the result at once; the reply opens a new panel, so the old pointer is not
  // used again and is looked up afresh below.
  EXPECT_EQ(camp->getChildByTag(Result::kTag), nullptr);

  made.UnitDBID = 51;
  // The second argument is the retries left, which picks the next price: with two left it is 120
  // before the percentage.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchReTry(200, 2, made); });
  EXPECT_EQ(User().GetUnitCardByDBID(50), nullptr) << "the re-rolled unit is gone";
  EXPECT_NE(User().GetUnitCardByDBID(51), nullptr);
  result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Text(result, {1000, 1002}), "2 left");
  EXPECT_EQ(Text(result, {1000, 1003}), "108") << "120 at 90 %";
  // The player has to decide between retry and confirm here, so the back key must not take the
  // result away.
  result->keyBackClicked();
  EXPECT_EQ(camp->getChildByTag(Result::kTag), result) << "the back key leaves it open";
  // Confirming closes the panel and sends the request; the pending unit is cleared when the reply
  // arrives, which also brings up the recruit popup with unit 51.
  result->OnConfirm(nullptr);
  EXPECT_EQ(camp->getChildByTag(Result::kTag), nullptr);
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchConfirm(); });
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->shown, (std::vector<uint64_t>{51}));
  EXPECT_EQ(Lab::GetPending().unit, 0u);
  EXPECT_EQ(camp->getChildByTag(Result::kTag), nullptr);
  EXPECT_EQ(lab.sent, (std::vector<std::string>{"research 1 1:2 2:3", "retry", "confirm"}));
}

// The replies land with the lab closed under its request (a close-all): the materials the request
// sent leave, the result is kept and shows when the lab opens again; its confirmation clears it.
TEST_F(ResearchLabTest, RepliesWithTheLabClosedKeepTheResearch) {
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  AddUnits({{1, kGrade2, 10}, {2, kGrade2}, {3, kGrade2}, {4, kGrade2}});
  Pay(8500, 1, 200);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  Lab* panel = OpenLabOn(camp);
  ASSERT_NE(panel, nullptr);
  Choose(panel, 1, {2, 3});
  panel->OnTryResearch(nullptr);
  // The lab leaves between request and reply, so the materials to delete must be known from the
  // pending state and not from the panel.
  panel->removeFromParent();
  _sDBUnitInfo made;
  made.UnitDBID = 50;
  made.SpecID = kGrade3;
  made.Level = 1;
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchUnit(0, 0, made); });
  for (uint64_t used : {1, 2, 3}) EXPECT_EQ(User().GetUnitCardByDBID(used), nullptr) << used;
  EXPECT_NE(User().GetUnitCardByDBID(4), nullptr) << "not sent";
  EXPECT_NE(User().GetUnitCardByDBID(50), nullptr);
  EXPECT_EQ(Lab::GetPending().unit, 50u);
  EXPECT_EQ(Lab::GetPending().retriesLeft, 3);
  // Once the reply has used them, the materials are forgotten, so a later reply cannot delete them
  // a second time.
  EXPECT_EQ(Lab::GetPending().main, 0u) << "used once";
  EXPECT_TRUE(Lab::GetPending().subs.empty());

  made.UnitDBID = 51;
  // A retry from the result, the lab closed.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchReTry(200, 1, made); });
  EXPECT_EQ(User().GetUnitCardByDBID(50), nullptr) << "the re-rolled unit is gone";
  EXPECT_EQ(Lab::GetPending().unit, 51u);
  EXPECT_EQ(Lab::GetPending().retriesLeft, 1);
  // Closed without a confirmation, so the research stays pending.
  camp->removeChildByTag(Result::kTag);

  // Opening the lab finds the pending unit 51 and puts its result on the camp without a new
  // request.
  ASSERT_NE(OpenLabOn(camp), nullptr);
  auto* result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr) << "the reopened lab shows the kept result";
  EXPECT_EQ(Text(result, {1000, 1002}), "1 left");
  camp->removeChildByTag(Result::kTag);
  camp->removeChildByTag(Lab::kTag);
  // With neither panel open the reply still clears the pending research, and the unit stays with
  // the player.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchConfirm(); });
  EXPECT_EQ(Lab::GetPending().unit, 0u);
  EXPECT_EQ(recruit, nullptr) << "no lab to present it";
  EXPECT_NE(User().GetUnitCardByDBID(51), nullptr);
  ASSERT_NE(OpenLabOn(camp), nullptr);
  EXPECT_EQ(camp->getChildByTag(Result::kTag), nullptr) << "nothing left to confirm";
}

// The back key waits for an outstanding request: its reply deletes the materials the lab used.
TEST_F(ResearchLabTest, TheBackKeyWaitsForTheReply) {
  Lab* panel = OpenLab();
  ASSERT_NE(panel, nullptr);
  // Locked is the state between a request and its reply.
  singleton<CNetworkMgr>::InstancePtr()->Lock();
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Lab::kTag), panel);
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Lab::kTag), nullptr);
}

// A result left unconfirmed (the lab closed under it) shows again when the lab opens, for the
// player it was made for: once another account has signed in, it is gone.
TEST_F(ResearchLabTest, TheLabReopensOnAPendingResultOfTheSamePlayer) {
  // The two ids differ in the last byte alone, so the whole id has to be compared.
  const Net::Guid player{Net::PNGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}};
  const Net::Guid other{Net::PNGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 12}}};
  CServerClock& clock = *singleton<CServerClock>::InstancePtr();
  // Set before the reply, because a result is tied to the player signed in when it arrives.
  clock.SetUserGuid(player);
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  _sDBUnitInfo made;
  made.UnitDBID = 50;
  made.SpecID = kGrade3;
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(OpenLabOn(camp), nullptr);
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchUnit(0, 0, made); });
  // Takes away the lab and the result, so a result found afterwards comes from the pending
  // research and not from a panel left open.
  const auto reopen = [&] {
    for (int tag : {Lab::kTag, Result::kTag}) camp->removeChildByTag(tag);
    return OpenLabOn(camp) != nullptr;
  };
  ASSERT_TRUE(reopen());
  auto* result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Text(result, {1000, 1002}), "3 left");

  clock.SetUserGuid(other);
  // Opening the lab under another player drops the pending research for good, which is why
  // switching back does not bring it up again.
  ASSERT_TRUE(reopen());
  EXPECT_EQ(camp->getChildByTag(Result::kTag), nullptr) << "another account's result is not shown";
  EXPECT_EQ(Lab::GetPending().unit, 0u);
  clock.SetUserGuid(player);
  EXPECT_EQ(Lab::GetPending().unit, 0u) << "nor kept for the first player's return";
}

TEST_F(ResearchLabTest, RetryCostsAndTheGoldShortage) {
  // At level 15 a retry costs the full price, so the numbers below are the table's own.
  Building().Level = 15;
  AddUnits({{50, kGrade7}, {51, kGrade3}});
  struct Case {
    uint64_t unit;
    uint8_t retries;
    const char* cost;
    bool enabled;
  };
  // The price rises as retries run out: 195, 276, 365 for unit 50. With none left the cost reads 0
  // and the button is disabled. Unit 51 shows that the price follows the grade: its last retry
  // costs 140.
  for (const Case c : {Case{50, 3, "195", true}, Case{50, 2, "276", true}, Case{50, 1, "365", true},
                       Case{50, 0, "0", false}, Case{51, 1, "140", true}}) {
    Result* result = Result::create(layer, c.unit, c.retries);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Text(result, {1000, 1003}), c.cost) << c.unit << " " << int(c.retries);
    auto* retry = FindAs<engine::MenuItem>(result, {1100, 1101});
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->isEnabled(), c.enabled);
  }
  test_support::ShopStandIn* shop = nullptr;
  // Keeps the panel made for 400019, so the test can tell that the shop opened and which category
  // it was asked for.
  CPanelRegistry::Instance().Register(400019, [&](CSceneBase* scene) -> CPanelBase* {
    shop = test_support::ShopStandIn::create(scene);
    return shop;
  });
  // One gold less than the 195 a first retry costs, so OnRetry asks about the shortage and sends
  // no request.
  Pay(0, 0, 194);
  Result* result = Result::create(layer, 50, 3);
  layer->addChild(result, 0, Result::kTag);
  result->OnRetry(nullptr);
  EXPECT_EQ(PopupText(), "Not enough");
  EXPECT_TRUE(lab.sent.empty());
  int ok = 1;
  // The answer 1 to the shortage question opens the shop and closes the result; the data points to
  // a local that lives through the call.
  result->CallbackMethod(Result::eGoldShortage, &ok);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->categories, (std::vector<int>{1}));
  EXPECT_EQ(layer->getChildByTag(Result::kTag), nullptr);
}

// Main mode lists units reaching their grade's level (10 - 2 at lab level 1, 10 - 3 at 15; the
// top grade 30 - 3 during the effect), never those in training; the lab names the highest grade.
TEST_F(ResearchLabTest, TheMainSelectionListsByRequiredLevel) {
  // Units 1 and 2 sit on the two limits: level 8 is 10 - 2 and level 7 is 10 - 3. Unit 3 has the
  // level but goes into training, and unit 4 is of the top grade.
  AddUnits({{1, kGrade2, 8}, {2, kGrade2, 7}, {3, kOtherGrade2, 12}, {4, kGrade7, 30}});
  PutInTraining(3);
  Refresh();
  struct Case {
    uint8_t level;
    bool effect;
    std::vector<uint64_t> listed;
  };
  // At lab level 1 unit 2 is one level short. At 15 it is listed, and unit 4 joins it just while
  // the effect runs.
  for (const Case& c : {Case{1, false, {1}}, Case{15, true, {1, 2, 4}}, Case{15, false, {1, 2}}}) {
    Building().Level = c.level;
    Building().SpecialEffectEndTime = c.effect ? kNow + 10 : 0;
    Lab* panel = OpenLab();
    ASSERT_NE(panel, nullptr);
    panel->OnSelectMainMeterial(nullptr);
    auto* select = dynamic_cast<Select*>(layer->getChildByTag(Select::kTag));
    ASSERT_NE(select, nullptr);
    // The lab hides while the selection is open and must come back when that closes, or the player
    // would be left without a panel.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Sorted(Ids(*select)), c.listed) << int(c.level) << c.effect;
    select->keyBackClicked();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetMainMaterial(), 0u) << "back hands over no choice";
    // Removes the lab, so the next case opens one under its own level and effect.
    layer->removeAllChildren();
  }
}

// Sub mode: the main material never listed (also after a refill); a choice past the most turns
// the count red and asks before it is handed over.
TEST_F(ResearchLabTest, TheSubSelectionCountsLimitRaisesAndAsksPastTheMost) {
  AddUnits({{1, kGrade2, 10}, {2, kGrade2, 1, 0, 1}, {3, kOtherGrade2}, {4, kGrade3}});
  // Both grade limits are 2, so unit 4 of grade 3 is left out; the last 2 is the amount already
  // used.
  Select* select = OpenSelect(Select::eSub, 2, 2, 2);
  ASSERT_NE(select, nullptr);
  select->SetMostSubMaterials(3);
  // Unit 1 fits the grade, so it has to be excluded by id to keep it from being its own sub
  // material.
  select->SetDisableUnit(1);
  EXPECT_EQ(Sorted(Ids(*select)), (std::vector<uint64_t>{2, 3}));
  // Callback 10000 fills the list anew; the exclusion must outlast it.
  select->CallbackMethod(10000, nullptr);
  EXPECT_EQ(Sorted(Ids(*select)), (std::vector<uint64_t>{2, 3})) << "still without the main material";
  Tap(*select, 2);
  CloseWarnings();  // the limit-raised unit's caution
  EXPECT_EQ(select->UsedCount(), 4u) << "extra 2 + one unit + its limit raise";
  EXPECT_TRUE(Locked(*select, 2));
  engine::Node* used = FindByTagPath(select, {1000, 1300, 1320, 1});
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(Text(select, {1000, 1300, 1320, 1}), "4/3");
  EXPECT_EQ(used->getColor(), (engine::Color3B{255, 0, 0}));
  // 4 is past the most of 3, so confirming opens a question and reports nothing yet.
  select->OnConfirm(nullptr);
  EXPECT_EQ(PopupText(), "Use them all?");
  EXPECT_TRUE(listener.ids.empty());
  int answer = 2;
  select->CallbackMethod(Select::eTooMany, &answer);
  EXPECT_TRUE(listener.ids.empty()) << "Cancel stays";
  // Agreeing hands over the choice under the listener's id 5 and closes the selection.
  answer = 1;
  select->CallbackMethod(Select::eTooMany, &answer);
  EXPECT_EQ(listener.ids, (std::vector<unsigned long>{5}));
  EXPECT_EQ(listener.chosen, (std::vector<uint64_t>{2}));
  EXPECT_EQ(layer->getChildByTag(Select::kTag), nullptr);
}

TEST_F(ResearchLabTest, SelectionRefusalsCautionsAndSortCycles) {
  AddUnits({{1, kGrade2, 10}, {2, kGrade2, 10}, {3, kGrade2, 10}});
  SetMainUnit(1);
  PutInDeck(2);
  Refresh();
  Select* select = OpenSelect(Select::eMain, 0, 6, 0);
  ASSERT_NE(select, nullptr);
  Tap(*select, 1);
  EXPECT_EQ(select->GetFocusedUnit(), 0u) << "the main unit is refused";
  EXPECT_EQ(Warnings(), 1u);
  CloseWarnings();
  // Unit 3 is chosen without a warning, so the next tap has a focus to replace.
  Tap(*select, 3);
  Tap(*select, 2);
  EXPECT_EQ(select->GetFocusedUnit(), 2u) << "one unit: the touched replaces the focus";
  EXPECT_EQ(Warnings(), 1u) << "the deck's caution";
  int cancel = 2;
  // Declining the caution drops the focus entirely; it does not go back to unit 3.
  select->CallbackMethod(Select::eCaution, &cancel);
  EXPECT_EQ(select->GetFocusedUnit(), 0u);
  CloseWarnings();
  struct Case {
    uint8_t mode;
    int comboTag;
    eSort sort;
  };
  // The option after the entry's tag: back to 1 after 5 (main) or 4 (sub).
  for (const Case c : {Case{Select::eMain, 1, eSort_Grade}, Case{Select::eMain, 4, eSort_UnitType},
                       Case{Select::eMain, 5, eSort_Level}, Case{Select::eSub, 3, eSort_Durability},
                       Case{Select::eSub, 4, eSort_Level}, Case{Select::eSub, 2, eSort_Damage}}) {
    // A new selection per case, so the sort depends on the mode and the touched entry.
    Select* list = OpenSelect(c.mode, 0, 6, 0);
    ASSERT_NE(list, nullptr);
    ChooseSort(*list, c.comboTag);
    EXPECT_EQ(list->GetSorting().sort, c.sort) << int(c.mode) << " " << c.comboTag;
    list->removeFromParent();
  }
  // The last case chose Damage in a sub selection, and a main selection now shows it: both modes
  // share one sorting.
  Select* again = OpenSelect(Select::eMain, 0, 6, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetSorting().sort, eSort_Damage) << "the last choice shows at the next opening";
}

// The buildings panel's buttons 16 and 18 open the lab above headquarters level 5 and the
// agency from level 3.
TEST_F(ResearchLabTest, TheBuildingButtonsOpenTheLabAndTheAgency) {
  test_support::writeBuildingInfoLayout(dir);
  test_support::writeIntelligenceAgencyLayout(dir);
  struct Case {
    int control, tag;
    uint8_t building, headquarters;
    bool opens;
  };
  // Pairs on either side of the limits: headquarters 5 and 6 for the lab, 2 and 3 for the agency.
  for (const Case c : {Case{16, Lab::kTag, kLabBuilding, 5, false}, Case{16, Lab::kTag, kLabBuilding, 6, true},
                       Case{18, CPanelIntelligenceAgency::kTag, 7, 2, false},
                       Case{18, CPanelIntelligenceAgency::kTag, 7, 3, true}}) {
    // Building 0 is the headquarters, whose level decides; the building the panel describes is
    // passed separately below.
    User().baseCamp.Buildings[0].Level = c.headquarters;
    auto* info = dynamic_cast<CPanelBuildingInformation*>(
        CPanelRegistry::Instance().Create(CPanelBuildingInformation::kTag, layer));
    ASSERT_NE(info, nullptr);
    const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(c.building);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(info->SetBuilding(c.building, User().baseCamp.Buildings[c.building], *row));
    layer->addChild(info, 1, CPanelBuildingInformation::kTag);
    info->OpenFunction(c.control);
    engine::Node* opened = layer->getChildByTag(c.tag);
    // Checks the panel's type as well as its tag; a cast of null gives null, so no panel counts as
    // not made.
    const bool made = c.control == 16 ? dynamic_cast<Lab*>(opened) != nullptr
                                      : dynamic_cast<CPanelIntelligenceAgency*>(opened) != nullptr;
    EXPECT_EQ(made, c.opens) << c.control << " at " << int(c.headquarters);
    layer->removeAllChildren();
  }
}

// Replies are taken as they come: more retries than three cost as three, a unit the tables do
// not know is no main material the lab can research.
TEST_F(ResearchLabTest, UntrustedRepliesAreTakenSafely) {
  // The tables hold no spec 999, so unit 1 has a card but no grade or costs to research with.
  AddUnits({{1, 999, 10}, {2, kGrade2}});
  // With the largest amounts of everything, a shortage cannot be what disables the button.
  Pay(UINT32_MAX, UINT32_MAX, UINT32_MAX);
  Lab* panel = OpenLab();
  ASSERT_NE(panel, nullptr);
  Choose(panel, 1, {2});
  EXPECT_FALSE(ResearchEnabled(panel)) << "an unknown unit";
  EXPECT_EQ(Text(panel, {1000, 1200, 1202}), "0");
  _sDBUnitInfo made;
  made.UnitDBID = 50;
  made.SpecID = kGrade3;
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  layer->removeAllChildren();
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(OpenLabOn(camp), nullptr);
  // This retry reply comes with no research before it and must still open a result. The text shows
  // the 200 it was given, while the price uses the entry for three left: 100 * 90 / 100 = 90.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchReTry(0, 200, made); });
  auto* result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Text(result, {1000, 1002}), "200 left");
  EXPECT_EQ(Text(result, {1000, 1003}), "90") << "as with three left";
  // Clears the pending unit; the reply after it sets a new one with one retry left.
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchConfirm(); });
  Replied(camp, [&](IBaseCampArmyReplies& r) { r.RS_ResearchReTry(0, 1, made); });
  // The pending id now names no card, so the reopened result still appears, but with cost 0 and no
  // unit card.
  User().DeleteUnitCard(50);  // a result the player no longer holds
  for (int tag : {Lab::kTag, Result::kTag}) camp->removeChildByTag(tag);
  ASSERT_NE(OpenLabOn(camp), nullptr);
  result = dynamic_cast<Result*>(camp->getChildByTag(Result::kTag));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Text(result, {1000, 1003}), "0");
  EXPECT_EQ(FindByTagPath(result, {1000, 1001, Result::kCardTag}), nullptr);
}

}  // namespace
