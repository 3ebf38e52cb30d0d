#include "devserver/ClientFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "devserver/BattleArtWriter.h"
#include "devserver/EngineFiles.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TutorialScriptWriter.h"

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
  const std::string tutorials = syntheticTutorialFile(13, 4);
  for (int language = 0; language < 6; ++language) {
    char name[32];
    std::snprintf(name, sizeof name, "tutorial/tutorial_%02d.xml", language);
    assets.write(name, tutorials);
  }
}

std::string silentSound() {
  constexpr size_t kFrameBytes = 417;  // 144 * 128000 / 44100
  std::string frame(kFrameBytes, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';  // MPEG-1, layer III, no CRC
  frame[2] = '\x90';  // 128 kbit/s, 44.1 kHz, no padding
  frame[3] = '\xC0';  // mono
  return frame;
}

void writeDownloadedClientFiles(const TempDir& writable, unsigned unitSpecs) {
  for (unsigned spec = 1; spec <= unitSpecs; ++spec) {
    UnitArt art;
    art.specId = static_cast<uint16_t>(spec);
    writeUnitArt(writable, art);
  }
  writeBattleUiArt(writable, {});
  writeBattleUnitUiArt(writable, {});
  const EffectArt effects;
  writeEffectArt(writable, effects);
  for (const std::string& sound : {effects.spriteSound, effects.soundOnlySound}) {
    writable.write(sound, silentSound());
  }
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
