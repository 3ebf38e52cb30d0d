/*
 * Cuts a sprite frame's image into nine pieces and works out where each lands in the node. The
 * frame, the cap insets and the content size are the inputs; each setter stores its own and calls
 * layout, which recomputes all nine patches from scratch. Source rectangles are measured from the
 * image's top and destinations from the node's bottom, so layout walks the rows from the bottom
 * and counts the source downwards.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "engine/NodeDump.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace engine {
namespace {

// Three spans along one axis: the two caps and the stretched middle. When the size is below
// the caps' sum the caps shrink in proportion and the middle vanishes.
std::array<float, 3> spans(float size, float firstCap, float lastCap) {
  // With caps of 20 and 40, a size of 100 gives 20, 40, 40, and a size of 30 gives a ratio of 0.5
  // and so 10, 0, 20.
  const float caps = firstCap + lastCap;
  if (size < caps) {
    // Caps of zero get here only with a negative size; the test avoids dividing by zero.
    const float ratio = caps > 0 ? size / caps : 0;
    return {firstCap * ratio, 0, lastCap * ratio};
  }
  return {firstCap, size - caps, lastCap};
}

}  // namespace

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto* sprite = new Scale9Sprite;
  return finishCreate(sprite, sprite->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
  // A null frame from the cache needs no check here: initWithSpriteFrame refuses it and
  // finishCreate returns null.
  return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  frame_ = frame;
  originalSize_ = frame->getOriginalSize();
  capInsets_ = capInsets;
  // This must come last, because it runs layout, which reads the original size and the insets set
  // above.
  setContentSize(originalSize_);
  return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // The new frame is retained before the old one is released, so passing the current frame again
  // does not destroy it.
  frame_ = frame;
  originalSize_ = frame->getOriginalSize();
  layout();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  layout();
}

void Scale9Sprite::setContentSize(const Size& size) {
  // The base class stores the size first, since layout reads it back through getContentSize.
  Node::setContentSize(size);
  layout();
}

void Scale9Sprite::layout() {
  // The default is worked out in a local copy. capInsets_ stays zero, so a later frame of another
  // size gets thirds of its own.
  Rect centre = capInsets_;
  if (centre == Rect()) {
    centre = Rect(originalSize_.width / 3, originalSize_.height / 3, originalSize_.width / 3,
                  originalSize_.height / 3);
  }
  // Insets beyond the image are cut back to it.
  const float left = std::clamp(centre.getMinX(), 0.0f, originalSize_.width);
  const float top = std::clamp(centre.getMinY(), 0.0f, originalSize_.height);
  // The lower bound of left keeps the centre's width from going negative. For an image 90 wide,
  // insets from 30 to 60 give left 30 and right 30; insets starting at 100 give left 90 and right
  // 0.
  const float right = originalSize_.width - std::clamp(centre.getMaxX(), left, originalSize_.width);
  const float bottom =
      originalSize_.height - std::clamp(centre.getMaxY(), top, originalSize_.height);

  const std::array<float, 3> sourceWidths{left, originalSize_.width - left - right, right};
  // Source rows from the image's top, destination rows from the node's bottom.
  const std::array<float, 3> sourceHeightsBottomUp{bottom, originalSize_.height - top - bottom,
                                                   top};
  const Size& size = getContentSize();
  const std::array<float, 3> widths = spans(size.width, left, right);
  const std::array<float, 3> heights = spans(size.height, bottom, top);

  float destinationY = 0;
  float sourceBottom = originalSize_.height;  // the lower edge of the row, from the image's top
  // Take a 90 × 60 image with zero insets, drawn at 200 × 100. Row 0 has source top 40 and
  // destination y 0, row 1 has 20 and 20, row 2 has 0 and 80. The centre, patch 4, maps (30, 20,
  // 30, 20) to (30, 20, 140, 60).
  for (int row = 0; row < 3; ++row) {
    float destinationX = 0;
    float sourceX = 0;
    const float sourceTop = sourceBottom - sourceHeightsBottomUp[row];
    for (int column = 0; column < 3; ++column) {
      patches_[row * 3 + column] = {
          Rect(sourceX, sourceTop, sourceWidths[column], sourceHeightsBottomUp[row]),
          Rect(destinationX, destinationY, widths[column], heights[row])};
      destinationX += widths[column];
      sourceX += sourceWidths[column];
    }
    destinationY += heights[row];
    sourceBottom = sourceTop;
  }
}

void Scale9Sprite::appendDumpDetails(std::string& line) const {
  // Without a frame, or with an unnamed one, the line is left as it was.
  if (frame_ && !frame_->getName().empty()) line += " frame=" + quotedForDump(frame_->getName());
}

}  // namespace engine
