/*
 * Walks the path one component at a time and refuses it at the first that breaks the rule; "/a",
 * "a//b" and "a/" all fail because each yields an empty component.
 */
#include "update/FilePathRule.h"

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxFilePath) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxFileComponent)
      return false;
    for (const char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F || c == '\\') return false;
    }
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}
