/*
 * Pure decision rules for a clan war, working on the values passed in and keeping no state.
 * CheckWarBattle turns the facts of a battle start into one outcome, which WarBattleTexts maps to
 * popup text ids. The time helpers and the battle check share the 1800-second limit, so phase 0
 * ends exactly when battles stop being allowed.
 */
#include "panels/clan/AllianceWarRules.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "state/Saturate.h"

// Whole seconds: 1800 gives 0, 1799 and 601 give 1, 600 and below give 2.
uint8_t WarPhase(int64_t remaining) {
  if (remaining > kBattleClosingSeconds - 1) return 0;
  if (remaining > 600) return 1;
  return 2;
}

// Hours are not wrapped at a day, so 90000 s reads "25h 00m".
std::string WarCountdownText(int64_t remaining) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lldh %02lldm", static_cast<long long>(remaining / 3600),
                static_cast<long long>((remaining / 60) % 60));
  return text;
}

// The order also guards the pointers: me is proven non-null before its attacks are read, and
// target before its flags are. With a day end of 200000, a join at 113600 is 86400 s earlier and
// passes, while one at 113601 stops as JoinedToday.
eWarBattleCheck CheckWarBattle(const WarBattleFacts& facts) {
  using enum eWarBattleCheck;
  // Both times come from the server: their difference saturates rather than wraps.
  if (facts.me == nullptr || SaturatedDifference(facts.clanDayEnd, facts.me->JoinTime) < kWarDaySeconds) {
    return JoinedToday;
  }
  if (facts.me->WarValues[_sClanMemberInfo::kAttacksLeft] == 0) return NoAttacksLeft;
  if (facts.target == nullptr) return NoTarget;
  if (facts.remaining < kBattleClosingSeconds || !facts.seasonActive) return WarClosing;
  if (facts.target->WarUnavailable) return TargetUnavailable;
  if (facts.target->WarNonParticipation) return TargetAbsent;
  if (facts.target->WarValues[_sClanMemberInfo::kFlagsLeft] == 0) return AskFirst;
  return Start;
}

WarPopupTexts WarBattleTexts(eWarBattleCheck check) {
  switch (check) {
    case eWarBattleCheck::JoinedToday: return {13265, 12918};
    case eWarBattleCheck::NoAttacksLeft: return {13265, 12915};
    case eWarBattleCheck::NoTarget: return {13264, 12914};
    case eWarBattleCheck::WarClosing: return {13263, 12912};
    case eWarBattleCheck::TargetUnavailable: return {13264, 12913};
    case eWarBattleCheck::TargetAbsent: return {13265, 12922};
    case eWarBattleCheck::AskFirst: return {13262, 12911};
    default: return {};
  }
}

// Level and Contribution are swapped between the two tuples, which turns their ascending
// comparison into a descending one. Equal members compare false both ways, as a sort requires.
bool WarMemberBefore(const _sClanMemberInfo& a, const _sClanMemberInfo& b) {
  return std::tuple(a.Grade, b.Level, b.Contribution, a.JoinTime) <
         std::tuple(b.Grade, a.Level, a.Contribution, b.JoinTime);
}

uint8_t WarAttacksUsed(const _sClanMemberInfo* me) {
  if (me == nullptr) return 0;
  // The subtraction is done in int so that the clamp sees a negative result: 4 left gives -1 and
  // shows 0, where a uint8_t would hold 255. 0 left gives 3 and shows 2.
  const int used = 3 - me->WarValues[_sClanMemberInfo::kAttacksLeft];
  return static_cast<uint8_t>(std::clamp(used, 0, int{kAttacksPerWar}));
}
