/*
 * Tests the panel that upgrades one slot of a unit: which of four button states shows, what the
 * next step needs, when requests go out, and how the panel ends after the last step. The fixture
 * writes a data set with one demanding step and gives the player exactly what it asks, so lowering
 * one value by 1 is enough to fall short. Requests are only counted, by an observer; the network
 * lock they take holds until UnLock is called, as on a reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/Director.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/PanelUnitUpgrade.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

constexpr uint8_t kUpgradeType = 0, kSpecType = 1;
constexpr size_t kFirstStep = 8;        // of an upgrade record: 20 bytes a step
constexpr size_t kPrerequisites = 104;  // of a spec record: three a slot

class Opener : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void*) override { heard.push_back(id); }
  std::vector<unsigned long> heard;
};

// Unit 1 of spec 1 (unit type 1); slot 1's first step asks level 10, 5 of research resource 2
// and 300 credit, and slot 2 upgraded once; its three steps are otherwise free.
class UnitUpgradeTest : public PanelFixture {
 protected:
  UnitUpgradeTest() {
    test_support::RecordEdits edits;
    // Within a step, offset 4 is the level, 6 onwards has two bytes per resource, and 16 is the
    // credit. Resource 2 thus lies at 8 + 6 + 2 × 2 = 18 in the record and the credit at 24.
    edits.set(kUpgradeType, 0, kFirstStep + 4, uint16_t{10});
    edits.set(kUpgradeType, 0, kFirstStep + 6 + 2 * 2, uint16_t{5});
    edits.set(kUpgradeType, 0, kFirstStep + 16, uint32_t{300});
    // Slot 1's first prerequisite names slot 2, counted from 1. UpgradeLevels counts from 0, so
    // that slot's step is UpgradeLevels[1].
    edits.set(kSpecType, 0, kPrerequisites, uint8_t{2});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeUnitUpgradeLayout(dir);
    test_support::writeUnitUpgradePopupLayout(dir);
    SetTexts("ui", {{11109, "No effect"}, {11110, "Step "}, {11114, "Level %d"}, {11116, "Support unit"}});
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // The observer captures this, so the destructor has to take it back before the fixture goes.
    SetGameRequestObserver([this](const ISession::GameRequest&) { ++requests; });
    // Level 10, 5 and 300 meet the first step exactly. Reserved slots count from 0, so 9 lies past
    // the nine slots and reserves none.
    SetUnit(10, 0, 1, 9);
    User().unitUpgradeResource.Counts[1][2] = 5;
    User().resource.Amounts[_sUserResourceInfo::kCredit] = 300;
  }
  ~UnitUpgradeTest() override {
    SetGameRequestObserver(nullptr);
    // The network manager is a singleton: a lock left by one test's last request would hold back
    // the requests of the next test.
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  void SetUnit(uint8_t level, uint8_t step, uint8_t prerequisiteStep, uint8_t reserved) {
    _sDBUnitInfo unit;
    unit.UnitDBID = 1;
    unit.SpecID = 1;
    unit.Level = level;
    unit.UpgradeLevels[0] = step;
    unit.UpgradeLevels[1] = prerequisiteStep;
    unit.ReservedUpgradeSlot = reserved;
    // Later calls change the card the player already holds, so unit 1 is added once however often
    // a test sets it.
    if (User().GetUnitDBInfoByID(1)) {
      User().UpdateUnitCard(&unit);
    } else {
      User().AddUnitCard(&unit);
    }
  }
  CPanelUnitUpgrade* Open(Opener* opener = nullptr) {
    // Slot 0 here is slot 1 of the data records.
    CPanelUnitUpgrade* panel = CPanelUnitUpgrade::create(layer, 1, 0);
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr) return nullptr;
    panel->SetOpenerHandler(opener);
    layer->addChild(panel, 0, CPanelUnitUpgrade::kTag);
    return panel;
  }
  static int ButtonState(engine::Node* panel) {
    int shown = 0;
    for (int state : {3100, 3200, 3300, 3400}) {
      engine::Node* node = FindByTagPath(panel, {3000, state});
      // None shown gives 0 and more than one gives -1, so a state passes only when it stands
      // alone.
      if (node && node->isVisible()) shown = shown ? -1 : state;
    }
    return shown;
  }
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  CPanelPopup_UnitUpgrade* Popup() const {
    // Found by class, and the first in child order counts, so a test answers or removes one popup
    // before it looks for the next.
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<CPanelPopup_UnitUpgrade*>(child)) return popup;
    }
    return nullptr;
  }
  int requests = 0;
};

TEST_F(UnitUpgradeTest, ButtonStateFirstMatchWins) {
  struct Case {
    const char* name;
    uint8_t level, prerequisiteStep, reserved;
    uint16_t resource;
    uint32_t credit;
    bool support;
    int state;
  };
  // Support wins even for a unit short of all needs. Otherwise a unit that meets them shows 3100,
  // reserved or not; one that falls short shows 3300 if this slot, index 0, is reserved, and 3200
  // if none or another is.
  const Case cases[] = {
      {"ready", 10, 1, 9, 5, 300, false, 3100},
      {"ready though reserved", 10, 1, 0, 5, 300, false, 3100},
      {"level short", 9, 1, 9, 5, 300, false, 3200},
      {"level short, reserved", 9, 1, 0, 5, 300, false, 3300},
      {"resource short", 10, 1, 9, 4, 300, false, 3200},
      {"credit short, reserved", 10, 1, 0, 5, 299, false, 3300},
      {"reserved elsewhere", 10, 1, 1, 4, 300, false, 3200},
      {"prerequisite at 0", 10, 0, 9, 5, 300, false, 3200},
      {"prerequisite at 0, reserved", 10, 0, 0, 5, 300, false, 3300},
      {"support, affordable", 10, 1, 9, 5, 300, true, 3400},
      {"support, short of all", 1, 0, 0, 0, 0, true, 3400},
  };
  for (const Case& c : cases) {
    SetUnit(c.level, 0, c.prerequisiteStep, c.reserved);
    User().unitUpgradeResource.Counts[1][2] = c.resource;
    User().resource.Amounts[_sUserResourceInfo::kCredit] = c.credit;
    User().baseCamp.CombatSupport.SupportUnitDBIDs[0] = c.support ? 1 : 0;
    CPanelUnitUpgrade* panel = Open();
    ASSERT_NE(panel, nullptr) << c.name;
    EXPECT_EQ(ButtonState(panel), c.state) << c.name;
    EXPECT_EQ(Visible(panel, {1000, 1120}), c.support) << c.name;
    EXPECT_EQ(Visible(panel, {1000, 1110}), !c.support && c.level < 10) << c.name;
    panel->removeFromParent();
  }
}

TEST_F(UnitUpgradeTest, StepZeroShowsNoEffectAndTheNextStepsNeeds) {
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 299;
  CPanelUnitUpgrade* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {1000, 1020}), "No effect");
  EXPECT_EQ(Text(panel, {1000, 1030, 1032}), "0");
  EXPECT_EQ(Text(panel, {1000, 1060, 1062}), "1");
  // Text gives "(none)" for a node that is no label, so the six characters tell that 1070 itself
  // carries no text; its child does.
  EXPECT_EQ(Text(panel, {1000, 1070}).size(), std::string("(none)").size()) << "the holder is no label";
  engine::Node* holder = FindByTagPath(panel, {1000, 1070});
  ASSERT_EQ(holder->getChildren().size(), 1u);
  EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(holder->getChildren().front())->getString(), "Level 10");
  // Resource 2 and the credit, the credit red.
  std::vector<int> items;
  // Resources of which the step asks 0 get no item.
  for (engine::Node* item : FindByTagPath(panel, {1000, 1080})->getChildren()) items.push_back(item->getTag());
  EXPECT_EQ(items, (std::vector<int>{2, CPanelUnitUpgrade::kCreditItem}));
  EXPECT_EQ(Text(panel, {4000, 4020}), "299");
  EXPECT_EQ(Text(panel, {4000, 4023}), "5");
}

TEST_F(UnitUpgradeTest, RequestsAndTheDeadBackKey) {
  CPanelUnitUpgrade* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnStartUpgrade(nullptr);
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(panel->ContentsEnabled());
  panel->keyBackClicked();
  EXPECT_EQ(panel->getParent(), layer) << "the back key waits for the reply";
  panel->OnStartUpgrade(nullptr);
  EXPECT_EQ(requests, 1) << "locked";
  singleton<CNetworkMgr>::InstancePtr()->UnLock();

  // Reserving asks first: the popup opens without a request, and only its OK sends one.
  panel->OnUpgradeReserve(nullptr);
  CPanelPopup_UnitUpgrade* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(requests, 1);
  popup->OnOk(nullptr);
  EXPECT_EQ(requests, 2) << "reserved on OK";
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  panel->OnUpgradeReserve(nullptr);
  Popup()->OnCancel(nullptr);
  EXPECT_EQ(requests, 2) << "nothing on Cancel";
  panel->OnCancelUpgradeReserve(nullptr);
  EXPECT_EQ(requests, 3);

  // No UnLock is called after the third request. The refresh enables the contents again, and with
  // them the back key.
  panel->UpdateUpgradeInfomation();
  EXPECT_TRUE(panel->ContentsEnabled());
  panel->keyBackClicked();
  // No frame has run in this test, so the reference from creation still holds the panel after it
  // has left the layer.
  EXPECT_EQ(panel->getParent(), nullptr);
}

// The panel is held by its parent only, as on the scene: leaving at the end of the animation
// must not free it under its own running action (the sanitizer watches).
TEST_F(UnitUpgradeTest, TheLastStepAnimatesShowsTheStepAndLeaves) {
  struct Case {
    bool success;
    uint8_t stepAfter;
    bool leaves;
  };
  // Slot 1 has three steps. Success moves 2 to 3, the last, so the panel leaves and the popup
  // reports 3; failure keeps 2 and the panel stays.
  for (const Case& c : {Case{true, 3, true}, Case{false, 2, false}}) {
    SetUnit(10, 2, 1, 9);
    Opener opener;
    CPanelUnitUpgrade* panel = Open(&opener);
    ASSERT_NE(panel, nullptr);
    engine::Director::instance().step(0);  // the creation's reference given up
    // The player's unit is updated first, so that the panel finds the new step when it refreshes
    // at the end of the animation.
    SetUnit(10, c.stepAfter, 1, 9);
    panel->StartAnimation(c.success);
    EXPECT_NE(panel->getChildByTag(CPanelUnitUpgrade::kModalTag), nullptr);
    EXPECT_TRUE(Visible(panel, {2000}));
    // 60 frames of 0.1 s make 6 s, enough for the whole animation.
    for (int frame = 0; frame < 60; ++frame) engine::Director::instance().step(0.1f);
    // The panel may have been freed by now, so it is looked up by tag and the old pointer is not
    // touched.
    auto* open = dynamic_cast<CPanelUnitUpgrade*>(layer->getChildByTag(CPanelUnitUpgrade::kTag));
    EXPECT_EQ(open == nullptr, c.leaves) << c.success;
    if (open) {
      EXPECT_EQ(open->getChildByTag(CPanelUnitUpgrade::kModalTag), nullptr) << c.success;
    }
    CPanelPopup_UnitUpgrade* popup = Popup();
    EXPECT_EQ(popup != nullptr, c.leaves) << c.success;
    if (popup) {
      EXPECT_EQ(Text(popup, {1000, 1200, 1220, 2, 1}), "3");
      popup->removeFromParent();
    }
    // Once when the blinking ends, once by the refresh.
    EXPECT_EQ(opener.heard, (std::vector<unsigned long>{CPanelUnitUpgrade::kTag, CPanelUnitUpgrade::kTag}));
    if (open) open->removeFromParent();
  }
}

}  // namespace
