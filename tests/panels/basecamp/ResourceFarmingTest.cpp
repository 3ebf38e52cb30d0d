#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/StringFileWriter.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/kit/KitPopups.h"
#include "support/panels/PanelFixture.h"
#include "ui/PanelBase.h"

namespace {

using test_support::PanelFixture;

// Stands in for the briefing of the battle panels' family: the arguments it was made with.
class Briefing : public CPanelBase {
 public:
  static Briefing* create(CSceneBase* scene, std::vector<int> arguments) {
    auto* panel = new Briefing;
    panel->arguments = std::move(arguments);
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  std::vector<int> arguments;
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
    // The last two battles are there to be left out: the data set has no campaign 99, and campaign
    // 1 has two missions, so mission 3 does not exist.
    std::vector<test_support::U16Pairs> lists(21, {{1, 1}, {1, 2}, {2, 1}, {19, 1}, {99, 1}, {1, 3}});
    dir.write("data/resourcefarming.dat", test_support::resourceFarmingTable(lists).bytes());
    WriteCampaignList();
    // Reads the tables just written, so every data file has to be on disk before this call; a
    // table written later would not be part of this load.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeResourceFarmingLayout(dir);
    SetTexts("ui", {{11657, "Closed"}, {11656, "%d-%d"}});
    SetTexts("system", {{10011, "Level too low"}, {10012, "Clear the easier one"}, {10013, "Clear the one before"}});
    User().basic.Profile.Level = 10;
    CPanelRegistry::Instance().RegisterWithArguments(
        CPanelResourceFarming::kBriefingTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
          // The arguments are copied into a vector of the briefing's own, so the tests can compare
          // them after the registry call has returned.
          return Briefing::create(scene, {arguments.begin(), arguments.end()});
        });
  }
  // The campaign lists name 1 and 19 (base difficulty), 2 and 20 (the next step), and two more
  // to load: 31, the harder campaign 1 (difficulty byte 1, level 10), and 201 of the
  // challenge group (level 10), each of two missions.
  void WriteCampaignList() {
    auto list = [](uint8_t camp, uint8_t third, uint8_t step, std::vector<uint16_t> ids) {
      test_support::RecordBytes record = test_support::tableRecord(6);
      record.u8(1, camp).u8(2, third).u8(3, step);
      // Campaign ids are two bytes wide, so they sit at 4, 6 and so on.
      for (size_t n = 0; n < ids.size(); ++n) record.u16(4 + 2 * n, ids[n]);
      return record;
    };
    dir.write("campaign/campaign/campaignlist.cdl",
              test_support::recordTable(6, {list(0, 0, 0, {1, 19}), list(0, 0, 1, {2, 20}), list(1, 2, 2, {31, 201})})
                  .bytes());
    // Each extra campaign needs a data file and a string file. %03u pads the number to three
    // digits, so campaign 31 becomes 031.cdf and 031.xml.
    for (uint16_t campaign : {31, 201}) {
      test_support::TableFile file = test_support::campaignTable(
          campaign, 10, {test_support::missionRecord(1).u8(8, 1), test_support::missionRecord(2).u8(8, 2)});
      if (campaign == 31) file.body[6] = 1;  // the difficulty
      char name[40];
      std::snprintf(name, sizeof name, "campaign/data/%03u.cdf", unsigned(campaign));
      dir.write(name, file.bytes());
      std::snprintf(name, sizeof name, "campaign/string/%03u.xml", unsigned(campaign));
      test_support::XmlElement entry = test_support::element("NODE");
      entry.attribute("CampaignIndex", std::to_string(campaign));
      dir.write(name, test_support::stringTableFile(5, {entry}));
    }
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
  // Code 0 is open, 1 a level too low, 2 an easier campaign unfinished, 3 the campaign before
  // unfinished, 4 the mission before uncleared, 5 no such battle. clearedFirst counts the cleared
  // missions of campaign 1, so 2 means all of it. At level 10, 19-1 gives 1 although campaign 1 is
  // unfinished too: the level is reported first. At level 20 it gives 3 until both missions are
  // cleared.
  const Case cases[] = {
      {10, 0, 1, 1, 0}, {10, 0, 1, 2, 4}, {10, 1, 1, 2, 0}, {10, 0, 2, 1, 0}, {10, 0, 19, 1, 1},
      {20, 0, 19, 1, 3}, {20, 1, 19, 1, 3}, {20, 2, 19, 1, 0}, {20, 2, 19, 2, 4},
      {10, 0, 99, 1, 5}, {10, 0, 1, 3, 5}, {10, 0, 1, 0, 5}, {10, 0, 0, 0, 5},
      // The harder campaign waits for the whole base one; the challenge only for the level.
      {10, 0, 31, 1, 2}, {10, 1, 31, 1, 2}, {10, 2, 31, 1, 0}, {10, 2, 31, 2, 4}, {9, 2, 31, 1, 1},
      {10, 0, 201, 2, 0}, {9, 0, 201, 1, 1}, {10, 0, 201, 3, 5},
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
  // With one to four playable battles the rows give the count less one, so 4 gives 3. The larger
  // ones fit two more than the count as a share of all items: 5 of 8 is 7/8 or 87.5, 6 of 10 is
  // 8/10 or 80, and 6 of 6 stops at 100. With nothing playable the offset is 100, or 0 for an
  // empty list.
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
  // Indexes 0 and 2 are 1-1 and 2-1, open at level 10. Then come 1-2, whose first mission is
  // uncleared, and 19-1, which asks level 19. Both groups keep their list order.
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3})) << "no item without the campaign or the mission";

  struct Case {
    int tag;
    const char* popup;
  };
  // Tag 4 has no menu item, but a tap with it must still end in a message.
  for (const Case& c : {Case{1, "Clear the one before"}, Case{3, "Level too low"}, Case{4, "Invalid Data"}}) {
    engine::Node sender;
    sender.setTag(c.tag);
    panel->OnMission(&sender);
    EXPECT_EQ(PopupText(), c.popup) << c.tag;
    ClosePopup();
  }
  engine::Node outOfRange;
  // The list has six battles, so 6 is the first index past its end and must be ignored.
  outOfRange.setTag(6);
  panel->OnMission(&outOfRange);
  EXPECT_EQ(PopupText(), "(none)");

  // Made through the registry for its resource and the screen to come back to.
  for (uint8_t next : {2, 3}) {
    engine::Node* registered = OpenRegisteredPanel(layer, CPanelResourceFarming::kTag, {0, 0, 0, next});
    ASSERT_NE(dynamic_cast<CPanelResourceFarming*>(registered), nullptr);
    engine::Node sender;
    sender.setTag(0);
    static_cast<CPanelResourceFarming*>(registered)->OnMission(&sender);
    EXPECT_NE(layer->getChildByTag(CPanelResourceFarming::kBriefingTag), nullptr);
    EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->transient.nextBattlePanel, next);
    layer->removeChildByTag(CPanelResourceFarming::kBriefingTag);
    registered->removeFromParent();
  }
  // Refused are too few arguments, values that do not fit a byte, and too many. Naming the type of
  // the first list lets the compiler deduce the loop's element type; the plain braces after it
  // could not do that.
  for (std::initializer_list<int> refused : {std::initializer_list<int>{0, 0}, {0, 0, 256}, {-1, 0, 0}, {0, 0, 0, 0, 0}}) {
    EXPECT_EQ(CPanelRegistry::Instance().Create(CPanelResourceFarming::kTag, layer, refused), nullptr);
  }
  for (uint8_t next : {2, 3}) {
    panel->SetNextBattlePanel(next);
    engine::Node sender;
    sender.setTag(0);
    panel->OnMission(&sender);  // no updater here: the art counts as present
    auto* briefing = dynamic_cast<Briefing*>(layer->getChildByTag(CPanelResourceFarming::kBriefingTag));
    ASSERT_NE(briefing, nullptr);
    const _sBattleID& battle = panel->GetFarmingList()[0];
    EXPECT_EQ(briefing->arguments, (std::vector<int>{battle.campaignId, battle.missionIndex, 0, 0}))
        << "a campaign mission without a series limit";
    EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->transient.nextBattlePanel, next);
    EXPECT_EQ(panel->getParent(), layer) << "the farming panel stays underneath";
    // Taken away so that the next round finds its own briefing under the tag and not this one.
    layer->removeChildByTag(CPanelResourceFarming::kBriefingTag);
  }
}

}  // namespace
