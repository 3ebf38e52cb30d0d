/*
 * Checks the child list of a node (order, tags, refused additions) and the lifecycle calls that
 * adding and removing set off. Probe nodes append their name and the hook to the shared log, and
 * the tests compare that log as a whole or count entries in it. Tests that need running nodes
 * start from runningRoot(). A director step also drops the references that freshly created nodes
 * hold through autorelease, so where a test places its step decides when the destroyed entries
 * appear.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "support/EngineSandbox.h"
#include "system/PlatformLog.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine_test::EventLog;
using engine_test::ProbeNode;

class NodeTreeTest : public ::testing::Test {
 protected:
  // The tree of the running scene, entered.
  Node* runningRoot() {
    // The step belongs to the setup: callers rely on the root already running, so that whatever
    // they add enters straight away.
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step();
    return scene;
  }
  std::vector<int> tags(const Node* parent) {
    std::vector<int> out;
    for (const Node* child : parent->getChildren()) out.push_back(child->getTag());
    return out;
  }

  // Declared before the sandbox so that it is destroyed after it: probes hold a pointer to the log
  // and still write to it from their destruction.
  EventLog log;
  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
};

TEST_F(NodeTreeTest, ChildrenSortByZOrderThenArrival) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> adds;  // (z, tag)
    std::vector<int> order;
  };
  // In the last row tags 2 and 4 have z 0 and tags 1 and 3 have z 1, so the order is 2, 4, 1, 3.
  // No frame runs in between, so getChildren() must already be sorted.
  const Case cases[] = {
      {"insertion order within a z", {{0, 1}, {0, 2}, {0, 3}}, {1, 2, 3}},
      {"lower z first", {{5, 1}, {-1, 2}, {0, 3}}, {2, 3, 1}},
      {"later arrival after equal z", {{1, 1}, {0, 2}, {1, 3}, {0, 4}}, {2, 4, 1, 3}},
  };
  for (const Case& c : cases) {
    RefPtr<Node> parent = Node::create();
    for (auto [z, tag] : c.adds) parent->addChild(Node::create(), z, tag);
    EXPECT_EQ(tags(parent.get()), c.order) << c.name;
  }
}

TEST_F(NodeTreeTest, ReorderingMovesAfterTheSameZOrder) {
  RefPtr<Node> parent = Node::create();
  for (int tag = 1; tag <= 3; ++tag) parent->addChild(Node::create(), 0, tag);
  // Setting the z order a node already has still counts as a new arrival: tag 1 moves behind 2 and
  // 3.
  parent->getChildByTag(1)->setZOrder(0);
  EXPECT_EQ(tags(parent.get()), (std::vector<int>{2, 3, 1}));
  parent->reorderChild(parent->getChildByTag(3), -1);
  EXPECT_EQ(tags(parent.get()), (std::vector<int>{3, 2, 1}));
}

TEST_F(NodeTreeTest, TagsFindTheFirstChildAndDefaultToInvalid) {
  engine::LogCapture logged;
  RefPtr<Node> parent = Node::create();
  Node* first = Node::create();
  parent->addChild(first, 0, 7);
  parent->addChild(Node::create(), 0, 7);
  Node* untagged = Node::create();
  parent->addChild(untagged);
  EXPECT_EQ(parent->getChildByTag(7), first);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(untagged->getTag(), engine::kInvalidTag);
  // Two children carry tag 7 and one has none; a single removal takes just one of them, so two
  // remain.
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
  parent->removeChildByTag(99);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
  EXPECT_EQ(logged.textsWithTag("engine"),
            std::vector<std::string>{"Node::removeChildByTag: no child with tag 99"});
}

TEST_F(NodeTreeTest, AChildWithAParentIsRefused) {
  engine::LogCapture logged;
  RefPtr<Node> a = Node::create();
  RefPtr<Node> b = Node::create();
  Node* child = Node::create();
  a->addChild(child);
  b->addChild(child);
  // A node without a parent would pass a check for an existing parent, so adding a node to itself
  // needs its own refusal; accepting it would make a cycle.
  a->addChild(a.get());
  EXPECT_EQ(child->getParent(), a.get());
  EXPECT_EQ(b->getChildrenCount(), 0u);
  EXPECT_EQ(a->getChildrenCount(), 1u);
  // The two refused calls together leave one message under the engine tag.
  EXPECT_EQ(logged.textsWithTag("engine").size(), 1u);
}

TEST_F(NodeTreeTest, AddingToARunningTreeEntersAndRemovingExits) {
  Node* root = runningRoot();
  ProbeNode* parent = ProbeNode::create("parent", &log);
  // The parent is not running yet, so adding the child logs nothing; both enter when the parent
  // joins the root.
  parent->addChild(ProbeNode::create("child", &log));
  root->addChild(parent);
  EXPECT_TRUE(parent->isRunning());
  // Passing false skips cleanup, which is why the expected log has no cleanup entries. In each
  // phase the parent comes before its child, and a phase runs through the subtree before the next
  // one starts.
  parent->removeFromParent(false);
  director.step();
  EXPECT_EQ(log, (EventLog{"parent.onEnter", "child.onEnter", "parent.onEnterTransitionDidFinish",
                           "child.onEnterTransitionDidFinish", "parent.onExitTransitionDidStart",
                           "child.onExitTransitionDidStart", "parent.onExit", "child.onExit",
                           "parent.destroyed", "child.destroyed"}));
}

TEST_F(NodeTreeTest, RemovalWithCleanupCleansTheSubtree) {
  RefPtr<Node> parent = Node::create();
  ProbeNode* child = ProbeNode::create("child", &log);
  child->addChild(ProbeNode::create("grandchild", &log));
  parent->addChild(child);
  // Keeps the child alive past its removal so that its parent can still be read; the release at
  // the end balances it. The tree never ran, so the log shows cleanup without any exit hooks.
  child->retain();
  parent->removeChild(child);
  EXPECT_EQ(log, (EventLog{"child.cleanup", "grandchild.cleanup"}));
  EXPECT_EQ(child->getParent(), nullptr);
  child->release();
}

TEST_F(NodeTreeTest, NodesMayLeaveTheTreeFromTheirOwnLifecycleHooks) {
  Node* root = runningRoot();
  ProbeNode* selfRemover = ProbeNode::create("self", &log);
  // The node leaves while its parent is still entering its children, so the child list changes in
  // the middle of that walk.
  selfRemover->whenEntering = [selfRemover] { selfRemover->removeFromParent(); };
  ProbeNode* sibling = ProbeNode::create("sibling", &log);
  ProbeNode* siblingRemover = ProbeNode::create("remover", &log);
  // While the root is being emptied, this hook takes out a second child of the same root. The list
  // being cleared therefore shrinks from inside, and the sibling must not be handled twice.
  siblingRemover->whenExiting = [root, sibling] { root->removeChild(sibling); };
  ProbeNode* parent = ProbeNode::create("parent", &log);
  parent->addChild(selfRemover);
  root->addChild(parent);
  root->addChild(siblingRemover);
  root->addChild(sibling);
  EXPECT_EQ(parent->getChildrenCount(), 0u);

  // Drops the entries from entering, so the counts below cover the removal alone.
  log.clear();
  root->removeAllChildren();
  director.step();
  EXPECT_EQ(root->getChildrenCount(), 0u);
  // The sibling left through the remover's hook, once, and nothing was exited twice.
  EXPECT_EQ(std::count(log.begin(), log.end(), "sibling.onExit"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "sibling.destroyed"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "parent.onExit"), 1);
}

TEST_F(NodeTreeTest, ANodeRemovingItselfWhileLeavingIsExitedOnce) {
  Node* root = runningRoot();
  ProbeNode* node = ProbeNode::create("node", &log);
  node->whenExiting = [node] { node->removeFromParent(); };
  root->addChild(node);
  // Without this step the autorelease reference would outlive removeChild(), and the destroyed
  // entry would be missing from the log compared right after it.
  director.step();
  log.clear();
  // The exit hook asks for the same removal again from inside this one. The inner request must not
  // repeat the exit or the cleanup.
  root->removeChild(node);
  EXPECT_EQ(log, (EventLog{"node.onExitTransitionDidStart", "node.onExit", "node.cleanup",
                           "node.destroyed"}));
}

}  // namespace
