/*
 * Writes stand-alone panel layouts and the picture sheets they draw on into a temporary directory,
 * one public function per battle selection panel. A writer collects TagRow entries, each with a
 * tag path, a node kind, a control number, a size and a picture frame or an empty string, and
 * passes them with a list of sheets to writeTagTableLayout. All but the combat support and support
 * unit writers in this code call WriteSheet first, so they can be used singly in an empty
 * directory. A frame named in a row must come from a sheet in that layout's list.
 */
#include "devserver/BattleSelectionLayouts.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/BattleCommanderLayouts.h"
#include "devserver/JointOperationLayouts.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

// A sheet is written and listed in the layouts through the same constant, so the two paths cannot
// drift apart.
constexpr const char* kSheet = "ui/image/basecamp/ui/battlelist/ui.plist";
constexpr const char* kIconSheet = "ui/image/common/icon/icon.plist";
constexpr const char* kCampaignSheet = "ui/image/basecamp/ui/battlelist/campaign.plist";
constexpr const char* kEventSheet = "ui/image/basecamp/ui/battlelist/event.plist";
constexpr const char* kChallengeSheet = "ui/image/basecamp/ui/battlelist/challenge.plist";
// Besides badges, this frame serves as the picture of many plain image rows, so it has to stay in
// the list written to kSheet.
constexpr const char* kBadgeFrame = "image_battlesel_badge.png";
constexpr const char* kEditFrame = "image_battlesel_edit_bg.png";

using Frames = std::vector<std::pair<std::string, engine::Size>>;

// The sheets the selection panels load: list pictures, icons and the campaign buttons.
void WriteSheet(const TempDir& writable) {
  Frames list = {{kBadgeFrame, {30, 30}},
                 {"image_basecamp_ui_battlelist_ui_info_bg.png", {230, 32}},
                 {"image_basecamp_ui_battlelist_ui_level_bg.png", {230, 32}},
                 {kEditFrame, {200, 40}}};
  // addButtonFrames takes a stem without an extension and adds the button's frames to the list,
  // while emplace_back needs the full file name.
  addButtonFrames(list, "image_basecamp_ui_battlelist_ui_btn_event_battle_bg", {300, 200});
  list.emplace_back("image_basecamp_ui_battlelist_ui_btn_event_battle_complete.png", engine::Size{300, 200});
  for (int frame = 1; frame <= 4; ++frame) {
    list.emplace_back("image_basecamp_ui_battlelist_ui_touch_ani_" + std::to_string(frame) + ".png", engine::Size{60, 60});
  }
  for (const char* stem : {"new", "new_axis", "complete", "complete_axis", "new_event", "ready_event", "ready_challenge"}) {
    addButtonFrames(list, std::string("image_basecamp_ui_battlelist_ui_btn_mission_") + stem, {180, 120});
  }
  // Difficulty pictures count from 0 to 2, unlike the touch animation above, which counts from 1
  // to 4.
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    list.emplace_back("image_basecamp_ui_battlelist_ui_mission_difficulty_" + std::to_string(difficulty) + ".png",
                      engine::Size{60, 20});
  }
  writeFrameSheet(writable, kSheet, list);
  writeIconSheet(writable);
  Frames campaigns = {{"image_basecamp_ui_battlelist_campaign_new.png", {60, 30}},
                      {"image_basecamp_ui_battlelist_campaign_not_enough_lv.png", {200, 200}}};
  addButtonFrames(campaigns, "image_basecamp_ui_battlelist_campaign_btn_lock", {24, 30});
  // Two camps with 32 positions each make 64 buttons on this sheet, the last of them with the stem
  // ending in btn_axis_32.
  for (int position = 1; position <= 32; ++position) {
    for (const char* camp : {"allies", "axis"}) {
      addButtonFrames(campaigns,
                      std::string("image_basecamp_ui_battlelist_campaign_btn_") + camp + "_" + std::to_string(position),
                      {24, 30});  // small: the sheet lays them side by side
    }
  }
  writeFrameSheet(writable, kCampaignSheet, campaigns);
  Frames events;
  for (int campaign = 1; campaign <= 9; ++campaign) {
    // A name takes 44 characters and a terminator, so 48 bytes are enough. Campaign 1 is padded to
    // 00001; a longer name would be cut short by snprintf rather than written past the end.
    char frame[48];
    std::snprintf(frame, sizeof frame, "image_basecamp_ui_battlelist_event_%05d.png", campaign);
    events.emplace_back(frame, engine::Size{280, 150});
  }
  writeFrameSheet(writable, kEventSheet, events);
  Frames challenge = {{"image_basecamp_ui_battlelist_challenge_complete.png", {40, 40}}};
  for (int day = 1; day <= 7; ++day) {
    char stem[72];
    // The day has two digits in this stem but no padding in the frames below: day 3 gives
    // btn_select_03 and btn_day_3_s.png.
    std::snprintf(stem, sizeof stem, "image_basecamp_ui_battlelist_challenge_btn_select_%02d", day);
    addButtonFrames(challenge, stem, {50, 80});
    for (const char* state : {"_s.png", "_n.png"}) {
      challenge.emplace_back("image_basecamp_ui_battlelist_challenge_btn_day_" + std::to_string(day) + state,
                             engine::Size{40, 20});
    }
  }
  writeFrameSheet(writable, kChallengeSheet, challenge);
}

// A button at the path with its badge image.
void AddBadgedButton(std::vector<TagRow>& rows, const std::string& path, int control) {
  rows.push_back({path, eTagKind::Button, control, {200, 80}, ""});
  // The badge is a child of the button with tag 2001, so the path "2 > 1000 > 1" also yields "2 >
  // 1000 > 1 > 2001". It has control 0; the number passed in belongs to the button alone.
  rows.push_back({path + " > 2001", eTagKind::Image, 0, {30, 30}, kBadgeFrame});
}

}  // namespace

void writeSelectBattleModeLayout(const TempDir& writable) {
  // Writing the shared sheets again in each writer costs some repeated work but removes any need
  // to call another writer first.
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // Tag and control number are the same here, 1 to 5. The parents 2 and 1000 get no rows of their
  // own and appear only as steps in the paths.
  for (int item = 1; item <= 5; ++item) AddBadgedButton(rows, "2 > 1000 > " + std::to_string(item), item);
  writeTagTableLayout(writable, "ui/xml/panelselectbattlemode.xml", rows, {{kSheet}});
}

void writeSelectBattleCampLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  AddBadgedButton(rows, "1000 > 1100 > 1", 1);
  AddBadgedButton(rows, "1000 > 1100 > 2", 2);
  for (int box : {3000, 3001, 3002, 4000, 4001, 4002}) {
    // The label is the child with tag 100, not the box itself. The tag can repeat because the box
    // number before it keeps the six paths distinct.
    rows.push_back({"1000 > " + std::to_string(box) + " > 100", eTagKind::Label, 0, {200, 30}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelselectbattlecamp.xml", rows, {{kSheet}});
}

void writeSelectCampaignMissionLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  AddBadgedButton(rows, "1000 > 1001 > 1002", 1);
  rows.push_back({"1000 > 1100", eTagKind::Image, 0, {100, 100}, kBadgeFrame});
  rows.push_back({"1000 > 1101", eTagKind::Image, 0, {100, 100}, kBadgeFrame});
  // Subtracting 1197 turns the tabs 1201, 1202 and 1203 into controls 4, 5 and 6, apart from the
  // 1, 2, 3 and 9 that the panel's other buttons use.
  for (int tab = 1201; tab <= 1203; ++tab) AddBadgedButton(rows, "1000 > 1200 > " + std::to_string(tab), tab - 1197);
  rows.push_back({"1000 > 2000", eTagKind::Layer, 0, {1200, 600}, ""});
  rows.push_back({"1000 > 2000 > 2001", eTagKind::Layer, 0, {1200, 100}, ""});
  // The parent 2002 has no row, unlike its neighbour 2001, so it is named only within this path.
  rows.push_back({"1000 > 2000 > 2002 > 2005", eTagKind::Button, 9, {80, 40}, ""});
  AddBadgedButton(rows, "1000 > 2000 > 2100 > 2101", 2);
  rows.push_back({"1000 > 2000 > 2200", eTagKind::Image, 0, {30, 30}, kBadgeFrame});
  rows.push_back({"1000 > 2000 > 2201", eTagKind::Label, 0, {400, 40}, ""});
  rows.push_back({"1000 > 2000 > 2202", eTagKind::Label, 0, {400, 40}, ""});
  rows.push_back({"1000 > 2000 > 2203", eTagKind::Layer, 0, {1200, 60}, ""});
  rows.push_back({"1000 > 2000 > 2204 > 2210 > 2211", eTagKind::Label, 0, {200, 30}, ""});
  rows.push_back({"1000 > 2000 > 2204 > 2210 > 2212", eTagKind::Label, 0, {200, 30}, ""});
  rows.push_back({"1000 > 2000 > 2300", eTagKind::Menu, 0, {1200, 320}, ""});
  rows.push_back({"1000 > 3000", eTagKind::Layer, 0, {1200, 500}, ""});
  rows.push_back({"1000 > 3000 > 3001", eTagKind::Layer, 0, {1200, 40}, ""});
  rows.push_back({"1000 > 3000 > 3100 > 3101", eTagKind::Button, 3, {200, 60}, ""});
  rows.push_back({"1000 > 3000 > 3200", eTagKind::Layer, 0, {1200, 40}, ""});
  rows.push_back({"1000 > 3000 > 3300", eTagKind::Label, 0, {400, 40}, ""});
  rows.push_back({"1000 > 3000 > 3400", eTagKind::Layer, 0, {1200, 40}, ""});
  rows.push_back({"1000 > 3000 > 3500", eTagKind::Menu, 0, {1200, 320}, ""});
  // The rows above take their pictures from kSheet alone; the icon and campaign sheets are listed
  // for the panel as a whole.
  writeTagTableLayout(writable, "ui/xml/panelselectcampaignmission.xml", rows, {{kSheet}, {kIconSheet}, {kCampaignSheet}});
}

void writeBattleInformationLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  for (int label : {1100, 1200, 1400}) rows.push_back({"2 > 1000 > " + std::to_string(label), eTagKind::Label, 0, {400, 40}, ""});
  rows.push_back({"2 > 1000 > 1300", eTagKind::Image, 0, {100, 100}, kBadgeFrame});
  // This button and the next carry the same control 2, so the control number does not tell them
  // apart; only the tags 1502 and 1503 do.
  rows.push_back({"2 > 1000 > 1500 > 1501 > 1502", eTagKind::Button, 2, {40, 40}, ""});
  rows.push_back({"2 > 1000 > 1500 > 1501 > 1503", eTagKind::Button, 2, {40, 40}, ""});
  for (int label : {2100, 2200, 2201, 2202, 2203, 2300, 2301, 2600}) {
    rows.push_back({"2 > 2000 > " + std::to_string(label), eTagKind::Label, 0, {200, 30}, ""});
  }
  rows.push_back({"2 > 2000 > 2400", eTagKind::Menu, 0, {600, 120}, ""});
  rows.push_back({"2 > 2000 > 2500", eTagKind::Menu, 0, {600, 60}, ""});
  rows.push_back({"2 > 2000 > 2700", eTagKind::Image, 0, {30, 30}, kBadgeFrame});
  rows.push_back({"2 > 2000 > 2701", eTagKind::Image, 0, {30, 30}, kBadgeFrame});
  // Tag and control differ here: the button's tag is 2 and its control is 4, since control 2 is
  // already carried by the two buttons above.
  rows.push_back({"2 > 2000 > 2800 > 2", eTagKind::Button, 4, {200, 60}, ""});
  // For these three the tag equals the control, and 1, 3 and 7 do not meet the 2 and 4 used higher
  // up.
  for (int control : {1, 3, 7}) rows.push_back({"2 > 3000 > " + std::to_string(control), eTagKind::Button, control, {80, 40}, ""});
  writeTagTableLayout(writable, "ui/xml/panelbattleinformation.xml", rows, {{kSheet}, {kIconSheet}});
}

void writeAutoBattlePopupLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  rows.push_back({"1", eTagKind::Layer, 0, {500, 300}, ""});
  // The edit field is the one row here that names a picture: its background, listed in kSheet at
  // the same size of 200 by 40.
  rows.push_back({"1 > 106", eTagKind::Edit, 0, {200, 40}, kEditFrame});
  rows.push_back({"1 > 111", eTagKind::Label, 0, {200, 30}, ""});
  for (int control = 1; control <= 4; ++control) {
    rows.push_back({"1 > " + std::to_string(control), eTagKind::Button, control, {80, 40}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_autobattle.xml", rows, {{kSheet}});
}

void writeSelectChallengeLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  rows.push_back({"2 > 1100", eTagKind::Menu, 0, {800, 200}, ""});
  // Tags 1000 to 1007 are shared out by kind and not in runs: images take 1000, 1001, 1003 and
  // 1006, and the labels below take the other four.
  for (int node : {1000, 1001, 1003, 1006}) {
    rows.push_back({"2 > " + std::to_string(node), eTagKind::Image, 0, {30, 30}, kBadgeFrame});
  }
  for (int label : {1002, 1004, 1005, 1007}) {
    rows.push_back({"2 > " + std::to_string(label), eTagKind::Label, 0, {200, 30}, ""});
  }
  rows.push_back({"2 > 2000", eTagKind::Layer, 0, {1200, 400}, ""});
  rows.push_back({"2 > 2000 > 2001 > 1", eTagKind::Button, 1, {120, 40}, ""});
  rows.push_back({"2 > 2000 > 2001 > 2", eTagKind::Button, 2, {120, 40}, ""});
  for (int node : {2100, 2200, 2300}) {
    rows.push_back({"2 > 2000 > " + std::to_string(node), eTagKind::Layer, 0, {1200, 40}, ""});
  }
  rows.push_back({"2 > 2000 > 2400", eTagKind::Menu, 0, {1200, 300}, ""});
  rows.push_back({"2 > 2000 > 2500", eTagKind::Label, 0, {600, 30}, ""});
  rows.push_back({"3000", eTagKind::Label, 0, {600, 30}, ""});
  // Control 1 appears a second time, after "2001 > 1" above, so the path and not the control
  // number identifies this button.
  rows.push_back({"1200 > 1", eTagKind::Button, 1, {120, 40}, ""});
  writeTagTableLayout(writable, "ui/xml/panelselectchallenge.xml", rows, {{kSheet}, {kChallengeSheet}, {kIconSheet}});
}

void writeSelectEventBattleLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // No rows are written beneath the menu, so the layout gives just its area and none of its items.
  rows.push_back({"1000 > 1100", eTagKind::Menu, 0, {1200, 400}, ""});
  rows.push_back({"1000 > 1200", eTagKind::Label, 0, {600, 30}, ""});
  // The event sheet holds the pictures numbered 00001 to 00009; none of the rows above names one.
  writeTagTableLayout(writable, "ui/xml/panelselecteventbattle.xml", rows, {{kSheet}, {kEventSheet}});
}

void writeSelectEventMissionLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  rows.push_back({"1000 > 1100", eTagKind::Label, 0, {400, 40}, ""});
  rows.push_back({"1000 > 1101", eTagKind::Label, 0, {200, 40}, ""});
  rows.push_back({"1000 > 1102", eTagKind::Menu, 0, {1200, 320}, ""});
  // Tag 2000 stands at the top level beside 1000, not under it like the other three rows.
  rows.push_back({"2000", eTagKind::Label, 0, {600, 30}, ""});
  writeTagTableLayout(writable, "ui/xml/panelselecteventmission.xml", rows, {{kSheet}, {kIconSheet}});
}

// Writes seven pages but leaves out the one numbered missingPage, which gives a layout with a gap.
// A number outside 1 to 7 leaves out none.
void writePresentationLayout(const TempDir& writable, int missingPage) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // Each page's pictures and captions, as many as its timetable names.
  constexpr int kPages = 7;
  // Indexed by page - 1, so it needs one entry for each page: the third entry gives page 3 seven
  // children.
  const int children[kPages] = {4, 4, 7, 9, 9, 2, 4};
  for (int page = 1; page <= kPages; ++page) {
    // Skips the page's layer together with its pictures. The other pages keep their own numbers
    // and do not move up.
    if (page == missingPage) continue;
    rows.push_back({"1000 > " + std::to_string(page), eTagKind::Layer, 0, {1280, 720}, ""});
    for (int n = 1; n <= children[page - 1]; ++n) {
      // Child tags are page * 1000 + n, so page 3 has 3001 to 3007 and page 7 ends at 7004, below
      // the 8000 and 9000 used after the loop.
      rows.push_back({"1000 > " + std::to_string(page) + " > " + std::to_string(page * 1000 + n), eTagKind::Image, 0,
                      {100, 100}, kBadgeFrame});
    }
  }
  rows.push_back({"1000 > 8000", eTagKind::Image, 0, {60, 60}, "image_basecamp_ui_battlelist_ui_touch_ani_1.png"});
  rows.push_back({"1000 > 9000 > 9001", eTagKind::Button, 1, {120, 50}, ""});
  writeTagTableLayout(writable, "ui/xml/panelpresentation.xml", rows, {{kSheet}});
}

void writeExpandedPvpStartLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // Tag 100 occurs twice in this path, as the parent and as the label inside it.
  rows.push_back({"1000 > 100 > 100", eTagKind::Label, 0, {80, 30}, ""});
  rows.push_back({"1000 > 200", eTagKind::Button, 1, {200, 80}, ""});
  writeTagTableLayout(writable, "ui/xml/paneloperationstartexpandedpvpbattle.xml", rows, {{kSheet}});
}

void writeCombatSupportLayout(const TempDir& writable) {
  // This panel draws on a sheet of its own, so WriteSheet is not called. Both frames are 160 by
  // 200, the size of the image and button rows that follow.
  constexpr const char* kSupportSheet = "ui/image/basecamp/building/combatsupport.plist";
  constexpr const char* kLockedFrame = "image_basecamp_building_combatsupport_lock.png";
  writeFrameSheet(writable, kSupportSheet,
                  {{"image_basecamp_building_combatsupport_deploy.png", {160, 200}}, {kLockedFrame, {160, 200}}});
  std::vector<TagRow> rows;
  for (int slot = 0; slot < 4; ++slot) {
    // Appending the digit 1 to 4 to a three-digit prefix forms the tag: slot 2 gives 1103, 1203
    // and 1303.
    const std::string n = std::to_string(slot + 1);
    rows.push_back({"1000 > 1100 > 110" + n, eTagKind::Image, 0, {160, 200}, kLockedFrame});
    // All four buttons share control 1, so the slot has to be told from the tags 1201 to 1204.
    rows.push_back({"1000 > 1200 > 120" + n, eTagKind::Button, 1, {160, 200}, ""});
    rows.push_back({"1000 > 1300 > 130" + n, eTagKind::Label, 0, {160, 30}, ""});
    // A second label for the slot continues the numbering after the first four: slot 0 gives 1305
    // and slot 3 gives 1308.
    rows.push_back({"1000 > 1300 > 130" + std::to_string(slot + 5), eTagKind::Label, 0, {160, 30}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelcombatsupport.xml", rows, {{kSupportSheet}});
}

void writeSupportUnitDeployLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  for (int slot = 0; slot < 4; ++slot) {
    // Slots are tagged 0 to 3 here, not 1 to 4 as in the combat support panel, so the first slot's
    // path ends in 0.
    rows.push_back({"1000 > 1100 > " + std::to_string(slot), eTagKind::Layer, 0, {200, 200}, ""});
    rows.push_back({"1000 > 1300 > 1310 > " + std::to_string(slot), eTagKind::Layer, 0, {100, 30}, ""});
  }
  rows.push_back({"1000 > 1200 > 1210", eTagKind::Menu, 0, {800, 500}, ""});
  rows.push_back({"1000 > 1300 > 1320", eTagKind::Label, 0, {300, 30}, ""});
  rows.push_back({"1000 > 1300 > 1330", eTagKind::Label, 0, {300, 30}, ""});
  rows.push_back({"2000 > 2100 > 2101", eTagKind::Button, 4, {150, 60}, ""});
  rows.push_back({"2000 > 2100 > 2102", eTagKind::Button, 5, {150, 60}, ""});
  rows.push_back({"2000 > 2100 > 2103", eTagKind::Button, 6, {150, 60}, ""});
  // No row names a picture, so the sheet list stays empty and no sheet is written.
  writeTagTableLayout(writable, "ui/xml/panelsupportunitdeploy.xml", rows, {});
}

// Writes the whole set of panels into one directory. The order of the writers defined above does
// not matter: each has an xml file of its own, and the shared sheets come out the same every time.
void writeBattleSelectionLayouts(const TempDir& writable) {
  writeSelectBattleModeLayout(writable);
  writeSelectBattleCampLayout(writable);
  writeSelectCampaignMissionLayout(writable);
  writeBattleInformationLayout(writable);
  writeAutoBattlePopupLayout(writable);
  writeSelectChallengeLayout(writable);
  writeSelectEventBattleLayout(writable);
  writeSelectEventMissionLayout(writable);
  // No page number is passed, so the default from the declaration applies.
  writePresentationLayout(writable);
  writeExpandedPvpStartLayout(writable);
  writePvpInfoListLayout(writable);
  writeCombatSupportLayout(writable);
  writeSupportUnitDeployLayout(writable);
  writeJointOperationLayouts(writable);
  writeBattleCommanderLayouts(writable);
}

}  // namespace test_support
