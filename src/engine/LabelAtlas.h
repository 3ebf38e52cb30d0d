#pragma once

#include <string>

#include "engine/LabelProtocol.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class Texture2D;

// A label drawn from a character map: an image of equal cells, the first showing `startChar`
// and the others the characters after it in byte order. Every byte of the text takes one
// cell's width; the label is one cell high. The anchor is the lower-left corner.
class LabelAtlas : public Node, public LabelProtocol {
 public:
  // Null when the character map cannot be read or a cell has no size.
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                            unsigned itemWidth, unsigned itemHeight, unsigned startChar);

  bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                      unsigned itemHeight, unsigned startChar);

  void setString(const std::string& text) override;
  const std::string& getString() const override { return text_; }
  Texture2D* getTexture() const { return texture_.get(); }
  // The cell of the character map that shows a byte of the text; a byte before the start
  // character, or past the map's last cell, has none (−1).
  long cellOf(unsigned char byte) const;

  void appendDumpDetails(std::string& line) const override;

 private:
  RefPtr<Texture2D> texture_;
  std::string text_;
  unsigned itemWidth_ = 0;
  unsigned itemHeight_ = 0;
  unsigned startChar_ = 0;
};

}  // namespace engine
