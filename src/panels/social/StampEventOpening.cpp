/*
 * Finds the first attendance stamp event that is running at the server's time and puts its board
 * on the scene.
 */
#include "panels/social/StampEventOpening.h"

#include "data/Singleton.h"
#include "panels/social/PanelStampEvent.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "ui/SceneBase.h"

bool IsRunningAttendanceStamp(const _sStampEventHeader& header, int64_t now) {
  // Both ends count: an event from 100 to 200 runs at 100 and at 200.
  return header.Values[kStampLocation] == kAttendanceLocation && header.Values[kStampFlag] <= 1 &&
         header.Values[kStampAtEntry] == 1 && header.StartTime <= now && now <= header.EndTime;
}

bool OpenRunningStampEvent(CSceneBase* scene) {
  if (scene == nullptr) return false;
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const int64_t now = singleton<CServerClock>::InstancePtr()->Now();
  for (unsigned short n = 1; n <= events.GetStampEventCount(); ++n) {
    const _sStampEventInfo* event = events.GetStampEventInfoByLoc(n);
    if (event == nullptr || !IsRunningAttendanceStamp(event->Header, now)) continue;
    // n is a place in the list, so the board is given the event's own index. If it cannot be made
    // the search stops; no later event is tried.
    CPanelStampEvent* board = CPanelStampEvent::create(scene, event->Header.EventIndex, false);
    if (board == nullptr) return false;
    scene->addChild(board, 0, CPanelStampEvent::kTag);
    return true;
  }
  return false;
}
