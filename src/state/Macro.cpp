/*
 * Turns escaped table text into display text and seconds into a clock string.
 */
#include "state/Macro.h"

#include <cstdio>

namespace CMacro {

const char* const s_ReplaceEntry[3] = {"\n", "&", "\t"};

void XmlStringSymbolCorrect(std::string& text) {
  static const char* const kEscapes[3] = {"\\n", "\\a", "\\t"};
  for (int i = 0; i < 3; ++i) {
    const std::string replacement = s_ReplaceEntry[i];
    // The search resumes behind the inserted text, so a replacement is not scanned again in the
    // same pass.
    for (size_t at = text.find(kEscapes[i]); at != std::string::npos;
         at = text.find(kEscapes[i], at + replacement.size())) {
      text.replace(at, 2, replacement);
    }
  }
}

std::string Time2String(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // For example, 90061 seconds gives 25:01:01.
  std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

}  // namespace CMacro
