#pragma once

#include <cstdint>

struct _sItemData;
class CUserInfoMgr;

// What taking an item would do to a capped balance: VP, the two base resources and the unit
// upgrade resources hold at most kResourceCap each. The post box, the daily quests and the
// achievements ask before a reward that would pass it.
enum eResourceCap : uint8_t {
  eCap_None = 0,     // no capped balance passes the cap (or the item is not a capped one)
  eCap_Vp = 1,       // VP (item kind 6)
  eCap_Base = 2,     // a base resource (kind 13, class 0: index 0 construction, 1 engineers)
  eCap_Upgrade = 3   // a unit upgrade resource (kind 13, another class: kind and grade)
};
constexpr uint32_t kResourceCap = 60000;

// The balance passes the cap when balance + amount is above it (the cap itself is allowed);
// summed in 64 bits. A resource index outside the player's block reads no balance: eCap_None.
eResourceCap CheckResourceAmount(const _sItemData* item, const CUserInfoMgr& user);
// The item by index from the item table, against the player state; none for a missing item.
eResourceCap CheckResourceAmount(uint16_t item);
