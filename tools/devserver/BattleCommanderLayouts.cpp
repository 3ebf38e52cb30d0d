/*
 * Builds three panel layouts as flat lists of rows, each a node path such as "2 > 1000 > 1001"
 * with its kind, control number, size and frame, and hands each list to writeTagTableLayout with
 * the sheets its frames come from. Each panel's writer first puts those sheets into the same
 * folder, so it can be called alone and in any order. Small helpers turn runs of consecutive tags
 * into rows, so a range is changed through its first tag and its count.
 */
#include "devserver/BattleCommanderLayouts.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

constexpr const char* kButtonSheet = "ui/image/common/button/battlecommand.plist";
constexpr const char* kMarkSheet = "ui/image/basecamp/building/headquters.plist";
// A frame of kMarkSheet, so a layout that uses AddBoxes has to list that sheet too; the popup has
// no boxes and lists only the button sheet.
constexpr const char* kBox = "image_basecamp_building_headquters_bc_check_box_n.png";

TagRow Row(const std::string& path, eTagKind kind, int control = 0, engine::Size size = {100, 40},
           const std::string& frame = "") {
  TagRow row;
  row.path = path;
  row.kind = kind;
  row.control = control;
  row.size = size;
  row.frame = frame;
  return row;
}

void WriteSheets(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> buttons;
  // Gives 3 x 5 x 4 = 60 stems; t = 2, n = 4, l = 3 ends in 02_04_03. The icon rows below use the
  // _n frame of stem 00_00_00, so that stem has to stay.
  for (int t = 0; t < 3; ++t) {
    for (int n = 0; n < 5; ++n) {
      for (int l = 0; l < 4; ++l) {
        char stem[64];
        std::snprintf(stem, sizeof stem, "image_common_button_battlecommand_%02d_%02d_%02d", t, n, l);
        addButtonFrames(buttons, stem, {96, 96});
      }
    }
  }
  writeFrameSheet(writable, kButtonSheet, buttons);
  writeHeadquartersSheet(writable);
}

// The tags run on from first: 2001 with a count of 3 gives 2001, 2002 and 2003 below at.
void AddLabels(std::vector<TagRow>& rows, const std::string& at, int first, int count) {
  for (int k = 0; k < count; ++k) rows.push_back(Row(at + " > " + std::to_string(first + k), eTagKind::Label));
}

void AddBoxes(std::vector<TagRow>& rows, const std::string& at, int first, int count) {
  for (int k = 0; k < count; ++k) {
    rows.push_back(Row(at + " > " + std::to_string(first + k), eTagKind::Image, 0, {40, 40}, kBox));
  }
}

}  // namespace

void writeBCSettingLayout(const TempDir& writable) {
  WriteSheets(writable);
  std::vector<TagRow> rows;
  for (int t = 1; t <= 3; ++t) rows.push_back(Row("2 > 1000 > " + std::to_string(t), eTagKind::Menu, 0, {500, 600}));
  rows.push_back(Row("2 > 1000 > 1001", eTagKind::Label));
  // The three tabs share control 2, so only the last number of the path tells them apart.
  for (int t = 1; t <= 3; ++t) {
    rows.push_back(Row("2 > 1000 > 1100 > " + std::to_string(t), eTagKind::Button, 2));
    AddLabels(rows, "2 > 1000 > 1100 > " + std::to_string(t), 1101, 1);  // the points spent in the tree
  }
  AddLabels(rows, "2 > 2000", 2001, 3);
  rows.push_back(Row("2 > 2000 > 2004", eTagKind::Image, 0, {96, 96}, "image_common_button_battlecommand_00_00_00_n.png"));
  // Box 2110 + k lines up with labels 2120 + k and 2130 + k, so the three counts change together.
  AddBoxes(rows, "2 > 2000 > 2100", 2110, 3);
  AddLabels(rows, "2 > 2000 > 2100", 2120, 3);
  AddLabels(rows, "2 > 2000 > 2100", 2130, 3);
  AddBoxes(rows, "2 > 2000 > 2200", 2210, 3);
  AddLabels(rows, "2 > 2000 > 2200", 2220, 3);
  AddBoxes(rows, "2 > 2000 > 2300", 2310, 2);
  AddLabels(rows, "2 > 2000 > 2300", 2320, 2);
  AddLabels(rows, "2 > 2000 > 2300", 2330, 2);
  AddLabels(rows, "2 > 2000 > 2400", 2401, 1);
  rows.push_back(Row("2 > 3000 > 3100 > 3110", eTagKind::Button, 3));
  rows.push_back(Row("2 > 3001 > 1", eTagKind::Button, 4));
  writeTagTableLayout(writable, "ui/xml/panelbcsetting.xml", rows, {{kButtonSheet}, {kMarkSheet}});
}

void writeBCSettingPopupLayout(const TempDir& writable) {
  WriteSheets(writable);
  std::vector<TagRow> rows;
  // Paths start with the style's number here, so each style is a root of its own; the rows after
  // the loop belong to style 1 or style 3 alone.
  for (int style = 1; style <= 4; ++style) {
    const std::string at = std::to_string(style);
    AddLabels(rows, at, 100, 1);
    AddLabels(rows, at, 120, 1);
    rows.push_back(Row(at + " > 130 > 1", eTagKind::Button, 1));
    rows.push_back(Row(at + " > 130 > 2", eTagKind::Button, 2));
  }
  rows.push_back(Row("1 > 110 > 111", eTagKind::Image, 0, {96, 96}, "image_common_button_battlecommand_00_00_00_n.png"));
  AddLabels(rows, "1 > 110", 113, 3);
  AddLabels(rows, "3", 121, 1);
  writeTagTableLayout(writable, "ui/xml/panelpopup_bcsetting.xml", rows, {{kButtonSheet}});
}

void writeBCCollocateLayout(const TempDir& writable) {
  WriteSheets(writable);
  std::vector<TagRow> rows;
  for (int menu = 1001; menu <= 1004; ++menu) {
    rows.push_back(Row("2 > 1000 > " + std::to_string(menu), eTagKind::Menu, 0, {500, 120}));
  }
  AddLabels(rows, "2 > 2000 > 2100", 2101, 3);
  rows.push_back(Row("2 > 2000 > 2100 > 2104", eTagKind::Image, 0, {96, 96}, "image_common_button_battlecommand_00_00_00_n.png"));
  // Boxes take 2106 to 2108, right up to the labels at 2109, so a fourth box would collide with
  // the first label.
  AddBoxes(rows, "2 > 2000 > 2100", 2106, 3);
  AddLabels(rows, "2 > 2000 > 2100", 2109, 3);
  rows.push_back(Row("2 > 3000 > 3", eTagKind::Button, 3));
  rows.push_back(Row("2 > 3001 > 3101 > 3111", eTagKind::Layer));
  writeTagTableLayout(writable, "ui/xml/panelbccollocate.xml", rows, {{kButtonSheet}, {kMarkSheet}});
}

void writeBattleCommanderLayouts(const TempDir& writable) {
  writeBCSettingLayout(writable);
  writeBCSettingPopupLayout(writable);
  writeBCCollocateLayout(writable);
}

}  // namespace test_support
