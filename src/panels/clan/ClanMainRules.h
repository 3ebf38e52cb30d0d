#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/records/ClanRecords.h"
#include "state/UserInfoMgr.h"

inline constexpr int64_t kAttendanceDaySeconds = 86400;

// The player's own member record in the clan, null when the member map holds none.
const _sClanMemberInfo* OwnClanMember();

// The text of a fixed text field, up to its first zero byte.
template <size_t N>
std::string ClanText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
// Writes the text into the fixed field, cut to whole UTF-8 characters within N - 1 bytes and
// zero-filled after.
void StoreClanText(char* field, size_t size, std::string_view text);
template <size_t N>
void StoreClanText(char (&field)[N], std::string_view text) {
  StoreClanText(field, N, text);
}

// The bonus clan points of an attendance: row 0 for a clan attendance count of 0, else
// count / 5 + 1; a row past the table takes its last row, a column past it its last column.
uint16_t ClanAttendanceBonus(uint8_t attendanceCount, uint8_t attendanceColumn);

// What pressing attendance does, by the attendance-day end and the server time.
enum class eAttendanceStep {
  ReloadClan,    // the day is over, or the player has no member record: ask for the clan anew
  JoinedToday,   // joined less than a day before the end: nothing to attend yet
  Attend,        // ask the server
  AlreadyDone,
};
eAttendanceStep AttendanceStep(int64_t dayEnd, int64_t now, const _sClanMemberInfo* me, bool attended);

// The countdown to the end of the attendance day: the gauge's percentage (0..100) and the
// "hh:mm" text, both 0 once the day is over.
struct AttendanceCountdown {
  float percent;
  std::string text;
};
AttendanceCountdown CountdownTo(int64_t dayEnd, int64_t now);

// The joined members (status 1) by contribution, highest first, at most `count` of them: name
// and contribution.
std::vector<std::pair<std::string, uint32_t>> TopContributors(const CUserInfoMgr::MemberMap& members,
                                                               size_t count);

// The gain from `before` to `now`; 0 when the value fell.
inline uint32_t GainOf(uint32_t now, uint32_t before) { return now > before ? now - before : 0; }

// True when the member map names an applicant (status 2) and the player, by grade, may admit.
bool HasApplicantsToManage(const CUserInfoMgr::MemberMap& members, const _sClanMemberInfo* me);
