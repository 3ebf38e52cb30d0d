#include "update/FileListText.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace {

// Whether a reference's digits name no character of a name: zero, a surrogate, or beyond
// U+10FFFF (tinyxml2 writes the first three as bytes no UTF-8 text holds and drops larger values,
// so the name would silently change).
bool NamesNoCharacter(std::string_view digits, bool hex) {
  uint32_t value = 0;
  for (const char digit : digits) {
    value = value * (hex ? 16 : 10) + uint32_t(std::isdigit(static_cast<unsigned char>(digit))
                                                 ? digit - '0'
                                                 : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10);
    if (value > 0x10FFFF) return true;
  }
  return value == 0 || (value >= 0xD800 && value <= 0xDFFF);
}

// Rewrites every numeric character reference that names no character to name U+0001. Only the
// spellings tinyxml2 decodes: it keeps "&#X0;" as plain text.
void MarkBadReferences(std::string& text) {
  for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
    size_t digits = at + 2;
    const bool hex = digits < text.size() && text[digits] == 'x';
    if (hex) ++digits;
    size_t end = digits;
    while (end < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                     : std::isdigit(static_cast<unsigned char>(text[end])))) {
      ++end;
    }
    if (end == digits || end >= text.size() || text[end] != ';') continue;
    if (!NamesNoCharacter(std::string_view(text).substr(digits, end - digits), hex)) continue;
    text.replace(digits, end - digits, "1");
  }
}

}  // namespace

tinyxml2::XMLError ParseFileListText(tinyxml2::XMLDocument& document, std::string text) {
  MarkBadReferences(text);
  return document.Parse(text.data(), text.size());
}

tinyxml2::XMLError LoadFileListFile(tinyxml2::XMLDocument& document, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    document.Clear();
    return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
  }
  // In blocks: a character at a time cost more than parsing the list.
  std::string text;
  char block[16 * 1024];
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    text.append(block, static_cast<size_t>(file.gcount()));
  }
  if (file.bad()) {
    document.Clear();
    return tinyxml2::XML_ERROR_FILE_READ_ERROR;
  }
  return ParseFileListText(document, std::move(text));
}
