#include "devserver/ClientFiles.h"

#include <string>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/LayoutFileWriter.h"

namespace test_support {

void writeUpdaterSheet(const TempDir& assets) {
  std::vector<SheetFrameEntry> frames;
  float x = 0;
  for (const char* name :
       {"updater_updater_bg.png", "updater_updater_gradation.png", "updater_updater_progress_bg.png",
        "updater_updater_progress.png", "updater_updater_progress_text_bg.png",
        "updater_updater_progress_animation_00.png", "updater_updater_progress_animation_01.png",
        "updater_updater_progress_animation_02.png", "updater_updater_progress_animation_03.png"}) {
    frames.push_back({name, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
    x += 40;
  }
  assets.write("updater/updater.plist",
               spriteSheetPlist("updater.png", engine::Size(512, 32), frames));
  assets.write("updater/updater.png", pngHeaderBytes(512, 32));
}

void writePackagedClientFiles(const TempDir& assets) {
  writePackagedStrings(assets, 201);
  writeInternalUiSheet(assets);
  writeUpdaterSheet(assets);
}

void writeDownloadedClientFiles(const TempDir& writable) {
  const auto label = [](int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); };
  writable.write(
      "ui/xml/panel_popup.xml",
      layoutFile(layoutHead({}, {}),
                 {layoutWidget("layer", {{"uid", "1"}, {"width", "800"}, {"height", "400"}},
                               {label(102), label(103),
                                layoutWidget("menu", {{"uid", "104"}, {"width", "400"}, {"height", "80"}},
                                             {layoutWidget("button", {{"uid", "1"}, {"event", "1"}})})})}));
}

}  // namespace test_support
