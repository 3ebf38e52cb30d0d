/*
 * Decides how a mocked battle runs: one function judges it from the phase runs counted so far, the
 * other builds its start from a request and the player's records. Neither keeps state or changes
 * the player, so equal arguments give equal answers. The start gets its seed, formation, units and
 * commands for every kind; a switch on the kind then adds the set-up and, for player versus
 * player, the enemy units.
 */
#include "devserver/MockBattle.h"

#include <algorithm>
#include <iterator>

namespace devserver {
namespace {

constexpr uint16_t kLastFormationSlot = 8;
constexpr uint8_t kSignalCorps = 4;  // the building whose level is the battle's status level
constexpr uint8_t kTopStatusLevel = 15;
constexpr uint8_t kCommandTrees = 3;
constexpr uint8_t kCommandsPerTree = 5;

bool IsVersus(MockBattleKind kind) {
  return kind == MockBattleKind::Versus || kind == MockBattleKind::AllianceWar;
}

// The battle commands of the deck kind's slots, each with the levels learned of it.
_sBattleCommandSlotInfoList CommandsOf(const MockPlayer& player, int deckKind) {
  _sBattleCommandSlotInfoList list;
  for (int i = 0; i < 4; ++i) {
    const _sBattleCommandIndex& slot = player.battleCommandSlots.Slots[deckKind][i];
    list.Entries[i].Command = slot;
    // The indices are checked before they reach the learned table. A slot with a tree past 2 or a
    // command past 4 is still listed, its learned levels left at their defaults.
    if (slot.Tree < kCommandTrees && slot.Command < kCommandsPerTree) {
      const bool(&learned)[4] = player.battleCommands.Learned[slot.Tree][slot.Command];
      std::copy(std::begin(learned), std::end(learned), list.Entries[i].LearnedLevels);
    }
  }
  return list;
}

}  // namespace

// The first phase run gives 1 >= 2, neither over nor won; the second gives both. One value fills
// both fields, so this judge never ends a battle in defeat.
MockBattleVerdict JudgeByPhases(const MockBattle& battle) {
  constexpr int kPhases = 2;
  const bool over = battle.phasesRun >= kPhases;
  return {over, over};
}

std::optional<BattleStart> PlayerBattleStart(const MockBattleRequest& request,
                                             const MockPlayer& player) {
  // The formation and the commands must come from the same deck kind, so both use this index.
  const int deckKind = IsVersus(request.kind) ? 1 : 0;
  BattleStart start;
  start.seed = request.seed;
  for (uint16_t slot = 0; slot <= kLastFormationSlot; ++slot) {
    const uint64_t unit = player.orderOfBattle.UnitDBIDs[deckKind][0][slot];
    // Empty slots are skipped, not closed up: units in slots 0 and 3 keep the keys 0 and 3.
    if (unit != 0) start.formation.emplace(slot, unit);
  }
  for (const auto& [id, unit] : player.units) start.units.push_back(unit);
  start.commands = CommandsOf(player, deckKind);

  const uint8_t level = player.basic.Profile.Level;
  const _sCombatSupportInfo& support = player.baseCamp.CombatSupport;
  switch (request.kind) {
    case MockBattleKind::Campaign: {
      const _sBuildingBasicInfo& corps = player.baseCamp.Buildings[kSignalCorps];
      // Top status ends at the very second of the effect's end time, as the comparison is strict.
      start.setUp = _sCampaignBattleInfo{
          .SubKind = request.missionKind,
          .CampaignId = request.campaign,
          .MissionId = request.mission,
          .Support = support,
          .PlayerLevel = level,
          .LevelCap = request.unitLevelCap,
          .StatusLevel = corps.Level,
          .TopStatus = corps.Level == kTopStatusLevel && corps.SpecialEffectEndTime > request.now};
      break;
    }
    case MockBattleKind::JointOperation:
      start.setUp = _sJointOperationBattleInfo{
          .Support = support, .PlayerLevel = level, .LevelCap = request.unitLevelCap};
      break;
    case MockBattleKind::Versus:
    case MockBattleKind::AllianceWar: {
      // The alliance war's defender has left its post unguarded: the attacker takes it.
      const uint16_t fielded = request.kind == MockBattleKind::AllianceWar ? 0 : kLastFormationSlot + 1;
      uint16_t slot = 0;
      for (const auto& [id, unit] : player.units) {
        // With a limit of 0 the loop stops before its first unit. With 9, four units take slots 0
        // to 3, and a tenth is left out.
        if (slot >= fielded) break;
        start.enemyUnits.emplace(slot++, unit);
      }
      // The cast relies on the enum's order: Versus is sent as 1, AllianceWar as 3.
      _sDeckBattleInfo decks{.BattleMode = uint8_t(request.kind),
                             .PlayerSupport = support,
                             .PlayerLevel = level,
                             .LevelCap = request.unitLevelCap,
                             .EnemyLevel = level};
      if (request.kind == MockBattleKind::Versus) {
        start.setUp = _sPvpBattleInfo{.Decks = decks};
      } else {
        start.setUp = _sAllianceWarBattleInfo{
            .Decks = decks, .WarScoreBase = request.warScoreBase, .StartingFlags = request.warFlags};
      }
      break;
    }
  }
  return start;
}

}  // namespace devserver
