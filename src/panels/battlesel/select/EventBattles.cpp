/*
 * Answers questions about event battles by joining the tool events with the player's own event
 * records through EventIndex. The two lookups return only events running at the server's present
 * time, so a pointer kept from an earlier call may belong to an event that has ended since.
 */
#include "panels/battlesel/select/EventBattles.h"

#include "data/Singleton.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

namespace event_battles {

bool IsRunning(const _sToolEventInfo& event) {
  const int64_t now = ServerNow();
  return event.Location == 4 && event.Kind == 8 && event.StartTime <= now && now <= event.EndTime;
}

uint32_t Clears(const _sToolEventInfo& event) {
  const _sUserEventInfo* mine = singleton<CUserInfoMgr>::InstancePtr()->GetMyUserEventInfoByIndex(event.EventIndex);
  return mine ? mine->Count : 0;
}

uint32_t Progress(const _sToolEventInfo& event) {
  const _sUserEventInfo* mine = singleton<CUserInfoMgr>::InstancePtr()->GetMyUserEventInfoByIndex(event.EventIndex);
  return mine ? mine->Progress : 0;
}

// A MaxCount of 0 counts as reached even without a clear, since 0 >= 0.
bool LimitReached(const _sToolEventInfo& event) { return Clears(event) >= event.MaxCount; }

bool IsProgressStyle(const _sToolEventInfo& event) { return event.Values[0] == 1; }

const _sToolEventInfo* RunningByIndex(uint16_t eventIndex) {
  const _sToolEventInfo* event = singleton<CEventInfoMgr>::InstancePtr()->GetToolEventInfoByIndex(eventIndex);
  return event && IsRunning(*event) ? event : nullptr;
}

const _sToolEventInfo* RunningByCampaign(uint16_t campaign) {
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const _sToolEventInfo* found = nullptr;
  // Positions start at 1, so the count itself is the last one. The loop goes on after a match,
  // which lets a later position replace an earlier one.
  for (unsigned short n = 1; n <= events.GetToolEventCount(); ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(n);
    if (event && IsRunning(*event) && event->EventBattle == campaign) found = event;
  }
  return found;
}

}  // namespace event_battles
