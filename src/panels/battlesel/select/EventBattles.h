#pragma once

#include <cstdint>

struct _sToolEventInfo;
struct _sUserEventInfo;

// The tool events that are event battles (location 4, kind 8), as both event panels read them.
namespace event_battles {

// Location 4, kind 8, and start ≤ the server's now ≤ end.
bool IsRunning(const _sToolEventInfo& event);
// The player's clears and in-order progress; no record counts as none.
uint32_t Clears(const _sToolEventInfo& event);
uint32_t Progress(const _sToolEventInfo& event);
bool LimitReached(const _sToolEventInfo& event);
// Missions must be played in order.
bool IsProgressStyle(const _sToolEventInfo& event);
// The running event battle with that event index, or null.
const _sToolEventInfo* RunningByIndex(uint16_t eventIndex);
// The running event battle of that campaign (the last by position), or null.
const _sToolEventInfo* RunningByCampaign(uint16_t campaign);

}  // namespace event_battles
