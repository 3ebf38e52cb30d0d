#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node, once per frame, targets in the order they first got an
// action and each target's actions in the order they were run. Actions are retained while they
// run; targets are not (a node removes its actions when it is cleaned up or destroyed) but are
// kept alive while their actions step. Actions may be run, stopped or their node removed from
// inside a step.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target`; an action that is already running is refused.
  void addAction(Action* action, Node* target, bool paused);

  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  // `callStop` false only for a target being destroyed, which its actions must not touch.
  void removeAllActionsFromTarget(Node* target, bool callStop = true);

  Action* getActionByTag(int tag, const Node* target) const;
  size_t numberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    uint64_t addedInUpdate;
    bool removed = false;
  };
  struct Element {
    Node* target;
    bool paused;
    std::vector<Entry> actions;
    bool dead = false;
  };

  // Elements and entries are only marked while the manager is busy (an update, or a stop that
  // calls back into it) and swept when the outermost call returns.
  class Busy;

  void removeEntry(Element& element, size_t index, bool callStop);
  void compact();

  std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
  std::vector<Element*> order_;
  uint64_t updateSerial_ = 0;
  bool inUpdate_ = false;
  int busy_ = 0;
  bool hasRemoved_ = false;
};

}  // namespace engine
