/*
 * Writes the layouts of two building panels as XML files, with the sprite sheet both of them name.
 * Small helpers build one element each, and the nested calls in the two writers mirror the node
 * tree. Each writer calls WriteSheet itself, so either can be used alone, and using both just
 * writes the same sheet twice.
 */
#include "devserver/BuildingPanelLayouts.h"

#include <string>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"

namespace test_support {
namespace {

// Serves both as the path the sheet is written to and as the name in each layout's head, so the
// two cannot drift apart.
constexpr const char* kSheet = "ui/building.plist";

LayoutAttributes Box(int uid, int width, int height) {
  return {{"uid", std::to_string(uid)}, {"width", std::to_string(width)}, {"height", std::to_string(height)}};
}
XmlElement Layer(int uid, int width, int height, std::vector<XmlElement> children = {}) {
  return layoutWidget("layer", Box(uid, width, height), std::move(children));
}
XmlElement Label(int uid) { return layoutWidget("label", Box(uid, 100, 30)); }
// A layer 100 high with one label for each uid listed: Labels(3, 800, {1, 2, 3, 4}) is layer 3
// holding labels 1 to 4.
XmlElement Labels(int uid, int width, std::vector<int> labels) {
  std::vector<XmlElement> children;
  for (int label : labels) children.push_back(Label(label));
  return Layer(uid, width, 100, std::move(children));
}
// The uid and the event are independent, so several buttons of a menu can share one event and
// differ by uid.
XmlElement Button(int uid, int event) {
  LayoutAttributes attributes = Box(uid, 100, 60);
  attributes.emplace_back("event", std::to_string(event));
  return layoutWidget("button", attributes);
}
XmlElement Menu(int uid, std::vector<XmlElement> buttons) {
  return layoutWidget("menu", Box(uid, 400, 80), std::move(buttons));
}

void WriteSheet(const TempDir& writable) {
  std::vector<SheetFrameEntry> frames;
  auto frame = [&](const std::string& name, float width, float height) {
    // Every frame starts at 0, 0, so they overlap; only their names and sizes differ.
    frames.push_back({name, engine::Rect(0, 0, width, height), false, {}, engine::Size(width, height)});
  };
  frame("image_common_icon_icon_arrow_01.png", 30, 20);
  frame("image_basecamp_ui_building_gauge_bg.png", 300, 20);
  frame("image_basecamp_ui_building_gauge_bar.png", 300, 20);
  frame("image_common_gauge_gauge_limitraise_bg.png", 24, 12);
  frame("image_common_gauge_gauge_limitraise_bar.png", 24, 12);
  frame("image_common_icon_icon_gold.png", 40, 40);
  writable.write(kSheet, spriteSheetPlist("building.png", engine::Size(512, 128), frames));
  // The name and the size, 512 by 128, must match what the sheet above states.
  writable.write("ui/building.png", pngHeaderBytes(512, 128));
}

}  // namespace

void writeDevelopmentLayout(const TempDir& writable) {
  WriteSheet(writable);
  LayoutAttributes gauge = Box(1003, 300, 20);
  // The common stem of two frames in the sheet, the ones ending in _bg.png and _bar.png, and not a
  // frame name itself.
  gauge.emplace_back("src", "image_basecamp_ui_building_gauge");
  LayoutAttributes anchor = Box(1009, 200, 40);
  anchor.emplace_back("x", "10");
  XmlElement root = Layer(
      1000, 1280, 720,
      {Label(1001), Label(1002), layoutWidget("gaugebar", gauge), Label(1004), Label(1005),
       layoutWidget("layer", anchor), Layer(1006, 80, 40, {Label(1007)}), Label(1008),
       Menu(1100, {Button(1, 1), Button(2, 1), Button(3, 1), Button(4, 1)}),
       Labels(1200, 600, {1201, 1202, 1203, 1204, 1205}), Menu(1300, {Button(1, 2)}),
       Menu(1400, {Button(10, 3), Button(0, 4), Button(1, 4)})});
  writable.write("ui/xml/paneldevelopment.xml", layoutFile(layoutHead({}, {{kSheet}}), {std::move(root)}));
}

void writePopupBuildingLayout(const TempDir& writable) {
  WriteSheet(writable);
  LayoutAttributes image = Box(5, 40, 40);
  // A full frame name, unlike the gauge's stem, so it must match an entry of WriteSheet exactly.
  image.emplace_back("src", "image_common_icon_icon_gold.png");
  // A uid is unique only among its siblings: 1300 > 1 > 1 is a label and 1400 > 1 > 1 a button.
  // Nodes have to be told apart by their whole path.
  XmlElement root = Layer(
      1000, 800, 400,
      {Layer(1100, 800, 400, {Layer(1, 800, 400), Layer(2, 800, 400)}), Label(1200),
       Layer(1300, 800, 300,
             {Labels(1, 800, {1, 2}), Layer(2, 800, 100, {Label(1), Label(2), layoutWidget("image", image)}),
              Labels(3, 800, {1, 2, 3, 4})}),
       Layer(1400, 800, 80, {Menu(1, {Button(1, 1)}), Menu(2, {Button(1, 2), Button(2, 1)}),
                             Menu(3, {Button(1, 2), Button(2, 1)})}),
       Layer(1001, 80, 40, {Label(1002)}), Label(1003)});
  writable.write("ui/xml/panelpopup_building.xml", layoutFile(layoutHead({}, {{kSheet}}), {std::move(root)}));
}

}  // namespace test_support
