#include "update/FileListText.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// Rewrites every numeric character reference whose value is zero ("&#0;", "&#x00;", ...) to
// name U+0001. Only the spellings tinyxml2 decodes: it keeps "&#X0;" as plain text.
void MarkNulReferences(std::string& text) {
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
    if (text.find_first_not_of('0', digits) < end) continue;
    text.replace(digits, end - digits, "1");
  }
}

}  // namespace

tinyxml2::XMLError ParseFileListText(tinyxml2::XMLDocument& document, std::string text) {
  MarkNulReferences(text);
  return document.Parse(text.data(), text.size());
}

tinyxml2::XMLError LoadFileListFile(tinyxml2::XMLDocument& document, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    document.Clear();
    return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    document.Clear();
    return tinyxml2::XML_ERROR_FILE_READ_ERROR;
  }
  return ParseFileListText(document, std::move(text));
}
