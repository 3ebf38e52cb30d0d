/*
 * Steps the running actions of nodes and copes with changes made from inside those steps. The map
 * owns one element per target, while order_ points at the same elements and fixes the order in
 * which they step. Removal happens in two stages: removeEntry marks an action and stops it if
 * asked, and compact erases what is marked once no call that holds a Busy guard remains. Until
 * then, indices and element pointers stay valid for the loops further up the stack.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/EngineLog.h"
#include "engine/Node.h"

namespace engine {

// Counts nested calls; the sweep runs only when the last guard goes, whichever way its scope is
// left.
class ActionManager::Busy {
 public:
  explicit Busy(ActionManager& manager) : manager_(manager) { ++manager_.busy_; }
  ~Busy() {
    if (--manager_.busy_ == 0) manager_.compact();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  ActionManager& manager_;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->getTarget()) {
    engineLog("ActionManager: action already running, not added");
    return;
  }
  Busy busy(*this);
  std::unique_ptr<Element>& slot = elements_[target];
  // The paused argument counts only for a new or revived element; one with live actions keeps its
  // own state.
  if (!slot) {
    slot = std::make_unique<Element>(Element{target, paused, {}});
    order_.push_back(slot.get());
  } else if (slot->dead) {
    // Emptied but not yet swept: it lives on at its place in the order.
    slot->dead = false;
    slot->paused = paused;
  }
  // An action added during update 7 is marked 7 and first steps in update 8. Zero marks the rest,
  // since serials start at 1.
  slot->actions.push_back(Entry{action, inUpdate_ ? updateSerial_ : 0});
  action->startWithTarget(target);
}

void ActionManager::removeEntry(Element& element, size_t index, bool callStop) {
  Entry& entry = element.actions[index];
  // Marked before the stop, so a callback that removes the same action again passes over it.
  entry.removed = true;
  hasRemoved_ = true;
  // Stopping may run new actions and reallocate the vector, so entry must not be used after it;
  // this reference stays good.
  RefPtr<Action> action = entry.action;
  element.dead = std::all_of(element.actions.begin(), element.actions.end(),
                             [](const Entry& e) { return e.removed; });
  if (callStop) action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (!action || !action->getTarget()) return;
  auto it = elements_.find(action->getTarget());
  if (it == elements_.end()) return;
  Busy busy(*this);
  Element& element = *it->second;
  for (size_t i = 0; i < element.actions.size(); ++i) {
    if (!element.actions[i].removed && element.actions[i].action.get() == action) {
      removeEntry(element, i, true);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto it = elements_.find(target);
  if (it == elements_.end()) return;
  Busy busy(*this);
  Element& element = *it->second;
  for (size_t i = 0; i < element.actions.size(); ++i) {
    if (!element.actions[i].removed && element.actions[i].action->getTag() == tag) {
      removeEntry(element, i, true);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target, bool callStop) {
  auto it = elements_.find(target);
  if (it == elements_.end()) return;
  Busy busy(*this);
  Element& element = *it->second;
  // Actions that a stop runs on the target stay.
  const size_t count = element.actions.size();
  for (size_t i = 0; i < count; ++i) {
    if (!element.actions[i].removed) removeEntry(element, i, callStop);
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = elements_.find(target);
  if (it == elements_.end()) return nullptr;
  for (const Entry& entry : it->second->actions) {
    if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
  }
  return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  auto it = elements_.find(target);
  if (it == elements_.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second->actions.begin(), it->second->actions.end(),
                                           [](const Entry& e) { return !e.removed; }));
}

// Without an element nothing is remembered: actions added later follow their own paused argument.
void ActionManager::pauseTarget(Node* target) {
  auto it = elements_.find(target);
  if (it != elements_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  auto it = elements_.find(target);
  if (it != elements_.end()) it->second->paused = false;
}

void ActionManager::compact() {
  if (!hasRemoved_) return;
  // Cleared first, so that removals made by destructors at the end get a sweep of their own.
  hasRemoved_ = false;
  // What goes is let go of only once the tables are whole again: an action may hold the last
  // reference to a node, whose destruction comes back here.
  std::vector<RefPtr<Action>> released;
  std::vector<std::unique_ptr<Element>> emptied;
  for (Element* element : order_) {
    auto& actions = element->actions;
    size_t kept = 0;
    // Survivors slide down in order: of A, removed B and C, C moves from slot 2 to slot 1.
    for (size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].removed) {
        released.push_back(std::move(actions[i].action));
      } else if (kept++ != i) {
        actions[kept - 1] = std::move(actions[i]);
      }
    }
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(kept), actions.end());
  }
  std::erase_if(order_, [](const Element* e) { return e->dead; });
  for (auto it = elements_.begin(); it != elements_.end();) {
    if (it->second->dead) {
      emptied.push_back(std::move(it->second));
      it = elements_.erase(it);
    } else {
      ++it;
    }
  }
}

void ActionManager::update(float dt) {
  Busy busy(*this);
  ++updateSerial_;
  inUpdate_ = true;
  // Targets added from here on land past this count and wait for the next update.
  const size_t targetCount = order_.size();
  for (size_t i = 0; i < targetCount; ++i) {
    Element* element = order_[i];
    if (element->dead || element->paused) continue;
    RefPtr<Node> keepAlive(element->target);
    // Checked afresh every round, because a step may add actions, remove them all or pause the
    // target.
    for (size_t j = 0; j < element->actions.size() && !element->dead && !element->paused; ++j) {
      if (element->actions[j].removed || element->actions[j].addedInUpdate == updateSerial_) {
        continue;
      }
      RefPtr<Action> action = element->actions[j].action;
      action->step(dt);
      // A step that removed its own action has already been through removeEntry, so it is not
      // removed twice.
      if (!element->actions[j].removed && action->isDone()) removeEntry(*element, j, true);
    }
  }
  inUpdate_ = false;
}

}  // namespace engine
