#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devserver/BaseCampMenuLayouts.h"
#include "data/CallBackHandler.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelTrainingMission.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "panels/kit/KitPopups.h"
#include "TrainingFixture.h"
#include "tutorial/TutorialMgr.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

namespace {

using army_test::TrainingFixture;
using Deploy = CTrainingUnitDeploy;

// Specs 1 to 4 are of type 1; spec 2 rises to level 3 at most. The training of type 1 for 4 hours
// (time option 1) has bases 100 experience and 50 credit.
class TrainingDeployTest : public TrainingFixture {
 protected:
  TrainingDeployTest() {
    CPanelTrainingUnitSelect::ResetSorting();
    LoadTrainingData([](test_support::RecordEdits& edits) {
      army_test::TypeOneSpecs(edits);
      edits.set(kCentreTable, 0, 620 + 36 * 1 + 12 * 1, uint32_t{100});
      edits.set(kCentreTable, 0, 624 + 36 * 1 + 12 * 1, uint32_t{50});
      edits.set(20, 0, 148, uint16_t{1500});  // VIP level 0: 15 % off
    });
    test_support::writeTrainingUnitDeployLayout(dir);
    test_support::writeTrainingUnitSelectLayout(dir);
    SetTexts("ui", {{12112, "Left"}, {12114, "Stop training"}});
    SetTexts("system", {{13036, "Stop it?"}});
    // 1 level 2 with 249 experience; 2 level 2 of spec 2 (maximum 3); 3 at its maximum 3; 4 of
    // type 0; 5 and 6 of type 1.
    AddUnits({{1, 1, 2, 249}, {2, 2, 2, 249}, {3, 2, 3, 600}, {4, 5}, {5, 3}, {6, 4}});
    Refresh();
  }
  Deploy* OpenDeploy(uint8_t slot) {
    auto* deploy = dynamic_cast<Deploy*>(OpenRegisteredPanel(layer, Deploy::kTag, {slot}));
    EXPECT_NE(deploy, nullptr);
    if (deploy) deploy->SetListener(&listener);
    return deploy;
  }
  // The mission list and the deployment its first position's touch opened (null when either is
  // missing).
  std::pair<CPanelTrainingMission*, Deploy*> OpenFromTheList() {
    test_support::writeTrainingMissionLayout(dir);
    auto* mission = dynamic_cast<CPanelTrainingMission*>(OpenRegisteredPanel(layer, CPanelTrainingMission::kTag));
    if (mission == nullptr) return {nullptr, nullptr};
    mission->OnItemSelected(FindByTagPath(mission, {1000, 1200, 1210, 1}));
    return {mission, dynamic_cast<Deploy*>(layer->getChildByTag(Deploy::kTag))};
  }
  static void Choose(Deploy* deploy, std::vector<uint64_t> units) { deploy->CallbackMethod(Deploy::eChosen, &units); }
  static engine::Node* Tab(Deploy* deploy, int tabs, int tag) { return FindByTagPath(deploy, {1000, tabs, tag}); }
  static float Gauge(Deploy* deploy, std::initializer_list<int> path) {
    auto* gauge = dynamic_cast<CGaugeBar*>(FindByTagPath(deploy, path));
    return gauge ? gauge->getValue() : -1.0f;
  }
  static bool Enabled(Deploy* deploy, std::initializer_list<int> path) {
    auto* item = dynamic_cast<engine::MenuItem*>(FindByTagPath(deploy, path));
    return item && item->isEnabled();
  }
  static bool Shown(engine::Node* item, int tag) {
    engine::Node* child = item ? item->getChildByTag(tag) : nullptr;
    return child && child->isVisible();
  }
  static bool Visible(Deploy* deploy, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(deploy, path);
    return node && node->isVisible();
  }
  CPanelTrainingUnitSelect* Selection() const {
    return dynamic_cast<CPanelTrainingUnitSelect*>(layer->getChildByTag(CPanelTrainingUnitSelect::kTag));
  }
  army_test::TrainingListener listener;  // the list beneath: told 3 hidden, 4 shown
};

TEST_F(TrainingDeployTest, ThePreviewShowsEachTraineesGaugesAndTheCredit) {
  Deploy* deploy = OpenDeploy(0);
  ASSERT_NE(deploy, nullptr);
  deploy->OnTypeSelected(Tab(deploy, 1100, 2));
  deploy->OnTimeSelected(Tab(deploy, 1200, 2));
  Choose(deploy, {1, 2, 3});
  // Level 5, 4 hours: 100 × 690 × 4 / 100 = 2760 experience, 50 × 4 × 650 / 100 = 1300 credit.
  EXPECT_EQ(Text(deploy, {1000, 1400, 1407}), "+1300");
  struct Row {
    float now, after;
  };
  // Level 2 spans 149 to 550 (401): 100 × 100 / 401 = 24 now, 2860 × 100 / 401 = 713 after;
  // unit 2 would pass its maximum level 3 (full); unit 3 is at its maximum (empty); the rest 0.
  const Row rows[] = {{24, 713}, {24, 100}, {0, 0}};
  for (int p = 0; p < 3; ++p) {
    EXPECT_FLOAT_EQ(Gauge(deploy, {1000, 1400, 1404 + p}), rows[p].now) << p;
    EXPECT_FLOAT_EQ(Gauge(deploy, {1000, 1400, 1401 + p}), rows[p].after) << p;
  }
  EXPECT_EQ(Text(deploy, {1000, 1003}), "-15%");
  EXPECT_EQ(Text(deploy, {1000, 1001, 1002}), "0");
  EXPECT_EQ(deploy->GetSlot(), 0);
  const _sTrainingInfo training = deploy->GetTraining();
  EXPECT_EQ(training.TrainingType, 1);
  EXPECT_EQ(training.TimeOption, 1);
  EXPECT_EQ(training.TraineeUnitDBIDs[0], 1u);
  EXPECT_EQ(training.EndTime, 0);
  // Another type or time option clears the units; choosing the current one keeps them.
  deploy->OnTimeSelected(Tab(deploy, 1200, 2));
  EXPECT_EQ(deploy->GetTraining().TraineeUnitDBIDs[0], 1u);
  deploy->OnTypeSelected(Tab(deploy, 1100, 1));
  EXPECT_EQ(deploy->GetTraining().TraineeUnitDBIDs[0], 0u);
  EXPECT_FLOAT_EQ(Gauge(deploy, {1000, 1400, 1401}), 0);
}

TEST_F(TrainingDeployTest, TheCentreLevelLimitsTheUnitsAndTheConfirmWantsThemAll) {
  struct Case {
    uint8_t level, time;
    int notice;
    unsigned usable;
    std::vector<uint64_t> units;
    bool confirm;
  };
  const Case cases[] = {
      {3, 2, 2, 2, {1, 2}, false},  // two allowed, three asked for
      {3, 1, 0, 2, {1, 2}, true},    {1, 1, 1, 1, {1}, false},   {5, 2, 0, 3, {1, 2, 3}, true},
      {5, 0, 0, 1, {1}, true},       {0, 0, 0, 0, {}, false},     // no centre: nothing usable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.level) << " " << int(c.time));
    User().baseCamp.Buildings[kCentre].Level = c.level;
    Deploy* deploy = OpenDeploy(0);
    ASSERT_NE(deploy, nullptr);
    deploy->SelectType(1);
    deploy->SelectTime(c.time);
    Choose(deploy, c.units);
    EXPECT_EQ(deploy->UsablePositions(), c.usable);
    for (int notice = 0; notice <= 2; ++notice) EXPECT_EQ(Visible(deploy, {1000, 2000, notice}), notice == c.notice);
    for (int button = 1; button <= 3; ++button) {
      EXPECT_EQ(Enabled(deploy, {1000, 1300, 2, button}), unsigned(button) <= c.usable) << button;
    }
    EXPECT_TRUE(Enabled(deploy, {1000, 1700, 1}) == c.confirm);
    deploy->removeFromParent();
  }
}

TEST_F(TrainingDeployTest, ConfirmStartsTheTrainingWithThePlacedUnits) {
  Deploy* deploy = OpenDeploy(3);
  ASSERT_NE(deploy, nullptr);
  deploy->SelectType(1);
  deploy->SelectTime(1);
  Choose(deploy, {2, 1});
  ASSERT_NE(FindByTagPath(deploy, {1000, 1300, 2, 1, 3000}), nullptr) << "the first card on its button";
  deploy->OnConfirm(nullptr);
  EXPECT_EQ(training.sent, std::vector<std::string>{"start 3 1 1 0:2 1:1"});
  EXPECT_EQ(layer->getChildByTag(Deploy::kTag), deploy) << "the reply closes it";
}

TEST_F(TrainingDeployTest, ARunningTrainingCountsDownAndIsCancelledAfterTheQuestion) {
  User().baseCamp.Trainings[2].TrainingType = 1;
  Train(2, 1, 3600, {1});
  Deploy* deploy = OpenDeploy(2);
  ASSERT_NE(deploy, nullptr);
  EXPECT_TRUE(deploy->IsRunning());
  EXPECT_FLOAT_EQ(Gauge(deploy, {1000, 1600}), 75);
  EXPECT_EQ(Text(deploy, {1000, 1500, 1510}), "Left 01:00:00");
  EXPECT_FALSE(Visible(deploy, {1000, 1700}));
  EXPECT_TRUE(Visible(deploy, {1000, 1800}));
  EXPECT_FALSE(Enabled(deploy, {1000, 1100, 1}));
  EXPECT_FALSE(Enabled(deploy, {1000, 1300, 2, 1}));
  EXPECT_NE(FindByTagPath(deploy, {1000, 1300, 2, 1, 3000}), nullptr) << "the trainee shown";
  serverNow += 3600;
  Step(1.0f);
  EXPECT_FLOAT_EQ(Gauge(deploy, {1000, 1600}), 100);
  EXPECT_EQ(Text(deploy, {1000, 1500, 1510}), "Left 00:00:00");

  // The question: Cancel keeps the training, OK asks the server.
  for (const int answer : {2, 1}) {
    deploy->OnCancel(nullptr);
    auto* popup = dynamic_cast<CPanelPopup_TrainingCenter*>(layer->getChildByTag(CPanelPopup_TrainingCenter::kTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, {1000, 1200}), "Stop training");
    EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), "Stop it?");
    answer == 1 ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
  }
  EXPECT_EQ(training.sent, std::vector<std::string>{"cancel 2"});
  deploy->OnConfirm(nullptr);  // on a running slot: only closes
  EXPECT_EQ(layer->getChildByTag(Deploy::kTag), nullptr);
  EXPECT_EQ(training.sent.size(), 1u);
}

TEST_F(TrainingDeployTest, TheSelectionOpensWithTheUsableCountAndHandsTheUnitsBack) {
  Deploy* deploy = OpenDeploy(0);
  ASSERT_NE(deploy, nullptr);
  deploy->SelectType(1);
  deploy->SelectTime(1);
  Choose(deploy, {2});
  listener.reports.clear();
  deploy->OnSelectedUnit(FindByTagPath(deploy, {1000, 1300, 2, 1}));
  CPanelTrainingUnitSelect* select = Selection();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->getZOrder(), 2);
  EXPECT_EQ(select->GetChosen(), std::vector<uint64_t>{2}) << "the placed unit chosen";
  EXPECT_FALSE(deploy->isVisible());
  EXPECT_EQ(listener.Ids(), std::vector<unsigned long>{3});
  Tap(*select, 1);
  Tap(*select, 5);  // past the two usable: only the focus moves
  EXPECT_EQ(select->GetChosen(), (std::vector<uint64_t>{2, 1}));
  select->OnConfirm(nullptr);
  EXPECT_EQ(Selection(), nullptr);
  EXPECT_TRUE(deploy->isVisible());
  EXPECT_EQ(listener.Ids(), (std::vector<unsigned long>{3, 4}));
  EXPECT_EQ(deploy->GetTraining().TraineeUnitDBIDs[0], 2u);
  EXPECT_EQ(deploy->GetTraining().TraineeUnitDBIDs[1], 1u);

  // The back key with the selection open takes both away and shows the list again.
  deploy->OnSelectedUnit(nullptr);
  ASSERT_NE(Selection(), nullptr);
  deploy->keyBackClicked();
  EXPECT_EQ(Selection(), nullptr);
  EXPECT_EQ(layer->getChildByTag(Deploy::kTag), nullptr);
  EXPECT_EQ(listener.Ids(), (std::vector<unsigned long>{3, 4, 3, 4}));
}

// A deployment taken away under its selection or its cancel question (a reply, a close-all)
// takes them along: neither is left to report to a panel gone.
TEST_F(TrainingDeployTest, WhatAnswersToTheDeploymentLeavesWithIt) {
  Deploy* deploy = OpenDeploy(0);
  ASSERT_NE(deploy, nullptr);
  deploy->SelectType(1);
  deploy->OnSelectedUnit(nullptr);
  ASSERT_NE(Selection(), nullptr);
  deploy->OnCancel(nullptr);
  ASSERT_NE(layer->getChildByTag(CPanelPopup_TrainingCenter::kTag), nullptr);
  CPanelPopup_TrainingCenter* other = CPanelPopup_TrainingCenter::create(layer);
  ASSERT_NE(other, nullptr);
  other->OpenPopupMessage(CPanelPopup_TrainingCenter::ePopupStyle_1, CPanelPopup_TrainingCenter::ePopupBtnStyle_1,
                          "Other", "Other", 1, &listener);
  layer->addChild(other);
  deploy->OnClose(nullptr);
  EXPECT_EQ(layer->getChildByTag(Deploy::kTag), nullptr);
  EXPECT_EQ(Selection(), nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup_TrainingCenter::kTag), nullptr);
  EXPECT_EQ(other->getParent(), layer) << "a popup answering to another stays";
  EXPECT_TRUE(training.sent.empty());
}

TEST_F(TrainingDeployTest, TutorialAnchorsAndTheMissionListAsListener) {
  auto [mission, deploy] = OpenFromTheList();
  ASSERT_NE(deploy, nullptr);
  EXPECT_EQ(deploy->FindChild(64), FindByTagPath(deploy, {1000, 1300, 1, 1}));
  EXPECT_EQ(deploy->FindChild(67), FindByTagPath(deploy, {1000, 1700, 1}));
  EXPECT_EQ(deploy->FindChild(65), nullptr);
  deploy->OnSelectedUnit(nullptr);
  EXPECT_FALSE(mission->isVisible());
  Selection()->keyBackClicked();
  EXPECT_TRUE(mission->isVisible());
  EXPECT_TRUE(deploy->isVisible());
  // Slots outside 0..4 are refused.
  EXPECT_EQ(CPanelRegistry::Instance().Create(Deploy::kTag, layer, {5}), nullptr);
  EXPECT_EQ(CPanelRegistry::Instance().Create(Deploy::kTag, layer, {}), nullptr);
}

// The mission list removed alone (a close of the list beneath) takes its deployment along, which
// then calls it no more however it is driven.
TEST_F(TrainingDeployTest, TheMissionListRemovedAloneTakesItsDeploymentAlong) {
  auto [mission, opened] = OpenFromTheList();
  const engine::RefPtr<Deploy> deploy(opened);
  ASSERT_NE(deploy.get(), nullptr);
  deploy->SelectType(1);
  deploy->OnSelectedUnit(nullptr);
  ASSERT_NE(Selection(), nullptr);
  Deploy* other = OpenDeploy(2);  // a deployment answering to another stays
  ASSERT_NE(other, nullptr);
  mission->removeFromParent();
  engine::Director::instance().step();  // the list is freed
  EXPECT_EQ(deploy->getParent(), nullptr);
  EXPECT_EQ(deploy->GetListener(), nullptr);
  EXPECT_EQ(Selection(), nullptr) << "the deployment took its selection along";
  EXPECT_EQ(other->getParent(), layer);
  Choose(deploy.get(), {1});
  deploy->CallbackMethod(CTrainingUnitDeploy::eHide, nullptr);
  deploy->CallbackMethod(CTrainingUnitDeploy::eShow, nullptr);
  deploy->keyBackClicked();
  EXPECT_TRUE(training.sent.empty());
}

// The tutorial's targets 63 to 67 through its stencil table: the mission list's first item, the
// deployment's first unit card and its confirm, the selection's first row that is not the main
// unit and its confirm (the second child of 2000 > 2100); a target's shape is a copy of its
// control's normal picture at the picture's corner on the screen.
TEST_F(TrainingDeployTest, TheTutorialsStencilTableFindsTheAnchors) {
  auto [mission, deploy] = OpenFromTheList();
  ASSERT_NE(deploy, nullptr);
  deploy->OnSelectedUnit(nullptr);
  ASSERT_NE(Selection(), nullptr);
  Selection()->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);  // the rows, made once the art is there
  CTutorialMgr& tutorial = *singleton<CTutorialMgr>::InstancePtr();
  const struct {
    int target;
    engine::Node* control;
    const char* picture;
  } cases[] = {
      {63, FindByTagPath(mission, {1000, 1200, 1210, 1}), "image_basecamp_building_trainingcenter_ready_mission_n.png"},
      {64, FindByTagPath(deploy, {1000, 1300, 1, 1}), "image_basecamp_building_trainingcenter_unitslot_n.png"},
      {67, FindByTagPath(deploy, {1000, 1700, 1}), "image_basecamp_building_trainingcenter_confirm_n.png"},
      {65, Selection()->FindChild(65), "image_common_unit_largeslot_menuitem_n.png"},
      {66, FindByTagPath(Selection(), {2000, 2100, 2120}), "image_basecamp_building_trainingcenter_selectconfirm_n.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_NE(c.control, nullptr);
    engine::Sprite* shape = tutorial.FindStencilShape(static_cast<uint16_t>(c.target));
    ASSERT_NE(shape, nullptr);
    auto* item = dynamic_cast<engine::MenuItemSprite*>(c.control);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(shape->getDisplayFrameName(), c.picture);
    EXPECT_EQ(shape->getPosition(), item->getNormalImage()->convertToWorldSpace(engine::Vec2(0, 0)));
  }
  singleton<CTutorialMgr>::DestroyInstance();
}

// Through the base camp scene's replies: a training started, collected with its reward, and a
// running one cancelled.
TEST_F(TrainingDeployTest, TheScenesRepliesStartCollectAndCancel) {
  test_support::writeTrainingMissionLayout(dir);
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  auto* mission = dynamic_cast<CPanelTrainingMission*>(OpenRegisteredPanel(camp, CPanelTrainingMission::kTag));
  ASSERT_NE(mission, nullptr);
  const auto item = [&mission](int position) { return FindByTagPath(mission, {1000, 1200, 1210, position + 1}); };
  const auto deployed = [camp] { return dynamic_cast<Deploy*>(camp->getChildByTag(Deploy::kTag)); };
  // The scene's own requests (its entry, the notices after a reply) hold the lock: released as a reply would.
  const auto release = [] { singleton<CNetworkMgr>::InstancePtr()->UnLock(); };
  release();

  mission->OnItemSelected(item(0));
  ASSERT_NE(deployed(), nullptr);
  deployed()->SelectType(1);
  Choose(deployed(), {1});
  deployed()->OnConfirm(nullptr);
  ASSERT_EQ(training.sent, std::vector<std::string>{"start 0 1 0 0:1"});
  camp->ArmyReplies()->RS_TrainingStart(serverNow + 3600);
  release();
  const _sTrainingInfo& slot0 = User().baseCamp.Trainings[0];
  EXPECT_EQ(slot0.TrainingType, 1);
  EXPECT_EQ(slot0.TimeOption, 0);
  EXPECT_EQ(slot0.TraineeUnitDBIDs[0], 1u);
  EXPECT_EQ(slot0.EndTime, serverNow + 3600);
  EXPECT_EQ(deployed(), nullptr) << "the deployment closed itself";
  EXPECT_EQ(Text(item(0), {1215}), "01:00:00");

  // An hour and a second later: collected; the unit gained 2 levels and ends at 30 % of level 4.
  serverNow += 3601;
  mission->OnItemSelected(item(0));
  EXPECT_EQ(training.sent.back(), "complete 0");
  _sDBUnitInfo trained = *User().GetUnitDBInfoByID(1);
  trained.Level = 4;
  trained.Experience = 999;
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 1000;
  camp->ArmyReplies()->RS_TrainingComplete(1, 2200, {&trained});
  release();
  EXPECT_EQ(slot0.EndTime, 0);
  EXPECT_EQ(User().GetUnitDBInfoByID(1)->Level, 4);
  auto* reward = dynamic_cast<CPanelPopup_TrainingCenter*>(camp->getChildByTag(CPanelPopup_TrainingCenter::kTag));
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(Text(reward, {1000, 1300, 3, 10}), "1200");
  EXPECT_EQ(Text(reward, {1000, 1300, 3, 11}), "+200");
  EXPECT_FALSE(Shown(item(0), 1214)) << "the slot is ready again";
  reward->removeFromParent();

  // A running training in slot 3, shown first: cancelled after the question.
  User().baseCamp.Trainings[3].TrainingType = 1;
  Train(3, 2, 600, {1});
  Step(1.0f);
  mission->OnItemSelected(item(0));
  ASSERT_NE(deployed(), nullptr);
  EXPECT_TRUE(deployed()->IsRunning());
  deployed()->OnCancel(nullptr);
  auto* question = dynamic_cast<CPanelPopup_TrainingCenter*>(camp->getChildByTag(CPanelPopup_TrainingCenter::kTag));
  ASSERT_NE(question, nullptr);
  question->OnOk(nullptr);
  EXPECT_EQ(training.sent.back(), "cancel 3");
  camp->ArmyReplies()->RS_TrainingCancel();
  EXPECT_EQ(User().baseCamp.Trainings[3].EndTime, 0);
  EXPECT_EQ(deployed(), nullptr);
}

}  // namespace
