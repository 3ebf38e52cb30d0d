#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Scene;
}

// The way back from a battle: the base camp installs the factory of its scene; the battle asks
// for it with what the base camp should reopen (battle mode, sub-kind, campaign, mission).
using BaseCampFactory =
    std::function<engine::Scene*(uint8_t mode, uint8_t subKind, uint16_t campaign,
                                 uint16_t mission)>;

void InstallBaseCampFactory(BaseCampFactory factory);
// Null when no factory is installed or it made nothing.
engine::Scene* MakeBaseCampScene(uint8_t mode, uint8_t subKind, uint16_t campaign,
                                 uint16_t mission);
