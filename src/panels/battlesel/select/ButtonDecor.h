#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIGenerator.h"

namespace engine {
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine
struct _sMission_Data;

// What the selection lists put on their buttons, placed at fractions of the parent's size.
namespace battle_selection {

inline constexpr _tagRGBA kWhite{255, 255, 255, 255};

engine::LabelTTF* AddLabel(engine::Node* parent, const std::string& text, float x, float y,
                           const _tagRGBA& color = kWhite, float size = 24);
// Null (nothing added) for a frame no loaded sheet has.
engine::Sprite* AddSprite(engine::Node* parent, const std::string& frame, float x, float y);

// The unit types a mission may reward (first-clear units, then the random ones): the art the
// briefing needs before it opens. None without a mission.
std::vector<uint16_t> RewardUnitTypes(const _sMission_Data* mission);

}  // namespace battle_selection
