/*
 * Decides what the shops list, what confirming a purchase leads to, and which text an error or
 * result shows. The functions work from the records and player values passed in and keep no state,
 * so the caller must hand over current balances, times and counts. A purchase goes from
 * IsListedInShop and CellStyleOf to PurchaseStepFor or EventShopStepFor, and its reply to one of
 * the text functions.
 */
#include "panels/shop/ShopRules.h"

#include "panels/kit/PanelTexts.h"

namespace {

// Package pages (byte 10) whose store packages ask first, and whose details are wide.
constexpr uint8_t kPackagesPage = 4;
constexpr uint8_t kItemsPage = 3;

enum eCurrency : uint8_t { eCredit = 1, eGold = 2, eStore = 3, eHonor = 4 };

std::string WithCode(int text, int code) { return FormatSystemText(text, {code}); }

}  // namespace

bool IsListedInShop(const _sItemPackageData& package, const _sItemData* firstItem,
                    const PackageListing& listing) {
  // Byte 11 names the shop: 0 the shop, 1 the event shop.
  if (package.onSale == 0 || package.hidden != listing.shop || firstItem == nullptr) return false;
  // Condition 1 limits the count, 2 the time, 3 both; other values set no limit. With condition 3
  // and a limit of 2, a package bought once is listed while its event runs, and one bought twice
  // is not.
  const uint8_t limit = package.purchaseCondition;
  if ((limit == 2 || limit == 3) && !listing.inEventTime) return false;
  if ((limit == 1 || limit == 3) && listing.purchaseCount >= package.purchaseLimit) return false;
  return true;
}

eItemCellStyle CellStyleOf(const _sItemPackageData& package, const _sItemData& firstItem,
                           uint8_t vipLevel) {
  // The VIP lock is tested first, so a bonus-gold package above the player's level shows as
  // locked.
  if (vipLevel < package.requiredVipLevel) return eItemCell_OfferLocked;
  return firstItem.kind == kItemKindBonusGold ? eItemCell_BonusGold : eItemCell_Offer;
}

int PassStampIndex(uint16_t itemId) { return itemId == 754 ? 0 : itemId == 755 ? 1 : 2; }

// A balance equal to the price is enough to buy. The first item and the pass times matter for
// store packages alone, so the other currencies accept a null item.
ePurchaseStep PurchaseStepFor(const _sItemPackageData& package, const _sItemData* firstItem,
                              const Wallet& wallet, const PassTimes& passes) {
  switch (package.currency) {
    case eCredit:
      return wallet.credit >= package.price ? ePurchaseStep::Buy : ePurchaseStep::CreditShortage;
    case eGold:
      return wallet.gold >= package.price ? ePurchaseStep::Buy : ePurchaseStep::GoldShortage;
    case eHonor:
      return wallet.honor >= package.price ? ePurchaseStep::Buy : ePurchaseStep::HonorShortage;
    case eStore:
      // The packages page is decided before the pass check, so a pass sold there asks first even
      // while one is running.
      if (package.shopTab == kPackagesPage) return ePurchaseStep::AskStore;
      // A pass that ends at this very second still runs.
      if (firstItem && firstItem->kind == kItemKindPass &&
          passes.stamps[PassStampIndex(firstItem->id)] >= passes.now) {
        return ePurchaseStep::PassRunning;
      }
      return ePurchaseStep::Store;
    default:
      return ePurchaseStep::Nothing;
  }
}

ePurchaseStep EventShopStepFor(const _sItemPackageData& package, const Wallet& wallet) {
  constexpr uint8_t kEventPackagesPage = 1;
  // The store currency is excluded here, which is why a null item and empty pass times are enough
  // for the call.
  if (package.currency != eStore) return PurchaseStepFor(package, nullptr, wallet, {});
  return package.shopTab == kEventPackagesPage ? ePurchaseStep::AskStore : ePurchaseStep::Buy;
}

std::optional<std::string> PurchaseErrorText(int code, const _sItemData* firstItem,
                                             uint8_t vipLevel) {
  switch (code) {
    case 8:
    case 19:
    case 20:
      return WithCode(50001, code);
    case 9:
      // The item kind picks the text for code 9, so without an item there is none to choose.
      if (firstItem == nullptr) return std::nullopt;
      if (firstItem->kind == 9) {
        // The text receives the next level: a player at level 14 gets 50035 with 15, one at 15
        // gets 50036 with 16.
        return FormatSystemText(vipLevel <= 14 ? 50035 : 50036, {vipLevel + 1});
      }
      return SystemText(firstItem->kind == kItemKindPass ? 50047 : 50002);
    case 10:
      return WithCode(50003, code);
    case 12:
    case 13:
    case 14:
      return WithCode(50004, code);
    case 15:
      return WithCode(50018, code);
    case 16:
      return WithCode(50019, code);
    case 17:
      return WithCode(50020, code);
    default:
      return WithCode(3100, code);
  }
}

std::string BonusGoldErrorText(int code) {
  // Codes 8 and 9 have other meanings here than in PurchaseErrorText, so the two functions cannot
  // share a table.
  if (code == 8) return SystemText(50002);
  if (code == 9) return SystemText(50023);
  return WithCode(3100, code);
}

std::optional<std::string> PurchaseResultText(const _sItemPackageData& package,
                                              const _sItemData& firstItem,
                                              const ResultNames& names) {
  const int kind = firstItem.kind;
  if (kind == kItemKindBonusGold) return std::nullopt;
  // On the items page the text names the item itself for kinds 8 to 11, and the package for the
  // rest. This branch returns in each case, so the gold bonus below applies to other pages.
  if (package.shopTab == kItemsPage) {
    switch (kind) {
      case 8: return FormatSystemText(50030, {names.item});
      case 9: return FormatSystemText(50031, {names.item, names.unitSlots});
      case 10: return FormatSystemText(50032, {names.item});
      case 11: return FormatSystemText(50041, {names.item});
      default: return FormatSystemText(50030, {names.package});
    }
  }
  if (kind == kItemKindGold && (names.inAppGoldPurchases == 1 || names.inAppGoldPurchases == 2)) {
    // The first two gold purchases carry a bonus of 50 % and 100 %.
    const unsigned amount = firstItem.amount;
    // The count already includes this purchase, so 1 means the first. An amount of 500 gives a
    // bonus of 250 the first time and 500 the second; the half is cut to a whole number.
    const unsigned bonus = names.inAppGoldPurchases == 1 ? static_cast<unsigned>(amount * 0.5f) : amount;
    const std::string line = FormatText("%d G\n+%d G", {amount, bonus});
    return FormatSystemText(50030, {line});
  }
  return FormatSystemText(50030, {names.package});
}
