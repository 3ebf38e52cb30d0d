/*
 * Pans and zooms a container node inside a clipped window. Touch handlers turn finger moves into
 * offsets and scales, while one timer steps the offset and zoom glides and another carries a drag
 * on after the finger lifts. All of these end in moveContainer or zoomAbout, which change the
 * container and then tell the delegate. A new first touch stops every motion, and the release
 * sends a container left beyond its limits gliding back. The offset and zoom methods read the
 * container without a check, so an init must have succeeded before they are called.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Timing.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/WidgetHitTest.h"

namespace engine {
namespace {

constexpr float kMinimumScrollStep = 1;
const char* const kDecelerationTimer = "ScrollView.deceleration";
const char* const kGlideTimer = "ScrollView.glide";

// Averages the two view scales to turn points into pixels, then divides by the pixels per inch: 8
// points at scale 2 and 320 dpi are 16 pixels, or 0.05 inches.
float pointsToInches(float points) {
  const View& view = Director::instance().view();
  return points * (view.getScaleX() + view.getScaleY()) / 2 / static_cast<float>(view.getDpi());
}

// Drops the movement on a blocked axis. With None the result is zero, so a drag never reaches its
// threshold, though a pinch still zooms.
Vec2 along(ScrollViewDirection direction, const Vec2& delta) {
  switch (direction) {
    case ScrollViewDirection::Horizontal:
      return Vec2(delta.x, 0);
    case ScrollViewDirection::Vertical:
      return Vec2(0, delta.y);
    case ScrollViewDirection::Both:
      return delta;
    case ScrollViewDirection::None:
      break;
  }
  return Vec2(0, 0);
}

Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return from + (to - from) * t; }

}  // namespace

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* view = new ScrollView;
  return finishCreate(view, view->initWithViewSize(viewSize, container));
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  // The view size must be set first, because setContainer gives a default container that size.
  setViewSize(viewSize);
  setContainer(container);
  setTouchEnabled(true);
  return true;
}

void ScrollView::setContainer(Node* container) {
  if (container && container == container_) return;
  // Holds the new node until the child list has it, since container_ itself does not own it.
  RefPtr<Node> fresh(container);
  if (!fresh) {
    fresh = Node::create();
    fresh->setContentSize(getViewSize());
  }
  if (container_) Layer::removeChild(container_, true);
  container_ = fresh.get();
  container_->ignoreAnchorPointForPosition(false);
  // With its anchor at the origin, the container scales away from its lower-left corner, so its
  // position stays the content offset at any zoom.
  container_->setAnchorPoint(Vec2(0, 0));
  Layer::addChild(container_, 0, container_->getTag());
}

void ScrollView::setContentSize(const Size& size) {
  if (container_) {
    container_->setContentSize(size);
  } else {
    // Before there is a container, the size goes to the layer itself.
    Layer::setContentSize(size);
  }
}

const Size& ScrollView::getContentSize() const {
  return container_ ? container_->getContentSize() : Layer::getContentSize();
}

void ScrollView::setViewSize(const Size& size) { Layer::setContentSize(size); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// Uses the scaled content size: in a view 200 wide, content 500 wide gives -300 at scale 1 and
// -800 at scale 2, while content 100 wide gives +100.
Vec2 ScrollView::minContainerOffset() const {
  const Size& content = container_->getContentSize();
  const Size& view = getViewSize();
  return Vec2(view.width - content.width * container_->getScaleX(),
              view.height - content.height * container_->getScaleY());
}

// The lower limit is applied last so that it wins when it exceeds the upper one. Content 100 wide
// in a view of 200 has limits 100 and 0, so an offset of 30 becomes 0, then 100. std::clamp would
// not allow such crossed limits.
Vec2 ScrollView::limited(const Vec2& offset) const {
  const Vec2 low = minContainerOffset();
  const Vec2 high = maxContainerOffset();
  return Vec2(std::max(std::min(offset.x, high.x), low.x),
              std::max(std::min(offset.y, high.y), low.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
  container_->setPosition(offset);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kScrollBounceSeconds);
    return;
  }
  // A direct set overrides a running offset glide. The glide steps therefore call moveContainer
  // and not this method, which would cancel them.
  offsetGlide_.active = false;
  moveContainer(bounceable_ ? offset : limited(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
  if (seconds <= 0) {
    setContentOffset(offset);
    return;
  }
  // Starts from the present offset, so replacing a running glide causes no jump. The target is
  // limited once, here, and not again while gliding.
  offsetGlide_ = {true, getContentOffset(), bounceable_ ? offset : limited(offset), seconds, 0};
  startTimers();
}

float ScrollView::getZoomScale() const { return container_->getScaleX(); }

// Scales the container so that the content under viewPoint stays there: it notes that content
// point, scales, and shifts the offset by how far the point moved. From offset 0, going from scale
// 1 to 2 about 100 moves the point to 200, so the offset becomes -100. In a view that does not
// bounce, the limits may still shift the point.
void ScrollView::zoomAbout(float scale, const Vec2& viewPoint) {
  // Raising the upper bound to at least minScale_ keeps std::clamp valid; the minimum wins if the
  // two are crossed.
  scale = std::clamp(scale, minScale_, std::max(minScale_, maxScale_));
  if (scale == container_->getScaleX() && scale == container_->getScaleY()) return;
  const Vec2 fixed = container_->convertToNodeSpace(convertToWorldSpace(viewPoint));
  container_->setScale(scale);
  const Vec2 moved = convertToNodeSpace(container_->convertToWorldSpace(fixed));
  const Vec2 offset = getContentOffset() + (viewPoint - moved);
  moveContainer(bounceable_ ? offset : limited(offset));
  if (delegate_) delegate_->scrollViewDidZoom(this);
}

void ScrollView::setZoomScale(float scale, bool animated) {
  if (animated) {
    setZoomScaleInDuration(scale, kScrollBounceSeconds);
    return;
  }
  zoomGlide_.active = false;
  const Size& view = getViewSize();
  zoomAbout(scale, Vec2(view.width / 2, view.height / 2));
}

void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
  if (seconds <= 0) {
    setZoomScale(scale);
    return;
  }
  // The target is not clamped here but at each step in zoomAbout: a glide from 1 to 3 with a
  // maximum of 2 reaches 2 halfway and holds it for the remaining time.
  zoomGlide_ = {true, Vec2(getZoomScale(), 0), Vec2(scale, 0), seconds, 0};
  startTimers();
}

bool ScrollView::isDecelerating() const { return isScheduled(kDecelerationTimer); }

bool ScrollView::isAnimating() const { return offsetGlide_.active || zoomGlide_.active; }

void ScrollView::startTimers() {
  if (!isScheduled(kGlideTimer)) {
    schedule(kGlideTimer, [this](float dt) { stepGlides(dt); });
  }
}

void ScrollView::stepGlides(float dt) {
  const Size& view = getViewSize();
  // Zoom goes first. When both glides run, the offset glide then sets the position and replaces
  // the shift that the zoom made.
  for (Glide* glide : {&zoomGlide_, &offsetGlide_}) {
    if (!glide->active) continue;
    glide->elapsed = std::min(glide->elapsed + dt, glide->duration);
    // The tolerance ends a glide whose summed frame times fall just short of the duration; the
    // last step uses the exact target.
    const bool done = glide->elapsed + kTimeTolerance >= glide->duration;
    const Vec2 value =
        done ? glide->to : lerp(glide->from, glide->to, glide->elapsed / glide->duration);
    if (glide == &zoomGlide_) {
      zoomAbout(value.x, Vec2(view.width / 2, view.height / 2));
    } else {
      moveContainer(value);
    }
    if (done) glide->active = false;
  }
  if (!isAnimating()) unschedule(kGlideTimer);
}

void ScrollView::relocateContainer() {
  const Vec2 target = limited(getContentOffset());
  if (target != getContentOffset()) setContentOffset(target, true);
}

// Runs once per frame and ignores the frame time, so the slowdown follows the number of frames. A
// last drag step of 10 points continues as 9.5, then 9.025, and falls below 1 on the 45th frame.
void ScrollView::stepDeceleration(float) {
  if (dragging_) {
    unschedule(kDecelerationTimer);
    return;
  }
  scrollStep_ = scrollStep_ * kScrollDecelerationPerFrame;
  const Vec2 wanted = getContentOffset() + scrollStep_;
  setContentOffset(wanted);
  // A view that does not bounce stops at a limit; one that bounces glides back from beyond it.
  const Vec2 now = getContentOffset();
  const bool stopped = now != wanted || limited(now) != now;
  if (stopped || (std::fabs(scrollStep_.x) < kMinimumScrollStep &&
                  std::fabs(scrollStep_.y) < kMinimumScrollStep)) {
    // This timer has to end before the glide back starts, because its next setContentOffset would
    // cancel that glide.
    unschedule(kDecelerationTimer);
    relocateContainer();
  }
}

Rect ScrollView::getViewRect() const {
  const Size& view = getViewSize();
  return nodeToWorldTransform().apply(Rect(0, 0, view.width, view.height));
}

bool ScrollView::isNodeVisible(const Node* node) const {
  if (!node || !node->getParent()) return false;
  // The node's bounding box is in its parent's space, so the parent's transform takes it to world
  // space.
  const Rect box = node->getParent()->nodeToWorldTransform().apply(node->boundingBox());
  return getViewRect().intersectsRect(box);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
  if (child && child != container_ && container_) {
    container_->addChild(child, zOrder, tag);
  } else {
    Layer::addChild(child, zOrder, tag);
  }
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  if (child && container_ && child->getParent() == container_) {
    container_->removeChild(child, cleanup);
  } else {
    Layer::removeChild(child, cleanup);
  }
}

// Empties the container but keeps the container itself, so container_ stays valid.
void ScrollView::removeAllChildren(bool cleanup) {
  if (container_) container_->removeAllChildren(cleanup);
}

void ScrollView::registerWithTouchDispatcher() {
  Director::instance().touchDispatcher().addTargetedDelegate(this, getTouchPriority(), false);
}

bool ScrollView::owns(const Touch* touch) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [touch](const RefPtr<Touch>& held) { return held.get() == touch; });
}

// Needs two held touches, as does pinchCentre. Measuring in the view's space keeps the length
// independent of the container's changing scale.
float ScrollView::pinchLength() const {
  return (convertTouchToNodeSpace(touches_[0].get()) - convertTouchToNodeSpace(touches_[1].get()))
      .length();
}

Vec2 ScrollView::pinchCentre() const {
  return (convertTouchToNodeSpace(touches_[0].get()) + convertTouchToNodeSpace(touches_[1].get())) *
         0.5f;
}

// The first finger starts a possible pan and catches moving content where it is; the second turns
// the pan into a pinch. Further fingers are refused.
bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
  if (!isVisible() || !ancestorsVisible(this) || touches_.size() >= 2 ||
      !getViewRect().containsPoint(touch->getLocation())) {
    return false;
  }
  touches_.emplace_back(touch);
  if (touches_.size() == 1) {
    touchPoint_ = convertTouchToNodeSpace(touch);
    dragging_ = true;
    touchMoved_ = false;
    scrollStep_ = Vec2(0, 0);
    offsetGlide_.active = false;
    zoomGlide_.active = false;
    unschedule(kDecelerationTimer);
  } else {
    pinchStartScale_ = getZoomScale();
    pinchStartLength_ = pinchLength();
    dragging_ = false;
  }
  return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
  if (!owns(touch)) return;
  if (touches_.size() == 2) {
    // Fingers that began at the same point give no length to divide by. Otherwise the scale
    // follows from the start of the pinch: 100 points apart growing to 150 multiplies the starting
    // scale by 1.5.
    if (pinchStartLength_ > 0) {
      touchMoved_ = true;
      zoomAbout(pinchStartScale_ * pinchLength() / pinchStartLength_, pinchCentre());
    }
    return;
  }
  if (!dragging_) return;
  const Vec2 point = convertTouchToNodeSpace(touch);
  Vec2 step = along(direction_, point - touchPoint_);
  // For a single direction one component is zero, so the sum is the movement on the other axis.
  const float distance =
      direction_ == ScrollViewDirection::Both ? step.length() : std::fabs(step.x + step.y);
  if (!touchMoved_) {
    // touchPoint_ stays put until the threshold is passed, so slow, small moves add up.
    if (pointsToInches(distance) < kScrollDragThresholdInches) return;
    // The drag starts here, so the content does not jump by the threshold.
    step = Vec2(0, 0);
  }
  // Updated even when the finger is outside the view, so the content does not jump when the finger
  // comes back in.
  touchPoint_ = point;
  touchMoved_ = true;
  const Size& view = getViewSize();
  if (!Rect(0, 0, view.width, view.height).containsPoint(point)) return;
  scrollStep_ = step;
  setContentOffset(getContentOffset() + step);
}

void ScrollView::releaseTouch(Touch* touch, bool mayDecelerate) {
  if (!owns(touch)) return;
  // Decided before the touch is erased, while a count of 1 still means that this is the last
  // finger.
  const bool decelerate = mayDecelerate && touches_.size() == 1 && touchMoved_;
  std::erase_if(touches_, [touch](const RefPtr<Touch>& held) { return held.get() == touch; });
  if (touches_.size() == 1) {
    // The pinch ends; the finger left pans on from where it is.
    touchPoint_ = convertTouchToNodeSpace(touches_[0].get());
    dragging_ = true;
    return;
  }
  dragging_ = false;
  touchMoved_ = false;
  if (decelerate) {
    schedule(kDecelerationTimer, [this](float dt) { stepDeceleration(dt); });
  } else {
    relocateContainer();
  }
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) { releaseTouch(touch, true); }

void ScrollView::ccTouchCancelled(Touch* touch, Event*) { releaseTouch(touch, false); }

void ScrollView::onExit() {
  touches_.clear();
  dragging_ = false;
  touchMoved_ = false;
  Layer::onExit();
}

void ScrollView::visit() {
  if (!isVisible()) return;
  if (!clipping_) {
    Layer::visit();
    return;
  }
  View& view = Director::instance().view();
  const bool outer = view.isScissorEnabled();
  // Saved so that a nested view draws only where both rectangles overlap, and the enclosing clip
  // is restored for what is drawn afterwards.
  const Rect outerRect = view.getScissorRect();
  const Rect own = getViewRect();
  view.setScissorInPoints(outer ? own.intersection(outerRect) : own);
  Layer::visit();
  if (outer) {
    view.setScissorInPoints(outerRect);
  } else {
    view.disableScissor();
  }
}

}  // namespace engine
