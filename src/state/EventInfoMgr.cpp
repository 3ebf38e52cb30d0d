/*
 * Keeps the two event lists and answers lookups by index, by position and by offered item. The
 * setters replace a whole map, so pointers obtained from the lookups must not be kept across them.
 * The time checks compare stored events with ServerNow, and the item check judges just the first
 * offer that GetToolEventInfoByItemIndex finds.
 */
#include "state/EventInfoMgr.h"

#include <algorithm>
#include <iterator>

#include "data/Singleton.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint8_t kEventBattleLocation = 4;
constexpr int32_t kEventBattleKind = 8;
constexpr int32_t kPersonalOfferKind = 11;

bool IsItemOffer(int32_t kind) { return kind == 7 || kind == 9 || kind == kPersonalOfferKind; }

template <typename Map>
const typename Map::mapped_type* ByIndex(const Map& map, unsigned short index) {
  const auto found = map.find(index);
  return found == map.end() ? nullptr : &found->second;
}

template <typename Map>
const typename Map::mapped_type* ByLoc(const Map& map, unsigned short n) {
  // Position 1 is the lowest key: with keys 3, 8 and 20, n = 2 gives the entry of 8 and n = 4
  // gives null. The guard keeps std::next inside the map.
  if (n == 0 || n > map.size()) return nullptr;
  return &std::next(map.begin(), n - 1)->second;
}

}  // namespace

size_t CEventInfoMgr::SetToolEventInfo(const ToolEventMap& events) {
  toolEvents_ = events;
  return toolEvents_.size();
}

size_t CEventInfoMgr::SetStampEventInfo(const StampEventMap& events) {
  stampEvents_ = events;
  return stampEvents_.size();
}

const _sToolEventInfo* CEventInfoMgr::GetToolEventInfoByIndex(unsigned short index) const {
  return ByIndex(toolEvents_, index);
}

const _sStampEventInfo* CEventInfoMgr::GetStampEventInfoByIndex(unsigned short index) const {
  return ByIndex(stampEvents_, index);
}

const _sToolEventInfo* CEventInfoMgr::GetToolEventInfoByLoc(unsigned short n) const {
  return ByLoc(toolEvents_, n);
}

const _sStampEventInfo* CEventInfoMgr::GetStampEventInfoByLoc(unsigned short n) const {
  return ByLoc(stampEvents_, n);
}

const _sToolEventInfo* CEventInfoMgr::GetToolEventInfoByItemIndex(unsigned short item) const {
  for (const auto& [index, event] : toolEvents_) {
    if (IsItemOffer(event.Kind) && event.EventBattle == item) return &event;
  }
  return nullptr;
}

bool CEventInfoMgr::IsBuyableEventItemInTimeByItemIndex(unsigned short item) const {
  const _sToolEventInfo* event = GetToolEventInfoByItemIndex(item);
  if (event == nullptr) return false;
  const int64_t now = ServerNow();
  if (event->Kind == kPersonalOfferKind) {
    const int64_t stamp = singleton<CUserInfoMgr>::InstancePtr()->basic.NewUserEventStart;
    // MaxCount serves as the duration in seconds here: stamp 1000 with MaxCount 600 is open from
    // 1000 through 1599. The saturated sum keeps a huge stamp from wrapping into the past.
    return stamp <= now && now < SaturatedSum(stamp, event->MaxCount);
  }
  return event->StartTime <= now && now < event->EndTime;
}

uint8_t CEventInfoMgr::GetNumofEventBattle() const {
  const int64_t now = ServerNow();
  const auto running = std::count_if(toolEvents_.begin(), toolEvents_.end(), [&](const auto& e) {
    const _sToolEventInfo& event = e.second;
    return event.Location == kEventBattleLocation && event.Kind == kEventBattleKind &&
           event.StartTime <= now && now <= event.EndTime;
  });
  // Clamped before the cast, since 256 would otherwise turn into 0.
  return static_cast<uint8_t>(std::min<long>(running, 255));
}
