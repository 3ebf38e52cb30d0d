/*
 * Writes the map art's sheet, the shared sheets and then the scene's layout, whose pictures name
 * frames of that first sheet. The layout is built whole each time, and a dropped uid is cut out of
 * the finished tree just before writing, so the building code needs no cases for absent nodes.
 */
#include "devserver/BaseCampSceneLayout.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/SharedSheets.h"

namespace test_support {

namespace {

using Uids = BaseCampSceneUids;

// Nine significant digits keep 50.390625 whole, while round values come out bare, as 50 or 3200.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string CloudFrame(int cloud) {
  char name[64];
  std::snprintf(name, sizeof name, "image_basecamp_basecamp_ui_bg_cloud_%02d.png", cloud);
  return name;
}

// A transparent layer of the size, its centre at (x %, 50 %) of its parent.
XmlElement MapLayer(int uid, float width, double xPercent, std::vector<XmlElement> children) {
  return layoutWidget("layer",
                      {{"uid", std::to_string(uid)}, {"x", Number(xPercent)}, {"y", "50"},
                       {"width", Number(width)}, {"height", "720"}, {"alpha", "0"}},
                      std::move(children));
}

XmlElement Picture(int uid, const std::string& frame, double xPercent, double yPercent) {
  return layoutWidget("image", {{"uid", std::to_string(uid)}, {"x", Number(xPercent)},
                                {"y", Number(yPercent)}, {"src", frame}});
}

// The element without the dropped uid anywhere below it; none when it is the dropped one.
std::optional<XmlElement> Without(XmlElement element, const std::string& dropped) {
  // Attributes hold text, so the uid is compared as a string. Each element with that uid goes, not
  // just the first, and 0 matches none of this layout's uids.
  for (const auto& [key, value] : element.attributes) {
    if (key == "uid" && value == dropped) return std::nullopt;
  }
  std::vector<XmlElement> kept;
  // The children are moved out here, which leaves spent elements in the old list; it must be
  // replaced by the kept ones afterwards.
  for (XmlElement& child : element.children) {
    if (std::optional<XmlElement> left = Without(std::move(child), dropped)) {
      kept.push_back(std::move(*left));
    }
  }
  element.children = std::move(kept);
  return element;
}

void WriteSheet(const TempDir& writable, const std::string& sheet, const std::string& texture,
                const std::vector<std::pair<std::string, engine::Size>>& frames) {
  std::vector<SheetFrameEntry> entries;
  // Frames are stacked at x 0, so their heights must add up to at most 2048. The scene's come to
  // 360 + 360 + 200 + 11 × 80 = 1800.
  float y = 0;
  for (const auto& [name, size] : frames) {
    entries.push_back({name, engine::Rect(0, y, size.width, size.height), false, {}, size});
    y += size.height;
  }
  const engine::Size textureSize(2048, 2048);
  writable.write(sheet, spriteSheetPlist(texture, textureSize, entries));
  const std::string folder = sheet.substr(0, sheet.rfind('/') + 1);
  writable.write(folder + texture, pngHeaderBytes(2048, 2048));
}

}  // namespace

void writeBaseCampSceneLayout(const TempDir& writable, int droppedUid) {
  std::vector<std::pair<std::string, engine::Size>> frames = {
      {"image_basecamp_basecamp_ui_bg_middle.png", engine::Size(1000, 360)},
      {"image_basecamp_basecamp_ui_bg_back.png", engine::Size(1600, 360)},
      {"image_basecamp_basecamp_ui_bg_searchlight.png", engine::Size(40, 200)}};
  std::vector<XmlElement> back = {
      Picture(Uids::kBackPicture, "image_basecamp_basecamp_ui_bg_back.png", 50, 50)};
  // Cloud i takes uid 201 + i and frame number i + 1, and x runs from 4 to 94 percent. Sheet and
  // picture both take the name from CloudFrame, so they agree.
  for (int i = 0; i < Uids::kClouds; ++i) {
    frames.emplace_back(CloudFrame(i + 1), engine::Size(262, 80));
    // Spread over the sky, two heights by turns.
    back.push_back(Picture(Uids::kFirstCloud + i, CloudFrame(i + 1), 4 + 9 * i, i % 2 ? 80 : 90));
  }
  WriteSheet(writable, "ui/image/basecamp/basecamp/ui/bg.plist", "bg.png", frames);
  writeIconSheet(writable);
  writeGaugeSheet(writable);
  writeHeadquartersSheet(writable);

  // Child positions are percentages of the parent: 645 / 12.8 expresses x 645 of the root's 1280
  // in percent, about 50.39.
  XmlElement root = layoutWidget(
      "layer",
      {{"uid", std::to_string(Uids::kMapRoot)}, {"width", "1280"}, {"height", "720"},
       {"anchorx", "0"}, {"anchory", "0"}, {"alpha", "0"}},
      {MapLayer(Uids::kBackBack, 3200, 50, std::move(back)),
       MapLayer(Uids::kMiddleBack, 2000, 50,
                {Picture(Uids::kMiddlePicture, "image_basecamp_basecamp_ui_bg_middle.png", 50, 50)}),
       MapLayer(Uids::kBuildingLayer, 2200, 645.0 / 12.8, {}),
       MapLayer(Uids::kArrowLayer, 1280, 50, {})});
  // Dropping the root's own uid 2 leaves the body empty, but the file is still written.
  std::vector<XmlElement> body;
  if (std::optional<XmlElement> kept = Without(std::move(root), std::to_string(droppedUid))) {
    body.push_back(std::move(*kept));
  }
  writable.write("ui/xml/basecampscene.xml", layoutFile(layoutHead({}, {}), body));
}

}  // namespace test_support
