#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/MenuHandler.h"
#include "ui/ClipScope.h"

enum eScrollViewDirection {
  eScrollViewDirection_Horizontal = 0,
  eScrollViewDirection_Vertical = 1
};

// A paging carousel: a clipped layer whose children are pages laid one after another, `gap`
// apart, from the view's leading edge (the left; for a vertical view the top, pages going down).
// A drag past kDragThresholdInches moves them; the page whose middle crosses the leading edge
// (or comes back within `gap` of the far edge) hands over to the next (or previous) page with a
// page sound, and the ends wrap by moving the first page behind the last or the last in front
// of the first. On release the current page glides back to its resting place, `gap` from the
// leading edge, 20 points per 0.03 s, and the handler is called with the view; every touch that
// the view claims also ends any glide at once and calls the handler.
//
// Removing the current page hands over to the next page, else the previous one. Touches are
// swallowed at the layer's priority. Main thread only.
class CStepScrollView : public engine::Layer {
 public:
  static CStepScrollView* create();
  static CStepScrollView* create(eScrollViewDirection direction);
  bool init() override;
  bool initWithDirection(eScrollViewDirection direction);
  void setDirection(eScrollViewDirection direction) { direction_ = direction; }
  eScrollViewDirection getDirection() const { return direction_; }
  void setGap(float gap) { gap_ = gap; }
  float getGap() const { return gap_; }
  // UI sound of a page change; the default -1 plays sound 255.
  void setPageSoundID(int id) { pageSoundId_ = id; }

  void setTarget(engine::Ref* target, engine::MenuHandler handler);

  const std::vector<engine::Node*>& getPages() const { return pages_; }
  engine::Node* getCurrentPage() const { return currentPage_; }

  // Moves every page so that the current one lands on `point`.
  void setContentOffset(const engine::Vec2& point);
  // Snaps the current page to its resting place, gliding when animated.
  void relocateContents(bool animated);
  void startSchedule();
  // Ends a glide: the current page rests exactly in place, then the handler is called.
  void stopSchedule();
  void moveContents(const engine::Vec2& offset);
  void PlayEffectSound();
  // The view's rectangle on screen.
  engine::Rect getContentRect() const;

  void addChild(engine::Node* child, int zOrder, int tag) override;
  using engine::Layer::addChild;
  void removeChild(engine::Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  void setTouchEnabled(bool enabled) override;
  void visit() override;

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

 private:
  void relocateSchedule(float elapsed);
  void changeIndecator(bool forward);
  void reoderChild(bool toTheEnd);
  void finishTouch();
  bool vertical() const { return direction_ == eScrollViewDirection_Vertical; }
  // Distance from the leading edge to where the page begins along the direction.
  float leadOf(const engine::Node* page) const;
  // Places the page so that it begins `lead` from the leading edge.
  void placeAt(engine::Node* page, float lead);
  float lengthOf(const engine::Node* page) const;
  // Along the direction, from the leading edge: a positive value moves pages forward.
  engine::Vec2 alongVector(float distance) const;

  eScrollViewDirection direction_ = eScrollViewDirection_Horizontal;
  bool dragging_ = false;
  engine::Vec2 lastTouchPoint_;
  float gap_ = 5;
  std::vector<engine::Node*> pages_;     // children, in display order
  engine::Node* currentPage_ = nullptr;  // one of the pages
  engine::Ref* target_ = nullptr;        // not retained
  engine::MenuHandler handler_ = nullptr;
  CClipScope clip_;
  int pageSoundId_ = -1;
};
