/*
 * Appends the text of one argument to a string the caller owns, never clearing it, so that lists,
 * maps and whole argument lists can be built up in a single string. Most numbers go through a
 * fixed stack buffer, texts through the quoting helper, and addresses supply their own text.
 */
#include "net/core/RmiArgText.h"

#include <cstdio>

#include "net/runtime/StringConv.h"

namespace Net {
namespace {

// The longest text formatted here, the largest double with "%lf", takes 317 characters.
template <class... Values>
void AppendFormatted(std::string& out, const char* format, Values... values) {
  // The largest double needs a sign, 309 digits, the point and 6 decimals, 317 characters in all,
  // which leaves room for the terminator.
  char text[400];
  const int length = std::snprintf(text, sizeof text, format, values...);
  // snprintf returns the length the full text would have, even if cut short, so a new format must
  // also fit the buffer or append would read past it. A negative result, an error, appends
  // nothing.
  if (length > 0) out.append(text, length);
}

void AppendQuoted(std::string& out, const std::string& text) {
  out += '\'';
  out += text;
  out += '\'';
}

}  // namespace

void AppendTextOut(std::string& out, bool value) { out += value ? "true" : "false"; }
// Printed as a number, not a character: 'A' gives 65.
void AppendTextOut(std::string& out, signed char value) { AppendFormatted(out, "%d", value); }
void AppendTextOut(std::string& out, short value) { AppendFormatted(out, "%d", value); }
void AppendTextOut(std::string& out, int value) { AppendFormatted(out, "%d", value); }
void AppendTextOut(std::string& out, unsigned char value) { AppendFormatted(out, "%d", value); }
void AppendTextOut(std::string& out, unsigned short value) { AppendFormatted(out, "%d", value); }
void AppendTextOut(std::string& out, unsigned int value) {
  // Values above the int range show as negative: 4294967295 gives -1.
  AppendFormatted(out, "%d", static_cast<int>(value));
}
void AppendTextOut(std::string& out, long long value) { out += std::to_string(value); }
void AppendTextOut(std::string& out, unsigned long long value) { out += std::to_string(value); }
void AppendTextOut(std::string& out, float value) {
  // Six decimals, so 1.5 gives 1.500000.
  AppendFormatted(out, "%f", static_cast<double>(value));
}
void AppendTextOut(std::string& out, double value) { AppendFormatted(out, "%lf", value); }
void AppendTextOut(std::string& out, ErrorType value) {
  AppendFormatted(out, "%d", static_cast<int>(value));
}
void AppendTextOut(std::string& out, LogCategory value) {
  AppendFormatted(out, "%d", static_cast<int>(value));
}

void AppendTextOut(std::string& out, const char* text) {
  // A null pointer reads the same as an empty text: two quotes.
  AppendQuoted(out, text != nullptr ? text : "");
}
void AppendTextOut(std::string& out, const std::string& text) { AppendQuoted(out, text); }
void AppendTextOut(std::string& out, const wchar_t* text) { AppendQuoted(out, StringW2A(text)); }
void AppendTextOut(std::string& out, const std::wstring& text) {
  AppendQuoted(out, StringW2A(text));
}

void AppendTextOut(std::string& out, const ByteArray& bytes) {
  AppendFormatted(out, "<ByteArray length=%d>", bytes.GetCount());
}
void AppendTextOut(std::string& out, const HostIDArray& hosts) {
  // The cast matters because %d takes an int from the variable arguments, while size() is wider on
  // 64-bit platforms.
  AppendFormatted(out, "<HostIDArray %d>", static_cast<int>(hosts.size()));
}
void AppendTextOut(std::string& out, const AddrPort& address) { out += address.ToString(); }
void AppendTextOut(std::string& out, const NamedAddrPort& address) { out += address.ToString(); }

}  // namespace Net
