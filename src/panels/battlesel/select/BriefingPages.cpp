/*
 * Collects pages from the front of the text, dropping each piece and its separator once read.
 */
#include "panels/battlesel/select/BriefingPages.h"

std::vector<std::string> SplitBriefingPages(std::string_view description) {
  constexpr std::string_view kSeparator = "\\c";
  std::vector<std::string> pages;
  while (pages.size() < kMaxBriefingPages) {
    const size_t at = description.find(kSeparator);
    // Without a further separator `at` is npos, so the piece is the whole rest.
    const std::string_view piece = description.substr(0, at);
    if (!piece.empty()) pages.emplace_back(piece);
    if (at == std::string_view::npos) break;
    description.remove_prefix(at + kSeparator.size());
  }
  return pages;
}
