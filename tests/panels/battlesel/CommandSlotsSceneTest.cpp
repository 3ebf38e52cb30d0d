#include <gtest/gtest.h>

#include "devserver/BattleCommandLayouts.h"
#include "devserver/BattleCommanderLayouts.h"
#include "engine/MenuItem.h"
#include "panels/battle/PanelBattleCommand.h"
#include "panels/battle/RegisterBattlePanels.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/kit/TagPath.h"
#include "support/battle/BattleSceneFixture.h"

namespace battle_scene_test {
namespace {

// The arrangement opened over a running versus battle with the real command bar: the battle's
// player holds the battle runner's four commands in both deck kinds at headquarters level 15.
class CommandSlotsSceneTest : public BattleSceneFixture {
 protected:
  void SetUp() override {
    BattleSceneFixture::SetUp();
    test_support::writeBattlePanelLayouts(writable);
    test_support::writeBCCollocateLayout(writable);
    RegisterBattlePanels();
    user.baseCamp.Buildings[0].Level = 15;
  }
  CPanelBattleCommand* Bar(CBattleScene* scene) const {
    return dynamic_cast<CPanelBattleCommand*>(scene->getChildByTag(kCommandPanelTag));
  }
  static CPanelBCCollocate* Arrange(CBattleScene* scene) {
    CPanelBCCollocate* panel = CPanelBCCollocate::create(scene, 1);  // the versus deck kind
    if (panel) scene->addChild(panel, 3, CPanelBCCollocate::kTag);
    return panel;
  }
  static engine::Node* Slot(CPanelBCCollocate* panel, int i) { return FindByTagPath(panel, {2, 1000, 1004, i}); }
};

TEST_F(CommandSlotsSceneTest, ClosingRebuildsTheBattlesCommandBarFromTheBattlesPlayer) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  CPanelBattleCommand* bar = Bar(scene);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->CommandItem(4)->isVisible());
  // The fourth command (tree 2, command 1) given up: the bar keeps it until the panel closes.
  CPanelBCCollocate* panel = Arrange(scene);
  ASSERT_NE(panel, nullptr);
  panel->OnSelectSlot(Slot(panel, 3));
  panel->OnSelectSlot(Slot(panel, 3));
  EXPECT_EQ(user.battleCommandSlot.Slots[1][3].IsSet, 0);
  EXPECT_TRUE(bar->CommandItem(4)->isVisible());
  panel->OnConfirm(nullptr);
  EXPECT_EQ(scene->getChildByTag(CPanelBCCollocate::kTag), nullptr);
  EXPECT_FALSE(bar->CommandItem(4)->isVisible());
  EXPECT_EQ(bar->Cost(4), 0);
  EXPECT_TRUE(bar->CommandItem(1)->isVisible());
  // Placed again: the bar shows it with the BAP the tree shows for it.
  panel = Arrange(scene);
  ASSERT_NE(panel, nullptr);
  panel->OnSelectSlot(Slot(panel, 3));
  panel->OnSelectBC(FindByTagPath(panel, {2, 1000, 1003, 301}));
  panel->OnConfirm(nullptr);
  EXPECT_TRUE(bar->CommandItem(4)->isVisible());
  EXPECT_EQ(bar->Cost(4), ShownBattleCommandBap(user.battleCommand, *loader, 2, 1));
  EXPECT_GT(bar->Cost(4), 0);
}

}  // namespace
}  // namespace battle_scene_test
