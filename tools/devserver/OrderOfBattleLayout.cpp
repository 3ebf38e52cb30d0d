/*
 * Builds the order-of-battle panel as a tree of XmlElement values and writes it as one layout
 * file; a second function writes the sheets. Small builders make the widgets, and Keep filters
 * lists of tag and widget pairs at each level, so that a test can leave out a node with its whole
 * subtree. The layout's head names sheets that the layout function does not write, so a fixture
 * that needs the frames calls the art function for the same folder too.
 */
#include "devserver/OrderOfBattleLayout.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/SharedSheets.h"

namespace test_support {
namespace {

using Tagged = std::vector<std::pair<int, XmlElement>>;

// A widget of the kind with its tag, size and extra attributes.
XmlElement Widget(const char* kind, int uid, int width, int height, LayoutAttributes extra = {},
                  std::vector<XmlElement> children = {}) {
  // uid, width and height come first and the extra attributes follow in the order given. A key
  // repeated in extra would stand twice in the element, so extra should hold other keys.
  LayoutAttributes attributes = {{"uid", std::to_string(uid)},
                                 {"width", std::to_string(width)},
                                 {"height", std::to_string(height)}};
  attributes.insert(attributes.end(), extra.begin(), extra.end());
  return layoutWidget(kind, attributes, std::move(children));
}

XmlElement Layer(int uid, std::vector<XmlElement> children = {}) {
  return Widget("layer", uid, 200, 100, {}, std::move(children));
}
// A top-level layer at x and y percent of the panel, clear of the own tiles (the left 40 %
// between 20 % and 70 % of the height) and of the panel's corner, where the scene fixture's
// tiles lie.
XmlElement Placed(int uid, int x, int y, int width, int height, std::vector<XmlElement> children) {
  return Widget("layer", uid, width, height, {{"x", std::to_string(x)}, {"y", std::to_string(y)}},
                std::move(children));
}
XmlElement Label(int uid) { return Widget("label", uid, 100, 30); }
XmlElement Button(int uid, int event, std::vector<XmlElement> children = {}) {
  return Widget("button", uid, 100, 60, {{"event", std::to_string(event)}}, std::move(children));
}
// Items tagged first to last, each reporting `event`.
std::vector<XmlElement> Buttons(int first, int last, int event) {
  // Both ends count: Buttons(0, 5, 3) makes six items that all report 3 and are told apart by
  // their tags. With first above last the list is empty.
  std::vector<XmlElement> buttons;
  for (int tag = first; tag <= last; ++tag) buttons.push_back(Button(tag, event));
  return buttons;
}
XmlElement Menu(int uid, std::vector<XmlElement> items, LayoutAttributes extra = {}) {
  return Widget("menu", uid, 400, 80, std::move(extra), std::move(items));
}
XmlElement Tabs(int uid, std::vector<XmlElement> items) {
  return Menu(uid, std::move(items), {{"radio", "true"}});
}
XmlElement List(int uid) {
  return Widget("menu", uid, 600, 400, {{"align", "vertical"}, {"column", "2"}, {"rows", "3"}});
}

// Keeps the widgets whose tag is not omitted.
std::vector<XmlElement> Keep(const std::set<int>& omitted, Tagged tagged) {
  // The test looks at the number in the pair, not at the widget's uid, so callers must write the
  // same tag in both places. The list is passed by value, which lets the kept widgets be moved
  // out; their order stays, and an omitted tag that matches nothing has no effect.
  std::vector<XmlElement> kept;
  for (auto& [tag, element] : tagged) {
    if (!omitted.count(tag)) kept.push_back(std::move(element));
  }
  return kept;
}

void WriteSheet(const TempDir& root, const std::string& folder, const std::string& base,
                const std::vector<std::string>& names) {
  std::vector<SheetFrameEntry> frames;
  for (const std::string& name : names) {
    // Every frame covers the same 100 × 80 area at the origin. Frames overlap on purpose of the
    // table, so hundreds of names fit one 1024 × 1024 texture.
    frames.push_back({name, engine::Rect(0, 0, 100, 80), false, {}, engine::Size(100, 80)});
  }
  root.write(folder + base + ".plist", spriteSheetPlist(base + ".png", engine::Size(1024, 1024), frames));
  root.write(folder + base + ".png", pngHeaderBytes(1024, 1024));
}

std::string Name(const char* pattern, int a, int b = 0) {
  // snprintf cuts a longer result to 79 characters. A pattern with one placeholder uses a and
  // ignores b.
  char name[80];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

}  // namespace

void writeOrderOfBattleLayout(const TempDir& root, const std::set<int>& omitted) {
  // Omission reaches the widgets that pass through this lambda. Tab items, menu buttons and the
  // level labels are built directly and stay: omitting 1 removes flag 1, but not the label 1
  // inside flag 2.
  const auto keep = [&omitted](Tagged tagged) { return Keep(omitted, std::move(tagged)); };
  Tagged flags;
  for (int flag = 1; flag <= 4; ++flag) {
    // Each of the four flags starts with the frame of flag 00; the tag alone differs.
    flags.emplace_back(flag, Widget("image", flag, 40, 20, {{"src", Name("image_common_flag_normal_%02d.png", 0)}},
                                    {Label(1)}));
  }
  Tagged counts;
  for (int tag = 2001; tag <= 2004; ++tag) counts.emplace_back(tag, Label(tag));
  // Nested calls of keep filter from the inside out. Omitting 4410 leaves an empty layer 4400,
  // while omitting 4400 drops the list with it.
  XmlElement listArea = Placed(
      4000, 55, 5, 560, 600,
      keep({{4100, Tabs(4100, Buttons(1, 2, 2))},
            {4200, Tabs(4200, Buttons(0, 5, 3))},
            {4210, Tabs(4210, Buttons(0, 3, 3))},
            {4300, Menu(4300, Buttons(1, 6, 4))},
            {4400, Layer(4400, keep({{4410, List(4410)}}))},
            {4500, Layer(4500, keep({{4510, List(4510)}}))}}));
  // listArea is built even when 4000 is omitted; the outer keep then drops it whole.
  std::vector<XmlElement> body = keep(
      {{1000, Placed(1000, 0, 90, 200, 60, keep(std::move(flags)))},
       {2000, Placed(2000, 16, 90, 200, 60, keep(std::move(counts)))},
       {3000, Placed(3000, 32, 90, 200, 60, keep({{3001, Label(3001)},
                                {3002, Layer(3002, {Layer(0), Layer(1)})},
                                {3003, Label(3003)},
                                {3004, Widget("gaugebar", 3004, 300, 20,
                                              {{"src", "image_battle_ui_oob_supply"}})},
                                {3005, Label(3005)}}))},
       {4000, std::move(listArea)},
       {5000, Placed(5000, 40, 0, 100, 60, keep({{5100, Menu(5100, {Button(5101, 8)})}}))},
       {6000, Placed(6000, 48, 0, 60, 60, keep({{6001, Label(6001)}}))},
       {7000, Placed(7000, 5, 0, 200, 60, keep({{7100, Menu(7100, Buttons(7101, 7102, 6))},
                                {7200, Menu(7200, {Widget("button", 1, 100, 60,
                                                          {{"event", "1"},
                                                           {"type", "image"},
                                                           {"src", "image_battle_ui_oob_start"}})})}}))},
       {8000, Placed(8000, 20, 0, 200, 60, keep({{8100, Tabs(8100, Buttons(0, 3, 9))}}))}});
  root.write("ui/xml/panelorderofbattle.xml",
             layoutFile(layoutHead({{"width", "1280"}, {"height", "720"}},
                                   {{"ui/image/battle/ui/oob.plist"}, {"ui/image/common/flag/normal.plist"}}),
                        body));
}

void writeOrderOfBattleArt(const TempDir& root) {
  writeSmallSlotSheet(root);
  writeIconAnimationSheet(root);
  // The layout's src values are stems: the start button names "image_battle_ui_oob_start" and the
  // gauge "image_battle_ui_oob_supply". The frames here carry the endings, so a renamed stem has
  // to be changed in both functions.
  std::vector<std::string> oob = {"image_battle_ui_oob_start_n.png", "image_battle_ui_oob_start_s.png",
                                  "image_battle_ui_oob_start_d.png", "image_battle_ui_oob_supply_bg.png",
                                  "image_battle_ui_oob_supply_bar.png", "image_battle_ui_oob_supply_cover.png"};
  std::vector<std::string> large = {"image_common_flag_large_frame.png"};
  for (int nation = 0; nation <= 68; ++nation) {
    // Nation 7 at level 2 gives "image_battle_ui_oob_nb_07_2.png". The 69 nations at 5 levels add
    // 345 titles to the six frames above.
    for (int level = 0; level <= 4; ++level) oob.push_back(Name("image_battle_ui_oob_nb_%02d_%d.png", nation, level));
    large.push_back(Name("image_common_flag_large_%02d.png", nation));
  }
  WriteSheet(root, "ui/image/battle/ui/", "oob", oob);
  WriteSheet(root, "ui/image/common/flag/", "large", large);
  writeNormalFlagSheet(root);
  writeEffectEtcSheet(root);
}

}  // namespace test_support
