// The dashboard: objective texts by battle kind and count, the phase label, gained-unit icons,
// the gauge that never runs downwards and the status banner's animations; a missing dashboard
// leaves the scene's other permanent panels open.

#include <cstdio>

#include "panels/battle/PanelsFixture.h"
#include "panels/battle/PanelBattleDashboard.h"
#include "panels/battle/PanelNodes.h"
#include "engine/LabelProtocol.h"
#include "ui/GaugeBar.h"

namespace battle_scene_test {
namespace {

// Titles are "T<id>", texts "<id>:" with their one or two arguments.
void LoadObjectiveTexts(CDataFileLoader& into) {
  std::vector<std::pair<int, std::string>> texts;
  // The placeholders match the number of arguments each text receives, and the id in front shows
  // in the result which text was chosen.
  for (int id : {20001, 20002, 20003, 20004, 20005, 20015}) texts.emplace_back(id, std::to_string(id) + ":%d");
  for (int id = 20006; id <= 20013; ++id) texts.emplace_back(id, std::to_string(id) + ":%d,%d");
  // Takes two arguments like the range above but stands outside it, so it is added on its own.
  texts.emplace_back(20026, "20026:%d,%d");
  for (int id : {20016, 20017, 20018, 20019, 20020, 20025})
    texts.emplace_back(id, std::string("T").append(std::to_string(id)));
  // Has no placeholder for a number, so the phase label can show it unchanged whatever phase is
  // set.
  texts.emplace_back(20014, "first contact");
  LoadTexts(into, 9, texts);
}

class DashboardTest : public BattlePanelsFixture {
 protected:
  static void SetUpTestSuite() {
    BattlePanelsFixture::SetUpTestSuite();
    LoadObjectiveTexts(*loader);
  }
  static std::string Label(engine::Node* root, int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(battle_panels::FindNode(root, tag));
    return label ? label->getString() : "<none>";
  }
};

TEST_F(DashboardTest, ObjectiveTextsByKindWithTheSingularBelowTwo) {
  // Kind 0 chooses by objective: objective 0 counts a, objectives 1 and 2 count b, and 3 and 4 use
  // both. Kinds 1 and 3 ignore the objective, as the row with objective 9 shows, and an objective
  // without a text gives two empty strings.
  const struct {
    uint8_t kind, objective, a, b;
    const char* title;
    const char* text;
  } cases[] = {
      {0, 0, 1, 5, "T20016", "20001:1"},
      {0, 0, 2, 5, "T20016", "20002:2"},
      {0, 1, 9, 1, "T20017", "20003:1"},
      {0, 1, 9, 0, "T20017", "20003:0"},
      {0, 1, 9, 3, "T20017", "20004:3"},
      {0, 2, 9, 4, "T20018", "20005:4"},
      {0, 3, 1, 1, "T20019", "20006:1,1"},
      {0, 4, 1, 1, "T20020", "20010:1,1"},
      {0, 4, 1, 2, "T20020", "20011:2,1"},
      {0, 4, 3, 1, "T20020", "20012:1,3"},
      {0, 4, 3, 2, "T20020", "20013:2,3"},
      {0, 5, 3, 2, "", ""},
      {1, 0, 1, 2, "T20019", "20007:2,1"},
      {3, 0, 2, 1, "T20019", "20008:1,2"},
      {1, 9, 2, 2, "T20019", "20009:2,2"},
      {2, 0, 4, 7, "T20025", "20026:4,7"},
  };
  for (const auto& c : cases) {
    // Where both counts matter, b is printed before a and each has its own singular. From 20006, b
    // of two or more adds 1 and a of two or more adds 2: a = 1, b = 2 gives 20007 with "2,1", and
    // a = 2, b = 1 gives 20008 with "1,2". Kind 2 keeps the order a, b.
    const ObjectiveTexts texts = BattleObjectiveTexts(*loader, c.kind, c.objective, c.a, c.b);
    EXPECT_EQ(texts, (ObjectiveTexts{c.title, c.text}))
        << int(c.kind) << "/" << int(c.objective) << " " << int(c.a) << "," << int(c.b);
  }
}

TEST_F(DashboardTest, PhaseGaugeIconsAndStatusInAVersusBattle) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  auto* board = dynamic_cast<CPanelBattleDashboard*>(scene->getChildByTag(kDashboardTag));
  ASSERT_NE(board, nullptr);
  board->SetPhaseNumber(4);
  EXPECT_EQ(Label(board, CPanelBattleDashboard::ePhase), "first contact") << "whatever the number";
  EXPECT_TRUE(battle_panels::FindNode(board, CPanelBattleDashboard::ePlayers)->isVisible());

  auto* gauge = dynamic_cast<CGaugeBar*>(battle_panels::FindNode(board, CPanelBattleDashboard::eGauge));
  ASSERT_NE(gauge, nullptr);
  board->SetBattleObject(0, 1, 1, 0.0f);
  board->SetBattleObject(0, 1, 1, 60.0f);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60.0f);
  // A drop from 60 to 20 is the case that matters: no frame runs before the checks, so the shown
  // value must already equal the target.
  board->SetBattleObject(0, 1, 1, 20.0f);
  EXPECT_FLOAT_EQ(gauge->getValue(), 20.0f);
  EXPECT_FLOAT_EQ(gauge->getCurrent(), 20.0f) << "set at once, not run down";

  // Seven gains go past the icons available; the surplus must be dropped, leaving the count at the
  // maximum.
  for (int gained = 0; gained < 7; ++gained) board->SetGainedUnit(battle_scenarios::kFirstSpec);
  board->SetGainedUnit(0);  // no such unit
  EXPECT_EQ(board->GainedIcons(), CPanelBattleDashboard::kMaxGainedIcons);
  for (int icon = 0; icon < 5; ++icon) {
    EXPECT_TRUE(battle_panels::FindNode(board, CPanelBattleDashboard::eFirstGainedIcon + icon)->isVisible());
  }

  engine::Node* banner = battle_panels::FindNode(board, CPanelBattleDashboard::eStatus);
  board->SetBattleStatus(7);
  EXPECT_TRUE(board->IsTargetSelectPlaying());
  // The banner's children are tagged with the status numbers, so the picture of a status is found
  // by the number passed to SetBattleStatus.
  EXPECT_TRUE(banner->getChildByTag(7)->isVisible());
  EXPECT_FALSE(banner->getChildByTag(3)->isVisible());
  // Changing the status directly, without a reset to 0, must end the animation of the old one as
  // well as start the new.
  board->SetBattleStatus(3);
  EXPECT_FALSE(board->IsTargetSelectPlaying());
  EXPECT_TRUE(board->IsPhaseEndPlaying());
  // Gives the picture time to come in before its opacity is read; the bound of 200 leaves room for
  // the pulsing.
  director.runFor(0.3f);
  EXPECT_GT(banner->getChildByTag(3)->getOpacity(), 200) << "in place, pulsing";
  board->SetBattleStatus(0);
  EXPECT_FALSE(board->IsPhaseEndPlaying());
}

TEST_F(DashboardTest, ADashboardThatCannotBeMadeLeavesTheOtherPermanentPanelsOpen) {
  // The layout is deleted before the battle is made, since the dashboard is built during set-up.
  // The result 0 proves that the file was there, so its removal is what makes the dashboard fail.
  ASSERT_EQ(std::remove((writable.path() + "/" + CPanelBattleDashboard::kLayout).c_str()), 0);
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getChildByTag(kDashboardTag), nullptr);
  // The command bar and the scene control must exist all the same: one panel that fails may not
  // stop the others from being made.
  EXPECT_NE(scene->getChildByTag(kCommandPanelTag), nullptr);
  EXPECT_NE(scene->getChildByTag(kSceneControlTag), nullptr);
}

}  // namespace
}  // namespace battle_scene_test
