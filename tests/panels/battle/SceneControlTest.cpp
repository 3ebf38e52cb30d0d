// The control bar inside a real battle scene: layer swaps on the virtual clock, play speed,
// auto play (with a tutorial filtering it), the retreat question by battle kind and the
// first-contact request.

#include "panels/battle/PanelsFixture.h"
#include "engine/MenuItem.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/battle/PanelNodes.h"
#include "platform/popups/PanelPopup.h"
#include "state/TutorialHook.h"

namespace battle_scene_test {
namespace {

// These tests start a versus battle through the fixture, take the control bar from the scene by
// its tag, and call its menu handlers directly. The effects are then read where they land: in the
// bar's own state, the saved settings, the battle manager, a popup on the scene, or the requests
// recorded by the session. Time moves only when a test steps the director, so the order and length
// of the steps decide which stage of a layer swap is seen. A stub tutorial engine counts the steps
// reported to it.
class RunningTutorial : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t) override { return true; }
  bool IsRunning() const override { return true; }
  void Start(uint8_t) override {}
  // The parameter hides the member of the same name, so this-> is needed for the total to grow.
  void NextStep(int steps) override { this->steps += steps; }
  void Clear() override {}
  void Finish(uint8_t) override {}
  uint8_t CurrentTutorial() const override { return 1; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}
  int steps = 0;
};

class SceneControlTest : public BattlePanelsFixture {
 protected:
  // Null when the child is absent or of another type. The scene itself is dereferenced, so callers
  // assert it first.
  CPanelBattleSceneControl* Control(CBattleScene* scene) const {
    return dynamic_cast<CPanelBattleSceneControl*>(scene->getChildByTag(kSceneControlTag));
  }
  // The handler runs with no sender and no touch, so a press gets through whether or not the item
  // is enabled or visible.
  static void Press(CPanelBattleSceneControl* control, uint16_t id) {
    engine::callMenuHandler(control, control->GetControlHandler(id), nullptr);
  }
  // A missing node, or one that is no menu item, also counts as disabled.
  static bool Enabled(CPanelBattleSceneControl* control, int tag) {
    auto* item = dynamic_cast<engine::MenuItem*>(battle_panels::FindNode(control, tag));
    return item && item->isEnabled();
  }
  // False for a missing node too, so a false result alone does not prove that the node exists.
  static bool Shown(CPanelBattleSceneControl* control, int tag) {
    engine::Node* node = battle_panels::FindNode(control, tag);
    return node && node->isVisible();
  }
};

TEST_F(SceneControlTest, TheRegisteredBarIsTheScenesControl) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->ControlState(), 1);
  EXPECT_FALSE(Shown(control, CPanelBattleSceneControl::eGlow));
  EXPECT_FALSE(Shown(control, CPanelBattleSceneControl::eStopIndicator));
  EXPECT_NE(control->FindChild(9), nullptr) << "the auto-play toggle is built from its frames";
  EXPECT_EQ(control->FindChild(2), nullptr);
}

TEST_F(SceneControlTest, ALayerSwapSlidesOutAndInWithTheLayersDisabledMeanwhile) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  director.step(1.0f);
  control->SetControlState(3);
  EXPECT_TRUE(control->IsSwapping());
  EXPECT_FALSE(Enabled(control, CPanelBattleSceneControl::eRetreatButton));
  director.step(0.1f);
  EXPECT_FALSE(Shown(control, CPanelBattleSceneControl::eBattleLayer)) << "still sliding out";
  // 0.25 s into the swap the layers have changed places, but the new one is still sliding in, so
  // retreat stays barred.
  director.step(0.15f);
  EXPECT_TRUE(Shown(control, CPanelBattleSceneControl::eBattleLayer));
  EXPECT_FALSE(Shown(control, CPanelBattleSceneControl::eFirstContactLayer));
  EXPECT_TRUE(control->IsSwapping());
  EXPECT_FALSE(control->IsEableRetreat());
  director.step(0.2f);
  EXPECT_FALSE(control->IsSwapping());
  EXPECT_TRUE(control->IsEableRetreat());

  control->SetControlState(2);
  // One step of 0.45 s spans the whole swap timed in pieces above: 0.1 + 0.15 + 0.2.
  director.step(0.45f);
  EXPECT_TRUE(control->IsGlowPlaying()) << "the phase-end layer glows";
  EXPECT_TRUE(Enabled(control, 1213));
  control->SetControlState(3);
  director.step(0.45f);
  EXPECT_FALSE(control->IsGlowPlaying());
}

TEST_F(SceneControlTest, SpeedGoesFromOneToOnePointFourToTwoAndBackAndIsSaved) {
  settings.settings.playSpeed = 1.0f;
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  // From 1.0 three presses give 1.4, 2.0 and 1.4: the cycle does not return to 1.0.
  for (float expected : {1.4f, 2.0f, 1.4f}) {
    Press(control, 5);
    EXPECT_FLOAT_EQ(settings.settings.playSpeed, expected);
  }
}

TEST_F(SceneControlTest, AutoPlayCyclesAndATutorialPassesOnlyTheSeries) {
  // The manager's expected mode after each press. Without a tutorial it follows the bar (1, 2, 0);
  // with one, only the second press reaches it, so it stays 0, becomes 2 and remains 2.
  const struct {
    bool tutorial;
    uint8_t managerModes[3];
  } cases[] = {{false, {1, 2, 0}}, {true, {0, 2, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tutorial);
    // The framework sets the fixture up once per test, so each case renews it here and leaves its
    // scene at the end.
    SetUp();
    RunningTutorial tutorial;
    if (c.tutorial) RegisterTutorialEngine(&tutorial);
    CBattleScene* scene = RunVersus();
    ASSERT_NE(scene, nullptr);
    CPanelBattleSceneControl* control = Control(scene);
    ASSERT_NE(control, nullptr);
    const uint8_t panelModes[] = {1, 2, 0};
    for (int press = 0; press < 3; ++press) {
      Press(control, 6);
      EXPECT_EQ(control->AutoPlayMode(), panelModes[press]);
      EXPECT_EQ(scene->Manager().AutoPlay(), c.managerModes[press]) << "press " << press;
    }
    EXPECT_EQ(tutorial.steps, c.tutorial ? 1 : 0);
    // The engine is a local of this pass and must be withdrawn before it is destroyed.
    WithdrawTutorialEngine(&tutorial);
    LeaveScene();
  }
}

TEST_F(SceneControlTest, TheRetreatQuestionReportsByBattleKind) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  Press(control, 4);
  auto* popup = dynamic_cast<CPanelPopup*>(scene->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetCallbackId(), kRetreatConfirmed);
  // The cast compares the popup's handler with the scene's handler base, whose address may differ
  // from the scene's own.
  EXPECT_EQ(popup->GetHandler(), static_cast<ICallBackHandler*>(scene));
}

TEST_F(SceneControlTest, StartSendsTheFirstContactWithTheFormationOnceUnlocked) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  // With a command set for this order of battle type, Start sends at once instead of asking first.
  user.battleCommandSlot.Slots[scene->Manager().GetOOBType()][0].IsSet = 1;
  // Even slots hold 100, 102, 104, 106 and 108; odd slots are empty.
  for (uint64_t slot = 0; slot < 9; ++slot) user.deployedUnitIds[slot] = slot % 2 ? 0 : 100 + slot;
  user.lastDeck[scene->Manager().GetOOBType()] = 7;  // out of range: deck 0
  // Drops whatever the scene sent while starting, so the counts below cover Start alone.
  session.sent.clear();
  session.locked = true;
  control->BattleStart();
  EXPECT_TRUE(session.sent.empty()) << "a pending request swallows the tap";
  session.locked = false;
  Press(control, 1);
  ASSERT_EQ(session.sent.size(), 1u);
  const BattleRequest& request = session.sent[0].request;
  EXPECT_EQ(request.kind, eBattleRequest::FirstContactOOB);
  ASSERT_EQ(request.formation.size(), 9u);
  // Empty slots must be present as well, with id 0: at() throws on a missing key.
  for (uint16_t slot = 0; slot < 9; ++slot) {
    EXPECT_EQ(request.formation.at(slot), user.deployedUnitIds[slot]);
  }
  EXPECT_EQ(request.deck, 0);
  EXPECT_TRUE(request.saveFormation);
  // Slots run from 0 to 8, so 9 names none of them.
  EXPECT_EQ(request.friendSlot, 9);
}

TEST_F(SceneControlTest, StartWithoutABattleCommandAsksFirst) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleSceneControl* control = Control(scene);
  ASSERT_NE(control, nullptr);
  // Clears the command slots of every order of battle type.
  user.battleCommandSlot = {};
  session.sent.clear();
  Press(control, 1);
  EXPECT_TRUE(session.sent.empty());
  auto* popup = dynamic_cast<CPanelPopup*>(scene->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetCallbackId(), CPanelBattleSceneControl::kNoCommandQuestion);
  // Accepting the question sends the same kind of request as a Start with a command set.
  popup->onOk(nullptr);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::FirstContactOOB);
}

}  // namespace
}  // namespace battle_scene_test
