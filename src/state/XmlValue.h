#pragma once

#include <limits>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// Reading and writing the scalar texts of the client's XML files, independent of the process
// locale. A reader returns false and leaves the value as it was when the text is missing, does
// not scan, or lies outside the value's type.
namespace xml_value {

// Like "%d": leading blanks, an optional sign, digits; anything after them is ignored.
bool ScanInt(const char* text, long long& value);

template <typename Integer>
bool ReadInteger(const char* text, Integer& value) {
  long long scanned = 0;
  if (!ScanInt(text, scanned)) return false;
  if (scanned < static_cast<long long>(std::numeric_limits<Integer>::min()) ||
      scanned > static_cast<long long>(std::numeric_limits<Integer>::max())) {
    return false;
  }
  value = static_cast<Integer>(scanned);
  return true;
}

// Like "%f" of the C locale; a value that is not finite counts as not scanned.
bool ReadFloat(const char* text, float& value);
// True exactly for the text "true"; a missing or empty text leaves the value.
bool ReadBool(const char* text, bool& value);

// The text of the first child element of that name, or null when it or its text is missing.
const char* ChildText(const tinyxml2::XMLElement* parent, const char* name);

std::string WriteFloat(float value);  // "%f": six decimals
std::string WriteInt(long long value);
inline const char* WriteBool(bool value) { return value ? "true" : "false"; }

}  // namespace xml_value
