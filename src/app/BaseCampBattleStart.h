#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "battlescene/scene/BattleStartInfo.h"

namespace engine {
class Scene;
}

// The unit art a battle needs, read from table records at the offsets their layouts fix. A
// 16-bit unit type is read only where it lies wholly inside the record; zeros are skipped.
namespace BaseCampBattleStart {

// A mission: its enemy slots (9 waves of 64), its fixed placements (9) and random units (10).
std::vector<uint16_t> MissionUnitTypes(const uint8_t* record, size_t size);
// A joint operation: 3 stages of 9 waves of 64 enemy slots.
std::vector<uint16_t> JointOperationUnitTypes(const uint8_t* record, size_t size);

// What makes the battle scene from the start information; installed by the application (the
// battle takes its session and stage from there). Unset, a start is logged and dropped.
using BattleSceneMaker = std::function<engine::Scene*(const _sBattleStartInfomation& info)>;
void InstallBattleSceneMaker(BattleSceneMaker maker);
engine::Scene* MakeBattleScene(const _sBattleStartInfomation& info);
// The battle scene at the end of a battle-mode update: of the updater's start information.
engine::Scene* MakeUpdaterBattleScene();

}  // namespace BaseCampBattleStart

// Installs the base camp factory of the battle scene's return.
void InstallBaseCampFactories();
