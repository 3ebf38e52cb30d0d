#pragma once

#include <functional>

#include "battlescene/scene/BattleStartInfo.h"

namespace engine {
class Scene;
}

// The one maker of the battle scene from its start information, which the client's wiring
// installs (the battle takes its session and stage from there): the base camp's battle starts
// and the end of a battle-mode update call it. Unset, a start is logged and dropped.
using BattleSceneMaker = std::function<engine::Scene*(const _sBattleStartInfomation& info)>;

void InstallBattleSceneMaker(BattleSceneMaker maker);
// Null when no maker is installed or it made nothing.
engine::Scene* MakeBattleScene(const _sBattleStartInfomation& info);
