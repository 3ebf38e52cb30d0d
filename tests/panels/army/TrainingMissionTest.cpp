#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/BaseCampMenuLayouts.h"
#include "engine/MenuItemSprite.h"
#include "engine/NodeDump.h"
#include "engine/Sprite.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelTrainingMission.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "TrainingFixture.h"
#include "ui/GaugeBar.h"

namespace {

using army_test::TrainingFixture;
using Mission = CPanelTrainingMission;

// The deployment the list opens, with the slot it was made for.
class DeployStandIn : public CKitPanel {
 public:
  // The slot is stored before the panel is initialised, so it is already there should
  // initialisation fail or look at it.
  static DeployStandIn* create(CSceneBase* scene, int slot) {
    auto* panel = new DeployStandIn;
    panel->slot = slot;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  // -1 lies outside the slots 0 to 4, so it cannot be mistaken for one a list passed.
  int slot = -1;
};

class TrainingMissionTest : public TrainingFixture {
 protected:
  // The base fixture has already loaded the slot table, the texts and a centre of level 5; only
  // the list's own layout and the deployment's factory are added here.
  TrainingMissionTest() {
    test_support::writeTrainingMissionLayout(dir);
    // The list finds its deployment by this tag, so registering here decides what a touch opens. A
    // test can register again to change that.
    CPanelRegistry::Instance().RegisterWithArguments(
        Mission::kDeployTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
          // Exactly one argument, the slot, is accepted. Any other count gives no panel, and the
          // test then fails where it looks for the deployment.
          return arguments.size() == 1 ? DeployStandIn::create(scene, arguments[0]) : nullptr;
        });
  }
  // Returns null when nothing was made or the panel is of another type. A function with a result
  // cannot use ASSERT, so callers check the pointer themselves before going on.
  Mission* Open() {
    auto* mission = dynamic_cast<Mission*>(OpenRegisteredPanel(layer, Mission::kTag));
    EXPECT_NE(mission, nullptr);
    return mission;
  }
  // Positions count from 0 and item tags from 1, so position 0 is tag 1. A position is not a slot:
  // slots holding a training move to the front.
  static engine::Node* Item(Mission* mission, int position) {
    return FindByTagPath(mission, {1000, 1200, 1210, position + 1});
  }
  // A missing item or child reads as not shown, so a false result does not prove that the node
  // exists.
  static bool Shown(engine::Node* item, int tag) {
    engine::Node* child = item ? item->getChildByTag(tag) : nullptr;
    return child && child->isVisible();
  }
  // Reads the frame of the normal picture only. The text "(none)" lets a wrong item type fail as a
  // plain mismatch instead of a null access.
  static std::string Image(engine::Node* item) {
    auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
    auto* normal = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
    return normal ? normal->getDisplayFrameName() : "(none)";
  }
  // -1 marks a missing gauge and cannot be confused with an empty one, which reads 0.
  static float Gauge(engine::Node* item) {
    auto* gauge = item ? dynamic_cast<CGaugeBar*>(item->getChildByTag(1214)) : nullptr;
    return gauge ? gauge->getValue() : -1.0f;
  }
  // Calls the handler with the item as sender, without the menu's own touch handling, so locked
  // items reach the handler too.
  void Touch(Mission* mission, int position) { mission->OnItemSelected(Item(mission, position)); }
  // The text of the open training-centre popup, "(none)" without one.
  std::string CentrePopupText() const {
    engine::Node* popup = layer->getChildByTag(CPanelPopup_TrainingCenter::kTag);
    return popup ? Text(popup, {1000, 1300, 1, 1}) : "(none)";
  }
  // Null when no deployment is open, which the tests use to show that a touch opened none.
  DeployStandIn* Deploy() const { return dynamic_cast<DeployStandIn*>(layer->getChildByTag(Mission::kDeployTag)); }
};

// Slots 1 and 3 hold trainings (3 at its last second), three slots usable at level 5.
TEST_F(TrainingMissionTest, RunningTrainingsComeFirstAndEachPositionShowsItsState) {
  // Option 1 is the 4-hour training, so 3600 seconds left means three of its four hours are over.
  Train(1, 1, 3600);
  // Zero seconds left puts the end exactly at the current server time, which the list already
  // draws as complete.
  Train(3, 0, 0);
  Mission* mission = Open();
  ASSERT_NE(mission, nullptr);
  const std::string stem = "image_basecamp_building_trainingcenter_";
  struct Row {
    const char* image;
    const char* status;
    // `status` is the label's text and `status_` whether the label is shown; `gauge` stands for
    // both the bar and the remaining time.
    bool lock, status_, gauge, badge;
  };
  // Slots 1 and 3 come first, then the empty slot 0. Locks go by position: with three usable
  // slots, positions 0 to 2 are open and 3 and 4 locked, although slot 3 itself holds a training.
  const Row rows[] = {
      {"inprogress_mission_n.png", "", false, false, true, false},
      {"complete_mission_n.png", "Done", false, true, false, true},
      {"ready_mission_n.png", "Ready", false, true, false, false},
      {"ready_mission_d.png", "Locked", true, true, false, false},
      {"ready_mission_d.png", "Locked", true, true, false, false},
  };
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    engine::Node* item = Item(mission, p);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item, {1212}), "Mission " + std::to_string(p + 1)) << "numbered by position";
    EXPECT_EQ(Image(item), stem + rows[p].image);
    // The running item's status label is hidden and holds a blank, so its text is not compared.
    if (*rows[p].status) {
      EXPECT_EQ(Text(item, {1213}), rows[p].status);
    }
    EXPECT_EQ(Shown(item, 1211), rows[p].lock);
    EXPECT_EQ(Shown(item, 1213), rows[p].status_);
    EXPECT_EQ(Shown(item, 1214), rows[p].gauge);
    EXPECT_EQ(Shown(item, 1215), rows[p].gauge);
    EXPECT_EQ(Shown(item, 1216), rows[p].badge);
    const engine::Color3B grey{130, 130, 130}, white{255, 255, 255};
    EXPECT_EQ(FindByTagPath(item, {1212})->getColor(), rows[p].lock ? grey : white);
  }
  // A 4-hour training with an hour left: 75 % and an hour to go; the list follows the clock.
  EXPECT_FLOAT_EQ(Gauge(Item(mission, 0)), 75);
  EXPECT_EQ(Text(Item(mission, 0), {1215}), "01:00:00");
  // Half an hour on, 12600 of 14400 seconds are over: 87.5 %, shown as the whole number 87. Moving
  // the clock alone redraws nothing; the steps after it let the list update.
  serverNow += 1800;
  Step(1.0f);
  EXPECT_FLOAT_EQ(Gauge(Item(mission, 0)), 87);
  EXPECT_EQ(Text(Item(mission, 0), {1215}), "00:30:00");
  // Position 0 shows slot 1 here, so the selected slot starts as the slot behind the first
  // position, not as slot 0.
  EXPECT_EQ(mission->GetSelectedSlot(), 1) << "the first position before any touch";
}

// The four slot states in one list: slot 1 running (a 4-hour training with an hour left), slot 3
// complete, slot 0 ready, positions 4 and 5 locked (three slots at level 5).
TEST_F(TrainingMissionTest, GoldenDumpsOfTheFourSlotStates) {
  Train(1, 1, 3600);
  Train(3, 0, 0);
  Mission* mission = Open();
  ASSERT_NE(mission, nullptr);
  std::string dump;
  // The five trees are joined in position order, hidden children included, so the idle gauges
  // appear with their full 200 width. A locked item has the _d picture in all three button states.
  for (int p = 0; p < 5; ++p) dump += engine::dumpNodeTree(*Item(mission, p));
  // The writer places every node at its parent's origin with the sizes of its rows (items 300 × 120,
  // icons 40 × 40, labels 100 × 40, gauges 200 × 10): the running bar is 75 % of 200.
  EXPECT_EQ(dump, R"dump(MenuItemSprite tag=1 pos=(0,0) size=(300,120) visible=1
  Sprite tag=1211 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_lock.png"
  LabelTTF tag=1212 pos=(0,0) size=(100,40) visible=1 text="Mission 1"
  LabelTTF tag=1213 pos=(0,0) size=(100,40) visible=0 text=" "
  LabelTTF tag=1215 pos=(0,0) size=(100,40) visible=1 text="01:00:00"
  CGaugeBar tag=1214 pos=(0,0) size=(200,10) visible=1
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bg.png"
    Sprite tag=-1 pos=(0,0) size=(150,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_cover.png"
  Sprite tag=1216 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_complete.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=1 frame="image_basecamp_building_trainingcenter_inprogress_mission_n.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_inprogress_mission_s.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_inprogress_mission_d.png"
MenuItemSprite tag=2 pos=(0,0) size=(300,120) visible=1
  Sprite tag=1211 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_lock.png"
  LabelTTF tag=1212 pos=(0,0) size=(100,40) visible=1 text="Mission 2"
  LabelTTF tag=1213 pos=(0,0) size=(100,40) visible=1 text="Done"
  LabelTTF tag=1215 pos=(0,0) size=(100,40) visible=0 text=" "
  CGaugeBar tag=1214 pos=(0,0) size=(200,10) visible=0
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bg.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_cover.png"
  Sprite tag=1216 pos=(0,0) size=(40,40) visible=1 frame="image_basecamp_building_trainingcenter_complete.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=1 frame="image_basecamp_building_trainingcenter_complete_mission_n.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_complete_mission_s.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_complete_mission_d.png"
MenuItemSprite tag=3 pos=(0,0) size=(300,120) visible=1
  Sprite tag=1211 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_lock.png"
  LabelTTF tag=1212 pos=(0,0) size=(100,40) visible=1 text="Mission 3"
  LabelTTF tag=1213 pos=(0,0) size=(100,40) visible=1 text="Ready"
  LabelTTF tag=1215 pos=(0,0) size=(100,40) visible=0 text=" "
  CGaugeBar tag=1214 pos=(0,0) size=(200,10) visible=0
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bg.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_cover.png"
  Sprite tag=1216 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_complete.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=1 frame="image_basecamp_building_trainingcenter_ready_mission_n.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_s.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
MenuItemSprite tag=4 pos=(0,0) size=(300,120) visible=1
  Sprite tag=1211 pos=(0,0) size=(40,40) visible=1 frame="image_basecamp_building_trainingcenter_lock.png"
  LabelTTF tag=1212 pos=(0,0) size=(100,40) visible=1 text="Mission 4"
  LabelTTF tag=1213 pos=(0,0) size=(100,40) visible=1 text="Locked"
  LabelTTF tag=1215 pos=(0,0) size=(100,40) visible=0 text=" "
  CGaugeBar tag=1214 pos=(0,0) size=(200,10) visible=0
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bg.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_cover.png"
  Sprite tag=1216 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_complete.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=1 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
MenuItemSprite tag=5 pos=(0,0) size=(300,120) visible=1
  Sprite tag=1211 pos=(0,0) size=(40,40) visible=1 frame="image_basecamp_building_trainingcenter_lock.png"
  LabelTTF tag=1212 pos=(0,0) size=(100,40) visible=1 text="Mission 5"
  LabelTTF tag=1213 pos=(0,0) size=(100,40) visible=1 text="Locked"
  LabelTTF tag=1215 pos=(0,0) size=(100,40) visible=0 text=" "
  CGaugeBar tag=1214 pos=(0,0) size=(200,10) visible=0
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bg.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_basecamp_building_trainingcenter_gauge_cover.png"
  Sprite tag=1216 pos=(0,0) size=(40,40) visible=0 frame="image_basecamp_building_trainingcenter_complete.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=1 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
  Sprite tag=-1 pos=(0,0) size=(300,120) visible=0 frame="image_basecamp_building_trainingcenter_ready_mission_d.png"
)dump");
}

// No training is set, so every position without a lock counts as ready. Levels 1, 3, 5 and 12 give
// 1, 2, 3 and 5 slots; a running effect lifts level 1 to 5, and one that ended a second ago does
// not. Level 0 and level 16, past the table's 15 levels, open none.
TEST_F(TrainingMissionTest, SlotsByLevelAndDuringTheSpecialEffect) {
  struct Case {
    uint8_t level;
    int64_t effectEnd;  // from now
    int ready;
  };
  const Case cases[] = {{1, 0, 1}, {3, 0, 2}, {5, 0, 3}, {12, 0, 5}, {1, 60, 5}, {1, -1, 1}, {0, 0, 0}, {16, 0, 0}};
  for (const Case& c : cases) {
    User().baseCamp.Buildings[kCentre].Level = c.level;
    // A case value of 0 stores an end time of 0, meaning no effect at all, rather than an effect
    // ending now.
    User().baseCamp.Buildings[kCentre].SpecialEffectEndTime = c.effectEnd == 0 ? 0 : serverNow + c.effectEnd;
    Mission* mission = Open();
    ASSERT_NE(mission, nullptr);
    int ready = 0;
    for (int p = 0; p < 5; ++p) ready += Shown(Item(mission, p), 1211) ? 0 : 1;
    EXPECT_EQ(ready, c.ready) << int(c.level) << " " << c.effectEnd;
    // The list goes before the next case so that each one is built afresh from its own level and
    // effect time.
    mission->removeFromParent();
  }
}

TEST_F(TrainingMissionTest, ATouchCollectsOpensTheDeploymentOrExplainsTheLock) {
  // Slot 2 is the only one with a training, so it takes position 0; slots 0 and 1 follow as ready,
  // and positions 3 and 4 are locked at level 5.
  Train(2, 0, 0);  // ends at this second
  Mission* mission = Open();
  ASSERT_NE(mission, nullptr);
  // At its end second the deployment opens; a second later the touch collects.
  Touch(mission, 0);
  ASSERT_NE(Deploy(), nullptr);
  EXPECT_EQ(Deploy()->slot, 2);
  Deploy()->removeFromParent();
  EXPECT_TRUE(training.sent.empty());
  // Collecting needs the clock to be past the end time, not equal to it, even though the item is
  // drawn as complete from the end second on.
  serverNow += 1;
  Touch(mission, 0);
  // No reply is played, so the slot's data stays as it was and the next touch meets the same
  // complete training.
  EXPECT_EQ(training.sent, std::vector<std::string>{"complete 2"});
  EXPECT_EQ(mission->GetSelectedSlot(), 2);
  EXPECT_EQ(Deploy(), nullptr);
  // With a request outstanding the complete slot opens its deployment.
  holdLock = true;
  // The lock is taken by hand to stand for a request still waiting for its answer. The touch must
  // then send nothing, which the unchanged count of one request shows.
  singleton<CNetworkMgr>::InstancePtr()->Lock();
  Touch(mission, 0);
  EXPECT_EQ(training.sent.size(), 1u);
  ASSERT_NE(Deploy(), nullptr);
  EXPECT_EQ(Deploy()->slot, 2);
  Deploy()->removeFromParent();
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  // A ready position opens the deployment of its slot (position 1 is slot 0).
  Touch(mission, 1);
  ASSERT_NE(Deploy(), nullptr);
  EXPECT_EQ(Deploy()->slot, 0);
  EXPECT_EQ(mission->GetSelectedSlot(), 0);
  Deploy()->removeFromParent();

  // Locked positions name the first level that opens them, or say none does.
  struct Case {
    int position;
    std::string text;
  };
  // The fixture's table first reaches four slots at level 8 and five at level 12, so position 3
  // names 8 and position 4 names 12.
  for (const Case& c : {Case{3, "Opens at level 8"}, Case{4, "Opens at level 12"}}) {
    Touch(mission, c.position);
    EXPECT_EQ(CentrePopupText(), c.text) << c.position;
    EXPECT_EQ(Text(layer->getChildByTag(CPanelPopup_TrainingCenter::kTag), {1000, 1200}), "Notice");
    // Removed so that the next lookup by tag finds the new popup and not this one.
    layer->getChildByTag(CPanelPopup_TrainingCenter::kTag)->removeFromParent();
  }
  mission->removeFromParent();
  LoadTrainingData([](test_support::RecordEdits& edits) {
    // These edits run after the fixture's own and lower levels 12 to 15 from five slots to four.
    // No level then opens a fifth, so position 4 has none to name.
    for (size_t level = 12; level <= 15; ++level) edits.set(kCentreTable, 0, kSlotsAt + 8 * level, uint8_t{4});
  });
  mission = Open();
  Touch(mission, 4);
  EXPECT_EQ(CentrePopupText(), "Never opens");
}

// Follows the list through hide, show and close. The recorded row gets one false when the list
// opens and one true when the back key closes it; hiding and showing add nothing.
TEST_F(TrainingMissionTest, HiddenWhileTheSelectionIsOpenAndTheTutorialAnchor) {
  Mission* mission = Open();
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(etcRow, std::vector<bool>{false}) << "full screen";
  mission->CallbackMethod(Mission::eHide, nullptr);
  EXPECT_FALSE(mission->isVisible());
  mission->CallbackMethod(Mission::eShow, nullptr);
  EXPECT_TRUE(mission->isVisible());
  // An id that is neither hide nor show must leave the visibility alone.
  mission->CallbackMethod(7, nullptr);
  EXPECT_TRUE(mission->isVisible());
  EXPECT_EQ(mission->FindChild(63), Item(mission, 0));
  // Target 64 belongs to the deployment, so the list has to answer null for it.
  EXPECT_EQ(mission->FindChild(64), nullptr);
  mission->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Mission::kTag), nullptr);
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true}));
}

// A missing layout leaves no panel; the deployment that cannot be made leaves the list as it is.
TEST_F(TrainingMissionTest, WhatCannotBeMadeLeavesTheListAsItIs) {
  Mission* mission = Open();
  ASSERT_NE(mission, nullptr);
  // With a null factory the registry can make no deployment, so the touch on a ready slot ends
  // without a panel and the list stays visible.
  CPanelRegistry::Instance().RegisterWithArguments(Mission::kDeployTag, nullptr);
  Touch(mission, 0);
  EXPECT_EQ(layer->getChildByTag(Mission::kDeployTag), nullptr);
  EXPECT_TRUE(mission->isVisible());
  // Neither a null sender nor a node that is not one of the items may do harm. Nothing is compared
  // afterwards: getting through both calls is the check.
  mission->OnItemSelected(nullptr);
  mission->OnItemSelected(mission);
  // The layout is needed at every opening, so removing the file makes a second opening fail even
  // though a list was built from it before.
  std::filesystem::remove(dir.path() + "/ui/xml/paneltrainingmission.xml");
  EXPECT_EQ(OpenRegisteredPanel(layer, Mission::kTag), nullptr);
}

// The training centre's button of the buildings panel opens the missions in its place from
// headquarters level 4.
TEST_F(TrainingMissionTest, TheBuildingButtonOpensTheMissionsFromHeadquartersLevelFour) {
  test_support::writeBuildingInfoLayout(dir);
  // Level 3 is the last that must refuse and level 4 the first that must open, so the two passes
  // pin both sides of the limit.
  for (const uint8_t headquarters : {3, 4}) {
    User().baseCamp.Buildings[0].Level = headquarters;
    auto* info = dynamic_cast<CPanelBuildingInformation*>(OpenRegisteredPanel(layer, CPanelBuildingInformation::kTag));
    ASSERT_NE(info, nullptr);
    const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(kCentre);
    ASSERT_NE(row, nullptr);
    // The panel has to be given its building before the button's handler is called, since the
    // missions are opened from that building's view.
    ASSERT_TRUE(info->SetBuilding(kCentre, User().baseCamp.Buildings[kCentre], *row));
    info->OnOpenTrainingMission(nullptr);
    const bool opened = dynamic_cast<Mission*>(layer->getChildByTag(Mission::kTag)) != nullptr;
    EXPECT_EQ(opened, headquarters == 4);
    // Both checks together mean replacement: the buildings panel is gone exactly when the missions
    // have opened, and stays when they are refused.
    EXPECT_EQ(layer->getChildByTag(CPanelBuildingInformation::kTag) == nullptr, opened);
    // Clears what a pass may leave, the buildings panel at level 3 or the missions at level 4, so
    // the second pass does not find a panel of the first. Tags with no node are skipped.
    for (int tag : {Mission::kTag, CPanelBuildingInformation::kTag, 400047}) {
      if (engine::Node* left = layer->getChildByTag(tag)) left->removeFromParent();
    }
  }
}

}  // namespace
