#pragma once

#include <cstring>
#include <string>
#include <typeinfo>

namespace engine {

// The scheduler's name for a member function used as a timer callback: its class and the bytes
// of the member pointer, so that `schedule(&C::f, …)` and `unschedule(&C::f)` meet.
template <class T>
std::string selectorKey(void (T::*selector)(float)) {
  std::string key = typeid(T).name();
  key.push_back('#');
  char bytes[sizeof selector];
  std::memcpy(bytes, &selector, sizeof selector);
  key.append(bytes, sizeof selector);
  return key;
}

}  // namespace engine
