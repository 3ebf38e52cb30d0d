#include "devserver/TrainingPanelLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeTrainingMissionLayout(const TempDir& dir) {
  constexpr engine::Size kItem{300, 120}, kIcon{40, 40};
  const std::string stem = "image_basecamp_building_trainingcenter_";
  std::vector<std::pair<std::string, engine::Size>> frames{{stem + "lock.png", kIcon},
                                                           {stem + "complete.png", kIcon}};
  for (const char* state : {"ready", "inprogress", "complete"}) {
    addButtonFrames(frames, stem + state + "_mission", kItem);
  }
  writeFrameSheet(dir, "ui/trainingmission.plist", frames);
  std::vector<TagRow> rows;
  for (int item = 1; item <= 5; ++item) {
    const std::string path = "1000 > 1200 > 1210 > " + std::to_string(item);
    rows.push_back({path, eTagKind::Button, 1, kItem, stem + "ready_mission"});
    rows.push_back({path + " > 1211", eTagKind::Image, 0, kIcon, stem + "lock.png"});
    for (int label : {1212, 1213, 1215}) {
      rows.push_back({path + " > " + std::to_string(label), eTagKind::Label, 0, {100, 40}, ""});
    }
    rows.push_back({path + " > 1214", eTagKind::GaugeBar, 0, {200, 10}, ""});
    rows.push_back({path + " > 1216", eTagKind::Image, 0, kIcon, stem + "complete.png"});
  }
  writeTagTableLayout(dir, "ui/xml/paneltrainingmission.xml", rows, {{"ui/trainingmission.plist"}});
}

}  // namespace test_support
