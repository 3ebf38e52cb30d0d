/*
 * Lays child pages in a row along one axis and slides them together, keeping pages_ in display
 * order apart from the engine's child list. A claimed touch ends any glide, then drags through
 * moveContents, which can hand currentPage_ to a neighbour or wrap an end page round. Release
 * after a drag starts a timer that steps through the same moveContents until stopSchedule snaps
 * the page and calls the handler. Direction, gap and, for vertical views, content height feed the
 * placement, so set them before adding pages.
 */
#include "ui/StepScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineLog.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/WidgetHitTest.h"
#include "ui/NodeUtils.h"
#include "ui/UISound.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kGlideStepPoints = 20;
constexpr float kGlideIntervalSeconds = 0.03f;

}  // namespace

CStepScrollView* CStepScrollView::create() { return create(eScrollViewDirection_Horizontal); }

CStepScrollView* CStepScrollView::create(eScrollViewDirection direction) {
  auto* view = new CStepScrollView;
  return engine::finishCreate(view, view->initWithDirection(direction));
}

bool CStepScrollView::init() { return initWithDirection(eScrollViewDirection_Horizontal); }

bool CStepScrollView::initWithDirection(eScrollViewDirection direction) {
  if (!engine::Layer::init()) return false;
  direction_ = direction;
  setTouchEnabled(true);
  return true;
}

void CStepScrollView::setTarget(engine::Ref* target, engine::MenuHandler handler) {
  target_ = target;
  handler_ = handler;
}

// --- geometry along the direction -----------------------------------------------------------

float CStepScrollView::lengthOf(const engine::Node* page) const {
  const Rect box = page->boundingBox();
  return vertical() ? box.size.height : box.size.width;
}

float CStepScrollView::leadOf(const engine::Node* page) const {
  const Rect box = page->boundingBox();
  // Node y grows upward, so a vertical lead is measured down from the top: in a view 300 high, a
  // page whose box ends at y 295 has a lead of 5.
  return vertical() ? getContentSize().height - box.getMaxY() : box.getMinX();
}

void CStepScrollView::placeAt(engine::Node* page, float lead) {
  const float now = leadOf(page);
  page->setPosition(page->getPosition() + alongVector(lead - now));
}

Vec2 CStepScrollView::alongVector(float distance) const {
  return vertical() ? Vec2(0, -distance) : Vec2(distance, 0);
}

// --- pages ----------------------------------------------------------------------------------

void CStepScrollView::addChild(engine::Node* child, int zOrder, int tag) {
  if (!child) return;
  const Vec2& anchor = child->getAnchorPoint();
  // Only the anchor along the paging axis becomes 0; the other keeps the caller's value. This
  // comes before placeAt because a new anchor shifts the bounding box that placeAt measures.
  child->setAnchorPoint(vertical() ? Vec2(anchor.x, 0) : Vec2(0, anchor.y));
  if (pages_.empty()) {
    placeAt(child, gap_);
    currentPage_ = child;
  } else {
    const engine::Node* last = pages_.back();
    // With a gap of 5 and a first page 100 long at lead 5, the second begins at 5 + 100 + 5 = 110.
    placeAt(child, leadOf(last) + lengthOf(last) + gap_);
  }
  engine::Layer::addChild(child, zOrder, tag);
  pages_.push_back(child);
}

void CStepScrollView::removeChild(engine::Node* child, bool cleanup) {
  auto it = std::find(pages_.begin(), pages_.end(), child);
  if (it != pages_.end() && child == currentPage_) {
    // The successor is picked while the iterator is still valid, before the erase below. The
    // remaining pages are not moved up.
    if (std::next(it) != pages_.end()) {
      currentPage_ = *std::next(it);
    } else {
      currentPage_ = it == pages_.begin() ? nullptr : *std::prev(it);
    }
  }
  // pages_ holds plain pointers, so the entry goes before the base class can release the child. A
  // child that is not a page erases nothing.
  std::erase(pages_, child);
  engine::Layer::removeChild(child, cleanup);
}

void CStepScrollView::removeAllChildren(bool cleanup) {
  pages_.clear();
  currentPage_ = nullptr;
  engine::Layer::removeAllChildren(cleanup);
}

void CStepScrollView::setContentOffset(const Vec2& point) {
  if (!currentPage_) return;
  const Vec2 shift = point - currentPage_->getPosition();
  // One shift for every page keeps the spacing; unlike moveContents, this does not change the
  // current page.
  for (engine::Node* page : pages_) page->setPosition(page->getPosition() + shift);
}

void CStepScrollView::moveContents(const Vec2& offset) {
  for (engine::Node* page : pages_) page->setPosition(page->getPosition() + offset);
  if (pages_.size() < 2 || !currentPage_) return;
  const float lead = leadOf(currentPage_);
  const float length = lengthOf(currentPage_);
  const float middle = lead + length / 2;
  const float extent = vertical() ? getContentSize().height : getContentSize().width;
  // At most one case runs per call. With extent 300, gap 5 and pages 290 long, the resting lead is
  // 5 and the middle 150; a lead below -145 turns to the next page, a lead above 150 to the
  // previous one.
  if (middle < 0) {
    changeIndecator(true);
  } else if (middle > extent - gap_) {
    changeIndecator(false);
  } else if (lead < 0 && currentPage_ == pages_.back()) {
    // The last page is leaving over the leading edge, so the first is put behind it, ready to
    // become the next page.
    reoderChild(true);
  } else if (lead + length > extent && currentPage_ == pages_.front()) {
    reoderChild(false);
  }
}

void CStepScrollView::changeIndecator(bool forward) {
  PlayEffectSound();
  auto it = std::find(pages_.begin(), pages_.end(), currentPage_);
  if (it == pages_.end()) return;
  if (forward && std::next(it) != pages_.end()) currentPage_ = *std::next(it);
  if (!forward && it != pages_.begin()) currentPage_ = *std::prev(it);
}

// Changes pages_ and one page's position only; the engine's child list, and with it the drawing
// order, is left alone.
void CStepScrollView::reoderChild(bool toTheEnd) {
  if (pages_.size() < 2) return;
  if (toTheEnd) {
    engine::Node* first = pages_.front();
    const engine::Node* last = pages_.back();
    pages_.erase(pages_.begin());
    // A last page at lead -10, 290 long, with gap 5 sends the first to -10 + 290 + 5 = 285.
    placeAt(first, leadOf(last) + lengthOf(last) + gap_);
    pages_.push_back(first);
  } else {
    engine::Node* last = pages_.back();
    const engine::Node* first = pages_.front();
    pages_.pop_back();
    placeAt(last, leadOf(first) - lengthOf(last) - gap_);
    pages_.insert(pages_.begin(), last);
  }
}

void CStepScrollView::PlayEffectSound() {
  engine::engineLog("play sound %d", pageSoundId_);
  PlayUISound(static_cast<unsigned char>(pageSoundId_ & 0xff));
}

// --- snapping -------------------------------------------------------------------------------

void CStepScrollView::relocateContents(bool animated) {
  if (animated) {
    startSchedule();
  } else if (currentPage_) {
    setContentOffset(currentPage_->getPosition() + alongVector(gap_ - leadOf(currentPage_)));
  }
}

void CStepScrollView::startSchedule() {
  schedule(&CStepScrollView::relocateSchedule, kGlideIntervalSeconds);
}

void CStepScrollView::relocateSchedule(float) {
  if (!currentPage_) {
    stopSchedule();
    return;
  }
  const float d = gap_ - leadOf(currentPage_);
  // Stepping only while more than 20 points remain avoids overshoot. With gap 5, a lead of 50 goes
  // to 30, then 10; the third tick finds 5 points left and stopSchedule snaps them.
  if (std::fabs(d) > kGlideStepPoints) {
    moveContents(alongVector(std::copysign(kGlideStepPoints, d)));
  } else {
    stopSchedule();
  }
}

void CStepScrollView::stopSchedule() {
  // The handler may drop the last outside reference to this view, so it is held until the call
  // returns.
  engine::RefPtr<CStepScrollView> keepAlive(this);
  unschedule(&CStepScrollView::relocateSchedule);
  relocateContents(false);
  engine::callMenuHandler(target_, handler_, this);
}

// --- touches --------------------------------------------------------------------------------

Rect CStepScrollView::getContentRect() const { return ScreenRectOf(this, getContentSize()); }

void CStepScrollView::setTouchEnabled(bool enabled) {
  engine::Layer::setTouchEnabled(enabled);
  if (!enabled) dragging_ = false;
}

bool CStepScrollView::ccTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isVisible() || !getContentRect().containsPoint(touch->getLocation()) ||
      !engine::ancestorsVisible(this)) {
    return false;
  }
  engine::RefPtr<CStepScrollView> keepAlive(this);
  stopSchedule();
  lastTouchPoint_ = convertTouchToNodeSpace(touch);
  dragging_ = false;
  return true;
}

void CStepScrollView::ccTouchMoved(engine::Touch* touch, engine::Event*) {
  const Vec2 point = convertTouchToNodeSpace(touch);
  Vec2 delta = point - lastTouchPoint_;
  delta = vertical() ? Vec2(0, delta.y) : Vec2(delta.x, 0);
  if (!dragging_) {
    // One component is already zero, so the sum is the signed travel along the axis. Below the
    // threshold lastTouchPoint_ stays put, so slow small moves add up.
    if (std::fabs(ConvertDistanceFromPointToInch(delta.x + delta.y)) < kDragThresholdInches) {
      return;
    }
    delta = Vec2(0, 0);  // the drag starts here, so the pages do not jump
  }
  // Updated even while the finger is outside the view, where nothing moves, so its return causes
  // no jump.
  lastTouchPoint_ = point;
  dragging_ = true;
  const engine::Size& size = getContentSize();
  if (Rect(0, 0, size.width, size.height).containsPoint(point)) moveContents(delta);
}

void CStepScrollView::finishTouch() {
  if (!isVisible()) return;
  if (dragging_) relocateContents(true);
  dragging_ = false;
}

void CStepScrollView::ccTouchEnded(engine::Touch*, engine::Event*) { finishTouch(); }

void CStepScrollView::ccTouchCancelled(engine::Touch*, engine::Event*) { finishTouch(); }

// --- drawing --------------------------------------------------------------------------------

void CStepScrollView::visit() {
  if (!isVisible()) return;
  const engine::Size& size = getContentSize();
  const Rect view(0, 0, size.width, size.height);
  clip_.Begin(getContentRect());
  const std::vector<engine::Node*>& children = getChildren();
  size_t i = 0;
  // Children with negative z-order are drawn beneath the layer itself. The loop stops at the first
  // other child, so it relies on the list being sorted by z-order. Children wholly outside the
  // view are skipped.
  for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
    if (children[i]->boundingBox().intersectsRect(view)) children[i]->visit();
  }
  draw();
  for (; i < children.size(); ++i) {
    if (children[i]->boundingBox().intersectsRect(view)) children[i]->visit();
  }
  clip_.End();
}
