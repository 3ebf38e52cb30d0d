#pragma once

#include <cstdint>

// Reference counting of engine objects. A new object starts with one reference, owned by its
// creator; `create` functions hand that reference to the autorelease pool, which gives it up at
// the end of the frame, so an object nobody retained by then is destroyed.
namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Destroys the object when the last reference goes.
  void release();
  // Gives one reference to the autorelease pool.
  Ref* autorelease();

  uint32_t getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  uint32_t referenceCount_ = 1;
};

// The create pattern: `object` is fresh from new; when `initialised` it is autoreleased and
// returned, otherwise destroyed and null returned.
template <class T>
T* finishCreate(T* object, bool initialised) {
  if (!initialised) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace engine
