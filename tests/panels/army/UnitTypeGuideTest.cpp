/*
 * Tests the unit type guide: the list panel, whose tabs refill one set of twelve buttons, and the
 * page a button opens for its sub type. The fixture writes the layouts and texts and registers the
 * panels first, because the panels are opened through the registry by tag. Nodes are then reached
 * by tag paths and pictures compared by frame name. A place without a sub type holds -1, and a
 * page without data keeps what the layout put there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "engine/Sprite.h"
#include "panels/army/PanelUnitTypeDetailInfo.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;
using Item = CPanelUnitTypeInfoList::CUnitTypeInfoItem;

// Offers tutorial 12 and records the starts.
struct TutorialStandIn : ITutorialEngine {
  bool GetEnableTutorial(uint8_t tutorial) override { return tutorial == 12; }
  // Records each number, so a second start or another tutorial would break the comparison with
  // {12}.
  void Start(uint8_t tutorial) override { started.push_back(tutorial); }
  std::vector<uint8_t> started;
};

class UnitTypeGuideTest : public PanelFixture {
 protected:
  UnitTypeGuideTest() {
    test_support::writeUnitTypeLayouts(dir);
    // Texts are numbered by what they belong to: 14236 and 14336 end in the sub type 36 that the
    // page test opens, and 433, 411 and 435 name the types 33, 11 and 35.
    SetTexts("ui", {{14236, "Anti-air"}, {14336, "Fires upward"}, {14100, "Nearest first"}, {433, "Type 33"},
                    {411, "Type 11"}, {435, "Type 35"}});
    RegisterArmyPanels();
  }
  CPanelUnitTypeInfoList* OpenList() {
    auto* list = dynamic_cast<CPanelUnitTypeInfoList*>(OpenRegisteredPanel(layer, CPanelUnitTypeInfoList::kTag));
    EXPECT_NE(list, nullptr);
    return list;
  }
  static Item* Button(CPanelUnitTypeInfoList* list, int tag) {
    return dynamic_cast<Item*>(FindByTagPath(list, {1000, 1200, 1220, tag}));
  }
  // A missing node and a node that is no sprite both give "(none)", because dynamic_cast passes
  // null through.
  static std::string Picture(engine::Node* root, std::initializer_list<int> path) {
    auto* sprite = dynamic_cast<engine::Sprite*>(FindByTagPath(root, path));
    return sprite ? sprite->getDisplayFrameName() : "(none)";
  }
};

TEST_F(UnitTypeGuideTest, GroupsFillTheSameTwelveButtons) {
  TutorialStandIn tutorial;
  RegisterTutorialEngine(&tutorial);
  CPanelUnitTypeInfoList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(tutorial.started, std::vector<uint8_t>{12});
  EXPECT_EQ(etcRow, std::vector<bool>{false}) << "full screen";
  std::vector<Item*> buttons;
  for (int tag = 1; tag <= 12; ++tag) buttons.push_back(Button(list, tag));
  struct Case {
    int tab;
    std::vector<int> subTypes;  // in button order, -1 empty
  };
  // The tabs go from eleven filled places to five, five and then eight, so places 6 to 11 have to
  // lose what tab 1 put there, and 6 to 8 have to come back for tab 2.
  const Case cases[] = {{1, {0, 2, 1, 3, 10, 4, 31, 11, 5, 8, 6, -1}},
                        {3, {26, 29, 23, 32, 33, -1, -1, -1, -1, -1, -1, -1}},
                        {4, {39, 38, 36, 37, 35, -1, -1, -1, -1, -1, -1, -1}},
                        {2, {14, 18, 20, 19, 21, 17, 16, 15, -1, -1, -1, -1}}};
  for (const Case& c : cases) {
    list->OnUnitType(FindByTagPath(list, {1000, 1200, 1210, c.tab}));
    for (int i = 0; i < 12; ++i) {
      Item* button = Button(list, i + 1);
      // Compared by pointer with the buttons gathered before the first tab change: a tab refills
      // the nodes and builds none anew.
      ASSERT_EQ(button, buttons[i]) << "the buttons are reused";
      const int s = c.subTypes[i];
      EXPECT_EQ(button->GetSubType(), s) << c.tab << " " << i;
      EXPECT_EQ(button->isEnabled(), s >= 0) << c.tab << " " << i;
      engine::Node* decoration = button->getChildByTag(Item::kDecoration);
      char title[80], picture[80];
      // For an empty place these names are formed with -1 but not compared; the expected picture
      // is then "(none)".
      std::snprintf(title, sizeof title, "image_basecamp_ui_unittype_list_type_button_title_%02d.png", s);
      std::snprintf(picture, sizeof picture, "image_basecamp_ui_unittype_detail_type_img_%02d.png", s);
      EXPECT_EQ(Picture(decoration, {1100}), s >= 0 ? title : "(none)") << c.tab << " " << i;
      EXPECT_EQ(Picture(decoration, {1200}), s >= 0 ? picture : "(none)") << c.tab << " " << i;
      EXPECT_EQ(decoration->getChildByTag(1000) != nullptr, s >= 0) << c.tab << " " << i;
      if (s >= 0) {
        // 100 × 60 frames shown 204 × 120.
        EXPECT_FLOAT_EQ(decoration->getChildByTag(1200)->getScaleX(), 2.04f);
        EXPECT_FLOAT_EQ(decoration->getChildByTag(1200)->getScaleY(), 2.0f);
      }
    }
  }
  // Opening recorded false in etcRow; closing has to add the matching true.
  list->keyBackClicked();
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true}));
  // The engine is registered by address and lives on this stack frame, so it is withdrawn before
  // the test returns.
  WithdrawTutorialEngine(&tutorial);
}

TEST_F(UnitTypeGuideTest, AButtonOpensThePageOfItsSubType) {
  CPanelUnitTypeInfoList* list = OpenList();
  ASSERT_NE(list, nullptr);
  list->OnUnitType(FindByTagPath(list, {1000, 1200, 1210, 4}));
  // Place 3 of tab 4, in the order {39, 38, 36, 37, 35}.
  Button(list, 3)->activate();  // sub type 36
  auto* page = dynamic_cast<CPanelUnitTypeDetailInfo*>(layer->getChildByTag(CPanelUnitTypeDetailInfo::kTag));
  ASSERT_NE(page, nullptr);
  engine::Node* body = page->getChildByTag(1000);
  EXPECT_EQ(Picture(body, {1700}), "image_basecamp_ui_unittype_detail_unit_deploy_2.png");
  EXPECT_EQ(Picture(body, {1100}), "image_basecamp_ui_unittype_detail_type_title_detail_36.png");
  EXPECT_EQ(Picture(body, {1800}), "image_basecamp_ui_unittype_detail_type_ingame_img_36.png");
  EXPECT_EQ(Picture(body, {1500}), "image_basecamp_ui_unittype_detail_target_priority_0.png");
  EXPECT_EQ(Text(body, {1300, 1310}), "Anti-air");
  EXPECT_EQ(Text(body, {1900, 1910}), "Fires upward");
  EXPECT_EQ(Text(body, {1600}), "Nearest first");
  EXPECT_EQ(Text(body, {1400, 1410}), "Type 33");
  EXPECT_EQ(Text(body, {1400, 1411}), "Type 11");
  EXPECT_EQ(Text(body, {1400, 1412}), "Type 35");
  page->OnClose(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelUnitTypeDetailInfo::kTag), nullptr);
  // A disabled place opens nothing.
  list->OnUnitSubType(Button(list, 12));
  EXPECT_EQ(layer->getChildByTag(CPanelUnitTypeDetailInfo::kTag), nullptr);
}

TEST_F(UnitTypeGuideTest, PagesShowWhatTheTableHolds) {
  struct Case {
    int subType;
    std::string deployment, priority;  // pictures
    std::string related;               // the first related name; " " as laid out
  };
  // The layout uses this one picture for both nodes, so a priority picture set by the page shows
  // up as a change.
  const std::string laidOut = "image_basecamp_ui_unittype_detail_unit_deploy_0.png";
  const Case cases[] = {{37, "image_basecamp_ui_unittype_detail_unit_deploy_3.png",
                         "image_basecamp_ui_unittype_detail_target_priority_0.png", "Type 33"},
                        {7, laidOut, laidOut, " "},    // deployment 0 only
                        {22, laidOut, laidOut, " "},   // no entry
                        {200, laidOut, laidOut, " "},  // past the table
                        {-1, laidOut, laidOut, " "}};  // the layout only
  for (const Case& c : cases) {
    // The page is made from one argument and not put on the layer; its labels and pictures are
    // already set by then.
    CPanelBase* page = CPanelRegistry::Instance().Create(CPanelUnitTypeDetailInfo::kTag, layer, {c.subType});
    ASSERT_NE(page, nullptr) << c.subType;
    engine::Node* body = page->getChildByTag(1000);
    EXPECT_EQ(Picture(body, {1700}), c.deployment) << c.subType;
    EXPECT_EQ(Picture(body, {1500}), c.priority) << c.subType;
    EXPECT_EQ(Text(body, {1400, 1410}), c.related) << c.subType;
  }
  // 256 is refused outright, while 200 and -1 above still give a page with the layout's content.
  EXPECT_EQ(CPanelRegistry::Instance().Create(CPanelUnitTypeDetailInfo::kTag, layer, {256}), nullptr);
}

}  // namespace
