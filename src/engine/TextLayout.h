#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/TextAlignment.h"

namespace engine {

// One laid-out line of a label.
struct TextLine {
  std::string text;
  float width = 0;
  // The lower-left corner of the line's box in the label's own space.
  Vec2 origin;
};

// The advance of a character after the one before it on its line (0 at a line's start).
using GlyphAdvance = std::function<float(char32_t previous, char32_t character)>;

// Lines at every line feed and, when `maxWidth` is above 0, wherever the next character would
// pass it: at the last blank (dropped, with the blanks around it), else around the last wide
// character, else before the character itself. A line keeps at least one character.
std::vector<TextLine> breakLines(std::string_view text, const GlyphAdvance& advance,
                                 float maxWidth);

// Places the lines in a box of `box` size, top to bottom, `lineHeight` apart.
void alignLines(std::vector<TextLine>& lines, const Size& box, float lineHeight,
                TextHAlignment horizontal, TextVAlignment vertical);

// The widest line.
float widestLine(const std::vector<TextLine>& lines);

}  // namespace engine
