/*
 * Converts a texture's pixel size to points: at a content scale factor of 2, 200 pixels become 100
 * points.
 */
#include "engine/Texture2D.h"

#include "engine/Director.h"

namespace engine {

Size Texture2D::getContentSize() const {
  return pixels_ * (1.0f / Director::instance().getContentScaleFactor());
}

}  // namespace engine
