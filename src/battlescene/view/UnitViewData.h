#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
}
namespace tinyxml2 {
class XMLElement;
}
class CAnimationNode;

// The five action states of a battle unit; eUnitActionState_None marks a name that is none of
// them (its entries are skipped).
enum eUnitActionState : uint8_t {
  eUnitActionState_Standby = 0,
  eUnitActionState_Move = 1,
  eUnitActionState_Fire = 2,
  eUnitActionState_Hit = 3,
  eUnitActionState_Destroy = 4,
  eUnitActionState_None = 5
};
inline constexpr int kUnitActionStateCount = 5;

// The state of a name compared after lower-casing ("Fire" is the fire state).
eUnitActionState StringToState(const std::string& name);

// Where one effect of a state is placed and when it starts.
struct TransformArgs {
  engine::Vec2 position;   // points
  engine::Vec2 scale;
  float degree = 0.0f;
  float zOrder = 0.0f;     // attribute `zoder`, as the unit files spell it
  float delay = 0.0f;      // seconds after the action starts
  bool used = false;
  uint16_t index = 0;
  uint16_t effectTypeId = 0;
};

// One state's frame animation.
struct _sUnitAnimation {
  uint16_t frameCount = 0;
  float frameDelay = 0.0f;  // seconds per frame
  int32_t repeat = 0;       // plays per action; −1 loops
  int32_t remaining = 0;    // plays left in the running action (kept by the unit)
  CAnimationNode* node = nullptr;  // a child of the unit's body layer; null without frames
};

// What a unit kind shows, read from "unit/unit_%05d/properties.xml" under the writable folder.
struct _sUnitViewData {
  std::string name;  // "unit_%05d", prefix of every frame image name
  std::array<_sUnitAnimation, kUnitActionStateCount> animation{};
  std::array<std::vector<TransformArgs>, kUnitActionStateCount> transforms;
};

// Seconds per frame of a state: standby 0.22 whatever its frames; any other state spreads
// 0.75 s over repeat × frames, a repeat of −1 (or below 1) counting once. No frames: 0.
float UnitFrameDelay(eUnitActionState state, int32_t repeat, uint16_t frameCount);

// Reads the unit's file, loads its sheet (kept) and adds one hidden animation node per state
// with frames to `body`, which gets the animation's content size. False, with one of the
// messages "Can not find file - %s", "Can not find xml_root", "Can not find properties",
// "Can not find animation", "Can not find effectnode" in the engine log, when the file or one
// of its elements is missing; the unit is then not to be created.
bool LoadUnitViewData(_sUnitViewData& data, uint16_t specId, engine::Node* body);

// The steps of LoadUnitViewData, over a parsed element (null: false).
bool LoadAnimation(const tinyxml2::XMLElement* element, _sUnitViewData& data, uint16_t specId,
                   engine::Node* body);
bool LoadStateTransform(const tinyxml2::XMLElement* element, _sUnitViewData& data);
