#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// A texture as the headless engine knows it: a name and a size. No pixels are decoded; the
// size comes from the image's header, or from the sheet that names it when the image is not
// there (a placeholder).
class Texture2D : public Ref {
 public:
  Texture2D(std::string key, const Size& pixels, bool placeholder)
      : key_(std::move(key)), pixels_(pixels), placeholder_(placeholder) {}

  const std::string& getKey() const { return key_; }
  const Size& getContentSizeInPixels() const { return pixels_; }
  // In points, after the content scale factor.
  Size getContentSize() const;
  bool isPlaceholder() const { return placeholder_; }

 private:
  std::string key_;
  Size pixels_;
  bool placeholder_;
};

}  // namespace engine
