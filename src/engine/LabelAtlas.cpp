/*
 * Measures text drawn from a grid of equal cells and maps each byte to its cell. The size depends
 * on the byte count alone, so bytes without a cell still take up width.
 */
#include "engine/LabelAtlas.h"

#include "engine/Director.h"
#include "engine/NodeDump.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               unsigned itemWidth, unsigned itemHeight, unsigned startChar) {
  auto* label = new LabelAtlas;
  return finishCreate(label,
                      label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar));
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                unsigned itemWidth, unsigned itemHeight, unsigned startChar) {
  // Rejecting zero sizes here keeps the divisions in `cellOf` valid.
  if (!Node::init() || itemWidth == 0 || itemHeight == 0) return false;
  texture_ = TextureCache::instance().addImage(charMapFile);
  if (!texture_) return false;
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  startChar_ = startChar;
  // Comes after the cell size is stored, because the content size is computed from it.
  setString(text);
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  text_ = text;
  // Cell sizes are in pixels and the content size in points: at a scale factor of 2, three cells
  // 20 pixels wide make 30 points.
  const float points = 1 / Director::instance().getContentScaleFactor();
  setContentSize(Size(static_cast<float>(itemWidth_) * points * static_cast<float>(text_.size()),
                      static_cast<float>(itemHeight_) * points));
}

// A map of 200 by 40 pixels with cells of 20 by 40 has 10 cells; starting at '0' (48), '5' (53) is
// cell 5, while ':' (58) would be cell 10 and gives -1. A partial column or row at the edge is not
// counted. Needs the texture loaded by `initWithString`.
long LabelAtlas::cellOf(unsigned char byte) const {
  if (byte < startChar_) return -1;
  const Size& pixels = texture_->getContentSizeInPixels();
  const long columns = static_cast<long>(pixels.width) / itemWidth_;
  const long rows = static_cast<long>(pixels.height) / itemHeight_;
  const long cell = byte - static_cast<long>(startChar_);
  return cell < columns * rows ? cell : -1;
}

void LabelAtlas::appendDumpDetails(std::string& line) const {
  line += " text=" + quotedForDump(text_);
}

}  // namespace engine
