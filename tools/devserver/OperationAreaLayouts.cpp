/*
 * Builds the tag tables of four operation area panels and hands each to writeTagTableLayout,
 * together with the sheets that the panel's images need. Rows that differ by a number come from
 * loops, where the counter yields the tag and sometimes the control or the row's presence too. The
 * functions share no state and can be called alone or in any order, each with the folder that it
 * writes into.
 */
#include "devserver/OperationAreaLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

// The path that the battle record's layout names. writeOperationAreaUiSheet writes the sheet
// itself, so the two must agree.
constexpr const char* kSheet = "ui/image/basecamp/ui/operationarea/ui.plist";

// The five reward kinds' icons, 40 × 40.
std::vector<std::pair<std::string, engine::Size>> RewardIcons() {
  // The popup's image 300 uses the gold icon as its frame, so that entry has to stay in this list.
  return {{"image_common_icon_icon_gold.png", {40, 40}},
          {"image_common_icon_icon_credit.png", {40, 40}},
          {"image_common_icon_icon_rp.png", {40, 40}},
          {"image_common_icon_icon_premote.png", {40, 40}},
          {"image_common_icon_icon_construct.png", {40, 40}}};
}

}  // namespace

void writeOperationInfoLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  for (int label = 1001; label <= 1004; ++label) {
    rows.push_back({"1000 > " + std::to_string(label), eTagKind::Label, 0, {300, 40}, ""});
  }
  for (int button = 1; button <= 3; ++button) {
    // The counter is both tag and control: "1000 > 1100 > 2" reports 2.
    rows.push_back({"1000 > 1100 > " + std::to_string(button), eTagKind::Button, button, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/paneloperationinfo.xml", rows, {});
}

void writeOperationAreaPopupLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/operationarea.plist", RewardIcons());
  std::vector<TagRow> rows;
  for (int style = 1; style <= 3; ++style) {
    const std::string node = std::to_string(style);
    rows.push_back({node + " > 100", eTagKind::Label, 0, {400, 40}, ""});
    // Style 3 gets five amounts, 200 to 204. For styles 1 and 2 the bound equals the start, so the
    // loop runs once.
    for (int amount = 200; amount <= (style == 3 ? 204 : 200); ++amount) {
      rows.push_back({node + " > " + std::to_string(amount), eTagKind::Label, 0, {200, 40}, ""});
    }
    // Style 3 has no icon row; its tags above 200 are the further amounts.
    if (style != 3) rows.push_back({node + " > 300", eTagKind::Image, 0, {40, 40}, "image_common_icon_icon_gold.png"});
    if (style == 1) rows.push_back({node + " > 400", eTagKind::Label, 0, {100, 40}, ""});
    rows.push_back({node + " > 130 > 1", eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({node + " > 130 > 2", eTagKind::Button, 2, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_operationarea.xml", rows, {{"ui/operationarea.plist"}});
}

void writeOperationAreaLayout(const TempDir& writable) {
  const std::string stem = "image_basecamp_ui_operationarea_";
  writeFrameSheet(writable, "ui/image/basecamp/ui/operationarea/map.plist", {{stem + "map_bg.png", {3100, 1400}}});
  writeIconSheet(writable);
  std::vector<TagRow> rows = {{"1000 > 1400", eTagKind::TouchScrollView, 0, {1280, 720}, ""}};
  for (int kind = 1; kind <= 5; ++kind) {
    // The tag is counted from the parent's: kind 1 gives 1301, kind 5 gives 1305.
    rows.push_back({"1000 > 1300 > " + std::to_string(1300 + kind), eTagKind::Label, 0, {120, 30}, ""});
  }
  rows.push_back({"3000 > 3002", eTagKind::Label, 0, {200, 40}, ""});
  rows.push_back({"3000 > 3003 > 1", eTagKind::Button, 1, {160, 60}, ""});
  // The path runs through the button, which makes the badge a child of button 1 and not its
  // neighbour in 3003.
  rows.push_back({"3000 > 3003 > 1 > 4000", eTagKind::Layer, 0, {30, 30}, ""});
  writeTagTableLayout(writable, "ui/xml/panel_operationarea.xml", rows, {});
}

void writePvpInfoListLayout(const TempDir& writable) {
  writeOperationAreaUiSheet(writable);
  const std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {600, 400}, ""},
                                    {"1000 > 1100", eTagKind::Menu, 0, {560, 320}, ""},
                                    {"1000 > 1200", eTagKind::Button, 1, {80, 40}, ""}};
  writeTagTableLayout(writable, "ui/xml/panelpvpinfolist.xml", rows, {{kSheet}});
}

}  // namespace test_support
