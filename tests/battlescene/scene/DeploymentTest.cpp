// Touches on tiles during deployment, and the start check by limits, costs and support.

#include "support/battle/BattleSceneFixture.h"
#include "battlescene/view/BattleTile.h"

namespace battle_scene_test {
namespace {

class DeploymentTest : public BattleSceneFixture {
 protected:
  // A scene with the opening played and the order of battle open. The journal is cleared last, so
  // that it holds nothing but what the touches cause. Null when the scene fails.
  CBattleScene* Deploying() {
    CBattleScene* scene = RunVersus();
    if (!scene) return nullptr;
    director.runFor(3.0f);
    scene->OpenBattleOrder();
    journal.clear();
    return scene;
  }
  bool BriefOpen(CBattleScene* scene) const {
    return scene->getChildByTag(kBriefInfoTag) != nullptr;
  }
};

TEST_F(DeploymentTest, TouchesOnTiles) {
  // A touch on an own tile goes to the order of battle first ("slot n"), and the brief opens only
  // if the panel leaves the touch unused and no unit is chosen in its list. Enemy tiles skip the
  // panel. A second touch on the same tile closes the brief.
  const struct {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> touches;  // side, slot
    bool slotUsed;
    uint64_t listSelection;
    eBattleTileState last;
    bool brief;
    std::vector<std::string> journal;
  } cases[] = {
      {"enemy tile: its information", {{1, 0}}, false, 0, eBattleTileState_Selected, true,
       {"brief 1"}},
      {"enemy tile again: deselected", {{1, 0}, {1, 0}}, false, 0, eBattleTileState_Candidate,
       false, {"brief 1"}},
      {"own tile the panel used", {{0, 1}}, true, 0, eBattleTileState_Candidate, false,
       {"slot 1"}},
      {"own tile: its information", {{0, 1}}, false, 0, eBattleTileState_Selected, true,
       {"slot 1", "brief 0"}},
      {"own tile again: deselected", {{0, 1}, {0, 1}}, false, 0, eBattleTileState_Candidate,
       false, {"slot 1", "brief 0", "slot 1"}},
      {"own tile with a unit chosen in the list", {{0, 2}}, false, 1003,
       eBattleTileState_Candidate, false, {"slot 2", "unselect"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CBattleScene* scene = Deploying();
    ASSERT_NE(scene, nullptr);
    StandInPanel* order = PanelOf(scene, kOrderOfBattleTag);
    ASSERT_NE(order, nullptr);
    order->slotUsed = c.slotUsed;
    order->selectedUnit = c.listSelection;
    CBattleTile* tile = nullptr;
    for (const auto& [side, slot] : c.touches) {
      tile = scene->Tile(side, slot);
      scene->OnSelectedTile(tile);
    }
    // The tile touched last; in the rows with two touches both are on the same one.
    EXPECT_EQ(tile->GetState(), c.last);
    EXPECT_EQ(BriefOpen(scene), c.brief);
    EXPECT_EQ(journal, c.journal);
    LeaveScene();
  }
}

TEST_F(DeploymentTest, TouchesWaitWhileADeploymentPlays) {
  WriteUnitArt();
  CBattleScene* scene = Deploying();
  ASSERT_NE(scene, nullptr);
  scene->Manager().DeployUnit(6, units[6].UnitDBID);
  ASSERT_TRUE(scene->Manager().IsDeploymentPlaying());
  scene->OnSelectedTile(scene->Tile(0, 1));
  EXPECT_TRUE(journal.empty());
  director.runFor(3.0f);
  scene->OnSelectedTile(scene->Tile(0, 1));
  // Entries of one touch only: the earlier one was dropped while the deployment played, not kept
  // for later.
  EXPECT_EQ(journal, (std::vector<std::string>{"slot 1", "brief 0"}));
}

TEST_F(DeploymentTest, StartCheckByCostAndDeploymentPoints) {
  // The deck's six units cost 8 + 11 + 14 + 17 + 20 + 8 = 78; a versus battle adds 30 points.
  const struct {
    uint8_t points;
    bool withdrawAll;
    bool startable;
  } cases[] = {{48, false, true}, {47, false, false}, {200, true, false}};
  // With 48 points the total is 48 + 30 = 78, which just covers the cost; 47 leaves 77, one short.
  // The last row has points to spare but no unit on the grid, and that alone prevents the start.
  for (const auto& c : cases) {
    SetUp();
    user.detail.SP = c.points;
    CBattleScene* scene = RunVersus();
    ASSERT_NE(scene, nullptr);
    director.runFor(3.0f);
    if (c.withdrawAll) {
      for (uint8_t slot = 0; slot < 9; ++slot) {
        // Id 0 withdraws whatever stands in the slot; the run after it lets that finish before the
        // next slot is changed.
        scene->Manager().DeployUnit(slot, 0);
        director.runFor(2.0f);
      }
    }
    EXPECT_EQ(scene->IsBattleStartable(), c.startable) << int(c.points) << c.withdrawAll;
    LeaveScene();
  }
}

}  // namespace
}  // namespace battle_scene_test
