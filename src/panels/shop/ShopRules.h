#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/tables/ShopRecords.h"
#include "ui/rows/PurchaseItemCell.h"

// The shop's decisions, apart from its nodes: which packages it lists and how, what confirming
// a purchase does, and the texts of its errors and results.

constexpr int8_t kItemKindGold = 1, kItemKindPass = 12, kItemKindBonusGold = 14;

// What the player's state tells the listing of one package.
struct PackageListing {
  bool inEventTime = false;     // its event window is open (limits 2 and 3)
  unsigned purchaseCount = 0;   // bought so far (limits 1 and 3)
  uint8_t shop = 0;             // the listing shop as byte 11 names it: 0 the shop, 1 the event shop
};

// On sale, of the listing shop, with a first item in the item table, and within its purchase limit.
bool IsListedInShop(const _sItemPackageData& package, const _sItemData* firstItem,
                    const PackageListing& listing);
// A required VIP level above the player's locks it; else a bonus-gold first item.
eItemCellStyle CellStyleOf(const _sItemPackageData& package, const _sItemData& firstItem,
                           uint8_t vipLevel);

// What confirming a purchase does.
enum class ePurchaseStep {
  Buy,             // the in-game purchase request
  CreditShortage,  // not-enough popups
  GoldShortage,
  HonorShortage,
  AskStore,        // the confirmation before a store purchase
  Store,           // the store purchase (status check first)
  PassRunning,     // a pass still running: refused
  Nothing          // an unknown currency
};
struct Wallet {
  uint32_t credit = 0, gold = 0, honor = 0;
};
// The three pass time stamps (server seconds) and the server time.
struct PassTimes {
  int64_t stamps[3] = {0, 0, 0};
  int64_t now = 0;
};
ePurchaseStep PurchaseStepFor(const _sItemPackageData& package, const _sItemData* firstItem,
                              const Wallet& wallet, const PassTimes& passes);
// The event shop's: a store package on its packages page (1) asks first; one on another page
// is bought as an in-game purchase; the other currencies as in the shop.
ePurchaseStep EventShopStepFor(const _sItemPackageData& package, const Wallet& wallet);

// The time stamp a pass item keeps its end in: 0 for item 754, 1 for 755, 2 for the rest.
int PassStampIndex(uint16_t itemId);

// The message of a purchase error; none (no popup) for code 9 without the selected package's
// first item. Codes the server is not known to send show system text 3100 with the code.
std::optional<std::string> PurchaseErrorText(int code, const _sItemData* firstItem,
                                             uint8_t vipLevel);
// The message of a bonus-gold error (3100 with the code for unknown codes).
std::string BonusGoldErrorText(int code);

// The message of a purchase result (none for bonus gold, which shows no popup).
struct ResultNames {
  std::string package, item;
  unsigned unitSlots = 0;         // the slot capacity after a slot expansion
  uint16_t inAppGoldPurchases = 0;  // counted after this purchase
};
std::optional<std::string> PurchaseResultText(const _sItemPackageData& package,
                                              const _sItemData& firstItem,
                                              const ResultNames& names);
