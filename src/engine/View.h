#pragma once

#include "engine/Geometry.h"

namespace engine {

// How the design resolution meets the device's frame.
enum class ResolutionPolicy {
  // The design width fills the frame's width; the design height follows the frame's aspect.
  FixedWidth,
  // The design height fills the frame's height; the design width follows the frame's aspect.
  FixedHeight,
};

// The device view: its frame in pixels, the design resolution laid over it, the device's
// density, and the clipping rectangle of the drawing pass.
class View {
 public:
  View();

  void setFrameSize(const Size& pixels);
  const Size& getFrameSize() const { return frameSize_; }

  // The design size after the policy: one axis as asked, the other rounded up to whole points.
  void setDesignResolutionSize(const Size& design, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }

  // Pixels per design point.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  const Size& getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return {}; }

  void setDpi(int dotsPerInch) { dpi_ = dotsPerInch; }
  int getDpi() const { return dpi_; }

  // Clipping by rectangle, in world points: nodes that clip set it in their visit and restore
  // the outer one (or switch clipping off) afterwards.
  void setScissorInPoints(const Rect& rect);
  void disableScissor() { scissorEnabled_ = false; }
  bool isScissorEnabled() const { return scissorEnabled_; }
  const Rect& getScissorRect() const { return scissorRect_; }

 private:
  void applyPolicy();

  Size frameSize_;
  Size requestedDesign_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
  float scaleX_ = 1;
  float scaleY_ = 1;
  int dpi_ = 160;
  bool scissorEnabled_ = false;
  Rect scissorRect_;
};

}  // namespace engine
