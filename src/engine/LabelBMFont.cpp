/*
 * Lays out text with the metrics of a bitmap font. Initialization loads the font and stores the
 * settings, then `layout` breaks the lines, derives the content size and aligns the lines in it.
 * The setters for text, width and alignment run `layout` again, so they need a font that loaded.
 */
#include "engine/LabelBMFont.h"

#include "engine/BMFontConfiguration.h"
#include "engine/Director.h"
#include "engine/NodeDump.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
  auto* label = new LabelBMFont;
  return finishCreate(label, label->initWithString(text, fntFile, width, alignment));
}

LabelBMFont::LabelBMFont() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
  if (!Node::init()) return false;
  font_ = BMFontConfiguration::forFile(fntFile);
  if (!font_) return false;
  text_ = text;
  width_ = width;
  alignment_ = alignment;
  layout();
  return true;
}

void LabelBMFont::layout() {
  // Font metrics are in texture pixels; advances and line height are both scaled to points so that
  // they compare with `width_`.
  const float points = 1 / Director::instance().getContentScaleFactor();
  const BMFontConfiguration& font = *font_;
  lines_ = breakLines(
      text_,
      [&font, points](char32_t previous, char32_t c) {
        return static_cast<float>(font.advance(previous, c)) * points;
      },
      width_);
  const float lineHeight = static_cast<float>(font.getLineHeight()) * points;
  // The box takes the widest line, not `width_`: at a scale factor of 2, three lines of 40 pixels
  // give a height of 60 points. The lines fill that height exactly, so top alignment leaves no
  // space over.
  const Size box(widestLine(lines_), lineHeight * static_cast<float>(lines_.size()));
  alignLines(lines_, box, lineHeight, alignment_, TextVAlignment::Top);
  setContentSize(box);
}

void LabelBMFont::setString(const std::string& text) {
  text_ = text;
  layout();
}

void LabelBMFont::setWidth(float width) {
  width_ = width;
  layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
  alignment_ = alignment;
  layout();
}

void LabelBMFont::appendDumpDetails(std::string& line) const {
  line += " text=" + quotedForDump(text_);
}

}  // namespace engine
