/*
 * Calculations behind the clan main screen: attendance bonus, attendance step, countdown, top
 * contributors and applicants. Apart from OwnClanMember, which looks the player up in the shared
 * user data, the functions work on their arguments alone. The time-based ones take the clock as a
 * parameter and use saturating differences, so extreme times cannot wrap.
 */
#include "panels/clan/ClanMainRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/Singleton.h"
#include "panels/kit/PanelTexts.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"

namespace {

constexpr int kBonusRows = 8, kBonusColumns = 11;
// Rows stand for steps of the clan's attendance count, columns for the caller's attendance column.
// Row 0 is all zero, so a count of 0 earns nothing in any column.
constexpr uint16_t kBonus[kBonusRows][kBonusColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40},
    {12, 16, 19, 23, 26, 30, 34, 37, 41, 44, 48},
    {15, 20, 24, 29, 33, 38, 42, 47, 51, 56, 60},
    {20, 26, 32, 38, 44, 50, 56, 62, 68, 74, 80},
    {25, 33, 40, 48, 55, 63, 70, 78, 85, 93, 100},
    {30, 39, 48, 57, 66, 75, 84, 93, 102, 111, 120},
    {50, 65, 80, 95, 110, 125, 140, 155, 170, 185, 200},
};

constexpr uint8_t kJoined = 1, kApplicant = 2;
// Grades count downwards in rank: 2 is the largest number that may still admit.
constexpr uint8_t kLowestAdmittingGrade = 2;

}  // namespace

const _sClanMemberInfo* OwnClanMember() {
  return singleton<CUserInfoMgr>::InstancePtr()->GetMyClanMemberInfo(
      singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

void StoreClanText(char* field, size_t size, std::string_view text) {
  // A size of 0 would make size - 1 wrap to a huge length.
  if (size == 0) return;
  // The prefix is copied before the field is cleared, so the text may even point into the field.
  // One byte is held back for the closing zero.
  const std::string kept = Utf8Prefix(text, size - 1);
  std::memset(field, 0, size);
  std::memcpy(field, kept.data(), kept.size());
}

uint16_t ClanAttendanceBonus(uint8_t attendanceCount, uint8_t attendanceColumn) {
  // Counts 1 to 4 give row 1, and 30 or more give row 7. A count of 12 gives 12 / 5 + 1 = 3, and
  // with column 3 the bonus is 29.
  const int row = attendanceCount == 0 ? 0 : std::min(attendanceCount / 5 + 1, kBonusRows - 1);
  const int column = std::min<int>(attendanceColumn, kBonusColumns - 1);
  return kBonus[row][column];
}

eAttendanceStep AttendanceStep(int64_t dayEnd, int64_t now, const _sClanMemberInfo* me, bool attended) {
  // At exactly dayEnd the day still counts. The null test must precede the read of JoinTime.
  if (now > dayEnd || me == nullptr) return eAttendanceStep::ReloadClan;
  if (SaturatedDifference(dayEnd, me->JoinTime) < kAttendanceDaySeconds) return eAttendanceStep::JoinedToday;
  return attended ? eAttendanceStep::AlreadyDone : eAttendanceStep::Attend;
}

AttendanceCountdown CountdownTo(int64_t dayEnd, int64_t now) {
  const int64_t remaining = SaturatedDifference(dayEnd, now);
  const float percent = static_cast<float>(remaining) / kAttendanceDaySeconds * 100.0f;
  // Past the end the remainders are zero or negative, and max lifts them to 0. With 5400 s left
  // the gauge shows 6.25 and the text 01:30.
  const long long hours = std::max<int64_t>(0, (remaining / 3600) % 24);
  const long long minutes = std::max<int64_t>(0, (remaining / 60) % 60);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", hours, minutes);
  return {std::clamp(percent, 0.0f, 100.0f), text};
}

std::vector<std::pair<std::string, uint32_t>> TopContributors(const CUserInfoMgr::MemberMap& members,
                                                               size_t count) {
  // Pointers into the caller's map save copying whole records; they are used only within this
  // call.
  std::vector<const _sClanMemberInfo*> joined;
  for (const auto& [guid, member] : members) {
    if (member.JoinStatus == kJoined) joined.push_back(&member);
  }
  // Stable, so members with equal contributions keep the map's order.
  std::stable_sort(joined.begin(), joined.end(), [](const _sClanMemberInfo* a, const _sClanMemberInfo* b) {
    return a->Contribution > b->Contribution;
  });
  std::vector<std::pair<std::string, uint32_t>> top;
  for (size_t i = 0; i < joined.size() && i < count; ++i) {
    const char* name = joined[i]->Name;
    // The length is bounded by the field, so a name that fills it without a zero byte is not read
    // past its end.
    top.emplace_back(std::string(name, strnlen(name, sizeof joined[i]->Name)), joined[i]->Contribution);
  }
  return top;
}

bool HasApplicantsToManage(const CUserInfoMgr::MemberMap& members, const _sClanMemberInfo* me) {
  if (me == nullptr || me->Grade > kLowestAdmittingGrade) return false;
  return std::any_of(members.begin(), members.end(),
                     [](const auto& entry) { return entry.second.JoinStatus == kApplicant; });
}
