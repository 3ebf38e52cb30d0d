/*
 * Generates the scenario panel's layout from two small count tables, building the tag paths by
 * arithmetic and handing all rows over in a single write.
 */
#include "devserver/WorldViewScenarioLayout.h"

#include <string>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeWorldViewScenarioLayout(const TempDir& assets, bool captions) {
  constexpr const char* kFrame = "updater_updater_bg.png";
  // Both tables are indexed by scene number, so entry 0 is a filler and the loop over 1 to 14
  // needs no offset.
  constexpr int kCaptions[15] = {0, 2, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 3, 0};
  constexpr int kPictures[15] = {0, 4, 2, 2, 3, 2, 16, 1, 2, 3, 2, 32, 2, 1, 0};
  std::vector<TagRow> rows;
  // The stage fills the panel and is the menu of the skip, which sits in its upper right corner:
  // a touch there reaches it.
  rows.push_back({"1", eTagKind::Menu, 0, {1280, 720}, "", false, {50, 50}});
  rows.push_back({"1 > 21000", eTagKind::Button, 1, {120, 50}, "", false, {92, 92}});
  for (int scene = 1; scene <= 14; ++scene) {
    const std::string layer = "1 > " + std::to_string(scene * 1000);
    rows.push_back({layer, eTagKind::Layer, 0, {1280, 720}, ""});
    // Scene 11 has the most pictures, 11001 to 11032. Counts must stay below 100, because s × 1000
    // + 100 is the caption layer's tag.
    for (int n = 1; n <= kPictures[scene]; ++n) {
      const std::string picture = layer + " > " + std::to_string(scene * 1000 + n);
      rows.push_back({picture, eTagKind::Image, 0, {64, 64}, kFrame});
      if (scene == 6 && n >= 2 && n <= 15) rows.push_back({picture + " > 6200", eTagKind::Image, 0, {16, 16}, kFrame});
    }
    // A scene without labels gets no caption layer either, as scene 14 shows.
    if (!captions || kCaptions[scene] == 0) continue;
    const std::string captionLayer = layer + " > " + std::to_string(scene * 1000 + 100);
    rows.push_back({captionLayer, eTagKind::Layer, 0, {1280, 200}, ""});
    // Scene 5 has two labels, so it gives 5101 and 5102 below the layer 5100.
    for (int n = 1; n <= kCaptions[scene]; ++n) {
      rows.push_back({captionLayer + " > " + std::to_string(scene * 1000 + 100 + n), eTagKind::Label, 0, {900, 40}, ""});
    }
  }
  writeTagTableLayout(assets, "updater/panelworldviewscenario.xml", rows, {{"updater/updater.plist", false}});
}

}  // namespace test_support
