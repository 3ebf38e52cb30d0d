/*
 * Breaks text into lines and places them in a box. The text is decoded once, split at line feeds
 * and, given a maximum width, wrapped by adding up the advances the caller's function returns.
 * Each line leaves with its text and width; alignLines needs those widths to set the origins, so
 * it comes after breakLines.
 */
#include "engine/TextLayout.h"

#include <algorithm>

#include "engine/Utf8.h"

namespace engine {
namespace {

// A tolerance so that a line filled to exactly its width stays one line.
constexpr float kWidthTolerance = 1e-3f;

bool isBlank(char32_t c) { return c == ' ' || c == '\t'; }

class LineBreaker {
 public:
  LineBreaker(std::string_view text, const GlyphAdvance& advance, float maxWidth)
      : text_(text), advance_(advance), maxWidth_(maxWidth), cps_(decodeUtf8(text)) {}

  std::vector<TextLine> run() {
    size_t start = 0;
    // Runs one past the last character so that the text's end closes a paragraph too: "a\n" gives
    // "a" and an empty line.
    for (size_t i = 0; i <= cps_.size(); ++i) {
      if (i == cps_.size() || cps_[i].value == '\n') {
        paragraph(start, i);
        start = i + 1;
      }
    }
    return std::move(lines_);
  }

 private:
  float width(size_t begin, size_t end) const {
    // The first character is measured with no predecessor, as it starts a line.
    float sum = 0;
    for (size_t i = begin; i < end; ++i)
      sum += advance_(i > begin ? cps_[i - 1].value : 0, cps_[i].value);
    return sum;
  }

  void emit(size_t begin, size_t end) {
    TextLine line;
    // Positions count characters, while the text is cut by bytes. An empty range still yields a
    // line, which keeps blank lines.
    if (begin < end) {
      const size_t from = cps_[begin].offset;
      const size_t to = cps_[end - 1].offset + cps_[end - 1].length;
      line.text = std::string(text_.substr(from, to - from));
    }
    line.width = width(begin, end);
    lines_.push_back(std::move(line));
  }

  void paragraph(size_t begin, size_t end) {
    // Without wrapping, blanks at the end are kept and count towards the width.
    if (maxWidth_ <= 0) {
      emit(begin, end);
      return;
    }
    size_t lineStart = begin;
    float lineWidth = 0;  // of [lineStart, i)
    for (size_t i = begin; i < end; ++i) {
      float step = advance_(i > lineStart ? cps_[i - 1].value : 0, cps_[i].value);
      // Blanks never overflow a line: they hang past its end until the next character.
      while (!isBlank(cps_[i].value) && i > lineStart &&
             lineWidth + step > maxWidth_ + kWidthTolerance) {
        // With a width of 5 and advances of 1, "ab cd ef" overflows at "e" and is cut at the blank
        // before it, leaving "ab cd". The cut always lies past lineStart, so the loop ends.
        const size_t cut = lastBreak(lineStart, i);
        size_t lineEnd = cut;
        while (lineEnd > lineStart && isBlank(cps_[lineEnd - 1].value)) --lineEnd;
        emit(lineStart, lineEnd);
        lineStart = cut;
        while (lineStart < i && isBlank(cps_[lineStart].value)) ++lineStart;
        // Measured again because the new first character has lost its predecessor, which can
        // change its advance.
        lineWidth = width(lineStart, i);
        step = advance_(i > lineStart ? cps_[i - 1].value : 0, cps_[i].value);
      }
      lineWidth += step;
    }
    size_t lineEnd = end;
    // Blanks left at the end of a wrapped paragraph would only push it wider.
    while (lineEnd > lineStart && isBlank(cps_[lineEnd - 1].value)) --lineEnd;
    emit(lineStart, lineEnd);
  }

  // Where to end a line that runs from `lineStart` and overflows at `i`: the last blank or
  // wide-character boundary after the line's first character, else `i`.
  size_t lastBreak(size_t lineStart, size_t i) const {
    // Leading blanks are no place to break, or an indent alone would become a line.
    size_t first = lineStart;
    while (first < i && isBlank(cps_[first].value)) ++first;
    for (size_t b = i; b > first; --b) {
      if (isBlank(cps_[b].value) || isWideCharacter(cps_[b].value) ||
          isWideCharacter(cps_[b - 1].value)) {
        return b;
      }
    }
    return i;
  }

  std::string_view text_;
  const GlyphAdvance& advance_;
  float maxWidth_;
  std::vector<CodePoint> cps_;
  std::vector<TextLine> lines_;
};

float share(TextHAlignment h) {
  switch (h) {
    case TextHAlignment::Left:
      return 0;
    case TextHAlignment::Center:
      return 0.5f;
    case TextHAlignment::Right:
      return 1;
  }
  // A value outside the enum is treated as Left.
  return 0;
}

}  // namespace

std::vector<TextLine> breakLines(std::string_view text, const GlyphAdvance& advance,
                                 float maxWidth) {
  if (text.empty()) return {};
  return LineBreaker(text, advance, maxWidth).run();
}

void alignLines(std::vector<TextLine>& lines, const Size& box, float lineHeight,
                TextHAlignment horizontal, TextVAlignment vertical) {
  // Heights grow upwards. Three lines of 20 in a box of 100 start at a top of 100, 80 or 60 for
  // Top, Center and Bottom, so the first origin is at 80, 60 or 40.
  const float total = lineHeight * static_cast<float>(lines.size());
  float top = box.height;
  if (vertical == TextVAlignment::Center) top = (box.height + total) / 2;
  if (vertical == TextVAlignment::Bottom) top = total;
  for (size_t k = 0; k < lines.size(); ++k) {
    // A line wider than the box gets a negative x when centred or right-aligned, sticking out on
    // the left.
    lines[k].origin = Vec2((box.width - lines[k].width) * share(horizontal),
                           top - lineHeight * static_cast<float>(k + 1));
  }
}

float widestLine(const std::vector<TextLine>& lines) {
  // Also the answer when there are no lines.
  float widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  return widest;
}

}  // namespace engine
