/*
 * Lays menu items out in a grid or a line and scrolls by moving the items, while the menu itself
 * stays still. Insertions and removals recount the rows or columns, place the items and derive
 * scroll direction and clipping from their extent, so view size, alignment and drag mode should be
 * set before items are added. A touch runs from began through moved to ended or cancelled, with
 * moved_ telling a drag from a tap. Scrolling ends in translateItemsPos, which keeps items, extent
 * and visibility in step.
 */
#include "ui/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionMove.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/WidgetHitTest.h"
#include "ui/NodeUtils.h"
#include "ui/UISound.h"

namespace {

using engine::Rect;
using engine::ScrollViewDirection;
using engine::Size;
using engine::Vec2;

// The content travels 1.5 times as far as the finger: 20 points of drag scroll 30.
constexpr float kDragFollowFactor = 1.5f;
constexpr int kDraggedZOrder = 1000;
constexpr int kSwappedZOrder = 1;
constexpr float kSwapMoveSeconds = 0.135f;
// Longer than kSwapMoveSeconds, so the callback that follows this move runs when both items have
// arrived.
constexpr float kSwapReturnSeconds = 0.15f;
constexpr float kLongTouchSeconds = 0.5f;

unsigned atLeastOne(unsigned n) { return std::max(n, 1u); }

unsigned ceilDiv(size_t n, unsigned d) {
  // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. No items give 0, which alignItems
  // raises to 1.
  return static_cast<unsigned>((n + atLeastOne(d) - 1) / atLeastOne(d));
}

}  // namespace

CCScrollMenu* CCScrollMenu::create() {
  auto* menu = new CCScrollMenu;
  return engine::finishCreate(menu, menu->init());
}

bool CCScrollMenu::init() { return engine::Menu::init(); }

void CCScrollMenu::setViewSize(const Size& size) {
  viewSize_ = size;
  setContentSize(size);
}

// Only stores the values; the items move at the next insertion or removal.
void CCScrollMenu::setAlign(eItemAllign alignment, unsigned columns, unsigned rows, float padding) {
  alignment_ = alignment;
  columns_ = columns;
  rows_ = rows;
  padding_ = padding;
}

void CCScrollMenu::setTarget(engine::Ref* target, engine::MenuHandler handler) {
  target_ = target;
  handler_ = handler;
}

void CCScrollMenu::activate() {
  // The handler may drop the last outside reference to the menu, so this one holds it until the
  // call returns.
  engine::RefPtr<CCScrollMenu> keepAlive(this);
  engine::callMenuHandler(target_, handler_, this);
}

// Moves the highlight without running any handler. A null item just clears the selection.
void CCScrollMenu::selectItem(engine::MenuItem* item) {
  if (engine::MenuItem* pressed = getPressedItem()) pressed->unselected();
  setPressedItem(item);
  if (item) item->selected();
}

void CCScrollMenu::unselectItem() {
  if (engine::MenuItem* pressed = getPressedItem()) pressed->unselected();
  setPressedItem(nullptr);
}

void CCScrollMenu::setEnabledAllContents(bool enabled) {
  setEnabled(enabled);
  for (engine::Node* child : getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
  }
}

// --- layout -------------------------------------------------------------------------------

void CCScrollMenu::addChild(engine::Node* child, int zOrder, int tag) {
  // The base adds the child first, so that the recount and the layout below include it.
  engine::Menu::addChild(child, zOrder, tag);
  resetColumAndRow();
  alignItems();
}

void CCScrollMenu::removeChild(engine::Node* child, bool cleanup) {
  // These are plain pointers to children, so they are cleared before the removal can destroy the
  // item.
  if (child && child == draggedItem_) draggedItem_ = nullptr;
  if (child && child == pendingItem_) pendingItem_ = nullptr;
  engine::Menu::removeChild(child, cleanup);
  resetColumAndRow();
  alignItems();
}

void CCScrollMenu::removeAllChildren(bool cleanup) {
  draggedItem_ = nullptr;
  pendingItem_ = nullptr;
  engine::Menu::removeAllChildren(cleanup);
  resetColumAndRow();
  alignItems();
}

void CCScrollMenu::resetColumAndRow() {
  const size_t n = getChildrenCount();
  // Only the dimension the list grows in is recomputed; the other stays as setAlign gave it.
  if (alignment_ == eItemAllign_Vertical) rows_ = ceilDiv(n, columns_);
  if (alignment_ == eItemAllign_Horizontal) columns_ = ceilDiv(n, rows_);
}

void CCScrollMenu::alignItems() {
  const std::vector<engine::Node*>& children = getChildren();
  const unsigned columns = atLeastOne(columns_);
  const unsigned rows = atLeastOne(rows_);
  float w = 0, h = 0, scaleX = 1, scaleY = 1;
  if (!children.empty()) {
    // The first child's scaled size stands for every cell, so items of other sizes would overlap
    // or leave gaps.
    const engine::Node* first = children.front();
    scaleX = first->getScaleX();
    scaleY = first->getScaleY();
    w = first->getContentSize().width * scaleX;
    h = first->getContentSize().height * scaleY;
  }
  const float totalW = columns * w + padding_ * (columns - 1);
  const float totalH = rows * h + padding_ * (rows - 1);
  contentRect_ = Rect(0, 0, totalW, totalH);
  ResetContensArea();
  // The extent and scroll direction are already set by now, but the items keep their own
  // positions.
  if (alignment_ == eItemAllign_None) return;

  // Child i sits in row i / columns, column i % columns: the cost follows the items.
  for (size_t i = 0; i < children.size(); ++i) {
    const float c = static_cast<float>(i % columns);
    const float r = static_cast<float>(i / columns);
    if (alignment_ == eItemAllign_Vertical) {
      // Row 0 is at the top and the columns are centred in the view. With 7 unscaled items of 90
      // by 90, 3 columns, padding 5 and a view 300 wide, both totals are 280: x is 55, 150 or 245
      // and y is 235, 140 or 45.
      children[i]->setPosition((viewSize_.width - totalW) / 2 + w / 2 + (w + padding_ * scaleX) * c,
                               totalH - (h / 2 + (h + padding_ * scaleY) * r));
    } else {
      children[i]->setPosition(w / 2 + (w + padding_ * scaleX) * c,
                               viewSize_.height - (h / 2 + (h + padding_ * scaleY) * r));
    }
  }
  if (direction_ != ScrollViewDirection::None) {
    contentsCull();
  } else if (alignment_ == eItemAllign_Vertical) {
    // Content that fits is shifted by its spare room times the anchor: a view of 200, content of
    // 120 and an anchor of 0.5 move it by 40.
    translateItemsPos(Vec2(0, (viewSize_.height - totalH) * getAnchorPoint().y));
  } else {
    translateItemsPos(Vec2((viewSize_.width - totalW) * getAnchorPoint().x, 0));
  }
}

void CCScrollMenu::ResetContensArea() {
  direction_ = ScrollViewDirection::None;
  clipping_ = false;
  // A dragable menu keeps direction None and no clipping, so a drag moves the item and never the
  // list.
  if (dragable_) return;
  if (contentRect_.size.height > viewSize_.height) {
    direction_ = ScrollViewDirection::Vertical;
    clipping_ = true;
  }
  if (contentRect_.size.width > viewSize_.width) {
    direction_ = direction_ == ScrollViewDirection::Vertical ? ScrollViewDirection::Both
                                                             : ScrollViewDirection::Horizontal;
    clipping_ = true;
  }
}

void CCScrollMenu::translateItemsPos(const Vec2& offset) {
  for (engine::Node* child : getChildren()) child->setPosition(child->getPosition() + offset);
  // The extent moves with the items; the scroll limits and the percentage are computed from it and
  // would drift otherwise.
  contentRect_.origin = contentRect_.origin + offset;
  contentsCull();
}

void CCScrollMenu::contentsCull() {
  const Size& size = getContentSize();
  const Rect visible(0, 0, size.width, size.height);
  for (engine::Node* child : getChildren()) {
    // This overwrites each child's visibility, so an item hidden by other code shows again at the
    // next scroll if it lies in the view.
    child->setVisible(child->boundingBox().intersectsRect(visible));
  }
}

Vec2 CCScrollMenu::culcDistanceLimit(const Vec2& offset) const {
  float dx = offset.x;
  float dy = offset.y;
  const Rect& r = contentRect_;
  // Cuts the step so that no gap opens at either edge. With a view 200 high and content reaching
  // up to 210, a step of -30 would leave its top at 180, so dy becomes -10. At the other edge the
  // content's lower bound may not rise above 0.
  if (viewSize_.width > r.getMaxX() + dx) {
    dx = viewSize_.width - r.getMaxX();
  } else if (r.getMinX() + dx > 0) {
    dx = -r.getMinX();
  }
  if (viewSize_.height > r.getMaxY() + dy) {
    dy = viewSize_.height - r.getMaxY();
  } else if (r.getMinY() + dy > 0) {
    dy = -r.getMinY();
  }
  // Steps along an axis that does not scroll are dropped, including the corrections made above for
  // content smaller than the view.
  switch (direction_) {
    case ScrollViewDirection::Vertical:
      return Vec2(0, dy);
    case ScrollViewDirection::Horizontal:
      return Vec2(dx, 0);
    case ScrollViewDirection::Both:
      return Vec2(dx, dy);
    case ScrollViewDirection::None:
      break;
  }
  return Vec2(0, 0);
}

void CCScrollMenu::applyScroll(const Vec2& offset) { translateItemsPos(culcDistanceLimit(offset)); }

void CCScrollMenu::alignItemsVerticallyWithPadding(float padding) { alignInLine(true, padding); }

void CCScrollMenu::alignItemsHorizontallyWithPadding(float padding) { alignInLine(false, padding); }

void CCScrollMenu::alignInLine(bool vertical, float padding) {
  const Size& size = getContentSize();
  const Vec2& anchor = getAnchorPoint();
  float along = vertical ? -padding : padding;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (engine::Node* child : getChildren()) {
    if (vertical) {
      child->setPosition(size.width * anchor.x, along);
      // The cursor runs down from 0 by each scaled height plus padding: items 50 high with padding
      // 5 are placed at -5, -60 and -115.
      along -= child->getContentSize().height * child->getScaleY() + padding;
    } else {
      child->setPosition(along, size.height * anchor.y);
      along += child->getContentSize().width * child->getScaleX() + padding;
    }
    const Rect box = child->boundingBox();
    // The first box seeds the extent; starting from the zeros would pull the origin into it.
    minX = first ? box.getMinX() : std::min(minX, box.getMinX());
    minY = first ? box.getMinY() : std::min(minY, box.getMinY());
    maxX = first ? box.getMaxX() : std::max(maxX, box.getMaxX());
    maxY = first ? box.getMaxY() : std::max(maxY, box.getMaxY());
    first = false;
  }
  contentRect_ = Rect(minX, minY, maxX - minX, maxY - minY);
  ResetContensArea();
  const Rect view = getViewRect();
  translateItemsPos(vertical ? Vec2(0, view.getMaxY() - contentRect_.getMaxY())
                             : Vec2(view.getMinX() - contentRect_.getMinX(), 0));
}

// --- scroll offset ------------------------------------------------------------------------

void CCScrollMenu::setScrollOffset(float percent) {
  const float f = percent * 0.01f;
  Vec2 offset;
  if (direction_ == ScrollViewDirection::Vertical) {
    // Laid-out vertical content starts with its bottom edge at 0, which is 100 percent. With
    // content of 500 and a view of 200, b is 300: 0 percent moves it by -300 to show the top, 50
    // percent by -150.
    const float b = contentRect_.size.height - viewSize_.height;
    offset = Vec2(0, f * b - b);
  } else if (direction_ == ScrollViewDirection::Horizontal) {
    offset = Vec2(-f * (contentRect_.size.width - viewSize_.width), 0);
  }
  applyScroll(offset);
}

float CCScrollMenu::getScrollOffset() const {
  if (direction_ == ScrollViewDirection::Vertical) {
    // The inverse of setScrollOffset: with content of 500 in a view of 200, an origin of -150
    // gives (1 - 0.5) * 100 = 50. The direction check rules out a zero divisor, as the content is
    // then larger than the view.
    return (1 - contentRect_.origin.y / (viewSize_.height - contentRect_.size.height)) * 100;
  }
  if (direction_ == ScrollViewDirection::Horizontal) {
    return contentRect_.origin.x / (viewSize_.width - contentRect_.size.width) * 100;
  }
  return 0;
}

void CCScrollMenu::setScrollOffsetWithItem(int tag, float fraction) {
  const engine::Node* item = getChildByTag(tag);
  if (!item) return;
  Vec2 offset;
  if (direction_ == ScrollViewDirection::Vertical) {
    // From the laid-out place, with a view of 200 and a fraction of 0.5, an item at 400 gets -300
    // and lands at 100, the middle. Near the ends applyScroll cuts the step, so the item may stop
    // short of the fraction.
    offset = Vec2(0, contentRect_.getMinY() + fraction * viewSize_.height - item->getPositionY());
  } else if (direction_ == ScrollViewDirection::Horizontal) {
    offset = Vec2(contentRect_.getMinX() + fraction * viewSize_.width - item->getPositionX(), 0);
  }
  applyScroll(offset);
}

float CCScrollMenu::getScrollOffsetWithItem(int tag) const {
  const engine::Node* item = getChildByTag(tag);
  if (!item) return 0;
  if (direction_ == ScrollViewDirection::Vertical) {
    return item->getPositionY() / (contentRect_.size.height - viewSize_.height);
  }
  if (direction_ == ScrollViewDirection::Horizontal) {
    return item->getPositionX() / (contentRect_.size.width - viewSize_.width);
  }
  return 0;
}

// --- sounds and long press ----------------------------------------------------------------

void CCScrollMenu::SetSoundID(int slot, int id) {
  if (slot >= 0 && slot < static_cast<int>(soundIds_.size())) soundIds_[slot] = id;
}

int CCScrollMenu::GetSoundID(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(soundIds_.size())) return -1;
  return soundIds_[slot];
}

void CCScrollMenu::SetBtnSound(int tag, int id) {
  if (tag < 0 || tag >= static_cast<int>(buttonSounds_.size())) return;
  buttonSounds_[tag] = id;
  buttonSoundsInUse_ = true;
}

void CCScrollMenu::PlaySound(int slot) {
  int id = GetSoundID(slot);
  // A slot set below 0 is silent, and for slot 0 this holds even when the pressed item has a sound
  // of its own.
  if (id < 0) return;
  const engine::MenuItem* pressed = getPressedItem();
  if (buttonSoundsInUse_ && slot == 0 && pressed && pressed->getTag() >= 0 &&
      pressed->getTag() < static_cast<int>(buttonSounds_.size())) {
    id = buttonSounds_[pressed->getTag()].value_or(id);
  }
  // Only the low eight bits are passed on: an id of 300 plays 44.
  PlayUISound(static_cast<unsigned char>(id & 0xff));
}

void CCScrollMenu::LongTouchStart() { schedule(&CCScrollMenu::LongTouch, kLongTouchSeconds); }

void CCScrollMenu::LongTouchEnd() { unschedule(&CCScrollMenu::LongTouch); }

void CCScrollMenu::LongTouch(float) {
  // Set before the handler runs, so that it can ask GetActivateType why it was called.
  activateType_ = eScrollMenuActivate_LongTouch;
  PlaySound(1);
  activate();
}

// --- swapping -----------------------------------------------------------------------------

void CCScrollMenu::SwapItem(engine::MenuItem* item, engine::MenuItem* other, bool animated) {
  if (!item) return;
  engine::RefPtr<CCScrollMenu> keepAlive(this);
  if (other && other != item) {
    // Swapping the tags lets the handler read the new order from them. The item has been dragged
    // away from its place by now, so draggedHome_, recorded when the touch began, must hold that
    // place for the other item to take.
    const int tag = item->getTag();
    item->setTag(other->getTag());
    other->setTag(tag);
    if (animated) {
      item->runAction(engine::MoveTo::create(kSwapMoveSeconds, other->getPosition()));
      other->runAction(
          engine::Sequence::create({engine::MoveTo::create(kSwapReturnSeconds, draggedHome_),
                                    engine::CallFuncN::create([this](engine::Node* node) {
                                      // Only while the item is still ours: a menu that went
                                      // first left its children without a parent.
                                      if (node->getParent() == this) SwapEnd();
                                    })}));
    } else {
      item->setPosition(other->getPosition());
      other->setPosition(draggedHome_);
    }
  } else {
    item->setPosition(draggedHome_);
  }
  // Brings the item down from the raised order it had during the drag.
  if (item->getParent() == this) reorderChild(item, kSwappedZOrder);
  item->unselected();
  // Without a running animation no callback will come, so the swap ends here; otherwise the
  // sequence above ends it.
  if (!animated || !other || other == item) SwapEnd();
}

void CCScrollMenu::SwapEnd() {
  activateType_ = eScrollMenuActivate_Swap;
  setTouchState(State::Waiting);
  activate();
}

// --- touches ------------------------------------------------------------------------------

void CCScrollMenu::registerWithTouchDispatcher() {
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, false);
}

Rect CCScrollMenu::getViewRect() const { return ScreenRectOf(this, viewSize_); }

bool CCScrollMenu::insideView(const engine::Touch* touch) const {
  return getViewRect().containsPoint(touch->getLocation());
}

engine::MenuItem* CCScrollMenu::itemUnder(const engine::Touch* touch,
                                          const engine::MenuItem* skip) const {
  const std::vector<engine::Node*>& children = getChildren();
  // Searched from the last child backwards, so the later of two overlapping items wins. Items
  // culled outside the view are invisible and are passed over.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    auto* item = dynamic_cast<engine::MenuItem*>(*child);
    if (!item || item == skip || !item->isVisible() || !item->isEnabled()) continue;
    if (engine::touchHitsNode(item, touch)) return item;
  }
  return nullptr;
}

void CCScrollMenu::stopTracking() {
  setTouchState(State::Waiting);
  moved_ = false;
  lastScrollStep_ = Vec2(0, 0);
}

bool CCScrollMenu::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  // A touch that arrives while another is being tracked is refused, so one finger drives the menu
  // at a time.
  if (!isVisible() || !isEnabled() || getTouchState() != State::Waiting) return false;
  if (!insideView(touch) || !engine::ancestorsVisible(this)) return false;
  if (radio_) {
    // In radio mode the item under the finger is only a candidate. The chosen item loses its
    // highlight but stays the pressed item until the release confirms the change; a touch on empty
    // space is not claimed.
    pendingItem_ = itemUnder(touch, nullptr);
    if (!pendingItem_) return false;
    pendingItem_->selected();
    if (engine::MenuItem* chosen = getPressedItem(); chosen && chosen != pendingItem_) {
      chosen->unselected();
    }
  } else {
    activateType_ = eScrollMenuActivate_Touch;
    engine::Menu::ccTouchBegan(touch, event);
    draggedItem_ = nullptr;
    if (dragable_ && getPressedItem()) {
      draggedItem_ = getPressedItem();
      // The way back for a drag that ends on no other item, and the place the other item takes in
      // a swap.
      draggedHome_ = draggedItem_->getPosition();
      reorderChild(draggedItem_, kDraggedZOrder);
    }
  }
  // Set whether or not an item was hit, so outside radio mode a drag can start on empty space.
  setTouchState(State::TrackingTouch);
  lastTouchPoint_ = convertTouchToNodeSpace(touch);
  lastScrollStep_ = Vec2(0, 0);
  moved_ = false;
  return true;
}

void CCScrollMenu::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (getTouchState() != State::TrackingTouch || !scrollingEnabled_) return;
  const Vec2 point = convertTouchToNodeSpace(touch);
  Vec2 delta = point - lastTouchPoint_;
  float distance = delta.length();
  // Only travel along the scroll axis counts, so a sideways slip on a vertical list remains a tap.
  if (direction_ == ScrollViewDirection::Vertical) distance = delta.y;
  if (direction_ == ScrollViewDirection::Horizontal) distance = delta.x;
  if (!moved_) {
    // lastTouchPoint_ is left alone here, so small moves add up until they pass the threshold.
    if (std::fabs(ConvertDistanceFromPointToInch(distance)) < kDragThresholdInches) return;
    delta = Vec2(0, 0);  // the drag starts here, so the content does not jump
  }
  lastTouchPoint_ = point;
  moved_ = true;
  delta = delta * kDragFollowFactor;
  if (dragable_ && draggedItem_) {
    const Rect box = draggedItem_->boundingBox();
    const Vec2& anchor = draggedItem_->getAnchorPoint();
    // Keeps the item's centre under the finger whatever its anchor: with anchor x 0 and a width of
    // 100 it is placed 50 to the left of the point.
    draggedItem_->setPosition(
        point + Vec2((anchor.x - 0.5f) * box.size.width, (anchor.y - 0.5f) * box.size.height));
    engine::Menu::ccTouchMoved(touch, event);
  }
  // Scrolling pauses while the finger is outside the view. lastTouchPoint_ has been updated all
  // the same, so the content does not jump when the finger returns.
  if (Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(point) &&
      direction_ != ScrollViewDirection::None) {
    lastScrollStep_ = culcDistanceLimit(delta);
    translateItemsPos(lastScrollStep_);
  }
}

void CCScrollMenu::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
  if (getTouchState() != State::TrackingTouch) return;
  engine::RefPtr<CCScrollMenu> keepAlive(this);
  lastScrollStep_ = Vec2(0, 0);
  if (radio_) {
    if (pendingItem_ && insideView(touch) && itemUnder(touch, nullptr) == pendingItem_) {
      // The handler may remove the item, so a counted reference holds it. The choice is stored and
      // tracking ended before the call, so the handler finds the menu ready for a new touch.
      engine::RefPtr<engine::MenuItem> chosen(pendingItem_);
      setPressedItem(pendingItem_);
      pendingItem_ = nullptr;
      stopTracking();
      chosen->activate();
    } else {
      ccTouchCancelled(touch, event);
    }
    return;
  }
  if (!moved_) {
    // The sound depends on the pressed item's tag, so it is played before the base handles the
    // release.
    if (getPressedItem()) PlaySound(0);
    if (insideView(touch)) {
      engine::Menu::ccTouchEnded(touch, event);
    } else {
      engine::Menu::ccTouchCancelled(touch, event);
    }
    stopTracking();
    return;
  }
  if (!dragable_) {
    // A drag that scrolled ends as a cancel, so the item it began on is not activated.
    engine::Menu::ccTouchCancelled(touch, event);
    stopTracking();
    return;
  }
  // Picks the swap partner, skipping the dragged item that lies under the finger; null sends it
  // home. Tracking must still be on here, because ccTouchCancelled returns at once without it and
  // the swap would never start.
  setPressedItem(insideView(touch) ? itemUnder(touch, draggedItem_) : nullptr);
  ccTouchCancelled(touch, event);
}

void CCScrollMenu::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
  if (getTouchState() != State::TrackingTouch) return;
  engine::RefPtr<CCScrollMenu> keepAlive(this);
  if (radio_) {
    // The candidate is dropped and the earlier choice gets its highlight back.
    if (pendingItem_) pendingItem_->unselected();
    pendingItem_ = nullptr;
    if (engine::MenuItem* chosen = getPressedItem()) chosen->selected();
    stopTracking();
    return;
  }
  // Worked out first, because stopTracking clears moved_.
  const bool swap = dragable_ && moved_ && draggedItem_;
  engine::Menu::ccTouchCancelled(touch, event);
  stopTracking();
  if (swap) {
    // The member is emptied before the swap, so getDraggedItem is already null when the menu's
    // handler runs.
    engine::MenuItem* dragged = std::exchange(draggedItem_, nullptr);
    SwapItem(dragged, getPressedItem(), true);
  }
}

void CCScrollMenu::onExit() {
  // A touch cut off by the exit is forgotten: with these cleared, a late cancel has nothing to
  // swap or highlight as a candidate.
  pendingItem_ = nullptr;
  draggedItem_ = nullptr;
  moved_ = false;
  engine::Menu::onExit();
}

// --- drawing ------------------------------------------------------------------------------

void CCScrollMenu::visit() {
  if (!isVisible()) return;
  if (!clipping_) {
    engine::Menu::visit();
    return;
  }
  // The rectangle is taken anew at each draw, so the clip follows the menu when it or a parent
  // moves.
  clip_.Begin(getViewRect());
  engine::Menu::visit();
  clip_.End();
}
