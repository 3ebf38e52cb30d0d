#include "devserver/ShopLayouts.h"

#include <string>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeShopPopupLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/image/basecamp/ui/shop/package.plist", {{"pkg.png", {120, 120}}});
  writeFrameSheet(writable, "ui/image/common/icon/icon.plist", {{"coin.png", {30, 30}}});
  writeFrameSheet(writable, "ui/image/basecamp/ui/shop/ui.plist", {{"vip_bg.png", {150, 150}}});
  std::vector<TagRow> rows;
  for (int style : {1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17, 18}) {
    const std::string node = std::to_string(style) + " > ";
    const bool detail = style == 8 || style == 9;
    rows.push_back({node + "102", detail ? eTagKind::Image : eTagKind::Label, 0, {300, 40},
                    detail ? "pkg.png" : ""});
    rows.push_back({node + "103", eTagKind::Label, 0, {300, 40}, ""});
    rows.push_back({node + "107", eTagKind::Label, 0, {100, 40}, ""});
    rows.push_back({node + "108", detail ? eTagKind::Image : eTagKind::Label, 0, {100, 40},
                    detail ? "coin.png" : ""});
    rows.push_back({node + "104 > 1", eTagKind::Button, 1, {100, 40}, ""});
    rows.push_back({node + "104 > 2", eTagKind::Button, 2, {100, 40}, ""});
    if (detail) {
      rows.push_back({node + "105 > 3", eTagKind::Button, 3, {100, 40}, ""});
      rows.push_back({node + "105 > 5", eTagKind::Button, 5, {100, 40}, ""});
    }
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_shop.xml", rows,
                      {{"ui/image/basecamp/ui/shop/package.plist"}, {"ui/image/common/icon/icon.plist"}});
}

}  // namespace test_support
