/*
 * Checks the order in which a frame draws its nodes and the nesting of clipping rectangles. Test
 * nodes log their name when drawn, together with the clipping rectangle then set on the view, and
 * a clipping node changes that rectangle around its own visit. The nodes under test are put in a
 * scene that runs for a single step, so the log holds one drawing pass.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "support/EngineSandbox.h"

namespace {

using namespace engine;
using engine_test::EventLog;

// Logs its drawing and the clipping rectangle in force then.
class Drawn : public Node {
 public:
  // The type parameter lets Clipper be made by the same factory; name and log are set before init.
  template <class T = Drawn>
  static T* create(std::string name, EventLog* log) {
    auto* node = new T;
    node->name_ = std::move(name);
    node->log_ = log;
    return finishCreate(node, node->init());
  }
  void draw() override {
    const View& view = Director::instance().view();
    std::string line = name_;
    if (view.isScissorEnabled()) {
      const Rect& r = view.getScissorRect();
      line += " in " + std::to_string(static_cast<int>(r.origin.x)) + "," +
              std::to_string(static_cast<int>(r.origin.y)) + " " +
              std::to_string(static_cast<int>(r.size.width)) + "x" +
              std::to_string(static_cast<int>(r.size.height));
    }
    log_->push_back(line);
  }

 private:
  std::string name_;
  EventLog* log_ = nullptr;
};

// Clips its subtree to its own rectangle in world space, within any outer clipping: the way
// the game's list and ticker widgets clip.
class Clipper : public Drawn {
 public:
  void visit() override {
    View& view = Director::instance().view();
    const bool outer = view.isScissorEnabled();
    // A copy, since the view's rectangle is about to change and the old one is put back after the
    // visit.
    const Rect saved = view.getScissorRect();
    // Takes the content size as it is, without scale or rotation, so the rectangle fits nodes
    // drawn at their plain size.
    const Rect mine(convertToWorldSpace(Vec2()), getContentSize());
    view.setScissorInPoints(outer ? saved.intersection(mine) : mine);
    Drawn::visit();
    if (outer) {
      view.setScissorInPoints(saved);
    } else {
      view.disableScissor();
    }
  }
};

class DrawingPassTest : public ::testing::Test {
 protected:
  void run(Node* content) {
    Scene* scene = Scene::create();
    scene->addChild(content);
    director.runWithScene(scene);
    director.step();
  }
  EventLog log;
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
};

TEST_F(DrawingPassTest, VisibleNodesDrawAfterTheirNegativeChildrenAndBeforeTheRest) {
  Drawn* parent = Drawn::create("parent", &log);
  parent->addChild(Drawn::create("above", &log), 1);
  parent->addChild(Drawn::create("below", &log), -1);
  Drawn* hidden = Drawn::create("hidden", &log);
  hidden->setVisible(false);
  hidden->addChild(Drawn::create("under hidden", &log));
  parent->addChild(hidden);
  run(parent);
  EXPECT_EQ(log, (EventLog{"below", "parent", "above"}));
}

TEST_F(DrawingPassTest, ClippingByRectangleNestsAndIsRestored) {
  Clipper* list = Drawn::create<Clipper>("list", &log);
  list->setContentSize(Size(300, 200));
  list->setPosition(100, 100);
  Clipper* ticker = Drawn::create<Clipper>("ticker", &log);
  ticker->setContentSize(Size(300, 40));
  ticker->setPosition(200, 150);
  ticker->addChild(Drawn::create("text", &log));
  list->addChild(ticker);
  Node* root = Node::create();
  root->addChild(list);
  root->addChild(Drawn::create("after", &log));
  run(root);
  // The list covers x 100 to 400 and y 100 to 300. The ticker starts at x = 100 + 200 = 300 and
  // would reach 600, so its clip is cut to a width of 100; its height of 40 fits.
  EXPECT_EQ(log, (EventLog{"list in 100,100 300x200", "ticker in 300,250 100x40",
                           "text in 300,250 100x40", "after"}));
  EXPECT_FALSE(director.view().isScissorEnabled());
}

}  // namespace
