#pragma once

#include <climits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/FastMap.h"
#include "net/Message.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageByteArray.h"
#include "net/core/MessageGuid.h"
#include "net/core/MessageMap.h"
#include "net/NamedAddrPort.h"
#include "net/runtime/Exception.h"
#include "net/runtime/LogCategory.h"

// The argument encodings of remote calls, one function per direction for every argument type of
// the interface descriptions. Records are written with `message << record` and read with
// `Read(message, record)`, both found by argument-dependent lookup in the record's namespace.
namespace Net {

namespace rmi_detail {

template <class T>
inline constexpr bool kIsMap = false;
template <class K, class V, class H>
inline constexpr bool kIsMap<CFastMap<K, V, H>> = true;

template <class T>
inline constexpr bool kIsArray = false;
template <class T, class A>
inline constexpr bool kIsArray<std::vector<T, A>> = true;

}  // namespace rmi_detail

template <class T>
void RmiWrite(CMessage& message, const T& value) {
  if constexpr (std::is_same_v<T, std::wstring>) {
    message.WriteStringW(value);
  } else if constexpr (std::is_same_v<T, LogCategory>) {
    message << static_cast<uint8_t>(value);
  } else if constexpr (rmi_detail::kIsArray<T>) {
    if (value.size() > INT_MAX) ThrowInt32OutOfRangeException("RMI array argument");
    message.WriteScalar(static_cast<int64_t>(value.size()));
    for (const auto& element : value) RmiWrite(message, element);
  } else {
    message << value;
  }
}

// False when the value is cut short or malformed (a count that is negative or larger than the
// unread bytes, a text that does not convert); the read position is then undefined.
template <class T>
bool RmiRead(CMessage& message, T& value) {
  if constexpr (std::is_same_v<T, std::wstring>) {
    return message.ReadStringW(value);
  } else if constexpr (std::is_same_v<T, LogCategory>) {
    uint8_t category;
    if (!message.Read(category)) return false;
    value = static_cast<LogCategory>(category);
    return true;
  } else if constexpr (std::is_same_v<T, NamedAddrPort>) {
    return message.ReadStringA(value.host) && message.Read(value.port);
  } else if constexpr (rmi_detail::kIsMap<T>) {
    // The map reader throws on a bad count or a cut entry.
    try {
      message >> value;
      return true;
    } catch (const Exception&) {
      return false;
    }
  } else if constexpr (rmi_detail::kIsArray<T>) {
    int64_t count;
    if (!message.ReadScalar(count) || count < 0 || count > message.GetRemainingLength()) {
      return false;
    }
    // Grown as the elements arrive, so a large count costs no more memory than the bytes sent.
    value.clear();
    for (int64_t i = 0; i < count; ++i) {
      typename T::value_type element{};
      if (!RmiRead(message, element)) return false;
      value.push_back(std::move(element));
    }
    return true;
  } else if constexpr (MessagePod<T>) {
    return message.Read(value);
  } else {
    return Read(message, value);
  }
}

template <class... Args>
void RmiWriteArguments(CMessage& message, const Args&... args) {
  (RmiWrite(message, args), ...);
}

// Reads the arguments in order; false as soon as one of them fails.
template <class... Args>
bool RmiReadArguments(CMessage& message, Args&... args) {
  return (RmiRead(message, args) && ...);
}

}  // namespace Net
