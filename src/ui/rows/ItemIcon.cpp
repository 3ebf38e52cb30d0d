/*
 * Builds the frame name from the icon number, zero-padded to four digits: 7 gives 0007.
 */
#include "ui/rows/ItemIcon.h"

#include <cstdio>

#include "data/tables/ShopRecords.h"

std::string ItemIconFrame(const _sItemData& item) {
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_itemicon_%04u.png", unsigned{item.icon});
  return frame;
}
