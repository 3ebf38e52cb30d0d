/*
 * Finds and lists the texts of one entry by scanning its short array in order, handing out
 * pointers and views into the table's memory, not copies.
 */
#include "data/StringElement.h"

const char* CStringElement::GetText(unsigned slot) const {
  for (uint32_t n = 0; n < count_; ++n) {
    if (texts_[n].slot == slot) return texts_[n].bytes;
  }
  return "";
}

std::vector<std::pair<uint8_t, std::string_view>> CStringElement::Texts() const {
  std::vector<std::pair<uint8_t, std::string_view>> texts;
  texts.reserve(count_);
  for (uint32_t n = 0; n < count_; ++n) {
    texts.emplace_back(texts_[n].slot, std::string_view(texts_[n].bytes, texts_[n].length));
  }
  return texts;
}
