/*
 * Turns a touch into presses and activation of menu items, and lays the items out in a column or
 * row. ccTouchBegan stores the item it hit and moves the state to TrackingTouch; the moved, ended
 * and cancelled handlers return at once in the Waiting state, so they depend on that step. The
 * pressed item and the state are also reset by the removal and exit overrides, because the tree
 * can change in the middle of a touch.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/WidgetHitTest.h"

namespace engine {
namespace {

constexpr float kDefaultPadding = 5;

float scaledWidth(const Node* node) { return node->getContentSize().width * node->getScaleX(); }
float scaledHeight(const Node* node) { return node->getContentSize().height * node->getScaleY(); }

}  // namespace

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu;
  return finishCreate(menu, menu->initWithItems(items));
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  setTouchPriority(kMenuHandlerPriority);
  setTouchEnabled(true);
  const Size window = Director::instance().getWinSize();
  setPosition(window.width / 2, window.height / 2);
  for (MenuItem* item : items) addChild(item);
  return true;
}

void Menu::registerWithTouchDispatcher() {
  Director::instance().touchDispatcher().addTargetedDelegate(this, getTouchPriority(), true);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
  // Topmost first: later children are drawn over earlier ones.
  const std::vector<Node*>& children = getChildren();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    auto* item = dynamic_cast<MenuItem*>(*child);
    // A hidden or disabled item is passed over rather than ending the search, so an item beneath
    // it can still be hit.
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (touchHitsNode(item, touch)) return item;
  }
  return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
  // A second finger is refused while one is tracked. isVisible covers just the menu's own flag,
  // hence the separate check of its ancestors.
  if (state_ != State::Waiting || !isVisible() || !enabled_ || !ancestorsVisible(this)) {
    return false;
  }
  pressedItem_ = itemForTouch(touch);
  if (!pressedItem_) return false;
  state_ = State::TrackingTouch;
  pressedItem_->selected();
  return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
  if (state_ != State::TrackingTouch) return;
  MenuItem* under = itemForTouch(touch);
  // Movement within the same item stops here, so selected() is not called again for each move.
  if (under == pressedItem_) return;
  if (pressedItem_) pressedItem_->unselected();
  pressedItem_ = under;
  if (pressedItem_) pressedItem_->selected();
}

void Menu::ccTouchEnded(Touch*, Event*) {
  if (state_ != State::TrackingTouch) return;
  // The state goes back to Waiting before the handler runs: if the handler takes the menu out of
  // the scene, onExit then finds no touch to undo.
  state_ = State::Waiting;
  RefPtr<Menu> keepAlive(this);
  // A counted reference, because the handler may remove the item, which clears pressedItem_ and
  // may drop the menu's hold on it.
  if (RefPtr<MenuItem> item = pressedItem_) {
    item->unselected();
    item->activate();
  }
}

void Menu::ccTouchCancelled(Touch*, Event*) {
  if (state_ != State::TrackingTouch) return;
  state_ = State::Waiting;
  if (pressedItem_) pressedItem_->unselected();
}

void Menu::removeChild(Node* child, bool cleanup) {
  // Forgotten before the base call, which releases the child and may destroy it.
  if (child && child == pressedItem_) pressedItem_ = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
  pressedItem_ = nullptr;
  Layer::removeAllChildren(cleanup);
}

void Menu::onExit() {
  if (state_ == State::TrackingTouch) {
    if (pressedItem_) pressedItem_->unselected();
    state_ = State::Waiting;
  }
  Layer::onExit();
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
  const std::vector<Node*>& children = getChildren();
  // Starting at minus one padding leaves gaps between items only. Three items 20 high with padding
  // 5 give -5 + 3 * 25 = 70, so y starts at 35 and the centres fall at 25, 0 and -25. Positions
  // are centres, which relies on the middle anchor MenuItem sets.
  float height = -padding;
  for (const Node* child : children) height += scaledHeight(child) + padding;
  float y = height / 2;
  for (Node* child : children) {
    child->setPosition(0, y - scaledHeight(child) / 2);
    y -= scaledHeight(child) + padding;
  }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  const std::vector<Node*>& children = getChildren();
  float width = -padding;
  for (const Node* child : children) width += scaledWidth(child) + padding;
  // Runs left to right: widths 30 and 50 with padding 10 total 90, so x starts at -45 and the
  // centres are -30 and 20.
  float x = -width / 2;
  for (Node* child : children) {
    child->setPosition(x + scaledWidth(child) / 2, 0);
    x += scaledWidth(child) + padding;
  }
}

}  // namespace engine
