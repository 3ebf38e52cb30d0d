#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Scene;
}

// What the base camp reopens after a battle: the battle mode, sub-kind, campaign and mission.
struct BattleReturn {
  uint8_t mode = 0;
  uint8_t subKind = 0;
  uint16_t campaign = 0;
  uint16_t mission = 0;
};

// The one maker of the base camp scene, which the client's wiring installs: the login hands
// over to a fresh one (no battle), a battle returns to one that reopens what it came from.
using BaseCampFactory = std::function<engine::Scene*(const std::optional<BattleReturn>& from)>;

void InstallBaseCampFactory(BaseCampFactory factory);
// Null when no factory is installed or it made nothing.
engine::Scene* MakeBaseCampScene();
engine::Scene* MakeBaseCampScene(uint8_t mode, uint8_t subKind, uint16_t campaign,
                                 uint16_t mission);
