#pragma once

#include "engine/MenuHandler.h"
#include "engine/Node.h"

namespace engine {

// A node a menu can press and activate. It is centred on its anchor. The target is not
// retained: it is normally the panel that owns the menu, which outlives its items.
class MenuItem : public Node {
 public:
  static MenuItem* create();
  static MenuItem* create(Ref* target, MenuHandler handler);

  MenuItem();
  bool init() override;
  bool initWithTarget(Ref* target, MenuHandler handler);

  void setTarget(Ref* target, MenuHandler handler);
  Ref* getTarget() const { return target_; }
  MenuHandler getHandler() const { return handler_; }

  // Calls the handler with this item, when enabled. The item and its target are kept alive
  // during the call, so the handler may remove either.
  virtual void activate();
  // The pressed and released looks.
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

 private:
  Ref* target_ = nullptr;
  MenuHandler handler_ = nullptr;
  bool selected_ = false;
  bool enabled_ = true;
};

}  // namespace engine
