/*
 * Turns a command slot entry into the merged command used in battle, and works out which grid
 * slots an area covers and how reluctant the computer is to act. BuildBattleCommandRevision copies
 * the base record, then passes each effect of each learned upgrade to MergeUpgradeEffect. That
 * either changes plain fields such as the cost, adjusts the first effect in place, or fills the
 * second one. Merging works on the result of earlier upgrades, so their order matters.
 */
#include "battle/BattleCommandRevision.h"

#include <algorithm>
#include <bit>

#include "data/DataFileLoader.h"

namespace {

// Selector values of a bonus step; a step with another selector leaves the hit unchanged.
constexpr uint8_t kBonusAccuracy = 7;
constexpr uint8_t kBonusCriticalRate = 9;
constexpr int kUpgradeLevels = 3;

// Adds in int and clamps, so neither end wraps: 65530 + 10 gives 65535, and 5 with an amount of -8
// gives 0.
uint16_t AddSaturated(uint16_t value, int amount) {
  return uint16_t(std::clamp(int(value) + amount, 0, int(UINT16_MAX)));
}

// Works on a typed copy and writes the whole record back, because the effect is stored as one
// generic layout. std::bit_cast compiles only if View has the same size as that layout.
template <class View>
void ModifyEffect(_sBattleCommandEffectData& effect, auto&& change) {
  View view = EffectAs<View>(effect);
  change(view);
  effect = std::bit_cast<_sBattleCommandEffectData>(view);
}

// An upgrade buff of the same kind as the command's: the same level step sets its chance,
// another step raises its level.
void MergeBuffStep(_sBattleCommandEffectData& effect, const _sCommandBuffEffect& step) {
  ModifyEffect<_sCommandBuffEffect>(effect, [&](_sCommandBuffEffect& buff) {
    // The step is compared with the level reached so far, not the base level. At level 2, a step
    // of level 2 replaces the chance; a step of level 1 makes it level 3 and keeps the chance.
    if (step.buffLevel == buff.buffLevel) {
      buff.chance = step.chance;
    } else {
      buff.buffLevel = uint8_t(buff.buffLevel + step.buffLevel);
    }
  });
}

// Looks for a buff to merge with in the first effect, then in the second. A buff of a new kind
// takes the second place when the first is a buff or neither is; if only the second is a buff,
// another kind changes nothing.
void MergeBuff(_sBattleCommandRevision& command, const _sBattleCommandEffectData& upgrade) {
  const _sCommandBuffEffect step = EffectAs<_sCommandBuffEffect>(upgrade);
  _sBattleCommandEffectData& first = command.Effects[0];
  _sBattleCommandEffectData& second = command.Effects[1];
  if (first.type == eCommandEffect_Buff) {
    if (EffectAs<_sCommandBuffEffect>(first).buffKind == step.buffKind) {
      MergeBuffStep(first, step);
    } else {
      second = upgrade;
    }
  } else if (second.type == eCommandEffect_Buff) {
    if (EffectAs<_sCommandBuffEffect>(second).buffKind == step.buffKind) {
      MergeBuffStep(second, step);
    }
  } else {
    second = upgrade;
  }
}

void MergeUpgradeEffect(_sBattleCommandRevision& command,
                        const _sBattleCommandEffectData& upgrade) {
  _sBattleCommandEffectData& first = command.Effects[0];
  switch (upgrade.type) {
    case eCommandEffect_Area:
      command.Area = EffectAs<_sCommandAreaStep>(upgrade).targetArea;
      break;
    case eCommandEffect_TypeValues:
    case eCommandEffect_TypeValuesToo: {
      const _sCommandTypeValueStep step = EffectAs<_sCommandTypeValueStep>(upgrade);
      // The first effect is read as a hit without a test of its type, so these steps belong to
      // commands whose base effect is a hit.
      ModifyEffect<_sCommandHitEffect>(first, [&](_sCommandHitEffect& hit) {
        for (int t = 0; t < 5; ++t) {
          hit.typeMultiplier[t] = AddSaturated(hit.typeMultiplier[t], step.typeValues[t]);
        }
      });
      break;
    }
    case eCommandEffect_Bonus: {
      const _sCommandBonusStep step = EffectAs<_sCommandBonusStep>(upgrade);
      ModifyEffect<_sCommandHitEffect>(first, [&](_sCommandHitEffect& hit) {
        if (step.selector == kBonusAccuracy) hit.accuracy = AddSaturated(hit.accuracy, step.amount);
        if (step.selector == kBonusCriticalRate) {
          hit.criticalRate = AddSaturated(hit.criticalRate, step.amount);
        }
      });
      break;
    }
    case eCommandEffect_Buff:
      MergeBuff(command, upgrade);
      break;
    case eCommandEffect_BapGain:
      // Takes the place of the base effect, unlike the effects below, which go second and leave it
      // standing.
      first = upgrade;
      break;
    case eCommandEffect_BapCost: {
      const _sCommandBapCostStep step = EffectAs<_sCommandBapCostStep>(upgrade);
      // The sign comes from the add flag; a reduction larger than the cost stops at 0.
      command.BapCost = AddSaturated(command.BapCost, step.add ? step.amount : -step.amount);
      break;
    }
    case eCommandEffect_Damage:
    case eCommandEffect_Repair:
    case eCommandEffect_Cleanse:
      command.Effects[1] = upgrade;
      break;
    default:
      break;
  }
}

}  // namespace

_sBattleCommandRevision BuildBattleCommandRevision(
    const CDataFileLoader& loader, uint16_t level,
    const _sBattleCommandSlotInfoList::Entry& entry) {
  _sBattleCommandRevision command;
  // The default revision still has kEmptyCommandGroup, which is what IsEmpty tests. Group is
  // therefore set only once the base record is found.
  if (entry.Command.IsSet == 0) return command;
  const uint8_t group = entry.Command.Tree;
  const uint8_t number = entry.Command.Command;
  const _sBattleCommandData* base = loader.GetBattleCommandData(group, number, 0);
  if (!base) return command;
  command.Level = level;
  command.Group = group;
  command.Number = number;
  command.BapCost = base->bapCost;
  command.TargetSide = base->targetSide;
  command.Area = base->targetArea;
  command.AITargetRule = base->slotValue;
  std::copy(std::begin(base->usableAgainstType), std::end(base->usableAgainstType),
            command.AllowedTypes);
  command.Effects[0] = base->effects[0];
  for (int upgrade = 1; upgrade <= kUpgradeLevels; ++upgrade) {
    if (!entry.LearnedLevels[upgrade]) continue;
    const _sBattleCommandData* record =
        loader.GetBattleCommandData(group, number, uint8_t(upgrade));
    if (!record) continue;
    for (const _sBattleCommandEffectData& effect : record->effects) {
      MergeUpgradeEffect(command, effect);
    }
  }
  return command;
}

// Slots are numbered row by row, three to a row, so slot 5 is row 1, column 2. Callers may stop at
// the first 0xFF, but a full area has no such end mark.
BattleCommandArea MakeBattleCommandArea(uint8_t area, uint8_t centre) {
  BattleCommandArea slots;
  slots.fill(0xFF);
  std::size_t count = 0;
  const auto add = [&](int slot) { slots[count++] = uint8_t(slot); };
  // Handled before the centre is checked, since this area doesn't depend on it.
  if (area == eCommandArea_All) {
    for (int slot = 0; slot < 9; ++slot) add(slot);
    return slots;
  }
  if (centre >= 9) return slots;
  const int row = centre / 3;
  const int column = centre % 3;
  switch (area) {
    case eCommandArea_Single:
      add(centre);
      break;
    case eCommandArea_Column:
      for (int r = 0; r < 3; ++r) add(column + 3 * r);
      break;
    case eCommandArea_Row:
      for (int c = 0; c < 3; ++c) add(3 * row + c);
      break;
    case eCommandArea_Cross:
      // The centre is struck first and the row and column tests keep the arms on the grid: centre
      // 4 gives 4, 7, 1, 5, 3, while corner 0 gives 0, 3, 1.
      add(centre);
      if (row != 2) add(centre + 3);
      if (row != 0) add(centre - 3);
      if (column != 2) add(centre + 1);
      if (column != 0) add(centre - 1);
      break;
    default:
      break;
  }
  return slots;
}

int BattleCommandAIThreshold(int usableCommands) {
  // Fewer usable commands mean a higher threshold: one gives 60, three give 20. All four would
  // give 0, which is raised to 10.
  const int threshold = (kCommandSlotsPerSide - usableCommands) * 20;
  return threshold == 0 ? 10 : threshold;
}
