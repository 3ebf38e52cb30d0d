/*
 * Computes line breaks, box size and line positions for a label from fixed metrics, without
 * loading a font. Initialization stores all settings before one call to `layout`; later changes to
 * the text, font size, dimensions or alignment run it again, which keeps `lines_` and the content
 * size in step.
 */
#include "engine/LabelTTF.h"

#include "engine/NodeDump.h"
#include "engine/Utf8.h"

namespace engine {

// An empty `Size` leaves both sides free, so the box follows the text.
LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment horizontal,
                           TextVAlignment vertical) {
  auto* label = new LabelTTF;
  return finishCreate(
      label, label->initWithString(text, fontName, fontSize, dimensions, horizontal, vertical));
}

LabelTTF::LabelTTF() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment horizontal,
                              TextVAlignment vertical) {
  if (!Node::init()) return false;
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize;
  dimensions_ = dimensions;
  horizontal_ = horizontal;
  vertical_ = vertical;
  layout();
  return true;
}

// At font size 20 a narrow character advances 10 and a wide one 20. The result scales linearly
// with the size and needs no label.
float LabelTTF::advanceOf(char32_t character, float fontSize) {
  return fontSize * (isWideCharacter(character) ? kWideAdvance : kNarrowAdvance);
}

// Lines are broken before the box is built, because a free side is measured from them, and aligned
// last, because that needs the finished box.
void LabelTTF::layout() {
  const float size = fontSize_;
  // The advance ignores the previous character, as these metrics have no kerning. A width of zero
  // or below is passed on as 0, meaning no wrapping.
  lines_ = breakLines(
      text_, [size](char32_t, char32_t c) { return advanceOf(c, size); },
      dimensions_.width > 0 ? dimensions_.width : 0);
  const float lineHeight = lineHeightOf(fontSize_);
  // Each side is decided separately: at font size 20, two lines with free height give 2 * 25 = 50,
  // even when the width is fixed.
  const Size box(
      dimensions_.width > 0 ? dimensions_.width : widestLine(lines_),
      dimensions_.height > 0 ? dimensions_.height : lineHeight * static_cast<float>(lines_.size()));
  alignLines(lines_, box, lineHeight, horizontal_, vertical_);
  setContentSize(box);
}

void LabelTTF::setString(const std::string& text) {
  // The same text would give the same lines, so the layout is kept.
  if (text == text_) return;
  text_ = text;
  layout();
}

void LabelTTF::setFontSize(float size) {
  fontSize_ = size;
  layout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
  dimensions_ = dimensions;
  layout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
  horizontal_ = alignment;
  layout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
  vertical_ = alignment;
  layout();
}

// Only records the values; the shadow does not enter into the layout or the content size.
void LabelTTF::enableShadow(const Size& offset, float opacity, float blur) {
  shadow_ = true;
  shadowOffset_ = offset;
  shadowOpacity_ = opacity;
  shadowBlur_ = blur;
}

void LabelTTF::appendDumpDetails(std::string& line) const {
  line += " text=" + quotedForDump(text_);
}

}  // namespace engine
