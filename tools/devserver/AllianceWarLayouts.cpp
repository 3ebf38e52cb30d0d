/*
 * Writes the layout files of the alliance war panels into a TempDir, as tables of tag paths. Each
 * public writer collects TagRow entries, one per node, with the helpers adding runs of buttons,
 * labels and icons. It then ends in writeWar, which writes the common frame sheet and the layout
 * naming it. Because of that, a single panel can be written without the others, and the order of
 * the calls doesn't matter to the war sheet.
 */
#include "devserver/AllianceWarLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/ClanPanelLayouts.h"
#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

// One sheet of every frame the war panels and their rows take, loaded by each layout's head:
// the rows find their frames in the cache whatever sheet they name.
constexpr const char* kSheet = "ui/alliancewar.plist";
// The frame addIcons gives to its rows. It has to stay in the list in writeWarSheet.
constexpr const char* kIcon = "war_icon.png";
// A stem, not a frame name: writeWarSheet adds _bg.png, _bar.png and _cover.png to it, and the
// gauge rows carry the bare stem.
constexpr const char* kGauge = "war_gauge";
const engine::Size kButton{150, 60};
const engine::Size kLabel{200, 40};

// Gathers 21 frames: ten listed by name, the numbers 0 to 3, four stamps and the three gauge
// parts. A frame that a new row names has to be added here, as this is the one sheet writeWar
// lists for the layout.
void writeWarSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {kIcon, {30, 30}},
      {"image_common_icon_icon_flag.png", {40, 40}},
      {"image_common_icon_icon_x.png", {40, 40}},
      {"image_common_topranker_topranker_top_ranker_bg.png", {600, 110}},
      {"image_common_topranker_topranker_top_ranker_select.png", {600, 110}},
      {"image_common_topranker_topranker_num_back_04.png", {60, 60}},
      {"image_common_topranker_topranker_nation_bg.png", {60, 60}},
      {"image_common_topranker_topranker_flag_info_bg.png", {120, 40}},
      {"image_common_panel_stretchable_ninegrid_01.png", {60, 60}},
      {"image_common_panel_stretchable_ninegrid_02.png", {60, 60}}};
  for (int number = 0; number <= 3; ++number) {
    frames.push_back({"image_common_icon_icon_number_" + std::to_string(number) + ".png", {30, 30}});
  }
  for (const char* stamp : {"victory", "draw", "lose", "disqualified"}) {
    frames.push_back({std::string("image_basecamp_ui_battlelist_alliancetotalwar_stamp_") + stamp + ".png", {120, 120}});
  }
  for (const char* part : {"_bg.png", "_bar.png", "_cover.png"}) frames.push_back({std::string(kGauge) + part, {300, 20}});
  writeFrameSheet(writable, kSheet, frames);
}

// Common last step of the panel writers. It writes the sheet again for each panel, with the same
// frames every time.
void writeWar(const TempDir& writable, const std::string& file, std::vector<TagRow> rows) {
  writeWarSheet(writable);
  writeTagTableLayout(writable, file, rows, {{kSheet}});
}

// The control number serves as the button's tag too: control 4 becomes the path 3000 > 4 bound to
// control 4.
void addButtons(std::vector<TagRow>& rows, std::initializer_list<int> controls) {
  for (int control : controls) rows.push_back({"3000 > " + std::to_string(control), eTagKind::Button, control, kButton, ""});
}

// The tag is appended directly, so the prefix has to end with its separator: "1000 > 1100 > " and
// 1102 give 1000 > 1100 > 1102. The labels are bound to no control, hence the 0.
void addLabels(std::vector<TagRow>& rows, const std::string& at, std::initializer_list<int> tags) {
  for (int tag : tags) rows.push_back({at + std::to_string(tag), eTagKind::Label, 0, kLabel, ""});
}

// Takes the same kind of prefix as addLabels. All icons share kIcon at its sheet size of 30 by 30,
// whatever picture a panel shows there later.
void addIcons(std::vector<TagRow>& rows, const std::string& at, std::initializer_list<int> tags) {
  for (int tag : tags) rows.push_back({at + std::to_string(tag), eTagKind::Image, 0, {30, 30}, kIcon});
}

}  // namespace

void writeAllianceWarLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1100 > 1101", eTagKind::GaugeBar, 0, {300, 20}, kGauge}};
  addLabels(rows, "1000 > 1100 > ", {1102, 1103});
  rows.push_back({"1000 > 1200 > 1201", eTagKind::Layer, 0, {100, 100}, ""});
  rows.push_back({"1000 > 1200 > 1210 > 1211", eTagKind::Layer, 0, {100, 100}, ""});
  addLabels(rows, "1000 > 1200 > 1210 > ", {1212, 1213, 1214, 1215, 1216});
  // An entry may hold more than one level: 1219 > 0 and 1219 > 1 become two children of 1219.
  for (const char* row : {"1217", "1218", "1219 > 0", "1219 > 1"}) {
    rows.push_back({std::string("1000 > 1200 > 1210 > ") + row, eTagKind::Layer, 0, {100, 40}, ""});
  }
  for (const char* row : {"1221 > 0", "1221 > 1", "1221 > 2", "1222", "1223", "1224", "1225"}) {
    rows.push_back({std::string("1000 > 1200 > 1220 > ") + row, eTagKind::Layer, 0, {100, 100}, ""});
  }
  for (const char* gauge : {"1226", "1227"}) {
    rows.push_back({std::string("1000 > 1200 > 1220 > ") + gauge, eTagKind::GaugeBar, 0, {300, 20}, kGauge});
  }
  // The member rows one under the other, scrolled up and down.
  rows.push_back({"1000 > 1230 > 1231", eTagKind::Menu, 0, {700, 400}, "", false, {}, "vertical", 1, 5});
  // Starts on the frame for the number 0, one of the four that writeWarSheet generates.
  rows.push_back({"2000 > 2100 > 2130 > 2131", eTagKind::Image, 0, {30, 30}, "image_common_icon_icon_number_0.png"});
  rows.push_back({"2000 > 2200", eTagKind::Layer, 0, {100, 100}, ""});
  addButtons(rows, {1, 2, 3, 4, 5, 6});
  writeWar(writable, "ui/xml/panelalliancetotalwar.xml", rows);
}

void writeAllianceWarInfoLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""}};
  // Tabs take controls 1 to 3, and the buttons in 3000 go on from 4, so no control number is used
  // twice in this panel.
  for (int tab = 1; tab <= 3; ++tab) rows.push_back({"1000 > 1100 > " + std::to_string(tab), eTagKind::Button, tab, kButton, ""});
  addLabels(rows, "1000 > 2000 > 1 > ", {2100, 2101});
  // Each number is the icon's tag and the next one its label's: icon 2110 goes with label 2111.
  for (int pair : {2110, 2120, 2130}) {
    addIcons(rows, "1000 > 2000 > 1 > ", {pair});
    addLabels(rows, "1000 > 2000 > 1 > ", {pair + 1});
  }
  addLabels(rows, "1000 > 2000 > 2 > ", {2200, 2201, 2210});
  addIcons(rows, "1000 > 2000 > 2 > ", {2220});
  addLabels(rows, "1000 > 2000 > 2 > ", {2221});
  // The tags follow no numeric order here; each one still gets a path of its own.
  addLabels(rows, "1000 > 2000 > 2 > 2230 > ", {2250, 2251, 2252, 2231, 2232, 2233, 2234, 2235, 2236, 2237, 2238});
  addLabels(rows, "1000 > 2000 > 2 > 2240 > ", {2253, 2254, 2255, 2256, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2248});
  addLabels(rows, "1000 > 2000 > 3 > ", {2300});
  rows.push_back({"1000 > 2000 > 3 > 2301", eTagKind::ScrollView, 0, {900, 300}, ""});
  addButtons(rows, {4, 5, 6});
  writeWar(writable, "ui/xml/panelalliancetotalwarinfo.xml", rows);
}

void writeAllianceWarRankingLayout(const TempDir& writable) {
  // This panel needs the clan rows' sheet besides the war sheet. It is written on its own and
  // isn't named in the layout's sheet list.
  writeClanRowSheet(writable);
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""},
                              {"1000 > 1100", eTagKind::Layer, 0, {100, 100}, ""}};
  // As in the info panel, tabs hold controls 1 to 3 and the buttons below start at 4.
  for (int tab = 1; tab <= 3; ++tab) {
    rows.push_back({"1000 > 1300 > 1310 > " + std::to_string(tab), eTagKind::Button, tab, kButton, ""});
  }
  for (const char* list : {"1410", "1420", "1430"}) {
    rows.push_back({std::string("1000 > 1400 > ") + list, eTagKind::Menu, 0, {800, 500}, ""});
  }
  addLabels(rows, "1000 > 1500 > ", {1510, 1520});
  addButtons(rows, {4, 5, 6});
  writeWar(writable, "ui/xml/panelalliancetotalwarranking.xml", rows);
}

void writeAllianceWarRewardLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1280, 720}, ""}};
  // Labels and icons are mixed in one run of numbers on each page, so a tag must be in exactly one
  // of the two lists: on page 1, 2104 is the icon among labels 2100 to 2107.
  addLabels(rows, "1000 > 2000 > 1 > ", {2100, 2101, 2102, 2103, 2105, 2106, 2107});
  addIcons(rows, "1000 > 2000 > 1 > ", {2104});
  addLabels(rows, "1000 > 2000 > 2 > ", {2200, 2201, 2202, 2204, 2206, 2208, 2209, 2210, 2211, 2212, 2213});
  addIcons(rows, "1000 > 2000 > 2 > ", {2203, 2205, 2207});
  addLabels(rows, "1000 > 2000 > 3 > ", {2300, 2301, 2302, 2305, 2307, 2309, 2311, 2312});
  addIcons(rows, "1000 > 2000 > 3 > ", {2303, 2304, 2306, 2308, 2310});
  addButtons(rows, {1});
  writeWar(writable, "ui/xml/panelalliancetotalwar_reward.xml", rows);
}

void writeAllianceWarAboutLayout(const TempDir& writable) {
  // The path names 1000 as the parent, though no row of its own is given for it.
  std::vector<TagRow> rows = {{"1000 > 1100", eTagKind::ScrollView, 0, {760, 600}, ""}};
  addButtons(rows, {1});
  writeWar(writable, "ui/xml/panelalliancetotalwarabout.xml", rows);
}

void writeAllianceWarResultLayout(const TempDir& writable) {
  std::vector<TagRow> rows;
  // Label and icon tags are offsets from the group's tag: group 100 gets label 102 and icon 103,
  // group 110 gets 112 and 113. Group 120 has a label but no icon and is added separately.
  for (int pair : {100, 110}) {
    addLabels(rows, "1000 > 1 > " + std::to_string(pair) + " > ", {pair + 2});
    addIcons(rows, "1000 > 1 > " + std::to_string(pair) + " > ", {pair + 3});
  }
  addLabels(rows, "1000 > 1 > 120 > ", {122});
  addButtons(rows, {1});
  writeWar(writable, "ui/xml/panelalliancetotalwarresult.xml", rows);
}

// Writes the six panels one after another. The war sheet is rewritten six times with the same
// content, which is the price of each writer standing alone.
void writeAllianceWarLayouts(const TempDir& writable) {
  writeAllianceWarLayout(writable);
  writeAllianceWarInfoLayout(writable);
  writeAllianceWarRankingLayout(writable);
  writeAllianceWarRewardLayout(writable);
  writeAllianceWarAboutLayout(writable);
  writeAllianceWarResultLayout(writable);
}

}  // namespace test_support
