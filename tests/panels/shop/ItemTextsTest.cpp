#include "panels/shop/ItemTexts.h"

#include <gtest/gtest.h>

#include "data/tables/ShopRecords.h"
#include "ui/rows/ItemIcon.h"

namespace {

_sItemData Item(int8_t kind, uint32_t amount, uint32_t durationSeconds = 0, uint16_t icon = 0) {
  _sItemData item{};
  item.kind = kind;
  item.amount = amount;
  item.durationSeconds = durationSeconds;
  item.icon = icon;
  return item;
}

// The shop writes the bare amount; the reward boards count everything but the resources
// (kinds 1 to 6) with an "x"; timed goods count whole days, a started day not counted.
TEST(ItemTexts, AmountsFollowTheirViewsStyle) {
  const struct {
    _sItemData item;
    const char *shop, *board;
  } cases[] = {
      {Item(1, 500), "500", "500"},
      {Item(6, 7), "7", "7"},
      {Item(7, 3), "3", "x3"},
      {Item(16, 1), "1", "x1"},
      {Item(10, 99, 3 * 86400 + 86399), "3", "x3"},
      {Item(11, 99, 86399), "0", "x0"},
      {Item(2, 4'000'000'000u), "4000000000", "4000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.item.kind));
    EXPECT_EQ(ItemAmountText(c.item), c.shop);
    EXPECT_EQ(ItemAmountText(c.item, eAmountStyle::Board), c.board);
  }
}

TEST(ItemTexts, IconFrameIsTheShopsPictureByNumber) {
  EXPECT_EQ(ItemIconFrame(Item(1, 0, 0, 42)), "image_basecamp_ui_shop_itemicon_0042.png");
  EXPECT_EQ(ItemIconFrame(Item(1, 0, 0, 65535)), "image_basecamp_ui_shop_itemicon_65535.png");
}

}  // namespace
