#include "panels/shop/ItemTexts.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"

namespace {

constexpr uint32_t kSecondsPerDay = 86400;

}  // namespace

std::string ItemAmountText(const _sItemData& item) {
  const bool timed = item.kind == 10 || item.kind == 11;
  return std::to_string(timed ? item.durationSeconds / kSecondsPerDay : item.amount);
}

std::string ItemIconFrame(const _sItemData& item) {
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_itemicon_%04u.png", unsigned{item.icon});
  return frame;
}

std::string PackageFrame(const _sItemPackageData& package) {
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_package_icon_%04d.png", package.icon);
  return frame;
}

std::string PackageName(const _sItemPackageData& package) {
  const char* name = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemPackageName(package.id);
  return name ? name : "";
}
