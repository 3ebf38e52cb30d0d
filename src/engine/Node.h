#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/AffineTransform.h"
#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/SelectorKey.h"
#include "engine/Timing.h"

namespace engine {

class Action;
class Touch;

inline constexpr int kInvalidTag = -1;

// A node of the scene graph. Children are kept sorted by z-order and, within a z-order, by the
// order in which they were added (or last reordered). A node is running while it is in the
// tree of the running scene; its actions and timers only advance while it runs.
//
// Geometry: the position places the anchor point (or, with the anchor ignored for position,
// the lower-left corner) in the parent's space; the node scales and rotates about its anchor.
// Rotation is in degrees, clockwise; rotation X and Y turn the node's own y and x axes
// separately (`setRotation` sets both), so rotation Y of 180 mirrors the node horizontally.
//
// Removing a node, or having it remove itself, from inside any of its own callbacks (lifecycle,
// update, timer, action, touch) is safe: whoever dispatches to a node keeps it alive meanwhile.
class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;
  // Nodes made and not yet destroyed, in the whole process: what a long run watches for growth.
  static size_t liveCount();
  virtual bool init();

  // --- tree -----------------------------------------------------------------------------
  // The one- and two-argument forms take the missing z-order and tag from the child and end
  // in the three-argument form, so overriding that one covers all. A child that already has a
  // parent is refused.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int zOrder);
  virtual void addChild(Node* child, int zOrder, int tag);
  // With `cleanup` the child's actions and timers (and its subtree's) are stopped too.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  // May destroy this node; touch nothing of it afterwards.
  void removeFromParent(bool cleanup = true);
  virtual void reorderChild(Node* child, int zOrder);

  Node* getChildByTag(int tag) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getZOrder() const { return zOrder_; }
  // Re-sorts the node among its siblings, after the others of the same z-order.
  virtual void setZOrder(int zOrder);

  // --- lifecycle ------------------------------------------------------------------------
  // Entering a running tree: onEnter, then onEnterTransitionDidFinish, each passed down to the
  // children after the node itself. Leaving: onExitTransitionDidStart, then onExit.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops the actions and timers of the node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- geometry -------------------------------------------------------------------------
  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // In fractions of the content size.
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  const Vec2& getAnchorPointInPoints() const { return anchorPointInPoints_; }
  virtual void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }

  virtual void setScale(float scale);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  virtual void setRotation(float degrees);
  virtual void setRotationX(float degrees);
  virtual void setRotationY(float degrees);
  // The x rotation.
  float getRotation() const { return rotationX_; }
  float getRotationX() const { return rotationX_; }
  float getRotationY() const { return rotationY_; }

  // The content rectangle in the parent's space (axis-aligned bounds).
  Rect boundingBox() const;
  AffineTransform nodeToParentTransform() const;
  AffineTransform parentToNodeTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same, with node points measured from the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;

  // --- colour ---------------------------------------------------------------------------
  // The displayed colour and opacity are the node's own, multiplied by its parent's displayed
  // ones when the parent cascades them (off by default).
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  // --- drawing pass ---------------------------------------------------------------------
  // Once per frame the director visits the running scene: a visible node visits its children
  // of negative z-order, draws itself, then visits the others. Drawing must not change the
  // tree. The headless engine draws nothing; nodes that clip override `visit`.
  virtual void visit();
  virtual void draw();

  // --- timers ---------------------------------------------------------------------------
  // The per-frame `update`, after the actions of the frame; lower priorities first.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);

  // Timers named by a member function of the node's class: `schedule(&CLayer::Tick, 0.5f)`.
  template <class T>
  void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    static_assert(std::is_base_of_v<Node, T>);
    schedule(selectorKey(selector), bindSelector(selector), interval, repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*selector)(float), float delay) {
    schedule(selector, 0, 0, delay);
  }
  template <class T>
  void unschedule(void (T::*selector)(float)) {
    unschedule(selectorKey(selector));
  }
  template <class T>
  bool isScheduled(void (T::*selector)(float)) const {
    return isScheduled(selectorKey(selector));
  }

  // Timers named by a key of the caller's choice.
  void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Every timer and the update.
  void unscheduleAllSelectors();

  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // --- actions --------------------------------------------------------------------------
  // Starts the action on this node and returns it; null does nothing.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t numberOfRunningActions() const;

  // --- tree dump ------------------------------------------------------------------------
  // Appends this node's own details (text, frame name) to its line of the tree dump.
  virtual void appendDumpDetails(std::string& line) const;

 private:
  template <class T>
  std::function<void(float)> bindSelector(void (T::*selector)(float)) {
    T* self = static_cast<T*>(this);
    return [self, selector](float dt) { (self->*selector)(dt); };
  }

  void insertChild(Node* child);
  void detachChild(Node* child, bool cleanup);
  void updateDisplayedColor(const Color3B& parentColor);
  void updateDisplayedOpacity(uint8_t parentOpacity);
  Color3B parentDisplayedColor() const;
  uint8_t parentDisplayedOpacity() const;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;  // retained
  int tag_ = kInvalidTag;
  int zOrder_ = 0;
  uint64_t orderOfArrival_ = 0;
  uint64_t removalMark_ = 0;
  bool detaching_ = false;
  bool running_ = false;
  bool visible_ = true;

  Vec2 position_;
  Vec2 anchorPoint_;
  Vec2 anchorPointInPoints_;
  Size contentSize_;
  bool ignoreAnchorPointForPosition_ = false;
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotationX_ = 0;
  float rotationY_ = 0;

  Color3B color_ = kWhite;
  Color3B displayedColor_ = kWhite;
  uint8_t opacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  bool cascadeColor_ = false;
  bool cascadeOpacity_ = false;
};

}  // namespace engine
