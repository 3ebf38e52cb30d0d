/*
 * Writes the XML layouts of the nation panels, and the frame sheet they draw on, into the
 * directory given. Each public writer puts down the complete sheet first, then builds rows of tag
 * path, node kind, control number, size and frame name and hands them to writeTagTableLayout. The
 * sheet does not depend on the layout, so one call is enough for one panel and further calls write
 * the same sheet again. A frame named in a row has to be among those WriteSheet lists.
 */
#include "devserver/NationPanelLayouts.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

constexpr const char* kSheet = "ui/nations.plist";
const engine::Size kLabel{300, 40};
const engine::Size kFlag{80, 60};

// A format with a single number leaves b unused, which printf allows. A name of 64 characters or
// more would be cut to fit the buffer.
std::string Frame(const char* format, unsigned a, unsigned b = 0) {
  char frame[64];
  std::snprintf(frame, sizeof frame, format, a, b);
  return frame;
}

void WriteSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {"image_common_flag_button_n.png", kFlag}, {"image_common_flag_button_s.png", kFlag},
      {"image_common_flag_button_d.png", kFlag}, {"image_common_panel_popup_bg_text_01.png", {106, 30}}};
  // Each of the 12 numbers gets a flag button and five bonus pictures, 72 frames in all; nation 7
  // at level 3 gives image_battle_ui_oob_nb_07_3.png. The empty slot's 97 runs through the same
  // loop, so it has bonus pictures too.
  for (unsigned nation : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 68u, 97u}) {
    frames.push_back({Frame("image_common_flag_button_%02u.png", nation), kFlag});
    for (unsigned level = 0; level <= 4; ++level) {
      frames.push_back({Frame("image_battle_ui_oob_nb_%02u_%u.png", nation, level), {300, 200}});
    }
  }
  // Countries count from 1 and have flag_nation names, apart from the flag_button names above; 80
  // is also the highest country the mock server's setNation accepts.
  for (unsigned country = 1; country <= 80; ++country) {
    frames.push_back({Frame("image_common_flag_nation_%02u.png", country), kFlag});
  }
  for (const char* state : {"n", "s", "d"}) {
    frames.push_back({std::string("image_basecamp_ui_main_panel_btn_nation_") + state + ".png", {120, 100}});
  }
  writeFrameSheet(writable, kSheet, frames);
}

// The framed popups' shape around their content rows: backgrounds 1101 and 1102, the title, the
// button sets 1410 and 1420 of OK and cancel.
std::vector<TagRow> FramedRows(const std::vector<TagRow>& content) {
  std::vector<TagRow> rows = {{"1000 > 1100 > 1101", eTagKind::Layer, 0, {800, 500}, ""},
                              {"1000 > 1100 > 1102", eTagKind::Layer, 0, {800, 500}, ""},
                              {"1000 > 1200", eTagKind::Label, 0, kLabel, ""}};
  // The content goes between the title and the buttons, so the rows stay in the order of their
  // tags.
  rows.insert(rows.end(), content.begin(), content.end());
  for (int set : {1410, 1420}) {
    rows.push_back({"1000 > 1400 > " + std::to_string(set) + " > 1", eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({"1000 > 1400 > " + std::to_string(set) + " > 2", eTagKind::Button, 2, {120, 60}, ""});
  }
  return rows;
}

}  // namespace

void writeNationalBonusLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  // The four flags share control 3, so only the tag, 1 to 4, tells them apart.
  for (int flag = 1; flag <= 4; ++flag) {
    rows.push_back({"1000 > 1100 > " + std::to_string(flag), eTagKind::Button, 3, kFlag, ""});
  }
  rows.push_back({"1000 > 1200", eTagKind::Image, 0, {300, 200}, Frame("image_battle_ui_oob_nb_%02u_%u.png", 0, 0)});
  rows.push_back({"1000 > 1300", eTagKind::Label, 0, kLabel, ""});
  rows.push_back({"1000 > 1400", eTagKind::Label, 0, kLabel, ""});
  rows.push_back({"1000 > 1500 > 1", eTagKind::Button, 1, {120, 60}, ""});
  rows.push_back({"1000 > 1500 > 2", eTagKind::Button, 2, {120, 60}, ""});
  writeTagTableLayout(writable, "ui/xml/panelnationalbonus.xml", rows, {{kSheet}});
}

void writeNationPopupLayouts(const TempDir& writable) {
  WriteSheet(writable);
  writeTagTableLayout(writable, "ui/xml/panelpopup_enablenation.xml",
                      FramedRows({{"1000 > 1300 > 1310", eTagKind::Menu, 0, {800, 300}, ""},
                             {"1000 > 1300 > 1311", eTagKind::Label, 0, kLabel, ""}}),
                      {{kSheet}});
  // Here label 1311 lies inside 1310, beside the slots; in the popup above it is a sibling of
  // 1310.
  std::vector<TagRow> slots = {{"1000 > 1300 > 1310 > 1311", eTagKind::Label, 0, kLabel, ""},
                               {"1000 > 1300 > 1320", eTagKind::Layer, 0, {800, 300}, ""}};
  // Slot 2, for instance, has its flag at 1310 > 2 > 1 and its name at 1310 > 2 > 2.
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string node = "1000 > 1300 > 1310 > " + std::to_string(slot);
    slots.push_back({node + " > 1", eTagKind::Image, 0, kFlag, Frame("image_common_flag_button_%02u.png", 97)});
    slots.push_back({node + " > 2", eTagKind::Label, 0, kLabel, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_disablenation.xml", FramedRows(slots), {{kSheet}});
}

void writeSignalCorpsPopupLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> pages;
  for (int page = 1; page <= 4; ++page) {
    const std::string node = "1000 > 1300 > " + std::to_string(page);
    pages.push_back({node + " > 1", eTagKind::Label, 0, kLabel, ""});
    // Page 1 stops at one label and only page 2 has an icon, so the pages give 1, 3, 2 and 2 rows.
    if (page != 1) pages.push_back({node + " > 2", eTagKind::Label, 0, kLabel, ""});
    if (page == 2) pages.push_back({node + " > 3", eTagKind::Image, 0, kFlag, Frame("image_common_flag_button_%02u.png", 97)});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_signalcorps.xml", FramedRows(pages), {{kSheet}});
}

void writeNationSelectLayouts(const TempDir& writable) {
  WriteSheet(writable);
  writeTagTableLayout(writable, "ui/xml/panelnationselect.xml",
                      {{"1000 > 1001", eTagKind::Label, 0, kLabel, ""},
                       {"1000 > 1100", eTagKind::Menu, 0, {1000, 500}, ""},
                       {"1000 > 1200 > 1", eTagKind::Button, 1, {60, 60}, ""}},
                      {{kSheet}});
  // One layout with two roots: both pages close with control 2, and only page 1000 has a button
  // with control 1.
  writeTagTableLayout(writable, "ui/xml/panelpopup_nationselect.xml",
                      {{"1000 > 1100 > 1101", eTagKind::Image, 0, kFlag, Frame("image_common_flag_nation_%02u.png", 1)},
                       {"1000 > 1100 > 1102", eTagKind::Label, 0, kLabel, ""},
                       {"1000 > 1200", eTagKind::Label, 0, kLabel, ""},
                       {"1000 > 1300 > 1", eTagKind::Button, 1, {120, 60}, ""},
                       {"1000 > 1300 > 2", eTagKind::Button, 2, {120, 60}, ""},
                       {"2000 > 2001", eTagKind::Label, 0, kLabel, ""},
                       {"2000 > 2002", eTagKind::Label, 0, kLabel, ""},
                       {"2000 > 2300 > 2", eTagKind::Button, 2, {120, 60}, ""}},
                      {{kSheet}});
}

}  // namespace test_support
