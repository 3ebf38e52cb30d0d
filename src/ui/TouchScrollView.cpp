/*
 * Adds two things to the engine's scroll view: touch reports to a canvas and a timed zoom. Each
 * touch handler runs the base class first and then tells the canvas, if getCanvas still finds one,
 * what became of the touch. The zoom is set up by SetZoomScaleInDuration and carried out frame by
 * frame in update, which unschedules itself at the end.
 */
#include "ui/TouchScrollView.h"

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Timing.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "state/TutorialHook.h"

CTouchScrollView* CTouchScrollView::create(const engine::Size& viewSize,
                                           CTouchScrollViewCanvas* canvas) {
  auto* view = new CTouchScrollView;
  return engine::finishCreate(view, view->initWithViewSize(viewSize, canvas));
}

bool CTouchScrollView::initWithCanvas(const engine::Size& viewSize,
                                      CTouchScrollViewCanvas* canvas) {
  if (!initWithViewSize(viewSize, canvas)) return false;
  setCanvas(canvas);
  return true;
}

void CTouchScrollView::setCanvas(CTouchScrollViewCanvas* canvas) {
  if (!canvas) return;
  canvas_ = canvas;
  // Recorded canvas and container must be the same node, since getCanvas returns null once they
  // differ.
  setContainer(canvas);
  setBounceable(false);
}

CTouchScrollViewCanvas* CTouchScrollView::getCanvas() const {
  // A container replaced behind the view's back is no longer its canvas.
  return canvas_ && canvas_.get() == getContainer() ? canvas_.get() : nullptr;
}

void CTouchScrollView::SetZoomScaleInDuration(float scale, float seconds) {
  if (seconds <= 0) {
    setZoomScale(scale);
    return;
  }
  if (getZoomScale() == scale) return;
  // The early return above keeps zero out of zoomDuration_, by which update divides. A call during
  // a zoom starts afresh from the scale reached so far.
  zoomDuration_ = seconds;
  zoomStart_ = getZoomScale();
  zoomTarget_ = scale;
  zoomDelta_ = scale - zoomStart_;
  zoomElapsed_ = 0;
  skipNextFrame_ = true;
  scheduleUpdate();
}

void CTouchScrollView::update(float dt) {
  // A long frame right after the call must not make the zoom jump.
  if (skipNextFrame_) {
    skipNextFrame_ = false;
    return;
  }
  zoomElapsed_ += dt;
  if (zoomElapsed_ + engine::kTimeTolerance >= zoomDuration_) {
    zoomElapsed_ = zoomDuration_;
    unscheduleUpdate();
  }
  // Works back from the target by the share of time left: from 1 to 2 over 0.5 s, after 0.2 s, it
  // gives 2 - 0.3 * 1 / 0.5 = 1.4. On the last frame the time left is exactly 0, so the zoom ends
  // on the target without rounding drift.
  const float scale =
      zoomTarget_ - static_cast<float>(zoomDuration_ - zoomElapsed_) * zoomDelta_ / zoomDuration_;
  setZoomScale(scale);
  engine::engineLog("m_fPastTime[%f],p_Delta[%f],scale[%f]\n", zoomElapsed_, dt, scale);
}

void CTouchScrollView::registerWithTouchDispatcher() {
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, getTouchPriority(),
                                                                     true);
}

bool CTouchScrollView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  const bool claimed = engine::ScrollView::ccTouchBegan(touch, event);
  // Held locally because the canvas callbacks may replace the canvas or release the view while
  // they run.
  engine::RefPtr<CTouchScrollViewCanvas> canvas(getCanvas());
  if (!claimed || !canvas) return claimed;
  engine::RefPtr<CTouchScrollView> keepAlive(this);
  if (getTouchCount() == 2) {
    canvas->unselected();  // a pinch starts
    return true;
  }
  if (canvas->isVisible() && canvas->isRunning()) {
    const engine::Vec2 point = canvas->convertToNodeSpace(touch->getLocation());
    const engine::Size& size = canvas->getContentSize();
    if (engine::Rect(0, 0, size.width, size.height).containsPoint(point)) {
      canvas->selected(point);
    }
  }
  return true;
}

void CTouchScrollView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
  // Returning before the base call also skips `unselected`, so a finger that slips during a
  // tutorial keeps its selection until the touch ends.
  if (TutorialHook::IsRunning()) return;
  engine::ScrollView::ccTouchMoved(touch, event);
  engine::RefPtr<CTouchScrollViewCanvas> canvas(getCanvas());
  if (canvas && isTouchMoved()) {
    engine::RefPtr<CTouchScrollView> keepAlive(this);
    canvas->unselected();
  }
}

// A view hidden during a touch still lets the engine release the touch (otherwise the
// forgotten finger would turn the next touch into a pinch); only the canvas hears nothing.
void CTouchScrollView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
  engine::RefPtr<CTouchScrollView> keepAlive(this);
  engine::ScrollView::ccTouchEnded(touch, event);
  engine::RefPtr<CTouchScrollViewCanvas> canvas(getCanvas());
  if (canvas && isVisible()) canvas->excuted();
}

void CTouchScrollView::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
  engine::RefPtr<CTouchScrollView> keepAlive(this);
  engine::ScrollView::ccTouchCancelled(touch, event);
  engine::RefPtr<CTouchScrollViewCanvas> canvas(getCanvas());
  if (canvas && isVisible()) canvas->unselected();
}
