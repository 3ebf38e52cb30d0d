#pragma once

#include <array>
#include <cstdint>

#include "data/records/BattleRecords.h"
#include "data/tables/BattleRecords.h"

class CDataFileLoader;

// Effect types of a battle command: 1, 2, 7, 8 and 9 act in battle; 3 to 6 and 10 only modify
// a command when an upgrade is merged into it.
enum eCommandEffectType : uint8_t {
  eCommandEffect_None = 0,
  eCommandEffect_Damage = 1,
  eCommandEffect_Repair = 2,
  eCommandEffect_Area = 3,
  eCommandEffect_TypeValues = 4,
  eCommandEffect_TypeValuesToo = 5,
  eCommandEffect_Bonus = 6,
  eCommandEffect_Buff = 7,
  eCommandEffect_Cleanse = 8,
  eCommandEffect_BapGain = 9,
  eCommandEffect_BapCost = 10
};

// Whom a command aims at.
enum eCommandTargetSide : uint8_t {
  eCommandTarget_OtherSide = 0,
  eCommandTarget_OwnSide = 1,
  eCommandTarget_NoUnit = 2  // needs no unit; aims at the user's own side
};

enum eCommandArea : uint8_t {
  eCommandArea_Single = 1,
  eCommandArea_Column = 2,
  eCommandArea_Row = 3,
  eCommandArea_Cross = 4,
  eCommandArea_All = 5
};

inline constexpr uint8_t kEmptyCommandGroup = 0xFF;
inline constexpr int kCommandSlotsPerSide = 4;

// One battle command as a side takes it into battle: the command's base record with every
// bought upgrade merged in.
struct _sBattleCommandRevision {
  uint16_t Level = 0;  // the side's command level, which scales the effects
  uint8_t Group = kEmptyCommandGroup;
  uint8_t Number = 0;
  uint16_t BapCost = 0;
  uint8_t TargetSide = eCommandTarget_OtherSide;
  uint8_t Area = 0;
  uint8_t AITargetRule = 0;
  uint8_t AllowedTypes[5] = {};  // nonzero: units of that type can be affected
  _sBattleCommandEffectData Effects[2] = {};

  bool IsEmpty() const { return Group == kEmptyCommandGroup; }
  bool IsAllowedType(uint8_t unitType) const { return unitType < 5 && AllowedTypes[unitType] != 0; }
  bool HasEffect(eCommandEffectType type) const {
    return Effects[0].type == type || Effects[1].type == type;
  }
  // The side that a command used by userSide reaches.
  uint8_t AimedSide(uint8_t userSide) const {
    return TargetSide == eCommandTarget_OtherSide ? uint8_t(1 - userSide) : userSide;
  }
};

// The command of a slot entry at the given level: empty when the entry holds no command or the
// command has no base record; upgrades 1 to 3 that were bought are merged in that order (an
// upgrade without a record is skipped).
_sBattleCommandRevision BuildBattleCommandRevision(const CDataFileLoader& loader, uint16_t level,
                                                   const _sBattleCommandSlotInfoList::Entry& entry);

// The slots an area centred on a slot covers, in the order they are struck, then 0xFF. An
// unknown area, or a centre outside the grid for an area that needs one, covers nothing.
using BattleCommandArea = std::array<uint8_t, 9>;
BattleCommandArea MakeBattleCommandArea(uint8_t area, uint8_t centre);

// How readily the computer uses one of its n usable commands: it goes ahead when a draw from
// [0, 100) exceeds this.
int BattleCommandAIThreshold(int usableCommands);

// Why a battle command cannot be selected (0: it can, and waits for its target).
enum eBattleCommandRefusal : int {
  eCommandRefusal_None = 0,
  eCommandRefusal_NoAttacker = 1,  // no unit of the side is acting
  eCommandRefusal_NoCommand = 2,   // no such slot, or an empty one
  eCommandRefusal_NotEnoughBap = 3,
  eCommandRefusal_NoTarget = 4,         // no unit the command could affect
  eCommandRefusal_Deselected = 5,       // the selected slot was selected again
  eCommandRefusal_GainRateRunning = 6,  // a BAP-gain command while a raised rate still runs
  eCommandRefusal_UsedThisPhase = 7
};
