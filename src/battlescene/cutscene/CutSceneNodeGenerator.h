#pragma once

#include <cstdint>

#include "engine/MenuHandler.h"
#include "engine/Node.h"

struct _sUnit_Spec_Data;
struct CutScenePlay;

// Builds the battle's short full-screen presentations as actions on nodes the caller owns: the
// battle-command cut scene (title banner, themed animation, turn banner) and the unit cut
// scene. Every animation starts at once; the caller learns of the end through its callback
// (target and selector, called with the animated node as sender; the target is held until
// then).
//
// Durations divide by the `playspeed` setting (a value of 0 or below, or not a number, counts
// as 1.4), read at each build; offsets multiply by the quality factor, 0.5 when the setting
// `graphicqualityindex` was 1 at construction. A builder stops at the first sprite whose frame
// is missing and returns false; the sprites added before it stay without actions.
class CCutSceneNodeGenerator : public engine::Node {
 public:
  static CCutSceneNodeGenerator* create();

  // The themed animation of command type 0 (attack), 1 (defence) or 2 (support), index 0 to
  // 4, from the sheet "battle/bccutscene/<tt><ii>.plist".
  bool Generate(engine::Node* node, uint8_t type, uint8_t index);
  bool GenerateAttack(engine::Node* node, uint8_t index);
  bool GenerateDefence(engine::Node* node, uint8_t index);
  bool GenerateSupport(engine::Node* node, uint8_t index);
  // The title banner at the node's top, then the callback. False exactly when no callback
  // will come (no target or selector, or no title frame).
  bool GenerateTitle(engine::Node* node, uint8_t type, uint8_t index, engine::Ref* target,
                     engine::MenuHandler selector);
  // The player's (side 0) or the enemy's (side 1) turn banner; nothing for any other side.
  // Always false: callers do not wait on it.
  bool GenerateTurnEffect(engine::Node* node, uint8_t side);
  // The unit's large card slides in on the holder and out again, then the callback; the
  // root's sprite 1100 flashes. The callback is scheduled before anything can fail: false when
  // the root has no child 1100 (the card still slides), and a missing card draws nothing.
  bool GenerateCutScene(engine::Node* root, engine::Node* holder, const _sUnit_Spec_Data& unit,
                        engine::Ref* target, engine::MenuHandler selector);

  float GetQualityFactor() const { return quality_; }

 private:
  CCutSceneNodeGenerator();
  CutScenePlay play(engine::Node* node, float quality) const;
  bool run(engine::Node* node, uint8_t type, uint8_t index);
  float quality_ = 1.0f;
};

// The play speed that divides the cut scenes' durations: the setting, or 1.4 when it is not a
// positive number.
float CutScenePlaySpeed(float setting);
