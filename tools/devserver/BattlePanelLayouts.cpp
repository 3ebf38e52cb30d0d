#include "devserver/BattlePanelLayouts.h"

#include <string>
#include <vector>

#include "devserver/LayoutFileWriter.h"

namespace test_support {
namespace {

// Builds widgets, dropping the omitted tags with their children.
class Builder {
 public:
  explicit Builder(const std::set<int>& omitted) : m_omitted(omitted) {}

  std::vector<XmlElement> Keep(std::vector<std::pair<int, XmlElement>> tagged) const {
    std::vector<XmlElement> kept;
    for (auto& [tag, element] : tagged) {
      if (!m_omitted.count(tag)) kept.push_back(std::move(element));
    }
    return kept;
  }

 private:
  const std::set<int>& m_omitted;
};

LayoutAttributes Box(int uid, int width, int height) {
  return {{"uid", std::to_string(uid)}, {"width", std::to_string(width)},
          {"height", std::to_string(height)}};
}

XmlElement Layer(int uid, int width, int height, std::vector<XmlElement> children = {}) {
  return layoutWidget("layer", Box(uid, width, height), std::move(children));
}
XmlElement Label(int uid) { return layoutWidget("label", Box(uid, 100, 30)); }
XmlElement Button(int uid, int event) {
  LayoutAttributes attributes = Box(uid, 100, 60);
  attributes.emplace_back("event", std::to_string(event));
  return layoutWidget("button", attributes);
}
XmlElement ImageButton(int uid, int event, const std::string& image) {
  LayoutAttributes attributes = Box(uid, 100, 60);
  attributes.emplace_back("event", std::to_string(event));
  attributes.emplace_back("type", "image");
  attributes.emplace_back("src", image);
  return layoutWidget("button", attributes);
}
XmlElement Menu(int uid, std::vector<XmlElement> buttons) {
  return layoutWidget("menu", Box(uid, 400, 80), std::move(buttons));
}

}  // namespace

void writeSceneControlLayout(const TempDir& root, const std::set<int>& omitted) {
  const Builder b(omitted);
  XmlElement bar = Layer(
      1000, 1280, 120,
      b.Keep({{0, Layer(0, 1280, 120)},
              {1001, Layer(1001, 1280, 120)},
              {1100, Layer(1100, 1280, 120,
                           b.Keep({{1101, Menu(1101, b.Keep({{1120, Button(1120, 1)}}))},
                                   {1110, Menu(1110, {Button(1111, 2)})}}))},
              {1200, Layer(1200, 1280, 120,
                           b.Keep({{1210, Menu(1210, {Button(1212, 2), Button(1213, 3)})},
                                   {1211, Label(1211)}}))},
              {1300, Layer(1300, 1280, 120,
                           {Menu(1301, b.Keep({{1310, Button(1310, 4)},
                                               {1320, ImageButton(1320, 5,
                                                                  "image_battle_ui_main_speed")}}))})},
              {1400, Layer(1400, 1280, 120,
                           b.Keep({{1401, Label(1401)},
                                   {1402, Label(1402)},
                                   {1410, Menu(1410, {Button(1411, 7)})}}))}}));
  std::vector<XmlElement> body = b.Keep(
      {{1000, std::move(bar)}, {2000, Layer(2000, 200, 100, b.Keep({{2001, Layer(2001, 100, 100)}}))}});
  root.write("ui/xml/panelbattlescenecontrol.xml",
             layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                   {{"ui/image/battle/ui/main.plist"}}),
                        body));
}

void writeDashboardLayout(const TempDir& root, const std::set<int>& omitted) {
  const Builder b(omitted);
  const auto labelled = [&](int holder, int label) {
    return std::pair<int, XmlElement>(holder, Layer(holder, 200, 40, b.Keep({{label, Label(label)}})));
  };
  std::vector<std::pair<int, XmlElement>> campaignBoard = {{1101, Layer(1101, 40, 40)}};
  for (int tag = 1110; tag <= 1114; ++tag) campaignBoard.emplace_back(tag, Layer(tag, 40, 40));
  std::vector<std::pair<int, XmlElement>> status;
  for (int tag = 0; tag <= 8; ++tag) status.emplace_back(tag, Layer(tag, 400, 60));
  LayoutAttributes gauge = Box(1003, 300, 20);
  gauge.emplace_back("src", "image_battle_ui_main_gauge");
  gauge.emplace_back("animate", "true");
  XmlElement board = Layer(
      1000, 1280, 200,
      b.Keep({{1001, Layer(1001, 60, 60)},
              {1002, Label(1002)},
              {1003, layoutWidget("gaugebar", gauge)},
              {1100, Layer(1100, 400, 100,
                           {Layer(1, 400, 100, b.Keep(std::move(campaignBoard))),
                            Layer(2, 400, 100,
                                  b.Keep({labelled(1120, 1121), labelled(1122, 1123),
                                          labelled(1124, 1125)})),
                            Layer(3, 400, 100, b.Keep({labelled(1130, 1131)}))})},
              {1200, Layer(1200, 400, 100,
                           {Layer(1210, 200, 100, b.Keep({{1211, Label(1211)}, {1212, Label(1212)}})),
                            Layer(1220, 200, 100, b.Keep({{1221, Label(1221)}, {1222, Label(1222)}}))})},
              {1300, Layer(1300, 400, 100, b.Keep({{1301, Label(1301)}, {1302, Label(1302)}}))},
              {1400, Layer(1400, 400, 60, b.Keep(std::move(status)))}}));
  root.write("ui/xml/panelbattledashboard.xml",
             layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                   {{"ui/image/battle/ui/main.plist"}}),
                        {std::move(board)}));
}

void writeBannerLayouts(const TempDir& root, const std::set<int>& omitted) {
  const Builder b(omitted);
  const auto banner = [&](const std::string& file, int last) {
    std::vector<std::pair<int, XmlElement>> pieces;
    for (int tag = 1100; tag <= last; tag += 100) pieces.emplace_back(tag, Layer(tag, 400, 200));
    root.write(file, layoutFile(layoutHead({}, {}), b.Keep(std::move(pieces))));
  };
  banner("ui/xml/panelbattlewin.xml", 1700);
  banner("ui/xml/panelbattlelose.xml", 1500);
}

void writeResultLayout(const TempDir& root, const std::set<int>& omitted) {
  const Builder b(omitted);
  std::vector<std::pair<int, XmlElement>> rows;
  for (int tag = 1100; tag <= 2000; tag += 100) {
    rows.emplace_back(tag, Layer(tag, 600, 60,
                                 {Layer(10, 600, 60), Layer(11, 60, 60), Label(12), Layer(13, 60, 60),
                                  Label(14)}));
  }
  std::vector<XmlElement> body = b.Keep(
      {{1000, Layer(1000, 600, 600, b.Keep(std::move(rows)))},
       {2100, Layer(2100, 600, 200, {Menu(2101, {})})},
       {3000, Layer(3000, 600, 200, {Menu(3100, {}), Layer(3001, 100, 100)})},
       {4000, Menu(4000, b.Keep({{1, Button(1, 1)}, {2, Button(2, 2)}}))},
       {4001, Label(4001)}});
  root.write("ui/xml/panelbattleresult.xml", layoutFile(layoutHead({}, {}), body));
}

void writePopupLayout(const TempDir& root) {
  std::vector<XmlElement> styles;
  for (int style : {1, 2, 6, 14}) {
    styles.push_back(Layer(style, 800, 400,
                           {Label(102), Label(103), Label(107), Label(108),
                            Menu(104, {Button(1, 1), Button(2, 2)})}));
  }
  root.write("ui/xml/panel_popup.xml", layoutFile(layoutHead({}, {}), styles));
}

}  // namespace test_support
