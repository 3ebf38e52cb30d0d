#include "data/StringElement.h"

#include <algorithm>
#include <iterator>

void CStringElement::SetText(uint8_t slot, std::string_view text) {
  const auto holds = [slot](const auto& stored) { return stored.first == slot; };
  if (std::any_of(texts_.begin(), texts_.end(), holds)) return;
  std::string& stored = texts_.emplace_back(slot, std::string()).second;
  if (text.find('\r') == std::string_view::npos) {
    stored.assign(text);
    return;
  }
  stored.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stored), [](char c) { return c != '\r'; });
}

const std::string& CStringElement::GetText(unsigned slot) const {
  static const std::string kEmpty;
  const auto found = std::find_if(texts_.begin(), texts_.end(),
                                  [slot](const auto& stored) { return stored.first == slot; });
  return found == texts_.end() ? kEmpty : found->second;
}
