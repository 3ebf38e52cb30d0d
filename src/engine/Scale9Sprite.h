#pragma once

#include <array>
#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class SpriteFrame;

// A nine-patch sprite: an image cut into a 3 × 3 grid by its cap insets, drawn at any size with
// the corners kept, the edges stretched along one axis and the centre along both. Nothing is
// drawn; the nine pieces are computed so that tests can see them.
//
// The cap insets are the centre piece's rectangle in the image, in points from the image's
// top-left corner; a zero rectangle takes the middle third of each side. The node starts at the
// image's size, centred on its anchor.
class Scale9Sprite : public Node {
 public:
  // One piece: where it comes from in the image (from the image's top-left corner) and where it
  // is drawn in the node (from the node's lower-left corner).
  struct Patch {
    Rect source;
    Rect destination;
  };
  // Bottom row first, left to right in each row.
  using Patches = std::array<Patch, 9>;

  // Null for a null frame or an unknown name.
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                 const Rect& capInsets = Rect());
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  // Keeps the node's size and cap insets.
  void setSpriteFrame(SpriteFrame* frame);
  const Size& getOriginalSize() const { return originalSize_; }

  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return capInsets_; }

  // The size the image is drawn at (the content size).
  void setPreferredSize(const Size& size) { setContentSize(size); }
  const Size& getPreferredSize() const { return getContentSize(); }
  void setContentSize(const Size& size) override;

  const Patches& getPatches() const { return patches_; }

  void appendDumpDetails(std::string& line) const override;

 private:
  void layout();

  RefPtr<SpriteFrame> frame_;
  Size originalSize_;
  Rect capInsets_;
  Patches patches_;
};

}  // namespace engine
