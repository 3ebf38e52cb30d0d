#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/ScrollView.h"

// The content of a touch scroll view, told about the touches that fall on it: `selected` with
// the touched point in its own space, `unselected` when the touch turns into a pan or a pinch
// (or is cancelled), `excuted` when any touch ends; it decides from its own selection whether
// anything happens.
class CTouchScrollViewCanvas : public engine::Node {
 public:
  virtual void selected(const engine::Vec2& point) = 0;
  virtual void unselected() = 0;
  virtual void excuted() = 0;
};

// A pannable, pinch-zoomable window onto a canvas (the engine's scroll view, which pans,
// decelerates, zooms and clips), that passes its touches on to the canvas, stops hard at the
// content's edges and can animate its zoom. While a tutorial runs it does not pan. Touches are
// swallowed at the layer's priority. Main thread only.
class CTouchScrollView : public engine::ScrollView {
 public:
  // The canvas becomes the container but is not recorded: `setCanvas` must follow for the
  // selection events and the hard edges.
  static CTouchScrollView* create(const engine::Size& viewSize, CTouchScrollViewCanvas* canvas);
  bool initWithCanvas(const engine::Size& viewSize, CTouchScrollViewCanvas* canvas);
  // Null does nothing.
  void setCanvas(CTouchScrollViewCanvas* canvas);
  CTouchScrollViewCanvas* getCanvas() const;

  // Zooms linearly from the present scale to `scale` over `seconds`, about the view's centre;
  // the first frame after the call is not counted. 0 seconds or less zooms at once.
  void SetZoomScaleInDuration(float scale, float seconds);

  void update(float dt) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void registerWithTouchDispatcher() override;

 private:
  engine::RefPtr<CTouchScrollViewCanvas> canvas_;
  float zoomStart_ = 0;
  float zoomTarget_ = 0;
  float zoomDelta_ = 0;
  float zoomDuration_ = 0;  // seconds
  double zoomElapsed_ = 0;  // seconds
  bool skipNextFrame_ = false;
};
