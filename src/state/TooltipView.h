#pragma once

#include <string>

class CSceneBase;
class ICallBackHandler;
namespace engine {
class Node;
}

// The view that shows one tip at a time (a panel of the system panels). It reports its change
// timer to its handler with id 1000.
class ITooltipView {
 public:
  virtual ~ITooltipView() = default;
  virtual void SetTag(int tag) = 0;
  virtual void SetView(short type, short picture, const std::string& text) = 0;
  // Starts the timer that asks for the next tip.
  virtual void StartTooltipSchedule() = 0;
  virtual void Close() = 0;
  // True while the view finishes its own animation and must not be closed.
  virtual bool IsLocked() const = 0;
  // Takes that z-order and, when a parent is given, adds the view as its child.
  virtual void AttachTo(engine::Node* parent, int z) = 0;
};
