#pragma once

// One process-wide instance per manager type, created on first use and reached only from the
// main thread (no locking). Nothing here deletes it: the code that ends or restarts the
// application deletes s_Instance and sets it back to null, so the next InstancePtr builds a
// fresh one.
template <class T>
class singleton {
 public:
  static T* InstancePtr() {
    if (s_Instance == nullptr) s_Instance = new T();
    return s_Instance;
  }

  inline static T* s_Instance = nullptr;
};
