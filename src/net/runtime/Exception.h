#pragma once

#include <exception>
#include <string>

#include "net/HostId.h"
#include "net/runtime/RefCount.h"

namespace Net {

class ErrorInfo;

// What an Exception was made from.
enum class ExceptionKind : int32_t { None = 0, Text = 1, StdException = 2, ErrorInfo = 5 };

// The engine's exception: misuse and impossible states. It owns everything it carries, so it
// stays valid after the handler or the record it was made from is gone.
class Exception : public std::exception {
 public:
  Exception() = default;
  // Null text is taken as empty.
  explicit Exception(const char* text);
  explicit Exception(const std::string& text);
  explicit Exception(const wchar_t* text);
  // Takes a copy of the source's message.
  explicit Exception(const std::exception& source);
  // Carries a private copy of the record; the text is its ToString. Null gives the empty state.
  explicit Exception(const ErrorInfo* info);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  ~Exception() override;

  // Never null.
  const char* what() const noexcept override { return text.c_str(); }

  // The host concerned: the record's, or set by whoever caught a user function's exception.
  HostID remote = HostID_None;
  void* voidSource = nullptr;
  ExceptionKind kind = ExceptionKind::None;
  RefCount<ErrorInfo> errorInfoSource;
  // Set by the dispatchers to the user function that threw and its object.
  std::string userCallbackName;
  void* userObject = nullptr;
  std::string text;
};

// None of these returns.
[[noreturn]] void ThrowException(const char* text);
[[noreturn]] void ThrowException(const std::string& text);
// "error: ArrayPtr is null!"
[[noreturn]] void ThrowArrayIsNullError();
// "An invalid argument is detected!"
[[noreturn]] void ThrowInvalidArgumentException();
// "Array index out of range!"
[[noreturn]] void ThrowArrayOutOfBoundException();
// std::bad_alloc.
[[noreturn]] void ThrowBadAllocException();
// "32-bit integer out of range! " followed by the place.
[[noreturn]] void ThrowInt32OutOfRangeException(const char* where);

}  // namespace Net
