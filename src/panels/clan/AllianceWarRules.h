#pragma once

#include <cstdint>
#include <string>

#include "data/records/ClanRecords.h"

// The alliance total war's rules the war panels share, free of nodes so that tests reach them.

// The war block of the day lasts 24 hours; a battle needs 30 minutes of it left.
constexpr int64_t kWarDaySeconds = 86400;
constexpr int64_t kBattleClosingSeconds = 1800;
constexpr uint8_t kAttacksPerWar = 2;

// The war's phase shown beside the clans: 0 with more than 1799 s left, 1 with more than 600 s,
// else 2 (a war already over too).
uint8_t WarPhase(int64_t remaining);
// "%02dh %02dm" of the seconds left: 3725 → "01h 02m".
std::string WarCountdownText(int64_t remaining);

// The war panel's battle start, checked in this order; the first that fails stops it.
enum class eWarBattleCheck : uint8_t {
  JoinedToday,       // joined within the clan's current day (or no own record)
  NoAttacksLeft,
  NoTarget,
  WarClosing,        // under 30 minutes left, or no season running
  TargetUnavailable,
  TargetAbsent,      // the target takes no part
  AskFirst,          // the target has no flags left: the player confirms
  Start
};
struct WarBattleFacts {
  const _sClanMemberInfo* me = nullptr;      // the player's record in the own clan; null: none
  const _sClanMemberInfo* target = nullptr;  // the chosen enemy member; null: none chosen
  int64_t clanDayEnd = 0;                    // the own clan's attendance-day end
  int64_t remaining = 0;                     // seconds of the war left
  bool seasonActive = false;
};
eWarBattleCheck CheckWarBattle(const WarBattleFacts& facts);
// The popup of a stopped start: UI title and system text ids (0 for AskFirst and Start).
struct WarPopupTexts {
  int title = 0;
  int text = 0;
};
WarPopupTexts WarBattleTexts(eWarBattleCheck check);

// The member rows' order: grade ascending, level descending, contribution descending, join time
// ascending.
bool WarMemberBefore(const _sClanMemberInfo& a, const _sClanMemberInfo& b);

// The attacks a battle result shows as used, of kAttacksPerWar: 3 − attacks left, kept to 0..2;
// 0 without an own record.
uint8_t WarAttacksUsed(const _sClanMemberInfo* me);
