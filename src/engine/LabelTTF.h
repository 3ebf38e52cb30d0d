#pragma once

#include <string>
#include <vector>

#include "engine/LabelProtocol.h"
#include "engine/Node.h"
#include "engine/TextAlignment.h"
#include "engine/TextLayout.h"

namespace engine {

// A text label in a system font. No font is rendered: every font has the same deterministic
// metrics, so that widths, wrapping and centring can be computed and tested. A character
// advances half the font size (a wide East Asian character the whole size) and lines are
// 1.25 × the font size apart, whatever the font name.
//
// Without dimensions the label is as wide as its widest line and as tall as its lines; a
// dimension above 0 fixes that side (a width also wraps the text to it), and the lines are
// aligned in the box. The anchor is the centre.
class LabelTTF : public Node, public LabelProtocol {
 public:
  static constexpr float kNarrowAdvance = 0.5f;  // of the font size
  static constexpr float kWideAdvance = 1.0f;
  static constexpr float kLineHeight = 1.25f;

  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                          const Size& dimensions, TextHAlignment horizontal,
                          TextVAlignment vertical = TextVAlignment::Top);

  LabelTTF();
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                      const Size& dimensions, TextHAlignment horizontal, TextVAlignment vertical);

  void setString(const std::string& text) override;
  const std::string& getString() const override { return text_; }
  void setFontName(const std::string& name) { fontName_ = name; }
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setDimensions(const Size& dimensions);
  const Size& getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlignment alignment);
  TextHAlignment getHorizontalAlignment() const { return horizontal_; }
  void setVerticalAlignment(TextVAlignment alignment);
  TextVAlignment getVerticalAlignment() const { return vertical_; }

  void enableShadow(const Size& offset, float opacity, float blur);
  void disableShadow() { shadow_ = false; }
  bool isShadowEnabled() const { return shadow_; }
  const Size& getShadowOffset() const { return shadowOffset_; }
  float getShadowOpacity() const { return shadowOpacity_; }
  float getShadowBlur() const { return shadowBlur_; }

  // The laid-out lines, placed in the label's content box.
  const std::vector<TextLine>& getLines() const { return lines_; }

  // The metrics every label uses.
  static float advanceOf(char32_t character, float fontSize);
  static float lineHeightOf(float fontSize) { return fontSize * kLineHeight; }

  void appendDumpDetails(std::string& line) const override;

 private:
  void layout();

  std::string text_;
  std::string fontName_;
  float fontSize_ = 0;
  Size dimensions_;
  TextHAlignment horizontal_ = TextHAlignment::Left;
  TextVAlignment vertical_ = TextVAlignment::Top;
  bool shadow_ = false;
  Size shadowOffset_;
  float shadowOpacity_ = 0;
  float shadowBlur_ = 0;
  std::vector<TextLine> lines_;
};

}  // namespace engine
