#pragma once

#include <functional>
#include <vector>

#include "battlescene/cutscene/CutSceneTimeline.h"
#include "engine/Geometry.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

// How a timeline is turned into engine actions: the play speed that divides durations, the
// quality factor that multiplies offsets, the target node's centre that offsets start from, and
// what a `Call` step runs (with the sprite it runs on).
struct CutScenePlay {
  float speed = 1.4f;
  float quality = 1.0f;
  engine::Vec2 centre;
  std::function<void(engine::Node*)> onCall;
};

// The node's position for the offset, after the quality factor per axis.
engine::Vec2 CutScenePoint(const CutScenePlay& play, float x, float y, bool unscaledX,
                           bool unscaledY);
// Gives the sprite its start state: position, scale, rotation and opacity.
void PlaceCutSprite(engine::Node* sprite, const CutSpriteStart& start, const CutScenePlay& play);
// The autoreleased action running the steps one after another; null when there are none.
engine::FiniteTimeAction* BuildCutAction(const std::vector<CutStep>& steps,
                                         const CutScenePlay& play);
