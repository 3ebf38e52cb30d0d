#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One finger on the screen, from touch-began to touch-ended or -cancelled. Locations are in
// world space (design points, origin at the lower left).
class Touch : public Ref {
 public:
  Touch(int id, const Vec2& location)
      : id_(id), start_(location), previous_(location), now_(location) {}

  int getID() const { return id_; }
  const Vec2& getLocation() const { return now_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return now_ - previous_; }

  void moveTo(const Vec2& location) {
    previous_ = now_;
    now_ = location;
  }

 private:
  int id_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 now_;
};

// The event that carries touches to their handlers; it holds nothing beyond them.
class Event {};

}  // namespace engine
