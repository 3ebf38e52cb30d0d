/*
 * Builds the panel layouts of the joint operation screens as rows of tag paths and writes them as
 * XML files, together with the frame sheets their pictures come from. Small helpers append runs of
 * labels and buttons to a row list, which is then handed to writeTagTableLayout with the sheets
 * that layout uses. Each of the three specific writers also writes the sheets, so a test can call
 * one of them alone; calling all of them just writes the same sheets again.
 */
#include "devserver/JointOperationLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

constexpr const char* kSheet = "ui/image/basecamp/ui/battlelist/jointoperation.plist";
constexpr const char* kSeasonSheet = "ui/image/basecamp/ui/battlelist/jointoperationbg.plist";
// Used both for the frame on the sheet and for the rows that show it, so the two names cannot
// drift apart.
constexpr const char* kStampFailed = "image_basecamp_ui_battlelist_jointoperation_result_stamp_failed.png";
constexpr const char* kPlateGray = "image_common_panel_stretchable_state_gray.png";

// Puts nine frames on the main sheet and two on the season sheet. Every picture named by a row in
// this file must be among them, with the common panel plates included on the main sheet.
void WriteSheets(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {kStampFailed, {270, 30}},
      {"image_basecamp_ui_battlelist_jointoperation_result_stamp_success.png", {270, 30}},
      {"image_basecamp_ui_battlelist_jointoperation_result_stamp_great_success.png", {270, 30}},
      {"image_common_panel_stretchable_state_yellow.png", {270, 30}},
      {"image_common_panel_stretchable_state_red.png", {270, 30}},
      {kPlateGray, {270, 30}}};
  for (const char* colour : {"red", "yellow", "green"}) {
    // The brief layout spells out the red gauge's full name, so a change to this prefix must be
    // made there too.
    frames.emplace_back(std::string("image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_") + colour + ".png",
                        engine::Size{560, 20});
  }
  writeFrameSheet(writable, kSheet, frames);
  writeFrameSheet(writable, kSeasonSheet,
                  {{"image_basecamp_ui_battlelist_jointoperationbg_current_season.png", {400, 60}},
                   {"image_basecamp_ui_battlelist_jointoperationbg_prev_season.png", {400, 60}}});
}

// A row without a picture.
TagRow Row(std::string path, eTagKind kind, int control = 0, engine::Size size = {100, 40}) {
  // The picture stays at its default; rows that show one are written out in braces instead.
  // Control 0 is the default and is what the rows other than buttons use here.
  TagRow row;
  row.path = std::move(path);
  row.kind = kind;
  row.control = control;
  row.size = size;
  return row;
}

// Appends count sibling labels below the path, with consecutive last tags: first 4111 and count 2
// give 4111 and 4112.
void AddLabels(std::vector<TagRow>& rows, const std::string& at, int first, int count) {
  for (int k = 0; k < count; ++k) rows.push_back(Row(at + " > " + std::to_string(first + k), eTagKind::Label));
}

// Last tags start at 1 while controls start at firstControl: count 2 and firstControl 4 give tag 1
// with control 4 and tag 2 with control 5. The count comes before the start number here, the
// reverse of AddLabels, and the compiler cannot catch a swap because both are int.
void AddButtons(std::vector<TagRow>& rows, const std::string& at, int count, int firstControl) {
  for (int k = 1; k <= count; ++k) rows.push_back(Row(at + " > " + std::to_string(k), eTagKind::Button, firstControl + k - 1));
}

}  // namespace

void writeJointOperationLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {Row("1000 > 2000", eTagKind::Layer, 0, {270, 30}),
                              {"1000 > 2000 > 2001", eTagKind::Image, 0, {270, 30}, kPlateGray, false},
                              Row("1000 > 2000 > 2002", eTagKind::Label)};
  // Controls run on through the whole layout so that no two buttons share one: 1 to 3 here, 4 and
  // 5 on page 2, 6 and 7 on page 3, then 8 and 9 at the end.
  AddButtons(rows, "1000 > 3000 > 3100", 3, 1);
  const std::string page1 = "1000 > 4000 > 1", page2 = "1000 > 4000 > 2", page3 = "1000 > 4000 > 3";
  rows.push_back(Row(page1 + " > 4101", eTagKind::Label));
  AddLabels(rows, page1 + " > 4110", 4111, 2);
  // Each box gets one label whose tag is the box's plus one: 4201, 4211 and 4301.
  for (int box : {4200, 4210, 4300}) AddLabels(rows, page1 + " > " + std::to_string(box), box + 1, 1);
  AddButtons(rows, page2 + " > 4400", 2, 4);
  rows.push_back(Row(page2 + " > 4500 > 1", eTagKind::Layer, 0, {1200, 500}));
  rows.push_back(Row(page2 + " > 4500 > 2", eTagKind::Layer, 0, {1200, 500}));
  AddLabels(rows, page2 + " > 4600", 4601, 1);
  AddButtons(rows, page3 + " > 4700", 2, 6);
  AddLabels(rows, page3 + " > 4800 > 1 > 4801", 4810, 4);
  rows.push_back(Row(page3 + " > 4800 > 1 > 4820", eTagKind::Menu, 0, {740, 480}));
  // The label tags continue from the first block, 4810 to 4813 there and 4814 to 4817 here,
  // although the two blocks have different parents.
  AddLabels(rows, page3 + " > 4800 > 2 > 4802", 4814, 4);
  rows.push_back(Row(page3 + " > 4800 > 2 > 4821", eTagKind::Menu, 0, {740, 480}));
  rows.push_back(Row("1000 > 5000 > 5100 > 5101", eTagKind::Button, 8));
  rows.push_back(Row("1000 > 5000 > 5100 > 5102", eTagKind::Button, 9));
  WriteSheets(writable);
  writeTagTableLayout(writable, "ui/xml/paneljointoperation.xml", rows, {{kSheet}, {kSeasonSheet}});
}

void writeJointOperationBriefLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  AddLabels(rows, "2 > 1000", 1100, 1);
  AddLabels(rows, "2 > 1000", 1200, 1);
  AddLabels(rows, "2 > 1000", 1400, 1);
  // Gives labels 1502 and 1503, one level deeper than the three labels before them.
  AddLabels(rows, "2 > 1000 > 1500 > 1501", 1502, 2);
  rows.push_back({"2 > 2000 > 2001", eTagKind::Image, 0, {560, 20}, "image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_red.png", false});
  rows.push_back(Row("2 > 2000 > 2002", eTagKind::Layer, 0, {10, 30}));
  // Eleven labels, 2100 to 2110, beside the gauge picture and its layer.
  AddLabels(rows, "2 > 2000", 2100, 11);
  AddButtons(rows, "2 > 3000", 4, 1);
  WriteSheets(writable);
  // Lists the main sheet alone, since the only picture here is the gauge; WriteSheets still writes
  // the season sheet.
  writeTagTableLayout(writable, "ui/xml/paneljointoperationbrief.xml", rows, {{kSheet}});
}

// Writes three layouts after a single WriteSheets call, each from its own row list, so their
// controls are numbered independently and each starts again at 1.
void writeJointOperationResultLayouts(const TempDir& writable) {
  WriteSheets(writable);
  std::vector<TagRow> prev = {Row("1000 > 2000", eTagKind::Layer, 0, {270, 30}),
                              {"1000 > 2000 > 2001", eTagKind::Image, 0, {270, 30}, kStampFailed, false},
                              Row("1000 > 3000 > 3001", eTagKind::Label)};
  AddButtons(prev, "1000 > 4000 > 4010", 2, 1);
  AddLabels(prev, "1000 > 4000 > 4100 > 1 > 4101", 4110, 4);
  prev.push_back(Row("1000 > 4000 > 4100 > 1 > 4120", eTagKind::Menu, 0, {740, 480}));
  AddLabels(prev, "1000 > 4000 > 4100 > 2 > 4102", 4114, 4);
  prev.push_back(Row("1000 > 4000 > 4100 > 2 > 4121", eTagKind::Menu, 0, {740, 480}));
  // Tag and control are both 3, following controls 1 and 2 of the buttons above.
  prev.push_back(Row("1000 > 5000 > 3", eTagKind::Button, 3));
  writeTagTableLayout(writable, "ui/xml/paneljointoperation_prevresult.xml", prev, {{kSheet}, {kSeasonSheet}});

  std::vector<TagRow> reward;
  AddLabels(reward, "1000", 1001, 3);
  reward.push_back({"1000 > 1004", eTagKind::Image, 0, {270, 30}, kStampFailed, false});
  // The labels skip 1004, which the stamp picture takes: 1001 to 1003 come before it, 1005 and
  // 1006 after.
  AddLabels(reward, "1000", 1005, 2);
  AddLabels(reward, "1000 > 2000 > 1", 2100, 1);
  AddLabels(reward, "1000 > 2000 > 2", 2200, 5);
  AddLabels(reward, "1000 > 2000 > 3", 2300, 2);
  reward.push_back(Row("1000 > 3000 > 1", eTagKind::Button, 1));
  writeTagTableLayout(writable, "ui/xml/paneljointoperation_reward.xml", reward, {{kSheet}});

  std::vector<TagRow> result;
  // The label tag is the box's plus two here, not plus one: 102, 112 and 122.
  for (int box : {100, 110, 120}) AddLabels(result, "1000 > 1 > " + std::to_string(box), box + 2, 1);
  // The controls run against the tag order: 1201 has control 2 and 1301 has control 1.
  result.push_back(Row("1000 > 1 > 1200 > 1201", eTagKind::Button, 2));
  result.push_back(Row("1000 > 1 > 1300 > 1301", eTagKind::Button, 1));
  writeTagTableLayout(writable, "ui/xml/paneljointoperationresult.xml", result, {{kSheet}});
}

void writeJointOperationLayouts(const TempDir& writable) {
  writeJointOperationLayout(writable);
  writeJointOperationBriefLayout(writable);
  writeJointOperationResultLayouts(writable);
}

}  // namespace test_support
