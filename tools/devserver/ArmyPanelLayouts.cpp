/*
 * Writes layout files and frame sheets for the unit, upgrade, recruit, training, research and
 * agency panels into a TempDir. A writer builds a vector of TagRow, one row per node, and passes
 * it to writeTagTableLayout with the file name and the sheets the layout names. A path is the
 * chain of tags from the root, joined by " > ". Rows common to several panels come from helpers
 * that return a fresh vector, which the writer then extends. Frame names in rows and in the sheets
 * are plain strings that have to match, so both must be changed together.
 */
#include "devserver/ArmyPanelLayouts.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

// Fills the four fields most rows need and leaves the others at TagRow's defaults; callers that
// need a frame or an animated gauge set it on the returned row. Control 0 is what rows without a
// control pass.
TagRow Row(std::string path, eTagKind kind, int control = 0, engine::Size size = {100, 40}) {
  TagRow row;
  row.path = std::move(path);
  row.kind = kind;
  row.control = control;
  row.size = size;
  return row;
}

// Buttons first .. last (tags) in the group at `path`, bound to the control.
void AddButtons(std::vector<TagRow>& rows, const std::string& path, int first, int last, int control) {
  // Both ends are included: 0 and 5 give six buttons. They all share one control, so the tag is
  // what tells them apart. If last is below first, nothing is added.
  for (int tag = first; tag <= last; ++tag) {
    rows.push_back(Row(path + " > " + std::to_string(tag), eTagKind::Button, control));
  }
}

// The stat sheet's children 1 to 23 below `sheet`.
// The barracks' sort combo 1000 > 1100 > 1110 (entries 0 to 6) with its choices 1140 (buttons 0
// to 5, control 1), the damage-class tabs 1120 (0 to 5) and unit-type tabs 1130 (0 to 4, control
// 2), and the rows' scroll menu 1000 > 1200 > 1210: what every unit list's layout starts with.
std::vector<TagRow> SortAndRowRows() {
  // Returns 27 rows: 7 combo entries, 6 sort choices, two tab menus with 6 and 5 buttons, and the
  // scroll menu. Callers get their own vector and append the footer and buttons of their panel.
  std::vector<TagRow> rows;
  for (int entry = 0; entry <= 6; ++entry) {
    rows.push_back(Row("1000 > 1100 > 1110 > " + std::to_string(entry), eTagKind::Label));
  }
  AddButtons(rows, "1000 > 1100 > 1140", 0, 5, 1);
  // The two tab groups differ in their last tag, 5 and 4. Each menu's own row comes before its
  // buttons.
  for (const auto& [tabs, last] : {std::pair{"1000 > 1100 > 1120", 5}, std::pair{"1000 > 1100 > 1130", 4}}) {
    rows.push_back(Row(tabs, eTagKind::Menu));
    AddButtons(rows, tabs, 0, last, 2);
  }
  rows.push_back(Row("1000 > 1200 > 1210", eTagKind::Menu, 0, {1000, 600}));
  return rows;
}

// Builds 23 rows in tag order below any path, which may have several levels, such as 2 > 1000. The
// order matters to writeRecruitUnitPopupLayout, which removes the last row and counts on it being
// tag 23.
std::vector<TagRow> SheetRows(const std::string& sheet) {
  std::vector<TagRow> rows;
  for (int tag = 1; tag <= 23; ++tag) {
    const std::string path = sheet + " > " + std::to_string(tag);
    // Tag 6 is the gauge. Its frame is the stem that WriteSheetFrames completes, so a layout using
    // these rows has to have ui/army.plist written and listed.
    if (tag == 6) {
      TagRow gauge = Row(path, eTagKind::GaugeBar, 0, {200, 10});
      gauge.frame = "image_common_gauge_gauge_exp";
      rows.push_back(gauge);
    } else if (tag == 1 || tag == 8 || tag == 9 || tag == 10 || tag == 23) {
      // These five tags are plain layers, larger than the default size; the remaining 17 are
      // labels.
      rows.push_back(Row(path, eTagKind::Layer, 0, {200, 60}));
    } else {
      rows.push_back(Row(path, eTagKind::Label));
    }
  }
  return rows;
}

// "ui/army.plist": the stat sheet's gauge frames.
void WriteSheetFrames(const TempDir& dir) {
  std::vector<std::pair<std::string, engine::Size>> frames;
  // Three parts for each of two gauges, six frames in all. The exp frames are 200 by 10, the size
  // of the gauge row in SheetRows.
  for (const char* part : {"bg", "bar", "cover"}) {
    frames.emplace_back(std::string("image_common_gauge_gauge_limitraise_") + part + ".png", engine::Size{40, 10});
    frames.emplace_back(std::string("image_common_gauge_gauge_exp_") + part + ".png", engine::Size{200, 10});
  }
  writeFrameSheet(dir, "ui/army.plist", frames);
}

// "ui/armyupgrade.plist": the upgrade panels' icons, 60 points square.
void WriteUpgradeFrames(const TempDir& dir) {
  std::vector<std::pair<std::string, engine::Size>> frames;
  // This button has two states here, n and d. Icon uses the n frame as its starting picture.
  for (const char* state : {"n", "d"}) {
    frames.emplace_back(std::string("image_common_button_upgrade_0000_") + state + ".png", engine::Size{60, 60});
  }
  for (const char* name : {"image_common_icon_icon_gold.png", "image_common_icon_icon_credit.png",
                           "image_common_panel_popup_single_item_bg.png"}) {
    frames.emplace_back(name, engine::Size{60, 60});
  }
  // Twenty resource icons, from 0_0 to 3_4. With the five frames above, the sheet has 25.
  for (int type = 0; type < 4; ++type) {
    for (int i = 0; i < 5; ++i) {
      frames.emplace_back("image_common_icon_icon_unit_res_" + std::to_string(type) + "_" + std::to_string(i) + ".png",
                          engine::Size{60, 60});
    }
  }
  writeFrameSheet(dir, "ui/armyupgrade.plist", frames);
}

// The frame comes from ui/armyupgrade.plist, so a layout with such a row has to write and list
// that sheet, as both upgrade panels do.
TagRow Icon(std::string path) {
  TagRow row = Row(std::move(path), eTagKind::Image, 0, {60, 60});
  row.frame = "image_common_button_upgrade_0000_n.png";
  return row;
}

}  // namespace

// Writes sheets but no layout: the six frames of the large slot at one common size, then the icon,
// icon animation and gauge sheets by way of the shared helpers. Call it in addition to a panel's
// writer when the unit rows themselves are to be shown.
void writeUnitRowArt(const TempDir& dir) {
  const engine::Size slot{120, 160};
  std::vector<std::pair<std::string, engine::Size>> frames;
  for (const char* end : {"menuitem_n", "menuitem_s", "menuitem_d", "menuitem_m", "noselect", "warning"}) {
    frames.emplace_back(std::string("image_common_unit_largeslot_") + end + ".png", slot);
  }
  writeFrameSheet(dir, "ui/image/common/unit/largeslot.plist", frames);
  writeIconSheet(dir);
  writeIconAnimationSheet(dir);
  writeGaugeSheet(dir);
}

// Adds the count label and the panel's buttons to the common rows. No row names a frame, so the
// sheet list is empty.
void writeUnitListLayout(const TempDir& dir) {
  std::vector<TagRow> rows = SortAndRowRows();
  rows.push_back(Row("1000 > 1300 > 1310", eTagKind::Label));
  rows.push_back(Row("1000 > 1400 > 1401", eTagKind::Button, 4));
  rows.push_back(Row("2000 > 2100 > 2110 > 2111", eTagKind::Label));
  rows.push_back(Row("2000 > 2100 > 2120", eTagKind::Button, 5));
  // A node under a root of its own. It shares tags with the group 2000 > 2100 above, but the full
  // path keeps the two apart.
  rows.push_back(Row("2100 > 2110", eTagKind::Label));
  writeTagTableLayout(dir, "ui/xml/panelunitlist.xml", rows, {});
}

// The stat sheet sits directly under root 1000, with a single button in 2000. The sheet frames are
// written first and named in the layout for the gauge in row 6.
void writeUnitInfoLayout(const TempDir& dir) {
  WriteSheetFrames(dir);
  std::vector<TagRow> rows = SheetRows("1000");
  rows.push_back(Row("2000 > 1", eTagKind::Button, 1));
  writeTagTableLayout(dir, "ui/xml/panelunitinfo.xml", rows, {{"ui/army.plist"}});
}

// The stat sheet hangs below 3000 here, and the buttons 3100, 4000 and 5000 lie outside its tags 1
// to 23. Controls 1 to 8 are all in use, with 1 and 2 shared by several buttons, so a new button
// with an action of its own needs a higher number.
void writeUnitDetailLayout(const TempDir& dir) {
  WriteSheetFrames(dir);
  std::vector<TagRow> rows = SheetRows("3000");
  rows.push_back(Row("3000 > 3100", eTagKind::Button, 8));
  rows.push_back(Row("4000", eTagKind::Button, 5));
  rows.push_back(Row("5000", eTagKind::Button, 6));
  AddButtons(rows, "1000 > 1100", 1, 3, 1);
  // Tags 1 to 5 are layers and 6 to 10 labels.
  for (int i = 1; i <= 10; ++i) {
    rows.push_back(Row("1000 > 1200 > 1210 > " + std::to_string(i), i <= 5 ? eTagKind::Layer : eTagKind::Label));
  }
  rows.push_back(Row("1000 > 1200 > 1220 > 1221", eTagKind::Layer));
  // Each of the nine slots is a button with three children, a label and two layers, whose paths
  // run through the button. All nine share control 2, so the slot number is read from the tag.
  for (int slot = 1; slot <= 9; ++slot) {
    const std::string button = "1000 > 1200 > 1222 > " + std::to_string(slot);
    rows.push_back(Row(button, eTagKind::Button, 2));
    rows.push_back(Row(button + " > 1001", eTagKind::Label));
    rows.push_back(Row(button + " > 1002", eTagKind::Layer));
    rows.push_back(Row(button + " > 1003", eTagKind::Layer));
  }
  for (int tag = 1301; tag <= 1306; ++tag) rows.push_back(Row("1000 > 1300 > " + std::to_string(tag), eTagKind::Label));
  for (int tag = 1310; tag <= 1314; ++tag) {
    rows.push_back(Row("1000 > 1300 > " + std::to_string(tag), eTagKind::Layer, 0, {500, 58}));
  }
  // Five combos with two entries each, 0 and 1, give ten labels.
  for (int combo = 1401; combo <= 1405; ++combo) {
    for (int entry = 0; entry <= 1; ++entry) {
      rows.push_back(Row("1000 > 1400 > " + std::to_string(combo) + " > " + std::to_string(entry), eTagKind::Label));
    }
  }
  rows.push_back(Row("1000 > 1400 > 1406", eTagKind::ScrollView, 0, {400, 200}));
  rows.push_back(Row("6000 > 6100 > 1", eTagKind::Button, 7));
  for (const char* node : {"6000 > 6200", "6000 > 6300", "6000 > 6400"}) rows.push_back(Row(node, eTagKind::Layer));
  rows.push_back(Row("2000 > 1", eTagKind::Button, 3));
  writeTagTableLayout(dir, "ui/xml/panelunitdetailinfo.xml", rows, {{"ui/army.plist"}});
}

// Holds two alternative pages, 1000 and 1001. Both have a button 150 bound to control 1, while 151
// with control 2 exists on the first page alone.
void writeMeterialAlretLayout(const TempDir& dir) {
  std::vector<TagRow> rows{Row("1 > 1000 > 100", eTagKind::Label)};
  for (int group = 0; group < 3; ++group) {
    for (int line = 0; line <= group; ++line) {
      rows.push_back(Row("1 > 1000 > " + std::to_string(110 + group) + " > " + std::to_string(120 + line) + " > 130",
                         eTagKind::Label));
    }
  }
  rows.push_back(Row("1 > 1000 > 150", eTagKind::Button, 1));
  rows.push_back(Row("1 > 1000 > 151", eTagKind::Button, 2));
  rows.push_back(Row("1 > 1001 > 140", eTagKind::Label));
  rows.push_back(Row("1 > 1001 > 141", eTagKind::Label));
  rows.push_back(Row("1 > 1001 > 150", eTagKind::Button, 1));
  writeTagTableLayout(dir, "ui/xml/panelpopup_meterial_alret.xml", rows, {});
}

// Two button groups stand side by side: 1310 with buttons for controls 1 and 2, and 1320 with a
// single button for control 1.
void writeUnitUpgradePopupLayout(const TempDir& dir) {
  std::vector<TagRow> rows{Row("1000 > 1100 > 1101", eTagKind::Layer), Row("1000 > 1100 > 1102", eTagKind::Layer),
                           Row("1000 > 1300 > 1310 > 1", eTagKind::Button, 1),
                           Row("1000 > 1300 > 1310 > 2", eTagKind::Button, 2),
                           Row("1000 > 1300 > 1320 > 1", eTagKind::Button, 1),
                           Row("1000 > 1200 > 1210 > 1", eTagKind::Label)};
  // Tag 2 is left out of the labels because it is the icon added next, which carries a label of
  // its own at 2 > 1.
  for (int tag : {1, 3, 4}) rows.push_back(Row("1000 > 1200 > 1220 > " + std::to_string(tag), eTagKind::Label));
  rows.push_back(Icon("1000 > 1200 > 1220 > 2"));
  rows.push_back(Row("1000 > 1200 > 1220 > 2 > 1", eTagKind::Label));
  for (int tag : {1, 3}) rows.push_back(Row("1000 > 1200 > 1230 > " + std::to_string(tag), eTagKind::Label));
  rows.push_back(Icon("1000 > 1200 > 1230 > 2"));
  for (int tag : {1, 2}) rows.push_back(Row("1000 > 1200 > 1240 > " + std::to_string(tag), eTagKind::Label));
  // The frames are written here because the icon rows above name one of them.
  WriteUpgradeFrames(dir);
  writeTagTableLayout(dir, "ui/xml/panelpopup_unitupgrade.xml", rows, {{"ui/armyupgrade.plist"}});
}

// Builds the upgrade panel from four roots: 1000 with labels, icons and the grade menu, 2000 with
// layers, 3000 with the buttons and 4000 with the resource icons and their labels.
void writeUnitUpgradeLayout(const TempDir& dir) {
  std::vector<TagRow> rows;
  for (int tag : {1010, 1020, 1040, 1050, 1071}) rows.push_back(Row("1000 > " + std::to_string(tag), eTagKind::Label));
  rows.push_back(Icon("1000 > 1030"));
  rows.push_back(Row("1000 > 1030 > 1032", eTagKind::Label));
  rows.push_back(Icon("1000 > 1060"));
  rows.push_back(Row("1000 > 1060 > 1062", eTagKind::Label));
  rows.push_back(Row("1000 > 1070", eTagKind::Layer));
  rows.push_back(Row("1000 > 1080", eTagKind::Menu, 0, {600, 80}));
  rows.push_back(Row("1000 > 1100 > 1", eTagKind::Button, 2));
  for (int tag : {1110, 1120}) rows.push_back(Row("1000 > " + std::to_string(tag), eTagKind::Layer));
  rows.push_back(Row("2000 > 2010 > 2", eTagKind::Layer));
  for (int tag = 2021; tag <= 2031; ++tag) rows.push_back(Row("2000 > 2020 > " + std::to_string(tag), eTagKind::Layer));
  for (int tag : {2101, 2102}) rows.push_back(Row("2000 > 2100 > " + std::to_string(tag), eTagKind::Layer));
  // Here the control can't be worked out from the tag, so each pair is spelled out. Several
  // buttons share a control: 3100 > 2 and 3200 > 1 both use 3, while 3200 > 2 and 3400 > 1 both
  // use 6.
  const std::pair<const char*, int> buttons[] = {{"3100 > 1", 1}, {"3100 > 2", 3}, {"3200 > 1", 3},
                                                 {"3200 > 2", 6}, {"3300 > 1", 4}, {"3400 > 1", 6}};
  for (const auto& [path, control] : buttons) rows.push_back(Row(std::string("3000 > ") + path, eTagKind::Button, control));
  // Icon and label tags run in step: 4011 goes with 4021, up to 4015 with 4025. Label 4020 falls
  // outside the pairs and is added after the loop. All five icons start on the same resource
  // frame.
  for (int i = 0; i < 5; ++i) {
    TagRow icon = Row("4000 > " + std::to_string(4011 + i), eTagKind::Image, 0, {60, 60});
    icon.frame = "image_common_icon_icon_unit_res_0_0.png";
    rows.push_back(icon);
    rows.push_back(Row("4000 > " + std::to_string(4021 + i), eTagKind::Label));
  }
  rows.push_back(Row("4000 > 4020", eTagKind::Label));
  WriteUpgradeFrames(dir);
  writeTagTableLayout(dir, "ui/xml/panelunitupgrade.xml", rows, {{"ui/armyupgrade.plist"}});
}

// Writes three sheets but names two in the layout: the confirm button's sheet is stored under its
// own path and left out of the list. The frames for the stat sheet and for the draft animation are
// both needed by the card rows.
void writeRecruitUnitPopupLayout(const TempDir& dir) {
  WriteSheetFrames(dir);
  std::vector<std::pair<std::string, engine::Size>> frames{
      {"image_common_panel_recruit_draft_conveyer_belt.png", {100, 40}}};
  // Six numbered frames for each of three series, which with the conveyer belt makes 19.
  for (int n = 0; n <= 5; ++n) {
    const std::string number = std::to_string(n);
    frames.emplace_back("image_common_panel_recruit_animation_draft_" + number + ".png", engine::Size{200, 200});
    frames.emplace_back("image_common_panel_recruit_animation_draft_raise_" + number + ".png", engine::Size{100, 100});
    frames.emplace_back("image_common_panel_recruit_animation_draft_info_raise_" + number + ".png",
                        engine::Size{100, 30});
  }
  writeFrameSheet(dir, "ui/recruit.plist", frames);
  std::vector<std::pair<std::string, engine::Size>> button;
  for (const char* state : {"n", "s", "d"}) {
    button.emplace_back(std::string("image_common_button_unitlist_confirm_") + state + ".png", engine::Size{80, 40});
  }
  writeFrameSheet(dir, "ui/image/common/button/unitlist.plist", button);
  std::vector<TagRow> rows{Row("1000", eTagKind::Layer, 0, {1000, 600})};
  // Both cards have the same content below different tags. Each gets its own layer, 22 stat rows
  // and four effect images, so the layout has 55 rows with the root.
  for (const char* card : {"1000 > 4000", "1000 > 5000"}) {
    rows.push_back(Row(card, eTagKind::Layer, 0, {300, 500}));
    std::vector<TagRow> sheet = SheetRows(card);
    sheet.pop_back();  // 23 is the grade flash here
    rows.insert(rows.end(), sheet.begin(), sheet.end());
    // Starts at 23 to fill the tag freed by pop_back. Without that removal, 23 would appear twice,
    // once as a layer and once as an image.
    for (int tag = 23; tag <= 26; ++tag) {
      TagRow effect = Row(std::string(card) + " > " + std::to_string(tag), eTagKind::Image, 0, {100, 100});
      effect.frame = "image_common_panel_recruit_animation_draft_0.png";
      rows.push_back(effect);
    }
  }
  writeTagTableLayout(dir, "ui/xml/panelrecruitunitpopup.xml", rows, {{"ui/army.plist"}, {"ui/recruit.plist"}});
}

// Writes two sheets and two layouts, the type list and the type detail. The list layout names no
// sheet, while the detail layout names its own because its images carry a frame.
void writeUnitTypeLayouts(const TempDir& dir) {
  // Pads the number to two digits, so 7 gives 07.png. The longest stem used here has 52 characters
  // and makes a name of 58, well inside the buffer; snprintf would cut a longer one short instead
  // of running past the end.
  auto numbered = [](const char* stem, int n) {
    char name[112];
    std::snprintf(name, sizeof name, "%s%02d.png", stem, n);
    return std::string(name);
  };
  const engine::Size picture{100, 60};
  std::vector<std::pair<std::string, engine::Size>> list{
      {"image_basecamp_ui_unittype_list_type_button_title_bg.png", picture}};
  for (const char* state : {"n", "s", "d"}) {
    list.emplace_back(std::string("image_basecamp_ui_unittype_list_type_button_") + state + ".png",
                      engine::Size{200, 150});
  }
  std::vector<std::pair<std::string, engine::Size>> detail;
  // Each of the 44 numbers, 0 to 43, gives one title frame to the list sheet and three pictures to
  // the detail sheet.
  for (int s = 0; s < 44; ++s) {
    list.emplace_back(numbered("image_basecamp_ui_unittype_list_type_button_title_", s), picture);
    for (const char* stem : {"image_basecamp_ui_unittype_detail_type_img_", "image_basecamp_ui_unittype_detail_type_title_detail_",
                             "image_basecamp_ui_unittype_detail_type_ingame_img_"}) {
      detail.emplace_back(numbered(stem, s), picture);
    }
  }
  // These numbers are written without padding, unlike those made by numbered.
  for (int n = 0; n <= 4; ++n) {
    detail.emplace_back("image_basecamp_ui_unittype_detail_target_priority_" + std::to_string(n) + ".png", picture);
    detail.emplace_back("image_basecamp_ui_unittype_detail_unit_deploy_" + std::to_string(n) + ".png", picture);
  }
  writeFrameSheet(dir, "ui/image/basecamp/ui/unittype/list.plist", list);
  writeFrameSheet(dir, "ui/image/basecamp/ui/unittype/detail.plist", detail);

  std::vector<TagRow> rows{Row("1000 > 1200 > 1210", eTagKind::Menu)};
  AddButtons(rows, "1000 > 1200 > 1210", 1, 4, 1);
  rows.push_back(Row("1000 > 1200 > 1220", eTagKind::Menu, 0, {900, 500}));
  writeTagTableLayout(dir, "ui/xml/panelunittypeinfolist.xml", rows, {});

  // The vector is reused for the second layout, so the list's rows have to be dropped first.
  rows.clear();
  for (int tag : {1100, 1200, 1500, 1700, 1800}) {
    TagRow image = Row("1000 > " + std::to_string(tag), eTagKind::Image, 0, picture);
    // Any frame of the detail sheet would do as a starting picture; this one is made by the loop
    // over 0 to 4 above.
    image.frame = "image_basecamp_ui_unittype_detail_unit_deploy_0.png";
    rows.push_back(image);
  }
  for (const char* label : {"1300 > 1310", "1400 > 1410", "1400 > 1411", "1400 > 1412", "1600", "1900 > 1910"}) {
    rows.push_back(Row(std::string("1000 > ") + label, eTagKind::Label));
  }
  rows.push_back(Row("2000 > 1", eTagKind::Button, 1));
  writeTagTableLayout(dir, "ui/xml/panelunittypedetailinfo.xml", rows,
                      {{"ui/image/basecamp/ui/unittype/detail.plist"}});
}

// Builds five alternative styles as roots 1 to 5, each with labels 100 to 102 and a button for
// control 1.
void writeIntelligenceAgencyPopupLayout(const TempDir& dir) {
  std::vector<TagRow> rows;
  for (int style = 1; style <= 5; ++style) {
    const std::string child = std::to_string(style) + " > ";
    for (int label : {100, 101, 102}) rows.push_back(Row(child + std::to_string(label), eTagKind::Label));
    // Style 4 alone has three more labels and an icon, whose frame is looked for in the shared
    // icon sheet listed below.
    if (style == 4) {
      for (int label : {103, 104, 105}) rows.push_back(Row(child + std::to_string(label), eTagKind::Label));
      TagRow icon = Row(child + "106", eTagKind::Image, 0, {60, 60});
      icon.frame = "image_common_icon_icon_unit_res_0_0.png";
      rows.push_back(icon);
    }
    rows.push_back(Row(child + "130 > 1", eTagKind::Button, 1));
    // Styles 1 and 2 offer a second button; styles 3 to 5 have just the first.
    if (style <= 2) rows.push_back(Row(child + "130 > 2", eTagKind::Button, 2));
  }
  writeIconSheet(dir);
  writeTagTableLayout(dir, "ui/xml/panelpopupintelligenceagency.xml", rows, {{"ui/image/common/icon/icon.plist"}});
}

// Writes one sheet with the four analysis gauge parts and the five progress frames, then a layout
// with five positions. The progress image of every position starts on frame 0.
void writeIntelligenceAgencyLayout(const TempDir& dir) {
  std::vector<std::pair<std::string, engine::Size>> frames;
  for (const char* part : {"cover", "bg", "bar_1", "bar_2"}) {
    frames.emplace_back(std::string("image_common_gauge_gauge_analyze_") + part + ".png", engine::Size{120, 12});
  }
  for (int frame = 0; frame < 5; ++frame) {
    frames.emplace_back(
        "image_basecamp_building_intelligenceagency_progress_animation_" + std::to_string(frame) + ".png",
        engine::Size{40, 40});
  }
  writeFrameSheet(dir, "ui/intelligenceagency.plist", frames);
  std::vector<TagRow> rows{Row("100", eTagKind::Label)};
  // The position shows in both the root and the button's tag: p = 0 gives 201 > 1 and 301 > 1000 >
  // 1, and p = 4 gives 205 > 5 and 305 > 1000 > 5. All buttons of one kind share a control, so the
  // tag carries the position.
  for (int p = 0; p < 5; ++p) {
    const std::string slot = std::to_string(301 + p) + " > ";
    rows.push_back(Row(std::to_string(201 + p) + " > " + std::to_string(p + 1), eTagKind::Button, 2));
    rows.push_back(Row(slot + "1000 > " + std::to_string(p + 1), eTagKind::Button, 1, {184, 228}));
    for (int group : {1100, 1300, 1400, 1700}) rows.push_back(Row(slot + std::to_string(group), eTagKind::Layer));
    rows.push_back(Row(slot + "1200 > 1201", eTagKind::Label));
    TagRow progress = Row(slot + "1200 > 1202", eTagKind::Image, 0, {40, 40});
    progress.frame = "image_basecamp_building_intelligenceagency_progress_animation_0.png";
    rows.push_back(progress);
    rows.push_back(Row(slot + "1500", eTagKind::Label));
  }
  writeTagTableLayout(dir, "ui/xml/panelintelligenceagency.xml", rows, {{"ui/intelligenceagency.plist"}});
}

// Everything lies below root 2, including the stat sheet, which is why SheetRows gets a path of
// two levels.
void writeAnalysisPopupLayout(const TempDir& dir) {
  WriteSheetFrames(dir);
  std::vector<TagRow> rows = SheetRows("2 > 1000");
  rows.push_back(Row("2 > 3000 > 1", eTagKind::Button, 1));
  rows.push_back(Row("2 > 2000 > 2100 > 2110", eTagKind::Button, 2));
  rows.push_back(Row("2 > 2000 > 2100 > 2120", eTagKind::Button, 3));
  rows.push_back(Row("2 > 2000 > 2100 > 2130", eTagKind::Button, 4));
  // These labels are children of the buttons 2120 and 2130, so their paths repeat the button's
  // path.
  rows.push_back(Row("2 > 2000 > 2100 > 2120 > 2121", eTagKind::Label));
  rows.push_back(Row("2 > 2000 > 2100 > 2130 > 2131", eTagKind::Label));
  writeTagTableLayout(dir, "ui/xml/panelanalysispopup.xml", rows, {{"ui/army.plist"}});
}

// Names two sheets, one for the exp gauge frames and one for the effect and success animations.
void writeTrainingCenterPopupLayout(const TempDir& dir) {
  WriteSheetFrames(dir);
  std::vector<std::pair<std::string, engine::Size>> frames;
  // Two animation steps: each gives one effect frame and one success frame for grades 0 to 2,
  // eight frames in all.
  for (int i = 0; i < 2; ++i) {
    frames.emplace_back("image_common_effect_etc_001_" + std::to_string(i) + ".png", engine::Size{80, 80});
    for (int grade = 0; grade < 3; ++grade) {
      frames.emplace_back("image_basecamp_building_trainingcenter_success_" + std::to_string(grade) + "_" +
                              std::to_string(i) + ".png",
                          engine::Size{80, 80});
    }
  }
  writeFrameSheet(dir, "ui/trainingcenter.plist", frames);
  std::vector<TagRow> rows{Row("1000 > 1001", eTagKind::Menu), Row("1000 > 1100 > 1101", eTagKind::Layer),
                           Row("1000 > 1100 > 1102", eTagKind::Layer), Row("1000 > 1200", eTagKind::Label),
                           Row("1000 > 1300 > 1 > 1", eTagKind::Label)};
  // The children of group 3 share one run of tags: 1 to 3 are unit holders, 4 to 9 gauges, 10 and
  // 11 labels.
  for (int holder = 1; holder <= 3; ++holder) {
    rows.push_back(Row("1000 > 1300 > 3 > " + std::to_string(holder), eTagKind::Layer, 0, {120, 160}));
  }
  for (int tag = 4; tag <= 9; ++tag) {
    TagRow gauge = Row("1000 > 1300 > 3 > " + std::to_string(tag), eTagKind::GaugeBar, 0, {200, 10});
    gauge.frame = "image_common_gauge_gauge_exp";
    // Gauges 4 to 6 are plain and 7 to 9 animated; all six use the same frames.
    gauge.animated = tag >= 7;
    rows.push_back(gauge);
  }
  rows.push_back(Row("1000 > 1300 > 3 > 10", eTagKind::Label));
  rows.push_back(Row("1000 > 1300 > 3 > 11", eTagKind::Label));
  // Group 1410 has one button and group 1420 two. Control 1 occurs in both groups, so a handler
  // bound to it serves either.
  rows.push_back(Row("1000 > 1400 > 1410 > 1", eTagKind::Button, 1));
  rows.push_back(Row("1000 > 1400 > 1420 > 1", eTagKind::Button, 1));
  rows.push_back(Row("1000 > 1400 > 1420 > 2", eTagKind::Button, 2));
  rows.push_back(Row("1000 > 1500", eTagKind::Layer, 0, {200, 200}));
  writeTagTableLayout(dir, "ui/xml/panelpopup_trainingcenter.xml", rows,
                      {{"ui/army.plist"}, {"ui/trainingcenter.plist"}});
}

}  // namespace test_support

namespace test_support {

// One layout for several panels that differ in file name alone; writeUnitPickLayouts calls it for
// six of them. It has more footer labels than the unit list, and its confirm button 2110 carries
// label 2111 as a child.
void writeUnitPickLayout(const TempDir& dir, const std::string& file) {
  std::vector<TagRow> rows = SortAndRowRows();
  for (int label : {1310, 1320, 1330, 1350, 1360}) {
    rows.push_back(Row("1000 > 1300 > " + std::to_string(label), eTagKind::Label));
  }
  rows.push_back(Row("1000 > 1400 > 1401", eTagKind::Button, 4));
  rows.push_back(Row("2000 > 2100 > 2110", eTagKind::Button, 5));
  rows.push_back(Row("2000 > 2100 > 2110 > 2111", eTagKind::Label));
  rows.push_back(Row("2000 > 2100 > 2120 > 2121", eTagKind::Label));
  writeTagTableLayout(dir, file, rows, {});
}

// Differs from the other pick panels in the group 2000 > 2100, where 2110 is a layer and the
// confirm button 2120 has frames of its own. That is why this one needs a sheet.
void writeTrainingUnitSelectLayout(const TempDir& dir) {
  const std::string confirm = "image_basecamp_building_trainingcenter_selectconfirm";
  std::vector<std::pair<std::string, engine::Size>> frames;
  // The button row below gets the bare stem, and addButtonFrames adds the frames made from that
  // stem to the sheet. Both must use the same string.
  addButtonFrames(frames, confirm, {100, 40});
  writeFrameSheet(dir, "ui/trainingunitselect.plist", frames);
  std::vector<TagRow> rows = SortAndRowRows();
  for (int label : {1310, 1330}) rows.push_back(Row("1000 > 1300 > " + std::to_string(label), eTagKind::Label));
  rows.push_back(Row("1000 > 1400 > 1401", eTagKind::Button, 4));
  rows.push_back(Row("2000 > 2100 > 2110", eTagKind::Layer));
  TagRow button = Row("2000 > 2100 > 2120", eTagKind::Button, 5);
  button.frame = confirm;
  rows.push_back(button);
  writeTagTableLayout(dir, "ui/xml/paneltrainingunitselect.xml", rows, {{"ui/trainingunitselect.plist"}});
}

// Writes three layouts in turn: material choice, research and result. The vector is assigned anew
// for the second and third, so nothing from the earlier panel is carried over.
void writeResearchLayouts(const TempDir& dir) {
  std::vector<TagRow> rows = SortAndRowRows();
  for (const char* node : {"1000 > 1100 > 1101 > 1", "1000 > 1100 > 1101 > 2"}) rows.push_back(Row(node, eTagKind::Layer));
  rows.push_back(Row("1000 > 1300 > 1310 > 3", eTagKind::Label));
  for (const char* label : {"1000 > 1300 > 1320 > 1", "1000 > 1300 > 1320 > 2", "1000 > 1300 > 1320 > 3"}) {
    rows.push_back(Row(label, eTagKind::Label));
  }
  rows.push_back(Row("1000 > 1400 > 1401", eTagKind::Button, 4));
  rows.push_back(Row("2000 > 2100 > 2110", eTagKind::Button, 5));
  writeTagTableLayout(dir, "ui/xml/panelresearchmeterialselect.xml", rows, {});

  rows = {Row("1000 > 1200 > 1210 > 1", eTagKind::Button, 1, {184, 228})};
  // Four material slots, each a button with three layers below it. They share control 2, and the
  // tag 1 to 4 gives the slot.
  for (int item = 1; item <= 4; ++item) {
    const std::string path = "1000 > 1200 > 1220 > " + std::to_string(item);
    rows.push_back(Row(path, eTagKind::Button, 2, {184, 228}));
    for (const char* sign : {" > 3000", " > 3001", " > 3002"}) rows.push_back(Row(path + sign, eTagKind::Layer));
  }
  rows.push_back(Row("1000 > 1200 > 1230", eTagKind::Layer, 0, {184, 228}));
  for (int label : {1201, 1202, 1203, 1206, 1207}) rows.push_back(Row("1000 > 1200 > " + std::to_string(label), eTagKind::Label));
  rows.push_back(Row("1000 > 1200 > 1204", eTagKind::Layer));
  rows.push_back(Row("1000 > 1200 > 1205", eTagKind::Layer));
  std::vector<std::pair<std::string, engine::Size>> frames;
  // Eight grade buttons, tags 0 to 7, all on control 4. The same stem is used for the frames and
  // for the row, and the loop collects both.
  for (int grade = 0; grade <= 7; ++grade) {
    const std::string stem = "image_basecamp_building_researchlab_unit_grade_" + std::to_string(grade);
    addButtonFrames(frames, stem, {80, 80});
    TagRow button = Row("1000 > 1200 > 1240 > " + std::to_string(grade), eTagKind::Button, 4, {80, 80});
    button.frame = stem;
    rows.push_back(button);
  }
  // Has to come after the loop, which is what fills the frames.
  writeFrameSheet(dir, "ui/image/basecamp/building/researchlab.plist", frames);
  rows.push_back(Row("2000 > 2100 > 1", eTagKind::Button, 3));
  writeTagTableLayout(dir, "ui/xml/panelresearchunit.xml", rows, {{"ui/image/basecamp/building/researchlab.plist"}});

  rows = {Row("1000 > 1001", eTagKind::Layer, 0, {184, 228}), Row("1000 > 1002", eTagKind::Label),
          Row("1000 > 1003", eTagKind::Label), Row("1100 > 1101", eTagKind::Button, 1),
          Row("1200 > 1201", eTagKind::Button, 2)};
  writeTagTableLayout(dir, "ui/xml/panelresearchresult.xml", rows, {});
}

// Has a small sheet of its own with two icons, the first of which is the starting picture of 2 >
// 3. Button group 1410 has one choice and 1420 two, as in the training center popup.
void writeResearchLabPopupLayout(const TempDir& dir) {
  writeFrameSheet(dir, "ui/researchlabpopup.plist",
                  {{"image_researchlab_popup_icon_0.png", {60, 60}}, {"image_researchlab_popup_icon_1.png", {60, 60}}});
  std::vector<TagRow> rows{Row("1000 > 1100 > 1101", eTagKind::Layer), Row("1000 > 1100 > 1102", eTagKind::Layer),
                           Row("1000 > 1200", eTagKind::Label)};
  for (const char* label : {"1 > 1", "1 > 2", "2 > 1", "2 > 2"}) rows.push_back(Row(std::string("1000 > 1300 > ") + label, eTagKind::Label));
  TagRow icon = Row("1000 > 1300 > 2 > 3", eTagKind::Image, 0, {60, 60});
  icon.frame = "image_researchlab_popup_icon_0.png";
  rows.push_back(icon);
  rows.push_back(Row("1000 > 1400 > 1410 > 1", eTagKind::Button, 1));
  rows.push_back(Row("1000 > 1400 > 1420 > 1", eTagKind::Button, 1));
  rows.push_back(Row("1000 > 1400 > 1420 > 2", eTagKind::Button, 2));
  writeTagTableLayout(dir, "ui/xml/panelpopup_researchlab.xml", rows, {{"ui/researchlabpopup.plist"}});
}

// The six panels get identical content, so a change to writeUnitPickLayout reaches them all.
void writeUnitPickLayouts(const TempDir& dir) {
  for (const char* file : {"ui/xml/panel_unitsell.xml", "ui/xml/panelmainunitchange.xml",
                           "ui/xml/panelbaseunitselect.xml", "ui/xml/panellimitraisebaseunitselect.xml",
                           "ui/xml/panelmeterialunitselect.xml", "ui/xml/panellimitraisematerialunitselect.xml"}) {
    writeUnitPickLayout(dir, file);
  }
}

// Styles 1 and 2 have the same children: three labels and two buttons on controls 1 and 2. No
// frames are named, so no sheet is listed.
void writeBarracksPopupLayout(const TempDir& dir) {
  std::vector<TagRow> rows;
  for (const std::string style : {"1", "2"}) {
    for (const char* label : {" > 100", " > 101", " > 102"}) rows.push_back(Row(style + label, eTagKind::Label));
    rows.push_back(Row(style + " > 110 > 1", eTagKind::Button, 1));
    rows.push_back(Row(style + " > 110 > 2", eTagKind::Button, 2));
  }
  writeTagTableLayout(dir, "ui/xml/panelpopupbarracks.xml", rows, {});
}

// Writes the limit raise and enhance layouts, which share most of their rows. With gauges false,
// the two gauge rows stay in place but keep TagRow's default frame; the sheet is written and
// listed either way.
void writeUnitFeedLayouts(const TempDir& dir, bool gauges) {
  WriteSheetFrames(dir);
  std::vector<TagRow> rows;
  rows.push_back(Row("1000 > 1200 > 1210 > 0", eTagKind::Button, 1, {120, 160}));
  for (int tag : {1221, 1222}) {
    TagRow gauge = Row("1000 > 1200 > 1220 > " + std::to_string(tag), eTagKind::GaugeBar, 0, {200, 10});
    if (gauges) gauge.frame = "image_common_gauge_gauge_exp";
    rows.push_back(gauge);
  }
  for (int tag : {1223, 1224, 1225}) rows.push_back(Row("1000 > 1200 > 1220 > " + std::to_string(tag), eTagKind::Label));
  // The five material slots and button 1240 > 0 all use control 2, and both groups have a tag 0,
  // so the tag alone doesn't tell them apart.
  for (int slot = 0; slot < 5; ++slot) {
    rows.push_back(Row("1000 > 1200 > 1230 > " + std::to_string(slot), eTagKind::Button, 2, {120, 160}));
  }
  rows.push_back(Row("1000 > 1200 > 1240 > 0", eTagKind::Button, 2));
  rows.push_back(Row("1000 > 1200 > 1240 > 0 > 0", eTagKind::Label));
  rows.push_back(Row("2000 > 2100 > 2110", eTagKind::Button, 3));
  rows.push_back(Row("2000 > 2100 > 2110 > 2111", eTagKind::Label));
  // The copy must be taken before the enhance rows are added. Node 1250 differs between the two: a
  // full-size layer in limit raise, a parent of label 1251 in enhance.
  std::vector<TagRow> raise = rows;
  raise.push_back(Row("1000 > 1200 > 1250", eTagKind::Layer, 0, {1280, 720}));
  writeTagTableLayout(dir, "ui/xml/panellimitraise.xml", raise, {{"ui/army.plist"}});
  rows.push_back(Row("1000 > 1200 > 1250 > 1251", eTagKind::Label));
  for (const char* layer : {"1000 > 1200 > 1260", "1000 > 1200 > 1270"}) {
    rows.push_back(Row(layer, eTagKind::Layer, 0, {1280, 720}));
  }
  writeTagTableLayout(dir, "ui/xml/panelenhance.xml", rows, {{"ui/army.plist"}});
}

// Writes the museum and season layouts from one shared start, the scroll menu and the seven sort
// choices. Each works on its own copy, so rows added to one don't reach the other.
void writeUnitBookLayouts(const TempDir& dir) {
  writeSmallSlotSheet(dir);
  // Entries first .. last as labels of the combo at `path`.
  const auto entries = [](std::vector<TagRow>& rows, const std::string& path, int last) {
    // The last entry is included: 6 gives seven labels, 1 gives two.
    for (int entry = 0; entry <= last; ++entry) rows.push_back(Row(path + " > " + std::to_string(entry), eTagKind::Label));
  };
  std::vector<TagRow> shared;
  shared.push_back(Row("1000 > 1200 > 1210", eTagKind::Menu, 0, {1000, 600}));
  AddButtons(shared, "1000 > 1100 > 1140", 0, 6, 3);
  std::vector<TagRow> museum = shared;
  // Tag 1120 is the tab menu with six buttons here, but a combo with seven entries in the season
  // layout, whose tabs are at 1130. The copies must therefore be made before either is added.
  museum.push_back(Row("1000 > 1100 > 1120", eTagKind::Menu));
  AddButtons(museum, "1000 > 1100 > 1120", 0, 5, 2);
  entries(museum, "1000 > 1100 > 1110", 6);
  museum.push_back(Row("1000 > 1300 > 1320", eTagKind::Label));
  museum.push_back(Row("1000 > 1300 > 1330", eTagKind::Label));
  entries(museum, "1000 > 1300 > 1310", 5);
  writeTagTableLayout(dir, "ui/xml/panelmuseum.xml", museum, {});
  std::vector<TagRow> season = shared;
  season.push_back(Row("1000 > 1100 > 1130", eTagKind::Menu));
  AddButtons(season, "1000 > 1100 > 1130", 0, 5, 2);
  entries(season, "1000 > 1100 > 1120", 6);
  entries(season, "1000 > 1100 > 1110", 1);
  entries(season, "1000 > 1300 > 1310", 1);
  // Two buttons, tags 0 and 1, which the museum layout doesn't have. They use control 4, as 2 and
  // 3 are taken by the tabs and the sort choices.
  AddButtons(season, "2000 > 2100", 0, 1, 4);
  writeTagTableLayout(dir, "ui/xml/panelseasonunitlist.xml", season, {});
}

}  // namespace test_support

