#include "devserver/OperationAreaLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeOperationInfoLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  for (int label = 1001; label <= 1004; ++label) {
    rows.push_back({"1000 > " + std::to_string(label), eTagKind::Label, 0, {300, 40}, ""});
  }
  for (int button = 1; button <= 3; ++button) {
    rows.push_back({"1000 > 1100 > " + std::to_string(button), eTagKind::Button, button, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/paneloperationinfo.xml", rows, {});
}

void writeOperationAreaPopupLayout(const TempDir& writable) {
  const std::vector<std::pair<std::string, engine::Size>> icons = {
      {"image_common_icon_icon_gold.png", {40, 40}},    {"image_common_icon_icon_credit.png", {40, 40}},
      {"image_common_icon_icon_rp.png", {40, 40}},      {"image_common_icon_icon_premote.png", {40, 40}},
      {"image_common_icon_icon_construct.png", {40, 40}}};
  writeFrameSheet(writable, "ui/operationarea.plist", icons);
  std::vector<TagRow> rows;
  for (int style = 1; style <= 3; ++style) {
    const std::string node = std::to_string(style);
    rows.push_back({node + " > 100", eTagKind::Label, 0, {400, 40}, ""});
    for (int amount = 200; amount <= (style == 3 ? 204 : 200); ++amount) {
      rows.push_back({node + " > " + std::to_string(amount), eTagKind::Label, 0, {200, 40}, ""});
    }
    if (style != 3) rows.push_back({node + " > 300", eTagKind::Image, 0, {40, 40}, "image_common_icon_icon_gold.png"});
    if (style == 1) rows.push_back({node + " > 400", eTagKind::Label, 0, {100, 40}, ""});
    rows.push_back({node + " > 130 > 1", eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({node + " > 130 > 2", eTagKind::Button, 2, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_operationarea.xml", rows, {{"ui/operationarea.plist"}});
}

}  // namespace test_support
