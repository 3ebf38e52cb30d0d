#include "data/StringElement.h"

#include <algorithm>

void CStringElement::SetText(uint8_t slot, const std::string& text) {
  if (texts_.count(slot)) return;
  std::string stored = text;
  stored.erase(std::remove(stored.begin(), stored.end(), '\r'), stored.end());
  texts_.emplace(slot, std::move(stored));
}

const std::string& CStringElement::GetText(unsigned slot) const {
  static const std::string kEmpty;
  const auto found = slot <= UINT8_MAX ? texts_.find(static_cast<uint8_t>(slot)) : texts_.end();
  return found == texts_.end() ? kEmpty : found->second;
}
