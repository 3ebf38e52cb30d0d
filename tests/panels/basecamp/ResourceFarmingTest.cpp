#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "ui/PanelBase.h"

namespace {

// Stands in for the briefing of the battle panels' family.
class Briefing : public CPanelBase {
 public:
  static Briefing* create(CSceneBase* scene) {
    auto* panel = new Briefing;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// Twenty campaigns of two missions, campaign c asking level c; campaign 19 follows campaign 1
// in the first campaign list. Every farming list holds the same six battles.
class ResourceFarmingTest : public PanelFixture {
 protected:
  ResourceFarmingTest() {
    test_support::GameDataSetShape shape;
    shape.campaigns = 20;
    test_support::writeGameDataSet(dir, shape);
    std::vector<test_support::U16Pairs> lists(21, {{1, 1}, {1, 2}, {2, 1}, {19, 1}, {99, 1}, {1, 3}});
    dir.write("data/resourcefarming.dat", test_support::resourceFarmingTable(lists).bytes());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeResourceFarmingLayout(dir);
    SetTexts("ui", {{11657, "Closed"}, {11656, "%d-%d"}});
    SetTexts("system", {{10011, "Level too low"}, {10012, "Clear the easier one"}, {10013, "Clear the one before"}});
    User().basic.Profile.Level = 10;
    CPanelRegistry::Instance().Register(CPanelResourceFarming::kBriefingTag,
                                        [](CSceneBase* scene) -> CPanelBase* { return Briefing::create(scene); });
  }
  CPanelResourceFarming* Open(uint8_t family) {
    CPanelResourceFarming* panel = CPanelResourceFarming::create(layer, family, 0, 0);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelResourceFarming::kTag);
    return panel;
  }
};

TEST_F(ResourceFarmingTest, BattleEnableCodesByProgress) {
  struct Case {
    uint8_t level, clearedFirst;
    uint16_t campaign, mission;
    uint8_t code;
  };
  const Case cases[] = {
      {10, 0, 1, 1, 0}, {10, 0, 1, 2, 4}, {10, 1, 1, 2, 0}, {10, 0, 2, 1, 0}, {10, 0, 19, 1, 1},
      {20, 0, 19, 1, 3}, {20, 1, 19, 1, 3}, {20, 2, 19, 1, 0}, {20, 2, 19, 2, 4},
      {10, 0, 99, 1, 5}, {10, 0, 1, 3, 5}, {10, 0, 1, 0, 5}, {10, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.campaign) + "-" + std::to_string(c.mission));
    User().basic.Profile.Level = c.level;
    User().battleClear.States[1] = c.clearedFirst;
    EXPECT_EQ(CPanelResourceFarming::BattleEnableCheck(c.campaign, c.mission), c.code);
  }
}

TEST(ResourceFarmingScroll, OffsetsByPlayableCount) {
  struct Case {
    size_t playable, items;
    float offset;
  };
  const Case cases[] = {{0, 0, 0}, {0, 5, 100}, {1, 5, 0}, {4, 8, 3}, {5, 8, 87.5f}, {6, 10, 80}, {6, 6, 100}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(CPanelResourceFarming::ScrollOffset(c.playable, c.items), c.offset) << c.playable << "/" << c.items;
  }
}

TEST_F(ResourceFarmingTest, PlayableFirstClosedGreyedAfterAndATapExplainsOrOpensTheBriefing) {
  CPanelResourceFarming* panel = Open(0);
  ASSERT_NE(panel, nullptr);
  engine::Node* menu = FindByTagPath(panel, {1, 2000, 2100});
  std::vector<int> order;
  for (engine::Node* item : menu->getChildren()) {
    order.push_back(item->getTag());
    EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(item)->isEnabled()) << "closed ones stay tappable";
  }
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3})) << "no item without the campaign or the mission";

  struct Case {
    int tag;
    const char* popup;
  };
  for (const Case& c : {Case{1, "Clear the one before"}, Case{3, "Level too low"}, Case{4, "Invalid Data"}}) {
    engine::Node sender;
    sender.setTag(c.tag);
    panel->OnMission(&sender);
    EXPECT_EQ(PopupText(), c.popup) << c.tag;
    ClosePopup();
  }
  engine::Node outOfRange;
  outOfRange.setTag(6);
  panel->OnMission(&outOfRange);
  EXPECT_EQ(PopupText(), "(none)");

  for (uint8_t next : {2, 3}) {
    panel->SetNextBattlePanel(next);
    engine::Node sender;
    sender.setTag(0);
    panel->OnMission(&sender);  // no updater here: the art counts as present
    EXPECT_NE(layer->getChildByTag(CPanelResourceFarming::kBriefingTag), nullptr);
    EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->transient.nextBattlePanel, next);
    EXPECT_EQ(panel->getParent(), layer) << "the farming panel stays underneath";
    layer->removeChildByTag(CPanelResourceFarming::kBriefingTag);
  }
}

}  // namespace
