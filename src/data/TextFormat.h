#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// One argument of FormatText.
class TextArg {
 public:
  enum class Kind { Signed, Unsigned, Floating, Text };

  TextArg(int value) : kind_(Kind::Signed), signed_(value), bits_(32) {}
  TextArg(long value) : kind_(Kind::Signed), signed_(value), bits_(64) {}
  TextArg(long long value) : kind_(Kind::Signed), signed_(value), bits_(64) {}
  TextArg(unsigned value) : kind_(Kind::Unsigned), unsigned_(value), bits_(32) {}
  TextArg(unsigned long value) : kind_(Kind::Unsigned), unsigned_(value), bits_(64) {}
  TextArg(unsigned long long value) : kind_(Kind::Unsigned), unsigned_(value), bits_(64) {}
  TextArg(double value) : kind_(Kind::Floating), floating_(value) {}
  TextArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
  TextArg(const std::string& value) : kind_(Kind::Text), text_(value.c_str()) {}

  Kind kind() const { return kind_; }
  long long asSigned() const;
  unsigned long long asUnsigned() const;  // a signed value as its own width's bits
  double asFloating() const { return floating_; }
  const char* asText() const { return text_; }

 private:
  Kind kind_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    double floating_;
    const char* text_;
  };
  unsigned bits_ = 64;
};

// Formats a text from a downloaded table that serves as a printf format. Only conversions the
// caller supplies arguments for, in order, are accepted: d i u o x X c take integers, f F e E g G
// floating values, s texts; "%%" is a percent sign; flags "-+ #0", a width and a precision of up
// to three digits each and the length modifiers h, hh, l, ll are allowed (the argument's own
// type is used). A text asking for anything else (more conversions than arguments, another
// kind, '*', n, p, positions) is returned as it stands and logged, never given to printf.
// Fewer conversions than arguments are fine.
std::string FormatText(const char* format, std::initializer_list<TextArg> args);
