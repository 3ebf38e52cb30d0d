/*
 * Maintains the scene tree: ownership of children, their drawing order, and the enter, exit and
 * cleanup callbacks that follow a node in and out of a running scene. A parent holds one reference
 * per child, taken in addChild and given up on removal or destruction. Callbacks may change the
 * tree while it is being walked, so the walks use retained copies of the child list and check
 * again that a child still belongs before calling it. Drawing walks the live list instead, and
 * relies on it being sorted.
 */
#include "engine/Node.h"

#include <algorithm>
#include <atomic>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

std::atomic<size_t> g_liveNodes{0};  // Node::liveCount

uint64_t nextOrderOfArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

// Starts at 1, so the initial removalMark_ of 0 matches no call.
uint64_t nextRemovalMark() {
  static uint64_t counter = 0;
  return ++counter;
}

std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

}  // namespace

Node* Node::create() { return finishCreate(new Node, true); }

Node::Node() { ++g_liveNodes; }

size_t Node::liveCount() { return g_liveNodes.load(); }

Node::~Node() {
  --g_liveNodes;
  Director& director = Director::instance();
  // Timers made by bindSelector hold a bare pointer to this node, so they must be gone before it
  // is.
  director.actionManager().removeAllActionsFromTarget(this, false);
  director.scheduler().unscheduleAllForTarget(this);
  const std::vector<Node*> children = std::move(children_);
  for (Node* child : children) {
    // Cleared before the release, since a child with another holder lives on and must not point at
    // a destroyed parent.
    child->parent_ = nullptr;
    child->release();
  }
}

bool Node::init() { return true; }

void Node::addChild(Node* child) {
  if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
  if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child || child == this) return;
  if (child->parent_) {
    engineLog("Node::addChild: the child already has a parent");
    return;
  }
  child->retain();
  child->tag_ = tag;
  child->zOrder_ = zOrder;
  insertChild(child);
  child->parent_ = this;
  // A parent that does not cascade passes white and 255, which leave the child's own values
  // unchanged.
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : kWhite);
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  if (running_) {
    RefPtr<Node> keepAlive(child);
    child->onEnter();
    // onEnter may have removed the child again, so the second callback needs a fresh check;
    // keepAlive makes that check possible.
    if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child) {
  child->orderOfArrival_ = nextOrderOfArrival();
  // Finds the first sibling with a greater z-order, so the child lands after its equals: adding 0
  // to 0, 0, 5 puts it at index 2. The search needs children_ to be sorted already.
  auto at = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                             [](int z, const Node* n) { return z < n->zOrder_; });
  children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // A child that removes itself from its own exit callback comes back here; the outer call
  // finishes the removal.
  if (child->detaching_) return;
  RefPtr<Node> keepAlive(child);
  child->detaching_ = true;
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->detaching_ = false;
  // Searched for only now, because the callbacks may have changed children_ and made an earlier
  // iterator invalid.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  child->updateDisplayedColor(kWhite);
  child->updateDisplayedOpacity(255);
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) {
    removeChild(child, cleanup);
  } else {
    engineLog("Node::removeChildByTag: no child with tag %d", tag);
  }
}

void Node::removeAllChildren(bool cleanup) {
  // The exit callbacks run with every child still in place; the children are then taken out
  // in one pass. Children being removed by an outer call are left to it.
  const uint64_t mark = nextRemovalMark();
  const std::vector<RefPtr<Node>> leaving = snapshot(children_);
  for (const RefPtr<Node>& child : leaving) {
    if (child->parent_ != this || child->detaching_) continue;
    child->detaching_ = true;
    child->removalMark_ = mark;
    if (running_) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
  }
  std::vector<Node*> gone;
  // Taking out just the marked children spares those added by the exit callbacks. Releasing waits
  // for the loop below, when children_ is consistent again, as a release can run destructors.
  std::erase_if(children_, [&](Node* child) {
    if (child->removalMark_ != mark) return false;
    gone.push_back(child);
    return true;
  });
  for (Node* child : gone) {
    child->detaching_ = false;
    child->parent_ = nullptr;
    child->updateDisplayedColor(kWhite);
    child->updateDisplayedOpacity(255);
    child->release();
  }
}

void Node::removeFromParent(bool cleanup) {
  // Goes through the parent's virtual removeChild, so an override such as Menu's also sees a node
  // removing itself.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Taken out before its z-order changes, so the list stays sorted for insertChild. The parent's
  // reference is kept and no lifecycle callback runs.
  children_.erase(it);
  child->zOrder_ = zOrder;
  insertChild(child);
}

void Node::setZOrder(int zOrder) {
  if (parent_) {
    parent_->reorderChild(this, zOrder);
  } else {
    zOrder_ = zOrder;
  }
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

void Node::onEnter() {
  // Set before the children are entered: a child added from a callback from here on is entered by
  // addChild, and the running_ test below keeps it from being entered twice.
  running_ = true;
  resumeSchedulerAndActions();
  for (const RefPtr<Node>& child : snapshot(children_)) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  for (const RefPtr<Node>& child : snapshot(children_)) {
    if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
  }
}

void Node::onExitTransitionDidStart() {
  for (const RefPtr<Node>& child : snapshot(children_)) {
    if (child->parent_ == this && child->running_) child->onExitTransitionDidStart();
  }
}

void Node::onExit() {
  pauseSchedulerAndActions();
  // Cleared before the children exit, so a child added to this node meanwhile is not entered.
  running_ = false;
  for (const RefPtr<Node>& child : snapshot(children_)) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  for (const RefPtr<Node>& child : snapshot(children_)) child->cleanup();
}

void Node::visit() {
  if (!visible_) return;
  size_t i = 0;
  // The sorted list lets one index serve both loops: with z-orders -1, 0 and 3, the first child is
  // visited, this node draws, then the other two follow.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit();
  draw();
  for (; i < children_.size(); ++i) children_[i]->visit();
}

void Node::draw() {}

void Node::appendDumpDetails(std::string& /*line*/) const {}

}  // namespace engine
