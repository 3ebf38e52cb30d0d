#pragma once

#include <cstdint>
#include <vector>

// A cut-scene timeline as data: a flat list of steps in prefix order, where a `Sequence` or
// `Together` step owns the `count` steps that follow it (nested groups included). A sprite's
// timeline runs its top-level steps one after another.
//
// Durations are seconds at play speed 1 and are divided by the play speed unless `fixed`;
// offsets (x, y) are design pixels from the target node's centre, x right and y up, multiplied
// by the quality factor per axis unless marked unscaled.
enum class eCutStep : uint8_t {
  Wait,
  FadeIn,    // opacity to 255 from where it is
  FadeOut,   // opacity to 0 from where it is
  FadeTo,    // opacity to x
  MoveTo,    // to the offset (x, y)
  MoveBy,    // by (x, y)
  ScaleTo,   // to (x, y)
  RotateTo,  // to x degrees
  RotateBy,  // by x degrees
  Call,      // the builder's end callback
  Sequence,  // the next `count` steps one after another
  Together   // the next `count` steps at once
};

struct CutStep {
  eCutStep kind = eCutStep::Wait;
  float seconds = 0;
  float x = 0;
  float y = 0;
  uint8_t count = 0;
  bool fixed = false;
  bool unscaledX = false;
  bool unscaledY = false;

  constexpr CutStep Fixed() const {
    CutStep s = *this;
    s.fixed = true;
    return s;
  }
  constexpr CutStep Unscaled() const {
    CutStep s = *this;
    s.unscaledX = s.unscaledY = true;
    return s;
  }
  constexpr CutStep UnscaledY() const {
    CutStep s = *this;
    s.unscaledY = true;
    return s;
  }
};

namespace cut {
constexpr CutStep wait(float s) { return {eCutStep::Wait, s}; }
constexpr CutStep fadeIn(float s) { return {eCutStep::FadeIn, s}; }
constexpr CutStep fadeOut(float s) { return {eCutStep::FadeOut, s}; }
constexpr CutStep fadeTo(float opacity, float s) { return {eCutStep::FadeTo, s, opacity}; }
constexpr CutStep moveTo(float x, float y, float s) { return {eCutStep::MoveTo, s, x, y}; }
constexpr CutStep toCentre(float s) { return moveTo(0, 0, s); }
constexpr CutStep moveBy(float x, float y, float s) { return {eCutStep::MoveBy, s, x, y}; }
constexpr CutStep scaleTo(float scale, float s) { return {eCutStep::ScaleTo, s, scale, scale}; }
constexpr CutStep scaleTo(float sx, float sy, float s) { return {eCutStep::ScaleTo, s, sx, sy}; }
constexpr CutStep rotateTo(float degrees, float s) { return {eCutStep::RotateTo, s, degrees}; }
constexpr CutStep rotateBy(float degrees, float s) { return {eCutStep::RotateBy, s, degrees}; }
constexpr CutStep call() { return {eCutStep::Call}; }
constexpr CutStep sequence(uint8_t count) { return {eCutStep::Sequence, 0, 0, 0, count}; }
constexpr CutStep together(uint8_t count) { return {eCutStep::Together, 0, 0, 0, count}; }
}  // namespace cut

// A sprite's state before its timeline starts. Opacity −1 leaves the sprite opaque.
struct CutSpriteStart {
  float x = 0;
  float y = 0;
  bool unscaledY = false;
  float scaleX = 1;
  float scaleY = 1;
  float rotation = 0;
  int opacity = -1;
};

// One sprite of a cut scene: the ending of its frame name ("bg", "object_00", ...), tag, z
// order, start state and timeline.
struct CutSprite {
  const char* image = "";
  int tag = 0;
  int z = 0;
  CutSpriteStart start;
  std::vector<CutStep> steps;
};

using CutScene = std::vector<CutSprite>;
