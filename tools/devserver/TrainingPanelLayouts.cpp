/*
 * Writes the layout and sprite sheet of two training panels into a folder. Each function collects
 * the frame names and sizes, writes the sheet, lists the panel's nodes as tag rows and writes the
 * layout with that sheet in its head. The frame stems must agree between sheet and rows, and the
 * sheet path between the two write calls.
 */
#include "devserver/TrainingPanelLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeTrainingMissionLayout(const TempDir& dir) {
  constexpr engine::Size kItem{300, 120}, kIcon{40, 40}, kGauge{200, 10};
  const std::string stem = "image_basecamp_building_trainingcenter_";
  std::vector<std::pair<std::string, engine::Size>> frames{{stem + "lock.png", kIcon},
                                                           {stem + "complete.png", kIcon}};
  for (const char* state : {"ready", "inprogress", "complete"}) {
    // Each call adds three frames, such as stem + "ready_mission_n.png". The rows below start
    // every item on the "ready" stem; the other two states are only put in the sheet.
    addButtonFrames(frames, stem + state + "_mission", kItem);
  }
  for (const char* part : {"_bg.png", "_bar.png", "_cover.png"}) frames.emplace_back(stem + "gauge" + part, kGauge);
  writeFrameSheet(dir, "ui/trainingmission.plist", frames);
  std::vector<TagRow> rows;
  for (int item = 1; item <= 5; ++item) {
    // No row names 1210, so it is made as a menu because the item buttons lie directly in it; 1200
    // above it becomes a plain layer.
    const std::string path = "1000 > 1200 > 1210 > " + std::to_string(item);
    // The five items share event id 1, so only their tags 1 to 5 tell them apart.
    rows.push_back({path, eTagKind::Button, 1, kItem, stem + "ready_mission"});
    rows.push_back({path + " > 1211", eTagKind::Image, 0, kIcon, stem + "lock.png"});
    for (int label : {1212, 1213, 1215}) {
      rows.push_back({path + " > " + std::to_string(label), eTagKind::Label, 0, {100, 40}, ""});
    }
    // This is a stem, not a frame name: it matches the "_bg", "_bar" and "_cover" frames added
    // above.
    rows.push_back({path + " > 1214", eTagKind::GaugeBar, 0, kGauge, stem + "gauge"});
    rows.push_back({path + " > 1216", eTagKind::Image, 0, kIcon, stem + "complete.png"});
  }
  writeTagTableLayout(dir, "ui/xml/paneltrainingmission.xml", rows, {{"ui/trainingmission.plist"}});
}

void writeTrainingUnitDeployLayout(const TempDir& dir) {
  // The unit cards and the confirm are image buttons (the tutorial highlights their pictures).
  constexpr engine::Size kCard{120, 160}, kConfirm{100, 40};
  const std::string card = "image_basecamp_building_trainingcenter_unitslot",
                    confirm = "image_basecamp_building_trainingcenter_confirm";
  std::vector<std::pair<std::string, engine::Size>> frames;
  addButtonFrames(frames, card, kCard);
  addButtonFrames(frames, confirm, kConfirm);
  writeFrameSheet(dir, "ui/trainingunitdeploy.plist", frames);
  // Puts the common root 1000 in front of the path. With the defaults a row is 100 × 40, binds no
  // event and has no picture, so a button becomes a text button.
  const auto row = [](const std::string& path, eTagKind kind, int control = 0, engine::Size size = {100, 40},
                      const std::string& frame = "") {
    return TagRow{"1000 > " + path, kind, control, size, frame};
  };
  std::vector<TagRow> rows;
  // Event ids are given per group: 1 for the buttons under 1100, 2 under 1200, 3 for the cards
  // under 1300, and 4, 5 and 6 for the single buttons under 1700, 1800 and 1900.
  for (int type = 1; type <= 4; ++type) rows.push_back(row("1100 > " + std::to_string(type), eTagKind::Button, 1));
  for (int time = 1; time <= 3; ++time) rows.push_back(row("1200 > " + std::to_string(time), eTagKind::Button, 2));
  for (int type = 1; type <= 4; ++type) {
    for (int unit = 1; unit <= 3; ++unit) {
      // Twelve cards, three in each of four menus, all using the same frames and event id. A card
      // is identified by its own tag together with its menu's, as in "1300 > 2 > 3".
      rows.push_back(row("1300 > " + std::to_string(type) + " > " + std::to_string(unit), eTagKind::Button, 3,
                         kCard, card));
    }
  }
  for (int gauge = 1401; gauge <= 1406; ++gauge) {
    rows.push_back(row("1400 > " + std::to_string(gauge), eTagKind::GaugeBar, 0, {200, 10}));
  }
  rows.push_back(row("1400 > 1407", eTagKind::Label));
  rows.push_back(row("1500 > 1510", eTagKind::Label));
  rows.push_back(row("1600", eTagKind::GaugeBar, 0, {400, 10}));
  rows.push_back(row("1700 > 1", eTagKind::Button, 4, kConfirm, confirm));
  rows.push_back(row("1800 > 1", eTagKind::Button, 5));
  rows.push_back(row("1900 > 1", eTagKind::Button, 6));
  // The tags start at 0 here, which ParsePath accepts like any other number.
  for (int notice = 0; notice <= 2; ++notice) rows.push_back(row("2000 > " + std::to_string(notice), eTagKind::Layer));
  rows.push_back(row("1001 > 1002", eTagKind::Label));
  rows.push_back(row("1003", eTagKind::Label));
  rows.push_back(row("1005", eTagKind::Label));
  // Rows that name no frame, such as the gauges and labels, need nothing from this sheet; it
  // serves only the cards and the confirm button.
  writeTagTableLayout(dir, "ui/xml/paneltrainingunitdeploy.xml", rows, {{"ui/trainingunitdeploy.plist"}});
}

}  // namespace test_support
