#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// The pool of deferred releases. The director drains it once at the end of every frame; an
// object autoreleased while the pool drains is released at the next drain.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();

  void add(Ref* object);
  // Gives up every reference the pool holds, in the order they were added.
  void drain();

  size_t size() const { return objects_.size(); }
  // How many of the pool's references are to the object.
  size_t holds(const Ref* object) const;

 private:
  AutoreleasePool() = default;
  std::vector<Ref*> objects_;
};

}  // namespace engine
