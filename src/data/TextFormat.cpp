/*
 * Formats text by a format string known only at run time, matching each conversion to its argument
 * before snprintf sees it. FormatText copies plain characters and splits each conversion into its
 * flags, width, precision and letter. Accepts compares the letter with the kind of the next
 * argument, and AppendConversion rebuilds the conversion with the length modifier that fits the
 * stored value. A single mismatch drops the output so far and returns the format as it stands.
 */
#include "data/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "system/PlatformLog.h"

namespace {

// Limits width and precision to 999 each, which bounds the padding a format can ask for.
constexpr unsigned kMaxDigits = 3;

// strchr also finds the terminating zero, so both tests say true for '\0'; FormatText rules that
// out before it calls Accepts.
bool IsIntegerConversion(char c) { return std::strchr("diuoxXc", c) != nullptr; }
bool IsFloatingConversion(char c) { return std::strchr("fFeEgG", c) != nullptr; }

bool Accepts(char conversion, TextArg::Kind kind) {
  switch (kind) {
    case TextArg::Kind::Signed:
    case TextArg::Kind::Unsigned:
      return IsIntegerConversion(conversion);
    case TextArg::Kind::Floating:
      return IsFloatingConversion(conversion);
    case TextArg::Kind::Text:
      return conversion == 's';
  }
  return false;
}

// Skips up to kMaxDigits digits; false when more follow.
bool SkipDigits(const char*& p) {
  for (unsigned n = 0; n < kMaxDigits && *p >= '0' && *p <= '9'; ++n) ++p;
  return !(*p >= '0' && *p <= '9');
}

template <class... Value>
void Append(std::string& out, const std::string& spec, Value... value) {
  // The first call only measures. The string then grows by one byte more than the text, for the
  // zero snprintf writes, and the last resize drops it again. A failed or empty conversion adds
  // nothing.
  const int length = std::snprintf(nullptr, 0, spec.c_str(), value...);
  if (length <= 0) return;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(length) + 1);
  std::snprintf(out.data() + start, static_cast<size_t>(length) + 1, spec.c_str(), value...);
  out.resize(start + static_cast<size_t>(length));
}

// Formats one conversion whose flags, width and precision are spec (from '%' up to the length
// modifiers, which are dropped) with the argument's own type.
void AppendConversion(std::string& out, std::string spec, char conversion, const TextArg& arg) {
  switch (conversion) {
    case 'd':
    case 'i':
      // An unsigned argument stays unsigned even under %d, so a value above the signed range is
      // not shown as negative.
      if (arg.kind() == TextArg::Kind::Unsigned) {
        Append(out, spec + "llu", arg.asUnsigned());
      } else {
        Append(out, spec + "lld", arg.asSigned());
      }
      return;
    case 'c':
      Append(out, spec + "c", static_cast<int>(static_cast<unsigned char>(arg.asUnsigned())));
      return;
    case 's':
      Append(out, spec + "s", arg.asText());
      return;
    default:
      if (IsFloatingConversion(conversion)) {
        Append(out, spec + conversion, arg.asFloating());
      } else {
        Append(out, spec + "ll" + conversion, arg.asUnsigned());
      }
  }
}

}  // namespace

long long TextArg::asSigned() const {
  return kind_ == Kind::Unsigned ? static_cast<long long>(unsigned_) : signed_;
}

unsigned long long TextArg::asUnsigned() const {
  if (kind_ == Kind::Unsigned) return unsigned_;
  const unsigned long long bits = static_cast<unsigned long long>(signed_);
  // A negative value is all ones in its upper half, so a 32-bit -1 under %x would print sixteen f
  // digits; the mask leaves ffffffff.
  return bits_ == 32 ? bits & 0xFFFFFFFFull : bits;
}

std::string FormatText(const char* format, std::initializer_list<TextArg> args) {
  if (format == nullptr) return {};
  std::string out;
  const TextArg* next = args.begin();
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* start = p++;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    // A fourth digit makes the conversion invalid, so "%1000d" is refused.
    bool valid = SkipDigits(p);
    if (valid && *p == '.') {
      ++p;
      valid = SkipDigits(p);
    }
    // Cut off before the length modifiers are passed over: "%05ld" leaves "%05" and the letter d,
    // which AppendConversion turns into "%05lld".
    const std::string spec(start, p);
    if (*p == 'h' || *p == 'l') p += (p[1] == p[0]) ? 2 : 1;
    const char conversion = *p;
    // The end of the arguments is tested before next is read. Too few arguments refuse the format,
    // while surplus ones are ignored.
    if (!valid || next == args.end() || conversion == '\0' || !Accepts(conversion, next->kind())) {
      engine::platformLog(engine::LogPriority::Warn, "GameData",
                          std::string("Text shown unformatted: ") + format);
      return format;
    }
    AppendConversion(out, spec, conversion, *next++);
    ++p;
  }
  return out;
}
