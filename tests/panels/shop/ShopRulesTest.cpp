/*
 * Checks the shop's decision functions as tables of inputs and expected answers, with no panel or
 * scene created. The first three tests build bare package and item records and ask whether a
 * package is listed, how its cell looks and what a purchase tap leads to. The last two run on a
 * fixture that supplies the text table, because they compare finished strings. Each table stands
 * alone, so a row can be added without touching the others.
 */
#include "panels/shop/ShopRules.h"

#include <gtest/gtest.h>

#include "support/panels/PanelFixture.h"

namespace {

// Value initialisation zeroes the fields not set here, so a package starts out visible and without
// a purchase condition or limit, and a test changes just what it is about.
_sItemPackageData Package(uint8_t currency, uint32_t price, uint8_t page = 1) {
  _sItemPackageData package{};
  package.id = 100;
  package.price = price;
  package.onSale = 1;
  package.shopTab = page;
  package.currency = currency;
  return package;
}

_sItemData Item(int8_t kind, uint16_t id = 500, uint32_t amount = 0) {
  _sItemData item{};
  item.id = id;
  item.kind = kind;
  item.amount = amount;
  return item;
}

TEST(ShopRules, ListingFollowsSaleShopItemAndLimits) {
  const _sItemData item = Item(2);
  // Condition 1 compares the count with the limit: with a limit of 2, one purchase still lists the
  // package and two do not. Condition 2 looks at the time window alone, so nine purchases do no
  // harm. Condition 3 needs both the window and a count below the limit.
  const struct {
    uint8_t onSale, shop, limit, countLimit;
    bool hasItem, inTime;
    unsigned bought;
    bool listed;
  } cases[] = {
      {1, 0, 0, 0, true, false, 0, true},   {0, 0, 0, 0, true, false, 0, false},
      {1, 1, 0, 0, true, false, 0, false},  {1, 0, 0, 0, false, false, 0, false},
      {1, 0, 1, 2, true, false, 1, true},   {1, 0, 1, 2, true, false, 2, false},
      {1, 0, 2, 0, true, true, 9, true},    {1, 0, 2, 0, true, false, 0, false},
      {1, 0, 3, 1, true, true, 0, true},    {1, 0, 3, 1, true, true, 1, false},
      {1, 0, 3, 1, true, false, 0, false},
  };
  for (const auto& c : cases) {
    _sItemPackageData package = Package(2, 10);
    package.onSale = c.onSale;
    package.hidden = c.shop;
    package.purchaseCondition = c.limit;
    package.purchaseLimit = c.countLimit;
    // A null item stands for a package whose item record is not found, and such a package must not
    // be listed.
    EXPECT_EQ(IsListedInShop(package, c.hasItem ? &item : nullptr, {c.inTime, c.bought}), c.listed)
        << int(c.onSale) << int(c.shop) << int(c.limit) << c.bought;
  }
}

TEST(ShopRules, CellStyles) {
  // The lock comes before the item kind: at VIP 2 a package that requires 3 is locked even for
  // kind 14, which gets the bonus gold style once the level reaches 3.
  const struct {
    uint8_t required, vip;
    int8_t kind;
    eItemCellStyle style;
  } cases[] = {{3, 2, 1, eItemCell_OfferLocked}, {3, 2, 14, eItemCell_OfferLocked},
               {3, 3, 14, eItemCell_BonusGold}, {0, 0, 1, eItemCell_Offer}};
  for (const auto& c : cases) {
    _sItemPackageData package = Package(2, 10);
    package.requiredVipLevel = c.required;
    EXPECT_EQ(CellStyleOf(package, Item(c.kind), c.vip), c.style);
  }
}

TEST(ShopRules, ConfirmingAPurchase) {
  // The amounts are credit, gold and honor, paid by currencies 1, 2 and 4. Each is tested at
  // exactly the balance, which still buys, and at one more, which reports that currency's
  // shortage.
  const Wallet wallet{100, 50, 20};
  const _sItemData pass754 = Item(12, 754), pass755 = Item(12, 755), pass900 = Item(12, 900);
  const _sItemData gold = Item(1);
  constexpr int64_t now = 1000;
  const struct {
    uint8_t currency;
    uint32_t price;
    uint8_t page;
    const _sItemData* item;
    // Holds three end times followed by the current time. Item 754 is judged by the first, 755 by
    // the second and 900 by the third, so a running 754 does not block 755. On page 4 the answer
    // is AskStore even while the item's own pass runs.
    PassTimes passes;
    ePurchaseStep step;
  } cases[] = {
      {1, 100, 1, &gold, {}, ePurchaseStep::Buy},  // credit equal to the price
      {1, 101, 1, &gold, {}, ePurchaseStep::CreditShortage},
      {2, 50, 1, &gold, {}, ePurchaseStep::Buy},
      {2, 51, 1, &gold, {}, ePurchaseStep::GoldShortage},
      {4, 20, 1, &gold, {}, ePurchaseStep::Buy},
      {4, 21, 1, &gold, {}, ePurchaseStep::HonorShortage},
      {3, 999, 4, &pass754, {{now, now, now}, now}, ePurchaseStep::AskStore},
      {3, 999, 0, &gold, {}, ePurchaseStep::Store},
      {3, 999, 0, nullptr, {}, ePurchaseStep::Store},
      // A pass ending at this second still runs; one second later it can be bought.
      {3, 999, 0, &pass754, {{now, 0, 0}, now}, ePurchaseStep::PassRunning},
      {3, 999, 0, &pass754, {{now, 0, 0}, now + 1}, ePurchaseStep::Store},
      {3, 999, 0, &pass755, {{now, 0, 0}, now}, ePurchaseStep::Store},
      {3, 999, 0, &pass755, {{0, now + 5, 0}, now}, ePurchaseStep::PassRunning},
      {3, 999, 0, &pass900, {{0, 0, now}, now}, ePurchaseStep::PassRunning},
      {5, 1, 0, &gold, {}, ePurchaseStep::Nothing},
  };
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(PurchaseStepFor(Package(c.currency, c.price, c.page), c.item, wallet, c.passes), c.step)
        << "row " << row;
    ++row;
  }
}

class ShopTextsTest : public test_support::PanelFixture {
 protected:
  ShopTextsTest() {
    // Each text has its own prefix, so a failed comparison shows which text id was chosen as well
    // as which number was put into it.
    SetTexts("system", {{50001, "e1 %d"}, {50002, "e2"}, {50003, "e3 %d"}, {50004, "e4 %d"},
                        {50018, "e18 %d"}, {50019, "e19 %d"}, {50020, "e20 %d"}, {50023, "e23"},
                        {50035, "vip %d"}, {50036, "top %d"}, {50047, "pass"}, {3100, "error %d"},
                        {50030, "got %s"}, {50031, "slots %s %d"}, {50032, "timed %s"},
                        {50041, "other %s"}});
  }
};

TEST_F(ShopTextsTest, PurchaseErrors) {
  const _sItemData slots = Item(9), pass = Item(12), gold = Item(1);
  // Code 9 is the one whose text depends on the item. For kind 9 it names the level after the
  // player's, so VIP 14 gives 15, and at 15 another text is used. A pass has its own text, other
  // kinds share one, and without an item there is no text at all. Codes without a text of their
  // own, even negative ones, fall back to the general error with the number.
  const struct {
    int code;
    const _sItemData* item;
    uint8_t vip;
    std::optional<std::string> text;
  } cases[] = {
      {8, nullptr, 0, "e1 8"},      {19, nullptr, 0, "e1 19"},   {20, nullptr, 0, "e1 20"},
      {9, &slots, 14, "vip 15"},    {9, &slots, 15, "top 16"},   {9, &pass, 0, "pass"},
      {9, &gold, 0, "e2"},          {9, nullptr, 0, std::nullopt}, {10, nullptr, 0, "e3 10"},
      {12, nullptr, 0, "e4 12"},    {14, nullptr, 0, "e4 14"},   {15, nullptr, 0, "e18 15"},
      {16, nullptr, 0, "e19 16"},   {17, nullptr, 0, "e20 17"},  {11, nullptr, 0, "error 11"},
      {-1, nullptr, 0, "error -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(PurchaseErrorText(c.code, c.item, c.vip), c.text) << c.code;
  EXPECT_EQ(BonusGoldErrorText(8), "e2");
  EXPECT_EQ(BonusGoldErrorText(9), "e23");
  EXPECT_EQ(BonusGoldErrorText(3), "error 3");
}

TEST_F(ShopTextsTest, PurchaseResults) {
  // On page 3 the item kind picks the text. On page 0 gold shows a bonus line only when the
  // purchase count is 1 or 2: for 301 gold that is 301 / 2 = 150, then the full 301. Other counts
  // show the package name, and kind 14 gives no text.
  const struct {
    uint8_t page;
    int8_t kind;
    uint32_t amount;
    uint16_t goldPurchases;
    std::optional<std::string> text;
  } cases[] = {
      {3, 8, 0, 0, "got Potion"},       {3, 9, 0, 0, "slots Potion 40"},  {3, 10, 0, 0, "timed Potion"},
      {3, 11, 0, 0, "other Potion"},    {3, 2, 0, 0, "got Pack"},         // items page, other kind
      {0, 1, 301, 1, "got 301 G\n+150 G"},                                // +50 %, truncated
      {0, 1, 301, 2, "got 301 G\n+301 G"},                                // +100 %
      {0, 1, 301, 3, "got Pack"},       {0, 1, 301, 0, "got Pack"},       {1, 2, 5, 1, "got Pack"},
      {0, 14, 5, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    const ResultNames names{"Pack", "Potion", 40, c.goldPurchases};
    EXPECT_EQ(PurchaseResultText(Package(3, 1, c.page), Item(c.kind, 500, c.amount), names), c.text)
        << int(c.page) << " " << int(c.kind) << " " << c.goldPurchases;
  }
}

}  // namespace
