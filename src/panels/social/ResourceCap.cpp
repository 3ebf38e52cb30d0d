/*
 * Tells whether taking an item would push a capped balance over its limit, and which sort of
 * balance that is. The item's kind and resource bytes pick one of the player's balances, and its
 * amount is added for the comparison. Neither the item nor the player state is changed.
 */
#include "panels/social/ResourceCap.h"

#include <cstddef>
#include <optional>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr int8_t kKindVp = 6, kKindResource = 13;

// The item's capped balance, none when it has none (or names one outside the block). The
// resource bytes follow the kind: class, upgrade kind, index (as the base camp stores them).
std::optional<uint32_t> CappedBalance(const _sItemData& item, const CUserInfoMgr& user) {
  if (item.kind == kKindVp) return user.resource.Amounts[_sUserResourceInfo::kVeteranPoints];
  if (item.kind != kKindResource) return std::nullopt;
  const uint8_t resourceClass = item.reserved5[0], kind = item.reserved5[1], index = item.reserved5[2];
  if (resourceClass == 0) {
    if (index > 1) return std::nullopt;
    return user.resource.Amounts[index == 0 ? _sUserResourceInfo::kConstructionMaterial
                                            : _sUserResourceInfo::kEngineers];
  }
  const auto& counts = user.unitUpgradeResource.Counts;
  // Both indexes are checked before the read, since they come straight from item data.
  if (kind >= std::size(counts) || index >= std::size(counts[0])) return std::nullopt;
  return counts[kind][index];
}

}  // namespace

eResourceCap CheckResourceAmount(const _sItemData* item, const CUserInfoMgr& user) {
  if (item == nullptr) return eCap_None;
  const std::optional<uint32_t> balance = CappedBalance(*item, user);
  // A balance of 59900 plus 100 is 60000 and gives eCap_None; plus 101 it is reported. The wide
  // sum cannot wrap round to a value under the cap.
  if (!balance || uint64_t(*balance) + item->amount <= kResourceCap) return eCap_None;
  if (item->kind == kKindVp) return eCap_Vp;
  // Only kind 13 gets here, so the class byte alone decides.
  return item->reserved5[0] == 0 ? eCap_Base : eCap_Upgrade;
}

eResourceCap CheckResourceAmount(uint16_t item) {
  return CheckResourceAmount(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(item),
                             *singleton<CUserInfoMgr>::InstancePtr());
}
