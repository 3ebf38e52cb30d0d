#include "devserver/SupplyDepotLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

constexpr const char* kSheet = "ui/supplydepot.plist";
constexpr const char* kLockFrame = "image_basecamp_building_supplydepot_lock.png";
const engine::Size kLabel{200, 40};
const engine::Size kIcon{60, 60};

void WriteSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> frames = {{kLockFrame, kIcon}};
  for (int category = 0; category < 4; ++category) {
    for (int grade = 0; grade < 5; ++grade) {
      frames.push_back({"image_common_icon_icon_unit_res_" + std::to_string(category) + "_" +
                            std::to_string(grade) + ".png",
                        kIcon});
    }
  }
  writeFrameSheet(writable, kSheet, frames);
}

std::string Path(const std::string& parent, int tag) { return parent + " > " + std::to_string(tag); }

}  // namespace

void writeSupplyDepotReceiveLayout(const TempDir& writable) {
  WriteSheet(writable);
  const std::string content = "1000 > 1100", box = content + " > 1120";
  std::vector<TagRow> rows = {{Path(content, 1110), eTagKind::Layer, 0, {300, 60}, ""},
                              {Path(content + " > 1110", 1111), eTagKind::Label, 0, kLabel, ""},
                              {box, eTagKind::Layer, 0, {1000, 300}, ""}};
  for (int tag = 1121; tag <= 1130; ++tag) rows.push_back({Path(box, tag), eTagKind::Label, 0, kLabel, ""});
  for (int tag = 1131; tag <= 1135; ++tag) rows.push_back({Path(box, tag), eTagKind::Image, 0, kIcon, kLockFrame});
  rows.push_back({Path(content, 1200), eTagKind::Menu, 0, {300, 80}, ""});
  rows.push_back({Path(content + " > 1200", 1201), eTagKind::Button, 1, {200, 60}, ""});
  rows.push_back({Path(content + " > 1200 > 1201", 1202), eTagKind::Label, 0, kLabel, ""});
  writeTagTableLayout(writable, "ui/xml/panelsupplydepotreceive.xml", rows, {{kSheet}});
}

void writeSupplyDepotPopupLayout(const TempDir& writable) {
  WriteSheet(writable);
  std::vector<TagRow> rows;
  for (int style = 1; style <= 7; ++style) {
    const std::string node = std::to_string(style);
    rows.push_back({node, eTagKind::Layer, 0, {800, 500}, ""});
    rows.push_back({Path(node, 100), eTagKind::Label, 0, kLabel, ""});
    rows.push_back({Path(node, 200), eTagKind::Label, 0, kLabel, ""});
    rows.push_back({Path(node, 300), eTagKind::Menu, 0, {400, 80}, ""});
    rows.push_back({Path(node + " > 300", 301), eTagKind::Button, 1, {120, 60}, ""});
    rows.push_back({Path(node + " > 300", 302), eTagKind::Button, 2, {120, 60}, ""});
  }
  for (int slot = 0; slot < 5; ++slot) {
    rows.push_back({Path("6", 4001 + slot), eTagKind::Image, 0, kIcon, "image_common_icon_icon_unit_res_0_0.png"});
    rows.push_back({Path("6", 4006 + slot), eTagKind::Image, 0, kIcon, kLockFrame});
    rows.push_back({Path("6", 4011 + slot), eTagKind::Label, 0, kLabel, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelsupplydepotpopup.xml", rows, {{kSheet}});
}

}  // namespace test_support
