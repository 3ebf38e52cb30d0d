/*
 * Builds the clan panels' layouts as tables of rows, one row per node, and hands each table to
 * writeTagTableLayout under a fixed path. A row holds the node's tag path, its kind, its control
 * number, its size and a frame name, which is empty where it names no frame. Nodes that only group
 * others, such as 500 in the dialogs, appear in paths without a row of their own. Rows that name a
 * frame depend on the shared sheet, so their writers put it into the folder first. The ranking,
 * search and information panels also get a separate sheet for their list rows.
 */
#include "devserver/ClanPanelLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

// Serves both as the path the sheet is written to and as the name the layouts refer to, so the two
// cannot drift apart.
constexpr const char* kSheet = "ui/clan.plist";
// Listed in the sheet at 400 x 60, the size the edit box rows also give; change both together.
constexpr const char* kEditFrame = "ui_clan_edit_bg.png";

// Collects the frames of all the panels that use this sheet into one list. The list does not
// depend on the calling panel, so several layouts written below the same folder agree on the
// sheet's content. A new frame name used in a row or added by a panel at run time belongs here.
void writeClanSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {{kEditFrame, {400, 60}},
                                                              {"image_common_icon_icon_clan_point.png", {30, 30}},
                                                              {"image_common_icon_icon_credit.png", {30, 30}},
                                                              {"clan_gauge_bg.png", {300, 20}},
                                                              {"clan_gauge_bar.png", {300, 20}},
                                                              {"clan_gauge_cover.png", {300, 20}},
                                                              {"image_common_icon_icon_join_all.png", {40, 40}},
                                                              {"image_common_icon_icon_join_condition.png", {40, 40}},
                                                              {"image_common_icon_icon_join_locked.png", {40, 40}}};
  // Gives the names "..._long_0_s.png" to "..._long_5_s.png"; the clan dialog's view 2 places
  // number 0.
  for (int index = 0; index < 6; ++index) {
    frames.push_back({"image_basecamp_ui_clan_button_check_long_" + std::to_string(index) + "_s.png", {120, 50}});
  }
  for (const char* state : {"n", "s", "d"}) {
    frames.push_back({std::string("image_basecamp_ui_clan_panel_clanmark_") + state + ".png", {100, 100}});
  }
  frames.push_back({"image_basecamp_ui_clan_panel_clanmark_select.png", {100, 100}});
  for (const char* frame : {"image_basecamp_ui_clan_button_shop_n.png", "image_basecamp_ui_clan_button_shop_s.png",
                            "image_basecamp_ui_clan_button_shop_d.png", "image_basecamp_ui_clan_panel_shop_btn_bg.png",
                            "image_basecamp_ui_clan_panel_shop_item_bg.png", "image_basecamp_ui_clan_panel_shop_btn_sold.png",
                            "image_common_icon_icon_construct.png", "image_common_icon_icon_gold.png",
                            "image_basecamp_ui_clan_button_menuitem_n.png", "image_basecamp_ui_clan_button_menuitem_s.png",
                            "image_basecamp_ui_clan_button_menuitem_d.png"}) {
    frames.push_back({frame, {100, 100}});
  }
  // Three layers of ten ids make 30 images, from "clanmark_0_000" to "clanmark_2_009". The fixed
  // "_00" pads to three digits only while the id has one digit, so an id of 10 would need other
  // padding.
  for (int layer = 0; layer < 3; ++layer) {
    for (int id = 0; id < 10; ++id) {
      frames.push_back({"image_common_clanmark_clanmark_" + std::to_string(layer) + "_00" + std::to_string(id) + ".png", {90, 90}});
    }
  }
  writeFrameSheet(writable, kSheet, frames);
}

// Prefixes a path with its view or style number: At(2, "201 > 1") gives "2 > 201 > 1". The dialogs
// use it because their views are separate roots with the same tags below them.
std::string At(int view, const std::string& rest) { return std::to_string(view) + " > " + rest; }

}  // namespace

// Goes through a table of views and their label tags, and adds the nodes only some views have by
// testing the view number inside the loop. A further view needs an entry in the table, and a
// branch only if it holds more than labels and the two buttons.
void writeClanPopupLayout(const TempDir& writable) {
  writeClanSheet(writable);
  const engine::Size label{500, 40};
  const engine::Size button{120, 50};
  // The labels each view fills.
  const std::vector<std::pair<int, std::vector<int>>> labels = {
      {1, {101}}, {2, {}}, {3, {101, 102, 103}}, {4, {}}, {5, {101, 102}}, {6, {101, 102, 103, 104, 105}},
      {7, {100, 101, 102, 103}}, {8, {101}}, {9, {101, 102, 103, 104}}, {10, {101, 102, 103}},
      {11, {101}}, {12, {101, 102}}, {13, {101, 102, 103}}, {14, {101, 102, 103, 104, 105, 106}},
      {15, {100, 101, 102, 103}}, {16, {103}}};
  std::vector<TagRow> rows;
  // A view with an empty tag list, such as 4, still gets its root layer and its two buttons.
  for (const auto& [view, tags] : labels) {
    rows.push_back({std::to_string(view), eTagKind::Layer, 0, {800, 500}, ""});
    for (int tag : tags) rows.push_back({At(view, std::to_string(tag)), eTagKind::Label, 0, label, ""});
    if (view == 2) {
      // The three taps share control 3, so the control number alone does not say which was
      // pressed; the tags 1 to 3 do. Each tap's label sits below the button itself, for example at
      // "2 > 200 > 3 > 101".
      for (int tap = 1; tap <= 3; ++tap) {
        rows.push_back({At(2, "200 > " + std::to_string(tap)), eTagKind::Button, 3, button, ""});
        rows.push_back({At(2, "200 > " + std::to_string(tap) + " > 101"), eTagKind::Label, 0, label, ""});
      }
      rows.push_back({At(2, "201 > 1"), eTagKind::Button, 4, button, ""});
      rows.push_back({At(2, "201 > 2"), eTagKind::Button, 4, button, ""});
      // The image is a child of the button, hence tag 2 twice in the path "2 > 201 > 2 > 2". It
      // takes the button's 120 x 50, which is also the frame's size in the sheet. Tap 1 has no
      // such child.
      rows.push_back({At(2, "201 > 2 > 2"), eTagKind::Image, 0, button,
                      "image_basecamp_ui_clan_button_check_long_0_s.png"});
    }
    if (view == 5) {
      for (int tap = 1; tap <= 5; ++tap) {
        rows.push_back({At(5, "200 > " + std::to_string(tap)), eTagKind::Button, 5, button, ""});
        rows.push_back({At(5, "200 > " + std::to_string(tap) + " > 103"), eTagKind::Label, 0, label, ""});
      }
    }
    if (view == 8) rows.push_back({At(8, "400"), eTagKind::Layer, 0, {10, 10}, ""});
    if (view == 9) rows.push_back({At(9, "300"), eTagKind::Edit, 0, {400, 60}, kEditFrame});
    if (view == 11) rows.push_back({At(11, "301"), eTagKind::Edit, 0, {400, 60}, kEditFrame});
    // Tag and control run crosswise here: item 1 carries control 2 and item 2 carries control 1.
    // The shop and building dialogs below number both alike, so rows must not be copied between
    // them unchanged.
    rows.push_back({At(view, "500 > 1"), eTagKind::Button, 2, button, ""});
    rows.push_back({At(view, "500 > 2"), eTagKind::Button, 1, button, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_clan.xml", rows, {{kSheet}});
}

// Writes two roots into one layout: 1 with the panel's content and 4000 with the two badge
// buttons. Only root 1 has a row of its own; 4000 exists through the paths below it. The gauge row
// names just the stem "clan_gauge", for which the sheet holds the "_bg", "_bar" and "_cover"
// images.
void writeClanMainLayout(const TempDir& writable) {
  writeClanSheet(writable);
  const engine::Size label{300, 40};
  const engine::Size button{120, 50};
  std::vector<TagRow> rows = {{"1", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1 > 1000", eTagKind::Layer, 0, {10, 10}, ""},
                              {"1 > 1100 > 1101", eTagKind::Label, 0, {600, 80}, ""},
                              {"1 > 1200 > 1201", eTagKind::Layer, 0, {500, 150}, ""},
                              {"1 > 2100 > 2102", eTagKind::Button, 0, button, ""},
                              {"1 > 100", eTagKind::GaugeBar, 0, {300, 20}, "clan_gauge"},
                              {"1 > 101", eTagKind::Label, 0, label, ""}};
  for (int tag = 2001; tag <= 2010; ++tag) rows.push_back({"1 > 2000 > " + std::to_string(tag), eTagKind::Label, 0, label, ""});
  for (int tag = 3000; tag <= 3004; ++tag) rows.push_back({"1 > " + std::to_string(tag), eTagKind::Label, 0, label, ""});
  // The tag is 5000 plus the control, so control 3 sits at "1 > 5000 > 5003".
  for (int control = 1; control <= 8; ++control) {
    rows.push_back({"1 > 5000 > " + std::to_string(5000 + control), eTagKind::Button, control, button, ""});
  }
  // Controls 7 and 1 occur a second time here, after 5007 and 5001 in the loop above. A search by
  // control number can therefore meet two buttons, while the tag path stays unique.
  rows.push_back({"4000 > 4100 > 4110", eTagKind::Button, 7, button, ""});
  rows.push_back({"4000 > 4100 > 4110 > 4200", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_credit.png"});
  rows.push_back({"4000 > 4100 > 4120", eTagKind::Button, 1, button, ""});
  rows.push_back({"4000 > 4100 > 4120 > 4200", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_credit.png"});
  writeTagTableLayout(writable, "ui/xml/panelclanmain.xml", rows, {{kSheet}});
}

// Lays out the form from a fixed list of rows, then adds the two text groups and the buttons in
// loops. The heights and widths of zero belong to labels whose size comes from their text, so they
// must stay zero.
void writeClanInfoSettingLayout(const TempDir& writable) {
  writeClanSheet(writable);
  const engine::Size label{300, 40};
  const engine::Size button{120, 50};
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1001", eTagKind::Layer, 0, {10, 10}, ""},
                              {"1000 > 1002", eTagKind::Layer, 0, {10, 10}, ""},
                              {"1000 > 1100 > 1101", eTagKind::Edit, 0, {400, 60}, kEditFrame},
                              {"1000 > 1100 > 1102", eTagKind::Label, 0, {0, 0}, ""},
                              {"1000 > 1100 > 1130", eTagKind::Layer, 0, {10, 10}, ""},
                              {"1000 > 1100 > 1132", eTagKind::Label, 0, label, ""},
                              {"1000 > 1100 > 1133", eTagKind::Menu, 0, {100, 100}, ""},
                              {"1000 > 1100 > 1133 > 1", eTagKind::Button, 5, button, ""},
                              {"1000 > 1100 > 1140", eTagKind::Image, 0, {40, 40}, "image_common_icon_icon_join_all.png"},
                              {"1000 > 1100 > 1141", eTagKind::Label, 0, label, ""},
                              {"1000 > 1100 > 1142", eTagKind::Label, 0, label, ""},
                              {"1000 > 1100 > 1143", eTagKind::Label, 0, label, ""}};
  // The introduction and the notice have the same three nodes at the same distance from their
  // base: 1110 gives the box 1111, the text label 1112 and the label 1113, and 1120 gives 1121 to
  // 1123.
  for (int text : {1110, 1120}) {
    rows.push_back({"1000 > 1100 > " + std::to_string(text + 1), eTagKind::Edit, 0, {400, 60}, kEditFrame});
    rows.push_back({"1000 > 1100 > " + std::to_string(text + 2), eTagKind::Label, 0, {100, 0}, ""});
    rows.push_back({"1000 > 1100 > " + std::to_string(text + 3), eTagKind::Label, 0, label, ""});
  }
  // The tags are 1200 plus the control, with 1205 left out because control 5 belongs to the button
  // in menu 1133. Listing the pairs keeps that gap visible.
  for (const auto& [tag, control] : std::vector<std::pair<int, int>>{{1201, 1}, {1202, 2}, {1203, 3}, {1204, 4}, {1206, 6}}) {
    rows.push_back({"1000 > 1200 > " + std::to_string(tag), eTagKind::Button, control, button, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelclaninfosetting.xml", rows, {{kSheet}});
}

// Writes no sheet and passes an empty sheet list, which holds only as long as no row here names a
// frame.
void writeClanSupplyLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {600, 400}, ""}};
  for (int tag = 1001; tag <= 1007; ++tag) rows.push_back({"1000 > " + std::to_string(tag), eTagKind::Label, 0, {200, 40}, ""});
  rows.push_back({"1000 > 1100", eTagKind::Button, 1, {120, 50}, ""});
  writeTagTableLayout(writable, "ui/xml/panelclansupply.xml", rows, {});
}

// The three choice rows are empty menus, since their buttons are not part of the layout. Each is
// 110 high, which leaves room for the 100 x 100 choice frames of the sheet.
void writeClanMarkSettingLayout(const TempDir& writable) {
  writeClanSheet(writable);
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1100 > 1110", eTagKind::Layer, 0, {10, 10}, ""}};
  for (int row = 1101; row <= 1103; ++row) rows.push_back({"1000 > 1100 > " + std::to_string(row), eTagKind::Menu, 0, {1000, 110}, ""});
  rows.push_back({"1000 > 1200 > 1201", eTagKind::Button, 1, {120, 50}, ""});
  rows.push_back({"1000 > 1200 > 1202", eTagKind::Button, 2, {120, 50}, ""});
  writeTagTableLayout(writable, "ui/xml/panelclanmarksetting.xml", rows, {{kSheet}});
}

// Both lists are empty menus of the same size, told apart by the tags 1100 and 1200. The two
// labels stand below a second root, 2000, outside the content layer.
void writeClanShopLayout(const TempDir& writable) {
  writeClanSheet(writable);
  const std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                                    {"1000 > 1100", eTagKind::Menu, 0, {1000, 200}, ""},
                                    {"1000 > 1200", eTagKind::Menu, 0, {1000, 200}, ""},
                                    {"2000 > 2001", eTagKind::Label, 0, {200, 40}, ""},
                                    {"2000 > 2002", eTagKind::Label, 0, {200, 40}, ""}};
  writeTagTableLayout(writable, "ui/xml/panelclanshop.xml", rows, {{kSheet}});
}

// Gives the four styles the same eleven nodes each: the root layer, five labels, the goods holder,
// the price icon and three buttons. With the two extra nodes of style 4 the table has 46 rows.
void writeClanShopPopupLayout(const TempDir& writable) {
  writeClanSheet(writable);
  std::vector<TagRow> rows;
  for (int style = 1; style <= 4; ++style) {
    rows.push_back({std::to_string(style), eTagKind::Layer, 0, {800, 500}, ""});
    for (int label : {102, 103, 107, 108, 109}) rows.push_back({At(style, std::to_string(label)), eTagKind::Label, 0, {400, 40}, ""});
    rows.push_back({At(style, "105"), eTagKind::Layer, 0, {200, 200}, ""});
    rows.push_back({At(style, "106"), eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_clan_point.png"});
    for (int control = 1; control <= 3; ++control) {
      rows.push_back({At(style, "500 > " + std::to_string(control)), eTagKind::Button, control, {120, 50}, ""});
    }
  }
  // Only style 4 has group 300, so code that fills the dialog must not expect these nodes in the
  // other styles.
  rows.push_back({"4 > 300 > 301", eTagKind::Image, 0, {100, 100}, "image_common_icon_icon_clan_point.png"});
  rows.push_back({"4 > 300 > 302", eTagKind::Label, 0, {100, 40}, ""});
  writeTagTableLayout(writable, "ui/xml/panelpopup_clanshop.xml", rows, {{kSheet}});
}

// Builds the panel group by group: 1100 the buildings, 1200 the levels and effects, 1300 the
// upgrade part and 1400 the resources. Tags that run in sequence come from loops with inclusive
// bounds, so the last tag in a loop's condition is itself written.
void writeClanBuildingInfoLayout(const TempDir& writable) {
  writeClanSheet(writable);
  const engine::Size label{300, 40};
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""}};
  // The six buttons share control 1; the building is known only from the tag, which counts from 0.
  for (int building = 0; building < 6; ++building) {
    rows.push_back({"1000 > 1100 > " + std::to_string(building), eTagKind::Button, 1, {150, 80}, ""});
  }
  // Twelve nodes, 0 to 11, make up the level switch.
  for (int level = 0; level <= 11; ++level) {
    rows.push_back({"1000 > 1200 > 1210 > " + std::to_string(level), eTagKind::Layer, 0, {10, 10}, ""});
  }
  for (int tag = 1211; tag <= 1221; ++tag) rows.push_back({"1000 > 1200 > " + std::to_string(tag), eTagKind::Label, 0, label, ""});
  rows.push_back({"1000 > 1300 > 1301", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_construct.png"});
  rows.push_back({"1000 > 1300 > 1302", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_construct.png"});
  for (int tag = 1303; tag <= 1310; ++tag) rows.push_back({"1000 > 1300 > " + std::to_string(tag), eTagKind::Label, 0, label, ""});
  rows.push_back({"1000 > 1300 > 1311", eTagKind::Layer, 0, {10, 10}, ""});
  rows.push_back({"1000 > 1300 > 1312", eTagKind::Menu, 0, {200, 60}, ""});
  rows.push_back({"1000 > 1300 > 1312 > 1", eTagKind::Button, 2, {120, 50}, ""});
  rows.push_back({"1000 > 1300 > 1320", eTagKind::Label, 0, label, ""});
  for (int tag = 1401; tag <= 1405; ++tag) rows.push_back({"1000 > 1400 > " + std::to_string(tag), eTagKind::Label, 0, label, ""});
  writeTagTableLayout(writable, "ui/xml/panelclanbuildinginfo.xml", rows, {{kSheet}});
}

// Needs no sheet, as its rows name no frames. Both styles have the same nodes, so they differ only
// in the root tag.
void writeClanBuildingPopupLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  for (int style = 1; style <= 2; ++style) {
    rows.push_back({std::to_string(style), eTagKind::Layer, 0, {800, 500}, ""});
    for (int tag : {102, 103, 105, 106, 107, 108}) rows.push_back({At(style, std::to_string(tag)), eTagKind::Label, 0, {400, 40}, ""});
    rows.push_back({At(style, "500 > 1"), eTagKind::Button, 1, {120, 50}, ""});
    rows.push_back({At(style, "500 > 2"), eTagKind::Button, 2, {120, 50}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_clanbuildinginfo.xml", rows, {});
}

// Writes two button sets with the same items and controls, 1110 and 1120. Item 3 of either set has
// control 3, so the set can be told only from the path.
void writeClanManagementLayout(const TempDir& writable) {
  writeClanSheet(writable);
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1001", eTagKind::Label, 0, {400, 40}, ""}};
  for (int set : {1110, 1120}) {
    for (int item = 1; item <= 7; ++item) {
      rows.push_back({"1000 > 1100 > " + std::to_string(set) + " > " + std::to_string(item), eTagKind::Button, item, {150, 60}, ""});
    }
    // The badge hangs below the button of item 1, at "1000 > 1100 > 1110 > 1 > 4000" in the first
    // set, and is added once per set after its items.
    rows.push_back({"1000 > 1100 > " + std::to_string(set) + " > 1 > 4000", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_clan_point.png"});
  }
  for (int control = 8; control <= 10; ++control) {
    rows.push_back({"1000 > 1200 > " + std::to_string(control), eTagKind::Button, control, {150, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelclanmanagement.xml", rows, {{kSheet}});
}

// The row list 1210 is an empty menu; the layout fixes just its place and its 800 x 500 area.
// Buttons use their control number as tag, starting at 2.
void writeClanAdmissionLayout(const TempDir& writable) {
  writeClanSheet(writable);
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1200 > 1210", eTagKind::Menu, 0, {800, 500}, ""}};
  for (int control = 2; control <= 4; ++control) {
    rows.push_back({"1000 > 1300 > " + std::to_string(control), eTagKind::Button, control, {150, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelclanadmission.xml", rows, {{kSheet}});
}

// Combines the row list with two mode switches, and the loop gives both switches a child for the
// same modes 0 to 3. A new mode has to be added to both, which the shared loop takes care of.
void writeClanUserListLayout(const TempDir& writable) {
  writeClanSheet(writable);
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1200 > 1210", eTagKind::Menu, 0, {800, 500}, ""}};
  for (int mode = 0; mode <= 3; ++mode) {
    rows.push_back({"1000 > 1100 > 1110 > " + std::to_string(mode), eTagKind::Layer, 0, {10, 10}, ""});
    rows.push_back({"2000 > " + std::to_string(mode), eTagKind::Layer, 0, {10, 10}, ""});
  }
  for (int control = 3; control <= 6; ++control) {
    rows.push_back({"1000 > 1300 > " + std::to_string(control), eTagKind::Button, control, {150, 60}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelclanuserlist.xml", rows, {{kSheet}});
}

namespace {

// The ranking's and the search's common nodes: the row list, the mode switch's children, the join
// and cancel buttons of the group in child 0 and the rank label in child 1; the buttons of the
// other controls in 3000.

std::vector<TagRow> clanJoinListRows(int group, int join, int cancel, int rank, std::vector<int> controls) {
  // The first two entries of controls go to the join and cancel buttons and the rest to buttons
  // below 3000, so the list must hold at least two entries and their order matters. The ranking's
  // {5, 7, 2, 3, 4, 6} gives join control 5, cancel control 7 and the buttons 2, 3, 4 and 6.
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1200 > 1210", eTagKind::Menu, 0, {800, 500}, ""},
                              {"2000 > 1 > " + std::to_string(rank), eTagKind::Label, 0, {100, 40}, ""}};
  const std::string buttons = "2000 > 0 > " + std::to_string(group) + " > ";
  rows.push_back({buttons + std::to_string(join), eTagKind::Button, controls[0], {150, 60}, ""});
  rows.push_back({buttons + std::to_string(cancel), eTagKind::Button, controls[1], {150, 60}, ""});
  // Starts at 2 to skip the join and cancel controls; below 3000 a button's tag equals its
  // control.
  for (size_t i = 2; i < controls.size(); ++i) {
    rows.push_back({"3000 > " + std::to_string(controls[i]), eTagKind::Button, controls[i], {150, 60}, ""});
  }
  return rows;
}

}  // namespace

// Writes twelve frames, five named and seven numbered by grade, to a path apart from the shared
// sheet. The three "menuitem" frames also stand in the shared sheet, there at 100 x 100 instead of
// 100 x 80.
void writeClanRowSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames;
  for (const char* frame : {"menuitem_n", "menuitem_s", "menuitem_d", "my_clan_frame", "img_menuitem_l"}) {
    frames.push_back({std::string("image_basecamp_ui_clan_button_") + frame + ".png", {100, 80}});
  }
  for (int grade = 0; grade < 7; ++grade) {
    frames.push_back({"image_basecamp_ui_clan_button_img_item_bg_" + std::to_string(grade) + ".png", {100, 80}});
  }
  writeFrameSheet(writable, "ui/image/basecamp/ui/clan/button.plist", frames);
}

// The layout itself refers only to the shared sheet; the row sheet is just placed in the folder
// for the list rows.
void writeClanRankingLayout(const TempDir& writable) {
  writeClanSheet(writable);
  writeClanRowSheet(writable);
  writeTagTableLayout(writable, "ui/xml/panelclanranking.xml", clanJoinListRows(2200, 2202, 2203, 2101, {5, 7, 2, 3, 4, 6}),
                      {{kSheet}});
}

// Takes the common rows with its own tags and controls, then appends the name box, the one node
// the ranking lacks. The box's frame comes from the shared sheet.
void writeClanSearchLayout(const TempDir& writable) {
  writeClanSheet(writable);
  writeClanRowSheet(writable);
  std::vector<TagRow> rows = clanJoinListRows(2100, 2102, 2103, 2201, {3, 4, 2, 5, 6, 7});
  rows.push_back({"1000 > 1200 > 1201", eTagKind::Edit, 0, {400, 60}, kEditFrame});
  writeTagTableLayout(writable, "ui/xml/panelclansearch.xml", rows, {{kSheet}});
}

// The two tabs share control 3 and differ by the tags 1 and 2, whereas the two lower buttons have
// controls of their own.
void writeClanInfoLayout(const TempDir& writable) {
  writeClanRowSheet(writable);
  writeTagTableLayout(writable, "ui/xml/panelclaninfo.xml",
                      {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                       {"1000 > 1001 > 1", eTagKind::Button, 3, {150, 60}, ""},
                       {"1000 > 1001 > 2", eTagKind::Button, 3, {150, 60}, ""},
                       {"1000 > 1100 > 1101", eTagKind::Layer, 0, {10, 10}, ""},
                       {"1000 > 1100 > 1102 > 1103", eTagKind::Label, 0, {600, 200}, ""},
                       {"1000 > 1200 > 1202 > 1203", eTagKind::Layer, 0, {600, 150}, ""},
                       {"1000 > 1300 > 1", eTagKind::Button, 1, {150, 60}, ""},
                       {"1000 > 1300 > 2", eTagKind::Button, 2, {150, 60}, ""}},
                      {{kSheet}});
}

// The image is one strip of ten glyphs side by side, 260 x 34 in all, so a changed glyph width has
// to be multiplied by ten again.
void writeClanNumberFont(const TempDir& assets) {
  assets.write("ui/image/common/font/number/image_common_font_number_clan.png", pngHeaderBytes(26 * 10, 34));
}

}  // namespace test_support
