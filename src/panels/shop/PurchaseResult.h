#pragma once

#include <cstdint>

class CUserInfoMgr;
struct _sItemData;
struct _sItemPackageData;

// What a granted purchase leaves for the panel to do after the player state took its values.
enum class ePurchaseFollowUp { Nothing, RefreshGoldCells, RestartBonusGold, ReloadUnits };

// The reply of a granted purchase on the player state: goods sent to the post box copy only a
// gold price's balance; otherwise the paid currency's balance (credit, gold, honour points) is
// copied and the first item's kind decides what the new value is.
ePurchaseFollowUp ApplyPurchaseResult(CUserInfoMgr& user, const _sItemPackageData& package,
                                      const _sItemData& firstItem, bool toPost, uint32_t balance,
                                      uint32_t newValue);

// The event shop's: the paid currency's balance is copied first (goods to the post box too);
// kind 9 takes the reply's unit-slot expansions; kinds 1, 11, 14 and 16 change nothing; the
// others as in the shop.
void ApplyEventShopPurchaseResult(CUserInfoMgr& user, const _sItemPackageData& package,
                                  const _sItemData& firstItem, bool toPost, uint32_t balance,
                                  uint32_t newValue, uint8_t unitSlotPurchases);
