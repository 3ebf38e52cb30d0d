#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/LabelProtocol.h"
#include "engine/Node.h"
#include "engine/TextAlignment.h"
#include "engine/TextLayout.h"

namespace engine {

class BMFontConfiguration;

// A label in a bitmap font, measured by the font file's metrics (advances and kerning, in
// texture pixels). A width above 0 wraps the text to it; the label is as wide as its widest
// line and as tall as its lines, and the lines are aligned within that width. The anchor is
// the centre.
class LabelBMFont : public Node, public LabelProtocol {
 public:
  // Null when the font file cannot be read.
  static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                             TextHAlignment alignment = TextHAlignment::Left);

  LabelBMFont();
  bool initWithString(const std::string& text, const std::string& fntFile, float width,
                      TextHAlignment alignment);

  void setString(const std::string& text) override;
  const std::string& getString() const override { return text_; }
  void setWidth(float width);
  float getWidth() const { return width_; }
  void setAlignment(TextHAlignment alignment);
  TextHAlignment getAlignment() const { return alignment_; }
  const std::vector<TextLine>& getLines() const { return lines_; }

  void appendDumpDetails(std::string& line) const override;

 private:
  void layout();

  std::shared_ptr<const BMFontConfiguration> font_;
  std::string text_;
  float width_ = 0;
  TextHAlignment alignment_ = TextHAlignment::Left;
  std::vector<TextLine> lines_;
};

}  // namespace engine
