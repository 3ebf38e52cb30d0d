/*
 * Compares the dump of a small scene with one exact string: a line for each node, indented two
 * more spaces per level, ending with the fields its type adds, such as color, frame or text.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/NodeDump.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "support/EngineSandbox.h"

namespace {

using namespace engine;

// Lives in the unnamed namespace, so its dumped type name carries that prefix, while the engine
// types appear without one.
class PanelShop : public LayerColor {};

TEST(NodeDumpTest, OneLinePerNodeIndentedByDepth) {
  test_support::EngineSandbox sandbox;
  // With no texture behind the frame, its 30 by 40 rect is what gives the icon its dumped size.
  SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, 30, 40)),
                                              "icon_gold.png");
  Scene* scene = Scene::create();
  auto* panel = new PanelShop;
  panel->initWithColor(Color4B{0, 0, 0, 128}, 200, 100);
  panel->autorelease();
  scene->addChild(panel, 0, 400001);
  Sprite* icon = Sprite::createWithSpriteFrameName("icon_gold.png");
  icon->setPosition(10.5f, 20);
  icon->setVisible(false);
  panel->addChild(icon, 0, 5);
  // The quote and the line break come out escaped, which keeps the node on a single line of the
  // dump.
  panel->addChild(LabelTTF::create("say \"hi\"\nnow", "Droid sans", 10), 1, 6);

  EXPECT_EQ(dumpNodeTree(*scene),
            "Scene tag=-1 pos=(0,0) size=(1280,720) visible=1\n"
            "  (anonymous namespace)::PanelShop tag=400001 pos=(0,0) size=(200,100) visible=1 "
            "color=(0,0,0,128)\n"
            "    Sprite tag=5 pos=(10.5,20) size=(30,40) visible=0 frame=\"icon_gold.png\"\n"
            "    LabelTTF tag=6 pos=(0,0) size=(40,25) visible=1 text=\"say \\\"hi\\\"\\nnow\"\n");
  Director::instance().step();
}

}  // namespace
