/*
 * Checks how the tutorial manager finds a control by its target number and builds the stencil
 * shape, the bouncing pointer and the explanation lines from it. Tests first plant fake panels or
 * plain nodes under the tags the manager searches, then call it, since it works on the scene as it
 * stands at that moment. A shape is compared by texture rectangle, which tells the frame copied
 * from the test sheet, and by its position on the screen. TutorialTestEnv owns the scene, the
 * layer and the manager that these steps share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TutorialTestEnv.h"
#include "data/tables/OperationAreaRecords.h"
#include "engine/Action.h"
#include "engine/LabelProtocol.h"
#include "ui/OperationAreaMap.h"
#include "ui/ScrollMenu.h"

namespace {

// Frames of the test sheet by their place in it.
const engine::Rect kNormal(0, 0, 40, 30);
const engine::Rect kDisabled(40, 0, 40, 30);
const engine::Rect kSelected(80, 0, 40, 30);

class StencilTest : public ::testing::Test {
 protected:
  // A panel with the tag on the scene layer answering `target` with a button at (200, 300),
  // inside a scroll menu.
  engine::MenuItemSprite* PanelButton(int panelTag, int target) {
    // Several targets live in one panel, as 11 and 55 do in 400003. The panel is reused, because
    // with two under the same tag a lookup could reach the one that lacks the target.
    auto* panel = dynamic_cast<FakePanel*>(env.layer->getChildByTag(panelTag));
    if (!panel) {
      panel = FakePanel::create();
      env.layer->addChild(panel, 0, panelTag);
    }
    // Each call makes a new menu, so scrolling switched off by one case cannot affect the check of
    // the next.
    CCScrollMenu* menu = CCScrollMenu::create();
    menu->setPosition(0, 0);
    engine::MenuItemSprite* item = TutorialTestEnv::Button();
    item->setPosition(200, 300);
    menu->addChild(item);
    panel->addChild(menu);
    panel->targets[target] = item;
    return item;
  }

  TutorialTestEnv env;
};

// What a lookup must give: which of the button's images is copied, and whether the lookup has to
// switch off scrolling in the menu around the button.
struct ShapeCase {
  int target;
  int panel;  // 0: no panel for it
  const engine::Rect* frame;  // null: no shape
  bool stopsScrolling;
};

TEST_F(StencilTest, TargetTableChoosesPanelImageAndScrolling) {
  // The buttons are alike, so the target number alone decides the image: 11 takes the normal one,
  // 55 the selected and 3 the disabled. Targets 5 and 117 yield nothing although a panel answers
  // for them, so an answering panel is not enough. Scrolling stops for 17, 54 and 116 but not for
  // 59, which sits in the same kind of menu.
  const std::vector<ShapeCase> cases = {
      {11, 400003, &kNormal, false},   {55, 400003, &kSelected, false}, {3, 600004, &kDisabled, false},
      {84, 400071, &kDisabled, false}, {112, 600002, &kDisabled, false}, {17, 400057, &kNormal, true},
      {54, 400026, &kSelected, true},  {116, 400015, &kNormal, true},   {59, 400030, &kNormal, false},
      {12, 0, nullptr, false},         {5, 400003, nullptr, false},     {117, 400015, nullptr, false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    engine::MenuItemSprite* item = c.panel ? PanelButton(c.panel, c.target) : nullptr;
    engine::Sprite* shape = env.mgr->FindStencilShape(static_cast<uint16_t>(c.target));
    if (!c.frame) {
      EXPECT_EQ(shape, nullptr);
      continue;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getTextureRect(), *c.frame);
    // The shape stands at the button's lower-left corner: (200, 300) less half of 40 × 30 is (180,
    // 285).
    EXPECT_EQ(shape->getPosition(), engine::Vec2(200, 300) - engine::Vec2(20, 15));
    EXPECT_EQ(dynamic_cast<CCScrollMenu*>(item->getParent())->isScrollingEnabled(), !c.stopsScrolling);
  }
}

TEST_F(StencilTest, SceneSpritesAndTheAreaMapTile) {
  engine::Node* scaled = engine::Node::create();
  scaled->setScale(2);
  scaled->setPosition(100, 50);
  engine::Sprite* badge = TutorialTestEnv::Art("selected.png");
  badge->setScale(1.5f);
  badge->setAnchorPoint(engine::Vec2(0, 0));
  badge->setPosition(10, 10);
  scaled->addChild(badge);
  env.layer->addChild(scaled);
  // Registered on the scene's layer and not on a panel, so these targets are resolved without any
  // panel tag.
  env.layer->targets[10] = badge;
  engine::Sprite* unit = TutorialTestEnv::Art("disabled.png");
  unit->setPosition(400, 200);
  env.layer->addChild(unit);
  env.layer->targets[95] = unit;

  engine::Sprite* shape = env.mgr->FindStencilShape(10);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getTextureRect(), kSelected);
  EXPECT_EQ(shape->getAnchorPoint(), engine::Vec2(0, 0));
  // The parent's scale counts for position and size: 100 + 2 × 10 = 120, 50 + 2 × 10 = 70, and
  // below 2 × 1.5 = 3.
  EXPECT_EQ(shape->getPosition(), engine::Vec2(120, 70));
  EXPECT_FLOAT_EQ(shape->getScale(), 3);
  shape = env.mgr->FindStencilShape(95);
  ASSERT_NE(shape, nullptr);
  // This sprite is placed by its centre, so the corner is (400 - 20, 200 - 15).
  EXPECT_EQ(shape->getPosition(), engine::Vec2(380, 185));
  EXPECT_FLOAT_EQ(shape->getScale(), 1);

  FakePanel* area = FakePanel::create();
  env.layer->addChild(area, 0, 400065);
  area->targets[37] = TutorialTestEnv::Button();  // not a map: nothing
  area->addChild(area->targets[37]);
  EXPECT_EQ(env.mgr->FindStencilShape(37), nullptr);
  COperationAreaMap* map = COperationAreaMap::create();
  ASSERT_NE(map, nullptr);
  area->addChild(map);
  area->targets[37] = map;
  _sOperationAreaData cell{};
  cell.row = 11;
  cell.column = 12;
  COperationAreaTile* tile = COperationAreaTile::create(map, cell);
  ASSERT_NE(tile, nullptr);
  // A tile's tag holds the row in the low byte and the column above it; the shift binds first, so
  // this is 11 + 12 × 256 = 3083. Whatever has the tag is removed first, so that the lookup finds
  // the tile made here.
  map->removeChildByTag(11 | 12 << 8);
  map->addChild(tile, 0, 11 | 12 << 8);
  tile->setPosition(300, 100);
  engine::Node* status = tile->getChildByTag(2);
  ASSERT_NE(status, nullptr);
  // Target 37 leads from the map to this tile, then to its child 2 and that node's child 3. The
  // picture there is replaced by one with a known frame.
  status->removeChildByTag(3);
  engine::Sprite* picture = TutorialTestEnv::Art("normal.png");
  picture->setAnchorPoint(engine::Vec2(0, 0));
  status->addChild(picture, 0, 3);
  shape = env.mgr->FindStencilShape(37);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getTextureRect(), kNormal);
  EXPECT_EQ(shape->getPosition(), picture->convertToWorldSpace(engine::Vec2(0, 0)));
}

TEST_F(StencilTest, IndicatorBouncesOverTheShapeCentre) {
  // The indicator points at target 11 with an offset of (5, 10) and a rotation of 90.
  ASSERT_TRUE(env.LoadScript({}, {test_support::tutorialScript(
                                      1, {test_support::indicatorNode(1, 11, 5, 10, 90, false)})}));
  PanelButton(400003, 11);
  env.mgr->Start(1);
  CPanelTutorialView* view = env.View();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetHoles()->getChildrenCount(), 1u);
  ASSERT_EQ(view->GetPointers()->getChildrenCount(), 1u);
  engine::Node* holder = view->GetPointers()->getChildren().front();
  EXPECT_EQ(holder->getPosition(), engine::Vec2(200, 300));  // the shape's centre
  EXPECT_EQ(holder->getContentSize(), engine::Size(40, 30));
  EXPECT_FLOAT_EQ(holder->getRotation(), 90);
  engine::Node* arrow = holder->getChildren().front();
  // Half of the holder's 40 × 30 plus the node's offset: (20 + 5, 15 + 10).
  EXPECT_EQ(arrow->getPosition(), engine::Vec2(25, 25));
  EXPECT_EQ(arrow->getAnchorPoint(), engine::Vec2(0.5f, 0));
  // After 0.45 seconds the arrow is 21 points above its start, and after 1.0 it is back at 25.
  TutorialTestEnv::Run(0.45f);
  EXPECT_NEAR(arrow->getPositionY(), 46, 0.01);
  TutorialTestEnv::Run(0.55f);
  EXPECT_NEAR(arrow->getPositionY(), 25, 0.01);
  EXPECT_EQ(arrow->numberOfRunningActions(), 1u);  // for ever

  env.mgr->Process(6);  // battle targets: the scene has none, so no holes are added
  EXPECT_EQ(env.View()->GetHoles()->getChildrenCount(), 1u);
}

TEST_F(StencilTest, LineReachesFromEveryDirection) {
  const engine::Vec2 to(300, 300);
  // Covers both sides above and below the end point, straight below it, and level with it. The
  // level start at (700, 300) counts as not below, since the comparison is strict.
  for (const engine::Vec2& from : {engine::Vec2(400, 500), engine::Vec2(200, 500), engine::Vec2(450, 100),
                                   engine::Vec2(100, 120), engine::Vec2(300, 250), engine::Vec2(700, 300)}) {
    SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
    // The sprite gets no parent, so the RefPtr is what holds it during the checks.
    engine::RefPtr<engine::Sprite> line(CTutorialMgr::CreateLineSprite(from, to));
    ASSERT_NE(line.get(), nullptr);
    const bool below = from.y < to.y;
    // The line is pinned at its end point by its upper left corner when it comes from below,
    // otherwise by its lower left one. The opposite end of the same edge must then land on the
    // start point, which checks length and rotation together.
    EXPECT_EQ(line->getAnchorPoint(), below ? engine::Vec2(0, 1) : engine::Vec2(0, 0));
    EXPECT_EQ(line->getPosition(), to);
    const engine::Vec2 end = line->convertToWorldSpace(below ? engine::Vec2(0, 0) : engine::Vec2(0, TutorialTestEnv::kLineHeight));
    EXPECT_NEAR(end.x, from.x, 0.01);
    EXPECT_NEAR(end.y, from.y, 0.01);
  }
  // Without sprite frames there is no line, only null. This comes last because the frames are gone
  // afterwards.
  engine::SpriteFrameCache::instance().removeSpriteFrames();
  EXPECT_EQ(CTutorialMgr::CreateLineSprite(engine::Vec2(0, 0), to), nullptr);
}

TEST_F(StencilTest, ExplanationLabelsAndLinesSkipMissingControls) {
  // Text 24 exists, but its control is not put into the scene. It must not appear, so a missing
  // control suppresses its label even when the text is there.
  ASSERT_TRUE(env.LoadScript({{23, "Resources"}, {25, "Shop"}, {28, "Missions"}, {24, "Never"}},
                             {test_support::tutorialScript(1, {test_support::tutorialNode(1, "finish", false)})}));
  engine::Node* layer = engine::Node::create();
  layer->setContentSize(engine::Size(1280, 720));
  env.layer->addChild(layer);
  engine::Node* top = engine::Node::create();
  engine::Node* bottom = engine::Node::create();
  env.layer->addChild(top);
  env.layer->addChild(bottom);
  engine::Node* resources = engine::Node::create();
  resources->setContentSize(engine::Size(100, 40));
  resources->setPosition(50, 650);
  top->addChild(resources, 0, 6000);
  engine::Node* menu = engine::Node::create();
  top->addChild(menu, 0, 3000);
  engine::Node* shop = engine::Node::create();
  shop->setContentSize(engine::Size(60, 60));
  shop->setPosition(900, 640);
  // The shop hangs one level deeper, under the menu with tag 3000, while the resources are a
  // direct child of the top node.
  menu->addChild(shop, 0, 3300);
  engine::Node* missions = engine::Node::create();
  missions->setContentSize(engine::Size(80, 80));
  bottom->addChild(missions, 0, 1000);

  env.mgr->SetBaseCampExplain(layer, top, bottom);
  std::vector<std::string> texts;
  int lines = 0;
  for (engine::Node* child : layer->getChildren()) {
    // Labels are tested first, so a child that is both a label and a sprite counts as a text and
    // not as a line.
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) texts.push_back(label->getString());
    else if (dynamic_cast<engine::Sprite*>(child)) ++lines;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Resources", "Shop", "Missions"}));
  EXPECT_EQ(lines, 3);
  engine::Node* first = layer->getChildren().front();
  // Positions are fractions of the layer's size: about 10 from the left and 610 from the bottom,
  // for the label's upper left corner.
  EXPECT_NEAR(first->getPositionX(), 1280 * 0.0078f, 0.01);
  EXPECT_NEAR(first->getPositionY(), 720 * 0.8472f, 0.01);
  EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0, 1));
  // The first line runs from that label to the middle of its control.
  auto* line = dynamic_cast<engine::Sprite*>(layer->getChildren()[1]);
  ASSERT_NE(line, nullptr);
  // The control starts at (50, 650) and measures 100 × 40, so its middle is (50 + 50, 650 + 20).
  EXPECT_EQ(line->getPosition(), engine::Vec2(100, 670));

  engine::Node* battle = engine::Node::create();
  battle->setContentSize(engine::Size(1280, 720));
  // With null for all three control nodes nothing can be found, and neither labels nor lines are
  // added.
  env.mgr->SetBattleSceneExplain(battle, nullptr, nullptr, nullptr);
  EXPECT_EQ(battle->getChildrenCount(), 0u);
}

}  // namespace
