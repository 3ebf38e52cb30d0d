#pragma once

namespace engine {

// A colour with float channels from 0 to 1, as drawing primitives and particles take it.
struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr bool operator==(const Color4F& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }
};

}  // namespace engine
