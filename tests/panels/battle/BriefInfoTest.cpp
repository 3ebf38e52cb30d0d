// The unit brief: the best attack values with ties, the fire rate of a unit without a delay,
// and inside a versus battle the brief of a tapped tile: what it shows, one brief at a time,
// the help, and the remove that hands the unit back to the order of battle.

#include <algorithm>

#include "panels/battle/PanelsFixture.h"
#include "engine/LabelProtocol.h"
#include "panels/battle/PanelBattleCommand.h"
#include "panels/battle/PanelNodes.h"
#include "panels/battle/PanelUnitBriefInfo.h"
#include "ui/GaugeBar.h"

namespace battle_scene_test {
namespace {

// Every value equal to the maximum is marked, so 20 and 20 are both best and five sevens are all
// best. The rate is 100 divided by the delay with two decimals: 2.0 gives 50.00 and 3.0 gives
// 33.33. A delay of zero or less gives 0.00 instead of a division.
TEST(BriefFightValuesTest, TiedBestValuesAndTheFireRate) {
  const struct {
    std::array<uint32_t, 5> attack;
    float delay;
    BriefFightValues expected;
  } cases[] = {
      {{10, 20, 20, 5, 1}, 2.0f, {{false, true, true, false, false}, "50.00"}},
      {{7, 7, 7, 7, 7}, 0.0f, {{true, true, true, true, true}, "0.00"}},
      {{0, 0, 0, 0, 9}, 3.0f, {{false, false, false, false, true}, "33.33"}},
      {{4, 1, 0, 0, 0}, -1.0f, {{true, false, false, false, false}, "0.00"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BriefFightValuesOf(c.attack, c.delay), c.expected) << c.attack[0] << " " << c.delay;
  }
}

// Starts each test in a running versus battle whose deployment has finished, and offers helpers to
// open a brief by tapping and to read its nodes by tag.
class BriefInfoTest : public BattlePanelsFixture {
 protected:
  static void SetUpTestSuite() {
    BattlePanelsFixture::SetUpTestSuite();
    std::vector<std::pair<int, std::string>> classes;
    // Adds the texts 400 to 404, so unit class 2 reads "class 2" from text 402. The base suite
    // must be set up first, because the loader used here comes from it.
    for (int id = 400; id <= 404; ++id) classes.emplace_back(id, "class " + std::to_string(id - 400));
    LoadTexts(*loader, 9, classes);
  }
  void SetUp() override {
    BattlePanelsFixture::SetUp();
    m_scene = RunVersus();
    ASSERT_NE(m_scene, nullptr);
    // Waits until the deployment has played out, with 1800 as the limit. A failed assertion here
    // keeps the test body from running, so tests can use m_scene without checking it.
    ASSERT_TRUE(director.runUntil([&] { return !m_scene->Manager().IsDeploymentPlaying(); }, 1800));
  }
  CPanelUnitBriefInfo* Brief() const {
    return dynamic_cast<CPanelUnitBriefInfo*>(m_scene->getChildByTag(kBriefInfoTag));
  }
  int Briefs() const {
    const auto& children = m_scene->getChildren();
    // Counts only children that still have a parent, so a brief that has been detached is not
    // taken for an open one.
    return int(std::count_if(children.begin(), children.end(), [](engine::Node* child) {
      return child->getTag() == kBriefInfoTag && child->getParent();
    }));
  }
  static std::string Label(engine::Node* root, int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(battle_panels::FindNode(root, tag));
    return label ? label->getString() : "<none>";
  }
  static bool Shown(engine::Node* root, int tag) {
    engine::Node* node = battle_panels::FindNode(root, tag);
    return node && node->isVisible();
  }
  // A tap on the tile in the command bar's unit-information mode.
  void InspectTile(uint8_t side, uint8_t slot) {
    auto* bar = dynamic_cast<CPanelBattleCommand*>(m_scene->getChildByTag(kCommandPanelTag));
    // The mode is selected only when it is off, so a test can inspect several tiles in a row
    // without touching the button again.
    if (!bar->IsUnitInfoMode()) bar->OnSelectUnitInfo();
    m_scene->OnSelectedTile(m_scene->Tile(side, slot));
  }

  CBattleScene* m_scene = nullptr;
};

TEST_F(BriefInfoTest, AnEnemyTileShowsItsUnitWithTheBestValuesHighlighted) {
  const CBattleUnitRevision* unit = m_scene->Manager().GetCalculator()->GetUnit(kEnemySide, 0);
  ASSERT_NE(unit, nullptr);
  InspectTile(kEnemySide, 0);
  CPanelUnitBriefInfo* brief = Brief();
  ASSERT_NE(brief, nullptr);
  EXPECT_EQ(brief->UnitDBID(), unit->UnitDBID());
  EXPECT_EQ(Label(brief, CPanelUnitBriefInfo::eClassLabel), "class " + std::to_string(unit->Spec()->unitClass));
  EXPECT_EQ(Label(brief, CPanelUnitBriefInfo::eHitPointLabel), std::to_string(unit->Current().Durability));
  std::array<uint32_t, 5> attack{};
  for (int t = 0; t < 5; ++t) attack[t] = unit->Current().Damage[t].Max;
  // The expected highlights come from the same function that the table test above checks with
  // fixed numbers; here the point is that the labels follow it for a real unit.
  const BriefFightValues fight = BriefFightValuesOf(attack, unit->Current().FireInterval);
  for (int t = 0; t < 5; ++t) {
    engine::Node* label = battle_panels::FindNode(brief, CPanelUnitBriefInfo::eFirstAttack + t);
    EXPECT_EQ(Label(brief, CPanelUnitBriefInfo::eFirstAttack + t), std::to_string(attack[t]));
    const uint8_t* colour = fight.best[t] ? CPanelUnitBriefInfo::kBestColour : CPanelUnitBriefInfo::kPlainColour;
    EXPECT_EQ(label->getColor().r, colour[0]) << "class " << t;
    EXPECT_EQ(label->getColor().g, colour[1]) << "class " << t;
  }
  EXPECT_EQ(Label(brief, CPanelUnitBriefInfo::eFireRate), fight.fireRate);
  engine::Node* types = battle_panels::FindNode(brief, CPanelUnitBriefInfo::eDeployTypes);
  // Child 1 marks an enemy unit and child 0 an own one, and just one of them may show. The remove
  // test relies on child 0 in the same way.
  EXPECT_TRUE(types->getChildByTag(1)->isVisible()) << "an enemy unit";
  EXPECT_FALSE(types->getChildByTag(0)->isVisible());
  EXPECT_FALSE(Shown(brief, CPanelUnitBriefInfo::eRemoveArea));
  auto* cards = battle_panels::FindNode(brief, CPanelUnitBriefInfo::eCardHolder);
  EXPECT_EQ(cards->getChildrenCount(), 1u) << "the small card";

  EXPECT_FALSE(Shown(brief, CPanelUnitBriefInfo::eHelp));
  // OnHelp is a toggle: the first call shows the help, the second hides it again.
  brief->OnHelp();
  EXPECT_TRUE(Shown(brief, CPanelUnitBriefInfo::eHelp));
  brief->OnHelp();
  EXPECT_FALSE(Shown(brief, CPanelUnitBriefInfo::eHelp));

  // Tapped while the first brief is still open, so the count of 1 proves the replacement and the
  // unit ID proves that the newer brief is the one left.
  InspectTile(kEnemySide, 1);
  EXPECT_EQ(Briefs(), 1) << "a second brief replaces the first";
  EXPECT_EQ(Brief()->UnitDBID(), m_scene->Manager().GetCalculator()->GetUnit(kEnemySide, 1)->UnitDBID());
  Brief()->OnClose();
  EXPECT_EQ(Briefs(), 0);
}

TEST_F(BriefInfoTest, AUnitWithoutHitPointsShowsAnEmptyGauge) {
  CBattleUnitRevision* unit = m_scene->Manager().GetCalculator()->GetUnit(kEnemySide, 0);
  ASSERT_NE(unit, nullptr);
  // Each cut lowers the durability by effect until the maximum reaches 0, with four cuts at most
  // so that the loop ends. The assertion after it makes sure the test really starts from a maximum
  // of 0.
  for (int cut = 0; cut < 4 && unit->Current().MaxDurability != 0; ++cut) {
    unit->IncreaseAbilityByEffectType(eEffect_Durability, -10000);  // past the support bonus
  }
  ASSERT_EQ(unit->Current().MaxDurability, 0u);
  InspectTile(kEnemySide, 0);
  ASSERT_NE(Brief(), nullptr);
  auto* gauge = dynamic_cast<CGaugeBar*>(battle_panels::FindNode(Brief(), CPanelUnitBriefInfo::eHitPointGauge));
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 0.0f) << "no division by the maximum of 0";
  EXPECT_EQ(Label(Brief(), CPanelUnitBriefInfo::eHitPointLabel), std::to_string(unit->Current().Durability));
}

TEST_F(BriefInfoTest, RemoveHandsADeployedUnitBackToTheOrderOfBattle) {
  CPanelRegistry::Instance().Register(kOrderOfBattleTag, [this](CSceneBase* scene) -> CPanelBase* {
    auto* order = new StandInPanel(kOrderOfBattleTag, journal, kBannerSeconds);  // records the hand-back
    order->initWithSceneBase(scene);
    order->autorelease();
    return order;
  });
  m_scene->OpenBattleOrder();
  const CBattleUnitRevision* unit = m_scene->Manager().GetCalculator()->GetUnit(kPlayerSide, 2);
  ASSERT_NE(unit, nullptr);
  // With the order of battle open, a plain tap brings up the brief, so the unit-information mode
  // is not needed here.
  m_scene->OnSelectedTile(m_scene->Tile(kPlayerSide, 2));
  CPanelUnitBriefInfo* brief = Brief();
  ASSERT_NE(brief, nullptr);
  EXPECT_TRUE(battle_panels::FindNode(brief, CPanelUnitBriefInfo::eDeployTypes)->getChildByTag(0)->isVisible());
  EXPECT_TRUE(Shown(brief, CPanelUnitBriefInfo::eRemoveArea)) << "an own deployed unit";
  // Drops what opening and tapping recorded, so the journal afterwards holds only what OnRemove
  // caused: one entry, naming the slot that was tapped.
  journal.clear();
  brief->OnRemove();
  EXPECT_EQ(journal, std::vector<std::string>{"slot 2"});
  EXPECT_EQ(Briefs(), 0);
}

}  // namespace
}  // namespace battle_scene_test
