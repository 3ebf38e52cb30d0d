/*
 * Works out the design size and scale from the frame and the requested design. Both setters store
 * their input and rerun applyPolicy, so they may be called in either order.
 */
#include "engine/View.h"

#include <cmath>

namespace engine {

View::View() : frameSize_(1280, 720), requestedDesign_(1280, 720), designSize_(1280, 720) {}

void View::setFrameSize(const Size& pixels) {
  frameSize_ = pixels;
  applyPolicy();
}

void View::setDesignResolutionSize(const Size& design, ResolutionPolicy policy) {
  requestedDesign_ = design;
  policy_ = policy;
  applyPolicy();
}

void View::applyPolicy() {
  // A zero or negative side would spoil the divisions, so the previous size and scales stay.
  if (requestedDesign_.width <= 0 || requestedDesign_.height <= 0 || frameSize_.width <= 0 ||
      frameSize_.height <= 0) {
    return;
  }
  // Starts from the request, not the last result, so roundings do not pile up.
  designSize_ = requestedDesign_;
  switch (policy_) {
    case ResolutionPolicy::FixedWidth:
      scaleX_ = scaleY_ = frameSize_.width / requestedDesign_.width;
      // A 1366 x 768 frame with design width 1280 has scale 1.067; 768 / scale is about 719.6,
      // giving 720.
      designSize_.height = std::ceil(frameSize_.height / scaleX_);
      break;
    case ResolutionPolicy::FixedHeight:
      scaleX_ = scaleY_ = frameSize_.height / requestedDesign_.height;
      designSize_.width = std::ceil(frameSize_.width / scaleY_);
      break;
  }
}

void View::setScissorInPoints(const Rect& rect) {
  scissorEnabled_ = true;
  scissorRect_ = rect;
}

}  // namespace engine
