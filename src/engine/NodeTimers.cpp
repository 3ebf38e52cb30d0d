/*
 * Forwards a node's timers and actions to the scheduler and action manager reached through the
 * shared Director, with the node itself as the target. Registrations also pass on whether the node
 * is not running. Pausing and resuming address both managers, so timers and actions stop and
 * continue together.
 */
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace engine {

void Node::scheduleUpdateWithPriority(int priority) {
  // The callback holds a bare this, so the registration must not outlive the node.
  Director::instance().scheduler().scheduleUpdate(
      this, [this](float dt) { update(dt); }, priority, !running_);
}

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

// An empty default, so a node can be scheduled without overriding it; ParticleSystem does its work
// in its override.
void Node::update(float /*dt*/) {}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    unsigned repeat, float delay) {
  Director::instance().scheduler().schedule(this, key, std::move(callback), interval, repeat, delay,
                                            !running_);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
  // Goes through schedule, so one-shot and repeating timers share the same keys, and unschedule
  // and isScheduled treat them alike.
  schedule(key, std::move(callback), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
  Director::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
  Director::instance().scheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
  Director& director = Director::instance();
  director.scheduler().pauseTarget(this);
  director.actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  Director& director = Director::instance();
  director.scheduler().resumeTarget(this);
  director.actionManager().resumeTarget(this);
}

// Hands back the same pointer, which the caller can later give to stopAction.
Action* Node::runAction(Action* action) {
  Director::instance().actionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  Director::instance().actionManager().removeAllActionsFromTarget(this);
}

// The action alone says what to stop; the tag lookups below also pass this node.
void Node::stopAction(Action* action) { Director::instance().actionManager().removeAction(action); }

void Node::stopActionByTag(int tag) {
  Director::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
  return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

}  // namespace engine
