/*
 * Builds the battle panels' layouts as nested XML elements and writes one file per panel. Children
 * are listed as pairs of tag and element and passed through LayoutBuilder::Keep, which leaves out
 * the tags in the omitted set; a parent therefore drops out with its whole subtree. Elements
 * placed directly in a parent's list, without Keep, stay as long as that parent does. A node that
 * callers need to omit on its own has to be passed to Keep as a pair with its own tag.
 */
#include "devserver/BattlePanelLayouts.h"

#include <string>
#include <vector>

#include "devserver/LayoutWidgets.h"

namespace test_support {
// Menu 1301 and the buttons 1111, 1212, 1213 and 1411 are not passed to Keep, so they disappear
// only with an ancestor: omitting 1210 removes 1212 and 1213, while omitting 1212 changes nothing.
// Buttons 1111 and 1212 both carry the number 2, so that number alone does not tell them apart.
void writeSceneControlLayout(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  XmlElement bar = LayoutLayer(
      1000, 1280, 120,
      b.Keep(
          {{0, LayoutLayer(0, 1280, 120)},
           {1001, LayoutLayer(1001, 1280, 120)},
           {1100,
            LayoutLayer(
                1100, 1280, 120,
                b.Keep({{1101, LayoutMenu(1101, b.Keep({{1120, LayoutButton(1120, 1)}}))},
                        {1110, LayoutMenu(1110, {LayoutAt(LayoutButton(1111, 2), 30, 0)})}}))},
           {1200,
            LayoutLayer(1200, 1280, 120,
                        b.Keep({{1210, LayoutMenu(1210, {LayoutButton(1212, 2),
                                                         LayoutAt(LayoutButton(1213, 3), 30, 0)})},
                                {1211, LayoutLabel(1211)}}))},
           {1300, LayoutLayer(
                      1300, 1280, 120,
                      {LayoutMenu(
                          1301, b.Keep({{1310, LayoutButton(1310, 4)},
                                        {1320, LayoutAt(LayoutImageButton(
                                                            1320, 5, "image_battle_ui_main_speed"),
                                                        30, 0)}}))})},
           {1400, LayoutLayer(1400, 1280, 120,
                              b.Keep({{1401, LayoutLabel(1401)},
                                      {1402, LayoutLabel(1402)},
                                      {1410, LayoutMenu(1410, {LayoutButton(1411, 7)})}}))}}));
  // The bar is complete by now; if 1000 is omitted, it is dropped here as a whole and 2000 can
  // still be written.
  std::vector<XmlElement> body = b.Keep(
      {{1000, std::move(bar)}, {2000, LayoutLayer(2000, 200, 100, b.Keep({{2001, LayoutLayer(2001, 100, 100)}}))}});
  // The sheet is only named here; this function does not write it.
  root.write("ui/xml/panelbattlescenecontrol.xml",
             layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                   {{"ui/image/battle/ui/main.plist"}}),
                        body));
}

void writeDashboardLayout(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  // Holder and label can be left out separately: omitting 1121 leaves the empty holder 1120,
  // omitting 1120 removes both.
  const auto labelled = [&](int holder, int label) {
    return std::pair<int, XmlElement>(holder, LayoutLayer(holder, 200, 40, b.Keep({{label, LayoutLabel(label)}})));
  };
  std::vector<std::pair<int, XmlElement>> campaignBoard = {{1101, LayoutLayer(1101, 40, 40)}};
  for (int tag = 1110; tag <= 1114; ++tag) campaignBoard.emplace_back(tag, LayoutLayer(tag, 40, 40));
  std::vector<std::pair<int, XmlElement>> status;
  // Status child 1 shares its tag with kind board 1 in 1100. Only the status children go through
  // Keep, so omitting 1 removes the status child and leaves the board.
  for (int tag = 0; tag <= 8; ++tag) status.emplace_back(tag, LayoutLayer(tag, 400, 60));
  XmlElement board = LayoutLayer(
      1000, 1280, 200,
      b.Keep({{1001, LayoutLayer(1001, 60, 60)},
              {1002, LayoutLabel(1002)},
              {1003, LayoutGauge(1003, "image_battle_ui_main_gauge", true)},
              {1100, LayoutLayer(1100, 400, 100,
                           {LayoutLayer(1, 400, 100, b.Keep(std::move(campaignBoard))),
                            LayoutLayer(2, 400, 100,
                                  b.Keep({labelled(1120, 1121), labelled(1122, 1123),
                                          labelled(1124, 1125)})),
                            LayoutLayer(3, 400, 100, b.Keep({labelled(1130, 1131)}))})},
              {1200, LayoutLayer(1200, 400, 100,
                           {LayoutLayer(1210, 200, 100, b.Keep({{1211, LayoutLabel(1211)}, {1212, LayoutLabel(1212)}})),
                            LayoutLayer(1220, 200, 100, b.Keep({{1221, LayoutLabel(1221)}, {1222, LayoutLabel(1222)}}))})},
              {1300, LayoutLayer(1300, 400, 100, b.Keep({{1301, LayoutLabel(1301)}, {1302, LayoutLabel(1302)}}))},
              {1400, LayoutLayer(1400, 400, 60, b.Keep(std::move(status)))}}));
  // The board is written without Keep, so node 1000 is there whatever the omitted set holds.
  root.write("ui/xml/panelbattledashboard.xml",
             layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                   {{"ui/image/battle/ui/main.plist"}}),
                        {std::move(board)}));
}

void writeBannerLayouts(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  // The last tag is included: 1700 gives seven pieces and 1500 gives five. Both files share one
  // omitted set, so omitting 1200 takes that piece from each banner.
  const auto banner = [&](const std::string& file, int last) {
    std::vector<std::pair<int, XmlElement>> pieces;
    for (int tag = 1100; tag <= last; tag += 100) pieces.emplace_back(tag, LayoutLayer(tag, 400, 200));
    root.write(file, layoutFile(layoutHead({}, {}), b.Keep(std::move(pieces))));
  };
  banner("ui/xml/panelbattlewin.xml", 1700);
  banner("ui/xml/panelbattlelose.xml", 1500);
}

void writeResultLayout(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  std::vector<std::pair<int, XmlElement>> rows;
  // Ten rows, 1100 to 2000, repeat the child tags 10 to 14, so a child is found only through its
  // row. Keep sees the rows alone; omitting 12 has no effect, omitting 1200 removes the second
  // row.
  for (int tag = 1100; tag <= 2000; tag += 100) {
    rows.emplace_back(tag, LayoutLayer(tag, 600, 60,
                                 {LayoutLayer(10, 600, 60), LayoutLayer(11, 60, 60), LayoutLabel(12), LayoutLayer(13, 60, 60),
                                  LayoutLabel(14)}));
  }
  // The unit lists 2101 and 3100 are written as empty menus. The button menu 4000 and the label
  // 4001 are top-level nodes beside 1000, so they remain when the reward rows are omitted.
  std::vector<XmlElement> body = b.Keep(
      {{1000, LayoutLayer(1000, 600, 600, b.Keep(std::move(rows)))},
       {2100, LayoutLayer(2100, 600, 200, {LayoutMenu(2101, {})})},
       {3000, LayoutLayer(3000, 600, 200, {LayoutMenu(3100, {}), LayoutLayer(3001, 100, 100)})},
       {4000,
        LayoutMenu(4000, b.Keep({{1, LayoutButton(1, 1)},
                                 {2, LayoutAt(LayoutImageButton(2, 2, "image_battle_ui_main_speed"),
                                              30, 0)}}))},
       {4001, LayoutLabel(4001)}});
  root.write("ui/xml/panelbattleresult.xml", layoutFile(layoutHead({}, {}), body));
}

}  // namespace test_support
