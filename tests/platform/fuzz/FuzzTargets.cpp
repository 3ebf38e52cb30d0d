#include "FuzzTargets.h"

#include <string>

#include "platform/Utf16.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {

void FuzzUtf16(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = Utf8ToUtf16(bytes);
  const std::string narrow = Utf16ToUtf8(wide);
  // What came out is valid, so it crosses unchanged both ways.
  FUZZ_CHECK(Utf8ToUtf16(narrow) == wide);
  FUZZ_CHECK(Utf16ToUtf8(Utf8ToUtf16(narrow)) == narrow);
  FUZZ_CHECK(wide.size() <= bytes.size());

  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  const std::string fromUnits = Utf16ToUtf8(units);
  const std::u16string back = Utf8ToUtf16(fromUnits);
  FUZZ_CHECK(back.size() == units.size());  // every lone surrogate becomes one U+FFFD
  FUZZ_CHECK(Utf16ToUtf8(back) == fromUnits);
}

}  // namespace fuzz_targets
