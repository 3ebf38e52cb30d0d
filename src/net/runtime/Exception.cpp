/*
 * Implements the engine's exception and the helpers that throw it. Each constructor records the
 * kind of its source and copies the message, so what() needs nothing from outside the object.
 */
#include "net/runtime/Exception.h"

#include <new>

#include "net/runtime/ErrorInfo.h"
#include "net/runtime/StringConv.h"

namespace Net {
namespace {

// Copies the record itself rather than the reference, so two exceptions never share one; an empty
// reference stays empty.
RefCount<ErrorInfo> PrivateCopy(const RefCount<ErrorInfo>& info) {
  return info ? RefCount<ErrorInfo>(info->Clone()) : nullptr;
}

}  // namespace

Exception::Exception(const char* text) : kind(ExceptionKind::Text), text(text ? text : "") {}

Exception::Exception(const std::string& text) : kind(ExceptionKind::Text), text(text) {}

Exception::Exception(const wchar_t* text) : kind(ExceptionKind::Text), text(StringW2A(text)) {}

Exception::Exception(const std::exception& source)
    : kind(ExceptionKind::StdException), text(source.what()) {}

Exception::Exception(const ErrorInfo* info) {
  if (!info) return;
  kind = ExceptionKind::ErrorInfo;
  // Host and text are read from the clone, so they agree with the record this exception carries.
  errorInfoSource = info->Clone();
  remote = errorInfoSource->remote;
  text = errorInfoSource->ToString();
}

// The record is cloned, but voidSource and userObject are copied as plain pointers, so both
// exceptions refer to the same objects.
Exception::Exception(const Exception& other)
    : std::exception(other),
      remote(other.remote),
      voidSource(other.voidSource),
      kind(other.kind),
      errorInfoSource(PrivateCopy(other.errorInfoSource)),
      userCallbackName(other.userCallbackName),
      userObject(other.userObject),
      text(other.text) {}

Exception& Exception::operator=(const Exception& other) {
  if (this != &other) {
    // Copying into a temporary first means that a failed allocation there leaves this object
    // unchanged.
    Exception copy(other);
    remote = copy.remote;
    voidSource = copy.voidSource;
    kind = copy.kind;
    errorInfoSource = std::move(copy.errorInfoSource);
    userCallbackName = std::move(copy.userCallbackName);
    userObject = copy.userObject;
    text = std::move(copy.text);
  }
  return *this;
}

Exception::~Exception() = default;

void ThrowException(const char* text) { throw Exception(text); }

void ThrowException(const std::string& text) { throw Exception(text); }

void ThrowArrayIsNullError() { ThrowException("error: ArrayPtr is null!"); }

void ThrowInvalidArgumentException() { ThrowException("An invalid argument is detected!"); }

void ThrowArrayOutOfBoundException() { ThrowException("Array index out of range!"); }

// Throws the standard type, so a handler for Net::Exception does not catch it but one for
// std::exception does.
void ThrowBadAllocException() { throw std::bad_alloc(); }

void ThrowInt32OutOfRangeException(const char* where) {
  ThrowException(std::string("32-bit integer out of range! ") + (where ? where : ""));
}

}  // namespace Net
