/*
 * Converts between bytes and hexadecimal text; FromHex checks each digit through DigitValue and
 * reports bad text by throwing std::invalid_argument.
 */
#include "support/Hex.h"

#include <stdexcept>

namespace test_support {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
}

}  // namespace

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    // Blanks are skipped only where a pair would start: "3f 0a" gives two bytes, but in "3 f0a"
    // the blank is taken as a digit and DigitValue throws.
    if (i + 1 >= hex.size()) throw std::invalid_argument("odd number of hexadecimal digits");
    // For "3f" this is 3 << 4 | 15 = 63.
    bytes.push_back(static_cast<uint8_t>(DigitValue(hex[i]) << 4 | DigitValue(hex[i + 1])));
    i += 2;
  }
  return bytes;
}

std::string ToHex(const uint8_t* data, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0x0f];
  }
  return text;
}

std::string ToHex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

}  // namespace test_support
