#pragma once

#include <cstdint>
#include <map>

#include "data/records/EventRecords.h"

// The events the game server announces (reached as singleton<CEventInfoMgr>; main thread only):
// tool events (offers, event battles) and stamp events (attendance-style), each list replaced
// whole by its reply.
class CEventInfoMgr {
 public:
  using ToolEventMap = std::map<unsigned short, _sToolEventInfo>;
  using StampEventMap = std::map<unsigned short, _sStampEventInfo>;

  // Both replace their list; the number of entries.
  size_t SetToolEventInfo(const ToolEventMap& events);
  size_t SetStampEventInfo(const StampEventMap& events);

  const _sToolEventInfo* GetToolEventInfoByIndex(unsigned short index) const;
  const _sStampEventInfo* GetStampEventInfoByIndex(unsigned short index) const;
  // 1-based in ascending index order; null for 0 or beyond the count.
  const _sToolEventInfo* GetToolEventInfoByLoc(unsigned short n) const;
  const _sStampEventInfo* GetStampEventInfoByLoc(unsigned short n) const;
  size_t GetToolEventCount() const { return toolEvents_.size(); }
  size_t GetStampEventCount() const { return stampEvents_.size(); }

  // The first item offer (kind 7, 9 or 11), in index order, of that item; null when none.
  const _sToolEventInfo* GetToolEventInfoByItemIndex(unsigned short item) const;
  // Whether the item's offer is open at server time now: kind 11 from the player's own stamp for
  // the event's duration, the others from the event's start to (not including) its end.
  bool IsBuyableEventItemInTimeByItemIndex(unsigned short item) const;
  // Event battles (location 4, kind 8) running now, the end second included; at most 255.
  uint8_t GetNumofEventBattle() const;

 private:
  ToolEventMap toolEvents_;
  StampEventMap stampEvents_;
};
