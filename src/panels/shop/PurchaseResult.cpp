/*
 * Writes the outcome of a shop purchase into the player's state: first the balance of the currency
 * paid with, then the value the item kind stands for. Two entry points, one for each shop, share
 * the currency step and most item kinds, and each adds its own handling. Where the caller must do
 * more than store a number, the first one says so through its return value.
 */
#include "panels/shop/PurchaseResult.h"

#include <algorithm>

#include "data/tables/RecordField.h"
#include "data/tables/ShopRecords.h"
#include "panels/shop/ShopRules.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"

namespace {

enum eCurrency : uint8_t { eCredit = 1, eGold = 2, eHonor = 4 };
using Index = _sUserResourceInfo::Index;

// Caps instead of cutting off: 70000 becomes 65535, where a plain cast would give 4464.
uint16_t Low16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF)); }

// The kinds both shops store alike; false for the others.
bool ApplyItemValue(CUserInfoMgr& user, const _sItemData& item, uint32_t newValue) {
  uint32_t* amounts = user.resource.Amounts;
  switch (item.kind) {
    case 2: user.SetCredit(newValue); break;
    case 3: user.SetTacticPoint(Low16(newValue)); break;
    case 4: user.SetCommandPoint(Low16(newValue)); break;
    case 5: amounts[Index::kRecruitPoints] = newValue; break;
    case 6: amounts[Index::kVeteranPoints] = newValue; break;
    case 7: amounts[Index::kResearchMaterial] = newValue; break;
    case 8: user.inventory.TreeResetItems = newValue; break;
    case 10: user.inventory.BoosterEndTime = newValue; break;
    case kItemKindPass:
      // The gold is added to the stored amount, so CopyBalance has to run first. For a gold price
      // with balance 500 and amount 100 the result is 600; in the other order the balance would
      // overwrite the bonus.
      amounts[Index::kGold] += item.amount;
      user.detail.TimeStamps[PassStampIndex(item.id)] = newValue;
      break;
    case 13: {
      // These fields are read by their byte offset in the item record, so a change to its layout
      // has to be followed here.
      const uint16_t group = ReadRecordField<uint16_t>(&item, 14);
      const uint8_t first = ReadRecordField<uint8_t>(&item, 16), second = ReadRecordField<uint8_t>(&item, 18);
      if (group == 1) {
        user.SetUnitUpgradeResource(first, second, item.amount);
      } else if (group == 0) {
        // Counters 8 and 9 are the construct resources; an index past them names none.
        const unsigned counter = 8u + second;
        if (counter < std::size(user.resource.Amounts)) {
          amounts[counter] = item.amount;
        } else {
          engine::platformLogf(engine::LogPriority::Error, "CPanelShop",
                               "item %u names resource counter %u", item.id, counter);
        }
      }
      break;
    }
    case 15: user.inventory.SpecialRecruitTickets = newValue; break;
    default:
      return false;
  }
  return true;
}

void CopyBalance(CUserInfoMgr& user, const _sItemPackageData& package, uint32_t balance) {
  if (package.currency == eCredit) user.SetCredit(balance);
  if (package.currency == eGold) user.resource.Amounts[Index::kGold] = balance;
  if (package.currency == eHonor) user.resource.Amounts[Index::kHonorPoints] = balance;
}

}  // namespace

ePurchaseFollowUp ApplyPurchaseResult(CUserInfoMgr& user, const _sItemPackageData& package,
                                      const _sItemData& item, bool toPost, uint32_t balance,
                                      uint32_t newValue) {
  uint32_t* amounts = user.resource.Amounts;
  if (toPost) {
    // For a posted item only a gold balance is taken over here, and the item's own value is left
    // alone.
    if (package.currency == eGold) amounts[Index::kGold] = balance;
    return ePurchaseFollowUp::Nothing;
  }
  CopyBalance(user, package, balance);
  if (ApplyItemValue(user, item, newValue)) return ePurchaseFollowUp::Nothing;
  switch (item.kind) {
    case 1:
      // Set after CopyBalance, so for a package also paid in gold newValue is what remains.
      amounts[Index::kGold] = newValue;
      return ePurchaseFollowUp::RefreshGoldCells;
    case kItemKindBonusGold:
      amounts[Index::kGold] = newValue;
      return ePurchaseFollowUp::RestartBonusGold;
    case 16:
      // Nothing is stored for this kind; the flags mark the basic data and the unit list for
      // loading, and the return value tells the caller.
      user.SetNeedsLoad(eNeedsLoad_Basic, true);
      user.SetNeedsLoad(eNeedsLoad_UnitList, true);
      return ePurchaseFollowUp::ReloadUnits;
    default:
      return ePurchaseFollowUp::Nothing;
  }
}

void ApplyEventShopPurchaseResult(CUserInfoMgr& user, const _sItemPackageData& package, const _sItemData& item,
                                  bool toPost, uint32_t balance, uint32_t newValue, uint8_t unitSlotPurchases) {
  // Comes before the toPost check, so here the balance is updated for credit, gold and honor even
  // when the item goes to the post.
  CopyBalance(user, package, balance);
  if (toPost) return;
  if (item.kind == 9) {
    user.vip.UnitSlotPurchases = unitSlotPurchases;
    return;
  }
  // The result is dropped: a kind that ApplyItemValue does not know changes nothing beyond the
  // balance.
  ApplyItemValue(user, item, newValue);
}
