/*
 * Turns shop records into display strings: item amounts, package picture frame names and package
 * names.
 */
#include "panels/shop/ItemTexts.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"

namespace {

constexpr uint32_t kSecondsPerDay = 86400;

}  // namespace

std::string ItemAmountText(const _sItemData& item, eAmountStyle style) {
  const bool timed = item.kind == 10 || item.kind == 11;
  const bool counted = style == eAmountStyle::Board && !(item.kind >= 1 && item.kind <= 6);
  // Integer division drops a part day: 259200 seconds give "3" and 90000 give "1". On a board the
  // first reads "x3", as kinds 10 and 11 lie outside 1 to 6.
  return (counted ? "x" : "") + std::to_string(timed ? item.durationSeconds / kSecondsPerDay : item.amount);
}

std::string PackageFrame(const _sItemPackageData& package) {
  // Icon 7 gives "..._0007.png"; a number above 9999 keeps its digits.
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_package_icon_%04d.png", package.icon);
  return frame;
}

std::string PackageName(const _sItemPackageData& package) {
  const char* name = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemPackageName(package.id);
  return name ? name : "";
}
