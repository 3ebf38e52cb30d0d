#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/RefPtr.h"

namespace engine {

class ScrollView;

enum class ScrollViewDirection { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
  virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

// A window of the view size onto a larger container node, which one finger pans and two fingers
// pinch-zoom. The content offset is the container's position (its lower-left corner, as it
// keeps anchor (0, 0)) in the view's space: offset (0, 0) shows the container's lower-left
// corner at the view's lower-left corner, and the limits run from minContainerOffset (the
// container's far corner at the view's far corner) to (0, 0). When the container is smaller
// than the view, the minimum wins, which shows the container's top at the view's top.
//
// Panning: a finger becomes a drag once it has moved kScrollDragThresholdInches; the drag
// moves the container along the direction. A bounceable view lets the container pass its
// limits while dragged and glides it back, in kScrollBounceSeconds, once the finger lifts; a
// view that does not bounce stops it hard at its limits. After a drag the container keeps
// moving by its last step, slowed by kScrollDecelerationPerFrame each frame, until the step is
// under a point.
//
// Zoom is the container's scale, between the minimum and maximum scale (both 1 until set), about
// the view's centre (a pinch: about the fingers' midpoint).
//
// The view's own content size is the view size; the content size that `setContentSize` and
// `getContentSize` (through a ScrollView) name is the container's. Children added to the view
// go into the container. Its touches are claimed at the layer's priority without swallowing.
class ScrollView : public Layer {
 public:
  static constexpr float kScrollDragThresholdInches = 0.05f;
  static constexpr float kScrollDecelerationPerFrame = 0.95f;
  static constexpr float kScrollBounceSeconds = 0.15f;

  // A view of 200 × 200 points.
  static ScrollView* create();
  // Without a container the view makes an empty node of the view's size.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  bool init() override;
  bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

  // Replaces the container (the old one leaves the view), keeping the new one's position; null
  // makes an empty one.
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  void setContentSize(const Size& size) override;
  const Size& getContentSize() const;
  void setViewSize(const Size& size);
  const Size& getViewSize() const { return Layer::getContentSize(); }

  void setDirection(ScrollViewDirection direction) { direction_ = direction; }
  ScrollViewDirection getDirection() const { return direction_; }
  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  // Clipping the drawing to the view rectangle (on by default).
  void setClippingToBounds(bool clipping) { clipping_ = clipping; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // A view that does not bounce keeps the offset within its limits. Animated: over
  // kScrollBounceSeconds.
  void setContentOffset(const Vec2& offset, bool animated = false);
  // Glides the container linearly to the offset; 0 seconds or less sets it at once.
  void setContentOffsetInDuration(const Vec2& offset, float seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const { return Vec2(0, 0); }

  void setZoomScale(float scale, bool animated = false);
  // Linear from the present scale, frame by frame; 0 seconds or less sets it at once.
  void setZoomScaleInDuration(float scale, float seconds);
  float getZoomScale() const;
  void setMinScale(float scale) { minScale_ = scale; }
  float getMinScale() const { return minScale_; }
  void setMaxScale(float scale) { maxScale_ = scale; }
  float getMaxScale() const { return maxScale_; }

  // One finger is down and may pan.
  bool isDragging() const { return dragging_; }
  // The touch has passed the drag threshold (or a pinch has moved).
  bool isTouchMoved() const { return touchMoved_; }
  size_t getTouchCount() const { return touches_.size(); }
  bool isDecelerating() const;
  bool isAnimating() const;

  // The view rectangle in world space.
  Rect getViewRect() const;
  // Whether a node of the container lies, at least partly, inside the view rectangle.
  bool isNodeVisible(const Node* node) const;

  void addChild(Node* child, int zOrder, int tag) override;
  using Layer::addChild;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;

  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchMoved(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void ccTouchCancelled(Touch* touch, Event* event) override;
  void registerWithTouchDispatcher() override;
  void onExit() override;

  void visit() override;

 private:
  struct Glide {
    bool active = false;
    Vec2 from;
    Vec2 to;
    float duration = 0;
    float elapsed = 0;
  };

  Vec2 limited(const Vec2& offset) const;
  void moveContainer(const Vec2& offset);
  void zoomAbout(float scale, const Vec2& viewPoint);
  void relocateContainer();
  void startTimers();
  void stepDeceleration(float dt);
  void stepGlides(float dt);
  void releaseTouch(Touch* touch, bool mayDecelerate);
  bool owns(const Touch* touch) const;
  float pinchLength() const;
  Vec2 pinchCentre() const;

  Node* container_ = nullptr;  // a child
  ScrollViewDirection direction_ = ScrollViewDirection::Both;
  bool bounceable_ = true;
  bool clipping_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  float minScale_ = 1;
  float maxScale_ = 1;

  std::vector<RefPtr<Touch>> touches_;
  bool dragging_ = false;
  bool touchMoved_ = false;
  Vec2 touchPoint_;  // the panning finger in the view's space
  Vec2 scrollStep_;  // the last drag step, carried on by the deceleration
  bool decelerating_ = false;
  float pinchStartScale_ = 1;
  float pinchStartLength_ = 0;

  Glide offsetGlide_;
  Glide zoomGlide_;  // in x only
};

}  // namespace engine
