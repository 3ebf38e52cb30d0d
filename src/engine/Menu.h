#pragma once

#include <vector>

#include "engine/Layer.h"

namespace engine {

class MenuItem;

// The default touch priority of menus: ahead of ordinary layers (priority 0).
inline constexpr int kMenuHandlerPriority = -128;

// A layer of menu items that follows one touch at a time. Touch-began presses the enabled,
// visible item under the finger (and is claimed only then); moving presses whichever item is
// under the finger now, or none; ending releases the pressed item and activates it, cancelling
// releases it without activation. So a finger that drags off an item and lifts elsewhere
// activates nothing.
//
// By default a menu fills the window, is centred in it with its anchor ignored, and claims
// touches at kMenuHandlerPriority, swallowing them. Subclasses (the game's scroll menu) may
// claim touches that hit no item: they read and set the pressed item and the touch state, and
// call the handlers of this class for the item logic.
class Menu : public Layer {
 public:
  enum class State { Waiting, TrackingTouch };

  static Menu* create();
  // Null items are left out.
  static Menu* createWithItems(const std::vector<MenuItem*>& items);
  bool init() override;
  bool initWithItems(const std::vector<MenuItem*>& items);

  // A disabled menu claims no touch.
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Lays the items out centred on the menu's origin, one under the other (or side by side),
  // with `padding` points between them.
  void alignItemsVertically();
  virtual void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally();
  virtual void alignItemsHorizontallyWithPadding(float padding);

  // The enabled, visible item child under the touch (hit-tested in the item's own space, so
  // scaled items count at their drawn size); null when there is none.
  MenuItem* itemForTouch(Touch* touch) const;

  MenuItem* getPressedItem() const { return pressedItem_; }
  void setPressedItem(MenuItem* item) { pressedItem_ = item; }
  State getTouchState() const { return state_; }
  void setTouchState(State state) { state_ = state; }

  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchMoved(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void ccTouchCancelled(Touch* touch, Event* event) override;
  void registerWithTouchDispatcher() override;

  // Removing the pressed item forgets it.
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  void onExit() override;

 private:
  bool enabled_ = true;
  State state_ = State::Waiting;
  MenuItem* pressedItem_ = nullptr;  // a child
};

}  // namespace engine
