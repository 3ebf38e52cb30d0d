#include "devserver/ArmyPanelLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

TagRow Row(std::string path, eTagKind kind, int control = 0, engine::Size size = {100, 40}) {
  TagRow row;
  row.path = std::move(path);
  row.kind = kind;
  row.control = control;
  row.size = size;
  return row;
}

// Buttons first .. last (tags) in the group at `path`, bound to the control.
void AddButtons(std::vector<TagRow>& rows, const std::string& path, int first, int last, int control) {
  for (int tag = first; tag <= last; ++tag) {
    rows.push_back(Row(path + " > " + std::to_string(tag), eTagKind::Button, control));
  }
}

}  // namespace

void writeUnitRowArt(const TempDir& dir) {
  const engine::Size slot{120, 160};
  std::vector<std::pair<std::string, engine::Size>> frames;
  for (const char* end : {"menuitem_n", "menuitem_s", "menuitem_d", "menuitem_m", "noselect", "warning"}) {
    frames.emplace_back(std::string("image_common_unit_largeslot_") + end + ".png", slot);
  }
  writeFrameSheet(dir, "ui/image/common/unit/largeslot.plist", frames);
  writeFrameSheet(dir, "ui/image/common/icon/icon.plist", {});
  writeFrameSheet(dir, "ui/image/common/icon/animation.plist", {});
  writeFrameSheet(dir, "ui/image/common/gauge/gauge.plist", {});
}

void writeUnitListLayout(const TempDir& dir) {
  std::vector<TagRow> rows;
  for (int entry = 0; entry <= 6; ++entry) {
    rows.push_back(Row("1000 > 1100 > 1110 > " + std::to_string(entry), eTagKind::Label));
  }
  AddButtons(rows, "1000 > 1100 > 1140", 0, 5, 1);
  rows.push_back(Row("1000 > 1100 > 1120", eTagKind::Menu));
  AddButtons(rows, "1000 > 1100 > 1120", 0, 5, 2);
  rows.push_back(Row("1000 > 1100 > 1130", eTagKind::Menu));
  AddButtons(rows, "1000 > 1100 > 1130", 0, 4, 2);
  rows.push_back(Row("1000 > 1200 > 1210", eTagKind::Menu, 0, {1000, 600}));
  rows.push_back(Row("1000 > 1300 > 1310", eTagKind::Label));
  rows.push_back(Row("1000 > 1400 > 1401", eTagKind::Button, 4));
  rows.push_back(Row("2000 > 2100 > 2110 > 2111", eTagKind::Label));
  rows.push_back(Row("2000 > 2100 > 2120", eTagKind::Button, 5));
  rows.push_back(Row("2100 > 2110", eTagKind::Label));
  writeTagTableLayout(dir, "ui/xml/panelunitlist.xml", rows, {});
}

void writeUnitInfoLayout(const TempDir& dir) {
  std::vector<std::pair<std::string, engine::Size>> frames;
  for (const char* part : {"bg", "bar", "cover"}) {
    frames.emplace_back(std::string("image_common_gauge_gauge_limitraise_") + part + ".png", engine::Size{40, 10});
    frames.emplace_back(std::string("image_common_gauge_gauge_exp_") + part + ".png", engine::Size{200, 10});
  }
  writeFrameSheet(dir, "ui/army.plist", frames);
  std::vector<TagRow> rows;
  for (int tag = 1; tag <= 23; ++tag) {
    const std::string path = "1000 > " + std::to_string(tag);
    if (tag == 6) {
      TagRow gauge = Row(path, eTagKind::GaugeBar, 0, {200, 10});
      gauge.frame = "image_common_gauge_gauge_exp";
      rows.push_back(gauge);
    } else if (tag == 1 || tag == 8 || tag == 9 || tag == 10 || tag == 23) {
      rows.push_back(Row(path, eTagKind::Layer, 0, {200, 60}));
    } else {
      rows.push_back(Row(path, eTagKind::Label));
    }
  }
  rows.push_back(Row("2000 > 1", eTagKind::Button, 1));
  writeTagTableLayout(dir, "ui/xml/panelunitinfo.xml", rows, {{"ui/army.plist"}});
}

void writeMeterialAlretLayout(const TempDir& dir) {
  std::vector<TagRow> rows{Row("1 > 1000 > 100", eTagKind::Label)};
  for (int group = 0; group < 3; ++group) {
    for (int line = 0; line <= group; ++line) {
      rows.push_back(Row("1 > 1000 > " + std::to_string(110 + group) + " > " + std::to_string(120 + line) + " > 130",
                         eTagKind::Label));
    }
  }
  rows.push_back(Row("1 > 1000 > 150", eTagKind::Button, 1));
  rows.push_back(Row("1 > 1000 > 151", eTagKind::Button, 2));
  rows.push_back(Row("1 > 1001 > 140", eTagKind::Label));
  rows.push_back(Row("1 > 1001 > 141", eTagKind::Label));
  rows.push_back(Row("1 > 1001 > 150", eTagKind::Button, 1));
  writeTagTableLayout(dir, "ui/xml/panelpopup_meterial_alret.xml", rows, {});
}

}  // namespace test_support
