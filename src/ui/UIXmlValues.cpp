/*
 * Turns the text of layout attributes into booleans and numbers. The integer readers share one
 * scanner, which works in long long and yields nothing when it finds no digit; each reader then
 * narrows the result to its own type or takes the fallback. Word matching and lower-casing share
 * one ASCII-only letter conversion.
 */
#include "ui/UIXmlValues.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithWord(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if (lowerAscii(*text) != *word) return false;
  }
  return true;
}

// The integer at the start of the text, stopped at the limits of long long.
std::optional<long long> leadingInteger(const char* text) {
  if (!text) return std::nullopt;
  while (isBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return std::nullopt;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const int digit = *text - '0';
    // Testing before multiplying keeps the signed value from overflowing; once at kMax it stays
    // there, and its negation still fits.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

bool ReadXmlBool(const char* text, bool fallback) {
  if (!text || !*text) return fallback;
  // Only the beginning has to match and blanks are not skipped: "10" is true, "none" is false
  // through "no", and " true" takes the fallback.
  for (const char* word : {"true", "yes", "1"}) {
    if (startsWithWord(text, word)) return true;
  }
  for (const char* word : {"false", "no", "0"}) {
    if (startsWithWord(text, word)) return false;
  }
  return fallback;
}

int ReadXmlInt(const char* text, int fallback) {
  const std::optional<long long> value = leadingInteger(text);
  if (!value) return fallback;
  constexpr long long kMin = std::numeric_limits<int>::min();
  constexpr long long kMax = std::numeric_limits<int>::max();
  // "3000000000" becomes 2147483647 instead of wrapping in the cast.
  return static_cast<int>(*value < kMin ? kMin : *value > kMax ? kMax : *value);
}

unsigned ReadXmlUnsigned(const char* text, unsigned fallback) {
  const std::optional<long long> value = leadingInteger(text);
  if (!value || *value < 0) return fallback;
  constexpr long long kMax = std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(*value > kMax ? kMax : *value);
}

float ReadXmlFloat(const char* text, float fallback) {
  if (!text) return fallback;
  while (isBlank(*text)) ++text;
  // from_chars takes no '+', so it is stepped over here; "+-5" is refused, as it would otherwise
  // read as -5.
  if (*text == '+' && *++text == '-') return fallback;
  float value = 0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
  // The finite test is needed because from_chars also accepts "inf" and "nan".
  if (error != std::errc() || end == text || !std::isfinite(value)) return fallback;
  return value;
}

void LowerAsciiInPlace(std::string& text) {
  for (char& c : text) c = lowerAscii(c);
}
