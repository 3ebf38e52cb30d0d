/*
 * Converts between XML text and plain values with from_chars and to_chars, which ignore the
 * locale. Readers scan into a local and assign only on success, which keeps the caller's default
 * intact.
 */
#include "state/XmlValue.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace xml_value {
namespace {

const char* SkipBlanks(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  return text;
}

}  // namespace

bool ScanInt(const char* text, long long& value) {
  if (text == nullptr) return false;
  text = SkipBlanks(text);
  // from_chars takes no plus sign, so it is skipped here; "+5" gives 5, while "+-5" keeps its plus
  // and fails.
  if (*text == '+' && text[1] != '-') ++text;
  long long scanned = 0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), scanned);
  if (error != std::errc() || end == text) return false;
  value = scanned;
  return true;
}

bool ReadFloat(const char* text, float& value) {
  if (text == nullptr) return false;
  text = SkipBlanks(text);
  if (*text == '+' && text[1] != '-') ++text;
  float scanned = 0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), scanned);
  // from_chars accepts "inf" and "nan", hence the extra test.
  if (error != std::errc() || end == text || !std::isfinite(scanned)) return false;
  value = scanned;
  return true;
}

bool ReadBool(const char* text, bool& value) {
  if (text == nullptr || *text == '\0') return false;
  // Any other text, such as "TRUE" or "1", sets false and still counts as read.
  value = std::strcmp(text, "true") == 0;
  return true;
}

const char* ChildText(const tinyxml2::XMLElement* parent, const char* name) {
  const tinyxml2::XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  return child ? child->GetText() : nullptr;
}

std::string WriteFloat(float value) {
  // Enough for the longest float: sign, 39 digits, point and six decimals make 47 characters.
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

std::string WriteInt(long long value) { return std::to_string(value); }

}  // namespace xml_value
