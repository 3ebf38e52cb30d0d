#pragma once

#include <vector>

#include "engine/Node.h"

namespace engine {
class FiniteTimeAction;
class Sprite;
}  // namespace engine

// A decorative search light of the base camp's back background: a light sprite that turns
// through its list of angles forever.
class CSearchLightNode : public engine::Node {
 public:
  static constexpr int kLights = 7;

  // At (x %, y %) of the parent, anchored at its bottom centre; added to the parent.
  static CSearchLightNode* create(engine::Node* parent, float xPercent, float yPercent,
                                  uint8_t alpha, float scale, float angle);
  // Appends a turn to the angle over the duration; a duration of 0 appends nothing.
  void AddAction(float seconds, float angle);
  // Runs the appended turns in order, repeated forever.
  void RunAction();
  engine::Sprite* Light() const { return light_; }

  // Light i of the base camp with its sweep, on the parent.
  static CSearchLightNode* CreateBaseCampLight(engine::Node* parent, int light);

 private:
  bool Init(engine::Node* parent, float xPercent, float yPercent, uint8_t alpha, float scale,
            float angle);

  engine::Sprite* light_ = nullptr;
  std::vector<engine::FiniteTimeAction*> turns_;  // retained until run
};
