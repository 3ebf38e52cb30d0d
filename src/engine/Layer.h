#pragma once

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {

// A node that can receive targeted touches and the back key while it runs. With touch enabled
// it registers with the touch dispatcher when it enters the running tree (before its
// children, which therefore come first among equal priorities) and unregisters when it
// leaves. It is the size of the window, anchored at its centre and placed by its lower-left
// corner. The default touch handlers claim nothing.
class Layer : public Node, public TargetedTouchDelegate, public KeypadDelegate {
 public:
  static Layer* create();
  Layer();
  bool init() override;

  void onEnter() override;
  void onExit() override;

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Takes effect at the next registration.
  void setTouchPriority(int priority) { touchPriority_ = priority; }
  int getTouchPriority() const { return touchPriority_; }
  // The touch registration: by default a targeted handler at the layer's priority that
  // swallows the touches it claims.
  virtual void registerWithTouchDispatcher();

  virtual void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

 private:
  bool touchEnabled_ = false;
  int touchPriority_ = 0;
  bool keypadEnabled_ = false;
};

}  // namespace engine
