/*
 * Writes the layout files of the battle's command bar, unit brief, cut scene and intro scenario,
 * and offers one call that adds the other battle panels. Widgets are paired with their tags, and
 * LayoutBuilder, made from the caller's omitted set, turns those pairs into child lists from the
 * innermost level outwards. All four files pass through Write, which gives them the same head.
 * That head names the battle UI sheet without writing it; writeBattleUiArt supplies it.
 */
#include "devserver/BattleCommandLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/BattlePanelLayouts.h"
#include "devserver/LayoutWidgets.h"
#include "devserver/PanelKitLayouts.h"

namespace test_support {
namespace {

using Tagged = std::vector<std::pair<int, XmlElement>>;

// Layers for each tag from `first` to `last`.
Tagged Layers(int first, int last) {
  Tagged layers;
  // Both ends count. The tag goes in twice, as the pair's key and as the layer's own number, and
  // the two must agree for an omitted tag to mean the node of that number.
  for (int tag = first; tag <= last; ++tag) layers.emplace_back(tag, LayoutLayer(tag, 60, 60));
  return layers;
}

void Write(const TempDir& root, const char* file, std::vector<XmlElement> body) {
  root.write(file, layoutFile(layoutHead({{"anchorx", "0"}, {"anchory", "0"}},
                                         {{"ui/image/battle/ui/main.plist"}}),
                              body));
}

}  // namespace

void writeCommandBarLayout(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  Tagged commands;
  Tagged items;
  // The buttons stand at x 0, 25, 50 and 75. Their image name is a stem: the battle UI sheet holds
  // it with the endings _n and _s.
  for (int slot = 1; slot <= 4; ++slot) {
    items.emplace_back(slot, LayoutAt(LayoutImageButton(slot, 1, "image_battle_ui_main_speed"),
                                      25 * (slot - 1), 0));
  }
  commands.emplace_back(1100, LayoutMenu(1100, b.Keep(std::move(items))));
  for (int tag = 1001; tag <= 1004; ++tag) commands.emplace_back(tag, LayoutLabel(tag));
  // The button inside menu 3000 is in a plain list that does not go through Keep, so its number in
  // the omitted set does not remove it.
  Write(
      root, "ui/xml/panelbattlecommand.xml",
      // Beside the control bar's buttons: the commands, the BAP and the information switch.
      b.Keep({{1000, LayoutAt(LayoutLayer(1000, 600, 120, b.Keep(std::move(commands))), 50, 0)},
              {2000,
               LayoutAt(LayoutLayer(
                            2000, 400, 60,
                            b.Keep({{2001, LayoutGauge(2001, "image_battle_ui_main_gauge", false)},
                                    {2002, LayoutLabel(2002)},
                                    {2003, LayoutLabel(2003)}})),
                        50, 10)},
              {3000, LayoutAt(LayoutMenu(3000, {LayoutButton(1, 2)}), 90, 20)}}));
}

void writeUnitBriefLayout(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  Tagged stats;
  for (int tag = 5001; tag <= 5006; ++tag) stats.emplace_back(tag, LayoutLabel(tag));
  // The layers join the labels in one list, so node 5000 is offered tags 5001 to 5011 in order.
  // Moving from them works because the list returned by Layers lives until the loop ends.
  for (auto& layer : Layers(5007, 5011)) stats.push_back(std::move(layer));
  Write(
      root, "ui/xml/panelunitbriefinfo.xml",
      b.Keep(
          {{1000, LayoutLayer(1000, 144, 144)},
           {2000, LayoutLabel(2000)},
           {3000, LayoutLayer(3000, 40, 40)},
           {3001, LayoutLabel(3001)},
           {4000, LayoutGauge(4000, "image_battle_ui_main_gauge", false)},
           {4001, LayoutLabel(4001)},
           {5000, LayoutLayer(5000, 400, 200, b.Keep(std::move(stats)))},
           {6000, LayoutLayer(
                      6000, 400, 100,
                      b.Keep({{6100, LayoutLayer(6100, 200, 40, b.Keep(Layers(0, 3)))},
                              {6200, LayoutLayer(6200, 200, 60,
                                                 {LayoutMenu(6201, {LayoutButton(6202, 1)})})}}))},
           {7000, LayoutLayer(7000, 400, 300)},
           {8000, LayoutMenu(8000, b.Keep({{8001, LayoutButton(8001, 2)},
                                           {8002, LayoutAt(LayoutButton(8002, 3), 30, 0)}}))}}));
}

void writeCutSceneLayouts(const TempDir& root, const std::set<int>& omitted) {
  const LayoutBuilder b(omitted);
  Write(root, "ui/xml/panelcutscene.xml",
        b.Keep({{1000, LayoutLayer(1000, 1280, 720,
                                   b.Keep({{1100, LayoutLayer(1100, 1280, 200)},
                                           {1200, LayoutLayer(1200, 1280, 400,
                                                              b.Keep({{1300, LayoutLayer(1300, 184, 228)},
                                                                      {1400, LayoutLayer(1400, 184, 228)}}))}}))}}));
  // The layers inside a page run from page + 1 to last: 4000 with 4006 gives six, 2000 with 2001
  // just one.
  const struct {
    int page, last;
  } pages[] = {{1000, 1004}, {2000, 2001}, {3000, 3004}, {4000, 4006}};
  Tagged layers{{0, LayoutLayer(0, 1280, 720)}};
  for (const auto& page : pages) {
    layers.emplace_back(page.page,
                        LayoutLayer(page.page, 1280, 720, b.Keep(Layers(page.page + 1, page.last))));
  }
  // Layer 1 does not go through Keep, so it is written whatever is omitted.
  Write(root, "ui/xml/panelintroscenario.xml",
        {LayoutLayer(1, 1280, 720, b.Keep(std::move(layers)))});
}

// The calls pass the folder alone and rely on default arguments for the rest, so the three writers
// defined above run without a caller's omitted set.
void writeBattlePanelLayouts(const TempDir& root) {
  writeSceneControlLayout(root);
  writeDashboardLayout(root);
  writeBannerLayouts(root);
  writeResultLayout(root);
  writeMessagePopupLayout(root);
  writeCommandBarLayout(root);
  writeUnitBriefLayout(root);
  writeCutSceneLayouts(root);
}

}  // namespace test_support
