/*
 * Turns the loaded player state into local notifications. The state checks compare a stored finish
 * time with the server clock and hand the remaining seconds on; the new-user reminder counts from
 * local time, and the daily ones are fixed seconds of the day. All of them end at the notification
 * hooks, which are reached only while the manager is enabled and the hook is set. Scheduling does
 * not clear what was registered before; ClearAlram is a separate call.
 */
#include "state/AlramRegisterMgr.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <iterator>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/StateHooks.h"
#include "state/UserInfoMgr.h"

namespace {

const CUserInfoMgr& Player() { return *singleton<CUserInfoMgr>::InstancePtr(); }

std::string SystemString(unsigned short id) {
  const char* text = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetSystemString(id);
  return text ? text : "";
}

// The smallest delay to a finish time still ahead, or 0 when none is.
template <typename Slots>
int64_t FirstToFinish(const Slots& slots, int64_t now) {
  // Only end times after now count, so a real delay is at least 1 and 0 can stand for none. With
  // now 100 and ends 90, 160 and 130 the delays are 60 and 30, and the result is 30.
  std::vector<int64_t> delays;
  for (const auto& slot : slots) {
    if (slot.EndTime > now) delays.push_back(SaturatedDifference(slot.EndTime, now));
  }
  return delays.empty() ? 0 : *std::min_element(delays.begin(), delays.end());
}

void LocalTimeOfDay(int& hour, int& minute, int& second) {
  // A set hook replaces the device clock entirely.
  if (const auto& hook = stateHooks().localTimeOfDay) return hook(hour, minute, second);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

}  // namespace

void CAlramRegisterMgr::AutoRegisterNotifications() {
  // The registering calls test the flag again because the checks can also be called one by one;
  // returning here spares reading the player state.
  if (!enabled_) return;
  CheckBuildingDevelopment();
  CheckTrainningCenter();
  CheckIntelligenceAgency();
  CheckSupplyDepot();
  CheckOperationArea();
  CheckBattlePoint();
  CheckNewUserAlram();
  CheckDailySupport();
}

void CAlramRegisterMgr::RegisterAlram(eNotification kind, int64_t delaySeconds,
                                      const std::string& text) {
  if (!enabled_ || !stateHooks().registerAlram) return;
  // The hook takes an int, so the delay is clamped before the cast: 3000000000 becomes 2147483647
  // instead of wrapping to a negative delay.
  const int delay = static_cast<int>(std::clamp<int64_t>(delaySeconds, INT_MIN, INT_MAX));
  stateHooks().registerAlram(kind, delay, text);
}

void CAlramRegisterMgr::ClearAlram() {
  if (enabled_ && stateHooks().clearAlram) stateHooks().clearAlram();
}

void CAlramRegisterMgr::RegisterFixed(eNotification kind, int secondOfDay, unsigned short textId) {
  if (enabled_ && stateHooks().registerFixedAlram) {
    stateHooks().registerFixedAlram(kind, secondOfDay, SystemString(textId));
  }
}

void CAlramRegisterMgr::CheckBuildingDevelopment() {
  const auto& development = Player().baseCamp.Developments[0];
  const int64_t now = ServerNow();
  // Only the first development slot is looked at, and one that completes exactly now is already
  // finished.
  if (now >= development.CompletionTime) return;
  const char* name = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingName(
      development.BuildingIndex);
  RegisterAlram(eNotification_Building, SaturatedDifference(development.CompletionTime, now),
                std::string(name ? name : "") + " " + SystemString(1000));
}

void CAlramRegisterMgr::CheckTrainningCenter() {
  if (const int64_t delay = FirstToFinish(Player().baseCamp.Trainings, ServerNow())) {
    RegisterAlram(eNotification_Training, delay, SystemString(1001));
  }
}

void CAlramRegisterMgr::CheckIntelligenceAgency() {
  if (const int64_t delay = FirstToFinish(Player().baseCamp.Analyses, ServerNow())) {
    RegisterAlram(eNotification_Intelligence, delay, SystemString(1003));
  }
}

void CAlramRegisterMgr::CheckSupplyDepot() {
  // The depot counts as full 18000 seconds (5 hours) after its collection clock. With the clock at
  // 1000 and now at 4000, full is 19000 and the delay 15000.
  const int64_t full = SaturatedSum(Player().detail.Clocks[_sUserDetailInfo::kSupplyCollection],
                                    kSupplyDepotFullSeconds);
  const int64_t now = ServerNow();
  if (now < full) {
    RegisterAlram(eNotification_SupplyDepot, SaturatedDifference(full, now), SystemString(1002));
  }
}

void CAlramRegisterMgr::CheckOperationArea() {
  const int64_t end = Player().operationArea.OccupationRewardTime;
  const int64_t now = ServerNow();
  if (now < end) {
    RegisterAlram(eNotification_OperationArea, SaturatedDifference(end, now), SystemString(1004));
  }
}

void CAlramRegisterMgr::CheckBattlePoint() {
  const _sUserDetailInfo& detail = Player().detail;
  const int64_t now = ServerNow();
  struct Point {
    uint16_t value, max;
    int64_t clock, step;
    eNotification kind;
    unsigned short text;
  };
  const Point points[] = {
      {detail.TacticPoint, detail.MaxTacticPoint,
       detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], CUserInfoMgr::kTacticPointSeconds,
       eNotification_TacticPoint, 1005},
      {detail.CommandPoint, detail.MaxCommandPoint,
       detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], CUserInfoMgr::kCommandPointSeconds,
       eNotification_CommandPoint, 1006},
  };
  for (const Point& point : points) {
    // A full pool, or one above its maximum, has nothing to recover; skipping it keeps the missing
    // count positive.
    if (point.value >= point.max) continue;
    const int64_t missing = point.max - point.value;  // full width: no 8-bit wrap
    // The notice is for the whole pool, not the next point: with 7 of 10 points it falls three
    // steps after the recovery clock. The delay is zero or less when that moment has already
    // passed, and then nothing is registered.
    const int64_t delay = SaturatedDifference(SaturatedSum(point.clock, missing * point.step), now);
    if (delay > 0) RegisterAlram(point.kind, delay, SystemString(point.text));
  }
}

void CAlramRegisterMgr::CheckNewUserAlram() {
  const uint16_t day = Player().detail.NewUserState;
  // Days 0 to 4 select system texts 1100 to 1104; later values get no reminder.
  if (day > 4) return;
  int hour = 0, minute = 0, second = 0;
  LocalTimeOfDay(hour, minute, second);
  // 11:59:59 today when it is 4 o'clock or earlier, else tomorrow.
  const int64_t delay =
      int64_t((hour <= 4 ? 11 : 35) - hour) * 3600 + (59 - minute) * 60 + (59 - second);
  // At 04:30:00 the delay is 7 * 3600 + 29 * 60 + 59 = 26999, which lands on 11:59:59 today. At
  // 05:00:00 it is 30 * 3600 + 3599 = 111599, which lands on 11:59:59 tomorrow.
  if (delay > 0) RegisterAlram(eNotification_NewUser, delay, SystemString(1100 + day));
}

void CAlramRegisterMgr::CheckDailySupport() {
  // Seconds of the day for 12:00, 18:00 and 20:58 (20 * 3600 + 58 * 60 = 75480); no player state
  // is involved.
  RegisterFixed(eNotification_Daily12, 43200, 51100);
  RegisterFixed(eNotification_Daily18, 64800, 51101);
  RegisterFixed(eNotification_Daily2058, 75480, 51102);
}
