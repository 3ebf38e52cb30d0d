/*
 * Builds the element trees of two panel layouts in memory and writes each as one XML file, the
 * second together with the sheet and texture its images come from. The helpers at the top all end
 * in Widget, which turns a uid and extra attributes into one element. The two writers share no
 * state and can run in either order.
 */
#include "devserver/BaseCampMenuLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"

namespace test_support {

namespace {

// A widget of the kind with its uid, a size where it is a container and its children.
XmlElement Widget(const char* kind, int uid, std::vector<XmlElement> children = {},
                  LayoutAttributes more = {}) {
  LayoutAttributes attributes = {{"uid", std::to_string(uid)}};
  // Only these two kinds get a nominal size. The comparison goes through std::string because kind
  // is a char pointer, and == on two pointers would compare addresses, not text.
  if (std::string(kind) == "layer" || std::string(kind) == "menu") {
    attributes.emplace_back("width", "200");
    attributes.emplace_back("height", "80");
  }
  for (auto& attribute : more) attributes.push_back(std::move(attribute));
  return layoutWidget(kind, attributes, std::move(children));
}

XmlElement Control(int uid, int event, std::vector<XmlElement> children = {}) {
  return Widget("button", uid, std::move(children), {{"event", std::to_string(event)}});
}

// The badge uid repeats in each button that takes the default, and button 2001 of the bottom menu
// even equals its own badge, so a badge is told apart only by the button that holds it.
XmlElement Badged(int uid, int event, int badge = 2001) {
  return Control(uid, event, {Widget("layer", badge)});
}

XmlElement Text(int uid) { return Widget("label", uid); }

}  // namespace

void writeBottomMenuLayout(const TempDir& writable) {
  std::vector<XmlElement> glow;
  for (int uid = 4101; uid <= 4105; ++uid) glow.push_back(Widget("layer", uid));
  writable.write(
      "ui/xml/panelbottommenu.xml",
      layoutFile(layoutHead({}, {}),
                 {Widget("menu", 1000, {Badged(1001, 1), Badged(1002, 2)}),
                  Widget("menu", 2000, {Badged(2001, 3), Badged(2002, 4)}),
                  Widget("menu", 3000,
                         {Control(3001, 5), Control(3002, 6), Control(3003, 7), Control(3004, 8)}),
                  Widget("layer", 4000,
                         {Widget("menu", 4010, {Control(4001, 9)}),
                          Widget("layer", 4100, std::move(glow))}),
                  Widget("menu", 5000, {Control(5001, 10)})}));
}

void writeBuildingInfoLayout(const TempDir& writable) {
  std::vector<SheetFrameEntry> frames;
  // Titles stack in a column 100 wide: number 8 starts at y 320 and ends at 360, inside the 512
  // square. The gauge parts start at x 100, to the right of them.
  for (int building = 0; building < 9; ++building) {
    frames.push_back(
        {"image_basecamp_basecamp_ui_building_title_" + std::to_string(building) + ".png",
         engine::Rect(0, 40.0f * building, 100, 40),
         false,
         {},
         engine::Size(100, 40)});
  }
  for (const char* part : {"buildinggauge_bg.png", "buildinggauge_bar.png"}) {
    frames.push_back({part, engine::Rect(100, 0, 200, 20), false, {}, engine::Size(200, 20)});
  }
  writable.write("ui/buildinginfo.plist",
                 spriteSheetPlist("buildinginfo.png", engine::Size(512, 512), frames));
  writable.write("ui/buildinginfo.png", pngHeaderBytes(512, 512));

  // The outer index becomes the group's uid, the place in the inner list plus one the button's
  // uid, and the value its event: 23 in the first list gives group 0, button 2, event 23.
  const std::vector<std::vector<int>> groupControls = {
      {9, 23, 8}, {11, 12, 22}, {13, 21}, {14}, {15}, {16}, {17}, {18}, {19, 20}};
  std::vector<XmlElement> groups;
  for (size_t building = 0; building < groupControls.size(); ++building) {
    std::vector<XmlElement> buttons;
    for (size_t i = 0; i < groupControls[building].size(); ++i) {
      buttons.push_back(Badged(int(i) + 1, groupControls[building][i], 8000));
    }
    groups.push_back(Widget("menu", int(building), std::move(buttons)));
  }
  std::vector<XmlElement> actions;
  for (int control = 1; control <= 5; ++control) actions.push_back(Control(control, control));
  XmlElement title =
      Widget("image", 2001, {}, {{"src", "image_basecamp_basecamp_ui_building_title_0.png"}});
  XmlElement gauge = Widget("gaugebar", 4302, {}, {{"type", "numeric"}, {"src", "buildinggauge"}});
  XmlElement root = Widget(
      "layer", 1000,
      {Widget("layer", 1001), Widget("layer", 2000, {std::move(title), Text(2002), Text(2003)}),
       Widget("layer", 3000, {Text(3001), Widget("menu", 3100, {Control(3101, 6)})}),
       Widget("layer", 4000,
              {Widget("layer", 4100, {Text(4101)}), Widget("layer", 4200, {Text(4201)}),
               Widget("layer", 4300, {Text(4301), std::move(gauge)})}),
       Widget("menu", 5000, std::move(actions)), Widget("layer", 6000, std::move(groups)),
       Widget("layer", 7000, {Text(7001), Text(7002)})},
      {});
  // Widget has given the root 200 × 80, and a size passed as extra attributes would only be added
  // behind that one. The whole list is replaced instead, which is why the uid is repeated.
  root.attributes = {{"uid", "1000"}, {"width", "1280"}, {"height", "720"}};
  writable.write("ui/xml/panelbuildinginfo.xml",
                 layoutFile(layoutHead({}, {{"ui/buildinginfo.plist"}}), {std::move(root)}));
}

}  // namespace test_support
