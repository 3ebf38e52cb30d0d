#pragma once

// One process-wide instance per manager type, created on first use and reached only from the
// main thread (no locking). It lives until the code that ends or restarts the application (or a
// test) destroys it, after which the next InstancePtr builds a fresh one.
template <class T>
class singleton {
 public:
  static T* InstancePtr() {
    if (s_Instance == nullptr) s_Instance = new T();
    return s_Instance;
  }
  // Deletes the instance, if there is one, and leaves the pointer null.
  static void DestroyInstance() {
    delete s_Instance;
    s_Instance = nullptr;
  }

  inline static T* s_Instance = nullptr;
};
