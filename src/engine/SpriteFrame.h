#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/RefPtr.h"

namespace engine {

class Texture2D;

// A rectangle of a texture to show, in points: where it lies in the texture, whether it is
// stored turned by 90°, how far its trimmed centre is from the untrimmed image's centre and
// the untrimmed size. The name is the one it was cached under, if any.
class SpriteFrame : public Ref {
 public:
  // The whole rectangle, untrimmed.
  static SpriteFrame* create(Texture2D* texture, const Rect& rect);
  static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);

  Texture2D* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

 private:
  SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace engine
