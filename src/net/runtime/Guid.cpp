/*
 * Converts GUIDs to and from dashed hexadecimal text, draws random ones and hashes them.
 * Formatting and parsing walk the bytes in text order and share the same order table and dash
 * rule, so text written by one is read back by the other. The bracketed forms only add or strip
 * the braces around that text.
 */
#include "net/Guid.h"

#include "net/runtime/Random.h"

namespace Net {
namespace {

// Memory index of each byte in text order: the groups print as numbers, so their
// little-endian bytes appear reversed.
constexpr std::array<int, Guid::Length> kTextOrder = {3, 2, 1,  0,  5,  4,  7,  6,
                                                      8, 9, 10, 11, 12, 13, 14, 15};

// A dash precedes these text-order bytes.
constexpr bool DashBefore(int textIndex) {
  // Counted in bytes, not characters, this gives the digit groups 8-4-4-4-12.
  return textIndex == 4 || textIndex == 6 || textIndex == 8 || textIndex == 10;
}

// Two digits for each of 16 bytes plus four dashes: 36 characters.
constexpr size_t kTextLength = 2 * Guid::Length + 4;

// Accepts both letter cases; -1 marks a character that is not a hexadecimal digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseDashed(std::string_view text, Guid& out) {
  // This check lets the loop index the text without further bounds tests, as it reads exactly
  // kTextLength characters.
  if (text.size() < kTextLength) return false;
  size_t pos = 0;
  for (int i = 0; i < Guid::Length; ++i) {
    if (DashBefore(i) && text[pos++] != '-') return false;
    const int high = HexValue(text[pos]);
    const int low = HexValue(text[pos + 1]);
    if (high < 0 || low < 0) return false;
    // For text starting "00112233", the pair "00" goes to memory byte 3 and "33" to byte 0.
    out.Data()[kTextOrder[i]] = static_cast<uint8_t>(high << 4 | low);
    pos += 2;
  }
  return true;
}

// One generator per thread, so that threads drawing GUIDs share no lock; each seeds itself from
// the system random source on its first draw.
Random& GuidRandom() {
  thread_local Random random;
  return random;
}

}  // namespace

void AppendTextOut(std::string& out, const Guid& guid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.reserve(out.size() + kTextLength);
  for (int i = 0; i < Guid::Length; ++i) {
    if (DashBefore(i)) out.push_back('-');
    const uint8_t byte = guid.Data()[kTextOrder[i]];
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  }
}

bool Guid::ConvertUUIDToString(const Guid& guid, std::string& out) {
  // AppendTextOut only appends, so the old content has to go first.
  out.clear();
  AppendTextOut(out, guid);
  return true;
}

std::string Guid::GetString(const Guid& guid) {
  std::string text;
  AppendTextOut(text, guid);
  return text;
}

std::string Guid::ToString() const { return GetString(*this); }

bool Guid::ConvertUUIDToBracketString(const Guid& guid, std::string& out) {
  out.assign(1, '{');
  AppendTextOut(out, guid);
  out.push_back('}');
  return true;
}

std::string Guid::ToBracketString() const {
  std::string text;
  ConvertUUIDToBracketString(*this, text);
  return text;
}

bool Guid::ConvertStringToUUID(std::string_view text, Guid& out) {
  while (!text.empty() && text.front() == '{') text.remove_prefix(1);
  while (!text.empty() && text.back() == '}') text.remove_suffix(1);
  Guid parsed;
  const bool ok = ParseDashed(text, parsed);
  // Parsing into a local means that `out` never holds a half-read value: on failure it becomes a
  // default-constructed Guid.
  out = ok ? parsed : Guid();
  return ok;
}

Guid Guid::RandomGuid() { return GuidRandom().NextGuid(); }

}  // namespace Net

// Hashes the raw bytes in memory order without formatting them, so GUIDs with equal bytes get
// equal hashes.
size_t std::hash<Net::Guid>::operator()(const Net::Guid& value) const noexcept {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(value.Data()), Net::Guid::Length));
}
