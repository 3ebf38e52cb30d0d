/*
 * Writes the supply depot panels' layouts as tables of rows, each giving a tag path, node kind,
 * control number, size and frame. Every public function first writes the same sheet through
 * WriteSheet, then collects its rows, mostly in loops over tag ranges, and passes them to
 * writeTagTableLayout with that sheet. Because each call brings the sheet along, the functions can
 * be used alone or in any order. Buttons of one group often share a control number and are then
 * told apart by tag.
 */
#include "devserver/SupplyDepotLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

constexpr const char* kSheet = "ui/supplydepot.plist";
constexpr const char* kLockFrame = "image_basecamp_building_supplydepot_lock.png";
constexpr const char* kEditFrame = "image_basecamp_building_supplydepot_edit.png";
const engine::Size kLabel{200, 40};
const engine::Size kIcon{60, 60};

// Holds 32 frames: six named ones, six conversion effect images and 4 × 5 unit resource icons. A
// frame named in a row below has to be in this list, and the icon names put the category before
// the grade, as in "unit_res_3_4".
void WriteSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {kLockFrame, kIcon},
      {kEditFrame, {200, 50}},
      {"image_common_icon_icon_construct.png", kIcon},
      {"image_common_icon_icon_engineer.png", kIcon},
      {"image_common_icon_icon_credit.png", kIcon},
      {"image_common_icon_icon_trainer.png", kIcon}};
  for (int i = 0; i < 6; ++i) frames.push_back({"image_common_effect_convert_0" + std::to_string(i) + ".png", kIcon});
  for (int category = 0; category < 4; ++category) {
    for (int grade = 0; grade < 5; ++grade) {
      frames.push_back({"image_common_icon_icon_unit_res_" + std::to_string(category) + "_" +
                            std::to_string(grade) + ".png",
                        kIcon});
    }
  }
  writeFrameSheet(writable, kSheet, frames);
}

// The parent may itself be a path: Path("3 > 210", 4) gives "3 > 210 > 4".
std::string Path(const std::string& parent, int tag) { return parent + " > " + std::to_string(tag); }

}  // namespace

void writeSupplyDepotReceiveLayout(const TempDir& writable) {
  WriteSheet(writable);
  const std::string content = "1000 > 1100", box = content + " > 1120";
  std::vector<TagRow> rows = {{Path(content, 1110), eTagKind::Layer, 0, {300, 60}, ""},
                              {Path(content + " > 1110", 1111), eTagKind::Label, 0, kLabel, ""},
                              {box, eTagKind::Layer, 0, {1000, 300}, ""}};
  // Two runs share the box without a gap: ten labels end at 1130 and five lock images start at
  // 1131. Lengthening the first run would make tags collide.
  for (int tag = 1121; tag <= 1130; ++tag) rows.push_back({Path(box, tag), eTagKind::Label, 0, kLabel, ""});
  for (int tag = 1131; tag <= 1135; ++tag) rows.push_back({Path(box, tag), eTagKind::Image, 0, kIcon, kLockFrame});
  rows.push_back({Path(content, 1200), eTagKind::Menu, 0, {300, 80}, ""});
  rows.push_back({Path(content + " > 1200", 1201), eTagKind::Button, 1, {200, 60}, ""});
  rows.push_back({Path(content + " > 1200 > 1201", 1202), eTagKind::Label, 0, kLabel, ""});
  writeTagTableLayout(writable, "ui/xml/panelsupplydepotreceive.xml", rows, {{kSheet}});
}

void writeSupplyDepotPopupLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // All seven styles get the same frame of nodes here; the extra nodes of styles 3, 5 and 6 are
  // added afterwards below the same roots.
  for (int style = 1; style <= 7; ++style) {
    const std::string node = std::to_string(style);
    rows.push_back({node, eTagKind::Layer, 0, {800, 500}, ""});
    rows.push_back({Path(node, 100), eTagKind::Label, 0, kLabel, ""});
    rows.push_back({Path(node, 200), eTagKind::Label, 0, kLabel, ""});
    rows.push_back({Path(node, 300), eTagKind::Menu, 0, {400, 80}, ""});
    rows.push_back({Path(node + " > 300", 301), eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({Path(node + " > 300", 302), eTagKind::Button, 2, {120, 60}, ""});
  }
  // The VP conversion: kinds 1 to 7, the help buttons 1 to 4, the steps, the costs, the count.
  for (int kind = 1; kind <= 7; ++kind) rows.push_back({Path("3 > 210", kind), eTagKind::Button, 5, {80, 60}, ""});
  // All four share control 6, as the seven kinds above share 5, so the tag says which one was
  // pressed.
  for (int help = 1; help <= 4; ++help) rows.push_back({Path("3 > 220", help), eTagKind::Button, 6, {40, 40}, ""});
  // Styles 3 and 5 both have the pair of step buttons, with the same tags and controls under their
  // own roots.
  for (const std::string style : {"3", "5"}) {
    rows.push_back({Path(style + " > 310", 1), eTagKind::Button, 3, {60, 60}, ""});
    rows.push_back({Path(style + " > 310", 2), eTagKind::Button, 4, {60, 60}, ""});
  }
  rows.push_back({Path("3", 1001), eTagKind::Label, 0, kLabel, ""});
  rows.push_back({Path("3", 1002), eTagKind::Label, 0, kLabel, ""});
  rows.push_back({Path("3", 1003), eTagKind::Edit, 0, {200, 50}, kEditFrame});
  // The resource conversion: source and target icons, the costs, the count.
  rows.push_back({Path("5", 3001), eTagKind::Image, 0, kIcon, "image_common_icon_icon_unit_res_0_0.png"});
  rows.push_back({Path("5", 3003), eTagKind::Image, 0, kIcon, "image_common_icon_icon_unit_res_0_0.png"});
  rows.push_back({Path("5", 3004), eTagKind::Label, 0, kLabel, ""});
  rows.push_back({Path("5", 3005), eTagKind::Label, 0, kLabel, ""});
  rows.push_back({Path("5", 3006), eTagKind::Edit, 0, {200, 50}, kEditFrame});
  // Three runs of five lie end to end: slot 2 gives the icon 4003, the cover 4008 and the amount
  // 4013. A sixth slot's icon would take 4006, the first cover's tag.
  for (int slot = 0; slot < 5; ++slot) {
    rows.push_back({Path("6", 4001 + slot), eTagKind::Image, 0, kIcon, "image_common_icon_icon_unit_res_0_0.png"});
    rows.push_back({Path("6", 4006 + slot), eTagKind::Image, 0, kIcon, kLockFrame});
    rows.push_back({Path("6", 4011 + slot), eTagKind::Label, 0, kLabel, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelsupplydepotpopup.xml", rows, {{kSheet}});
}

void writeSupplyDepotConvertLayout(const TempDir& writable) {
  WriteSheet(writable);
  const std::string root = "1 > 1000", menu = root + " > 1110";
  std::vector<TagRow> rows;
  // One label has the same tag as its parent, so its path ends in "1000 > 1000".
  for (int tag : {1000, 1001, 1050, 1060, 1070}) rows.push_back({Path(root, tag), eTagKind::Label, 0, kLabel, ""});
  // Keeps the first five tags of each ten: 1010 to 1014 pass, 1015 to 1019 are skipped, and so on
  // up to 1044. That makes four groups of five labels.
  for (int tag = 1010; tag < 1050; ++tag) {
    if (tag % 10 < 5) rows.push_back({Path(root, tag), eTagKind::Label, 0, kLabel, ""});
  }
  for (int tag = 1140; tag <= 1164; ++tag) rows.push_back({Path(root, tag), eTagKind::Label, 0, kLabel, ""});
  // Twenty buttons with one control number, so a handler has to go by the tag.
  for (int tag = 87; tag <= 106; ++tag) rows.push_back({Path(menu, tag), eTagKind::Button, 1, {80, 60}, ""});
  for (int tag : {1111, 1115, 1116, 1121, 1126, 1131, 1133, 1134}) {
    rows.push_back({Path(menu, tag), eTagKind::Button, 0, {80, 60}, ""});
  }
  rows.push_back({Path(root + " > 1200", 1), eTagKind::Button, 2, {120, 60}, ""});
  rows.push_back({Path(root + " > 1200", 2), eTagKind::Button, 3, {120, 60}, ""});
  // The icons: building resources 0 and 1, grades 0 to 4 of each category, VP, order, blueprint.
  rows.push_back({Path(root + " > 1300", 0), eTagKind::Button, 4, kIcon, ""});
  rows.push_back({Path(root + " > 1300", 1), eTagKind::Button, 4, kIcon, ""});
  // The category picks both the menu and the control, the grade only the tag: category 2, grade 3
  // is 1312 > 3 with control 7. Four categories use controls 5 to 8, and a fifth would run into 9,
  // where the next loop starts.
  for (int category = 0; category < 4; ++category) {
    for (int grade = 0; grade < 5; ++grade) {
      rows.push_back({Path(root + " > " + std::to_string(1310 + category), grade), eTagKind::Button, 5 + category,
                      kIcon, ""});
    }
  }
  // Each of these menus has a single button with tag 1, so the menu's tag and the control tell
  // them apart: icon 2 is 1322 > 1 with control 11.
  for (int icon = 0; icon < 3; ++icon) {
    rows.push_back({Path(root + " > " + std::to_string(1320 + icon), 1), eTagKind::Button, 9 + icon, kIcon, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelsupplydepotconvert.xml", rows, {{kSheet}});
}

void writeVpConvertLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  for (int page = 1; page <= 5; ++page) {
    const std::string node = std::to_string(page);
    rows.push_back({node, eTagKind::Layer, 0, {800, 500}, ""});
    rows.push_back({Path(node, 100), eTagKind::Label, 0, kLabel, ""});
    for (int tag = 200; tag <= 204; ++tag) rows.push_back({Path(node, tag), eTagKind::Label, 0, kLabel, ""});
    // Only page 2 has this second set of labels, so code shared by the pages cannot count on
    // finding 210 to 214.
    if (page == 2) {
      for (int tag = 210; tag <= 214; ++tag) rows.push_back({Path(node, tag), eTagKind::Label, 0, kLabel, ""});
    }
    rows.push_back({Path(node + " > 300", 1), eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({Path(node + " > 300", 2), eTagKind::Button, 2, {120, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_vpconvert.xml", rows, {{kSheet}});
}

}  // namespace test_support
