/*
 * Fills two folders with made-up client files: writePackagedClientFiles the one for what the app
 * is installed with, writeDownloadedClientFiles the one for what an update brings. Both are
 * sequences of calls to the layout, sheet and art writers, each given the same folder, with small
 * files such as the login scene composed on the spot. Nothing is returned or kept between calls;
 * the files on disk are the whole result. The sounds come from silentSound, which builds its bytes
 * in memory.
 */
#include "devserver/ClientFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "devserver/BaseCampSceneLayout.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleCommandLayouts.h"
#include "devserver/BattlePanelLayouts.h"
#include "devserver/ChoicePanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/OptionPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/TutorialScriptWriter.h"
#include "devserver/UseTermsFiles.h"
#include "devserver/WorldViewScenarioLayout.h"

namespace test_support {

void writePackagedClientFiles(const TempDir& assets) {
  writePackagedStrings(assets, 319);
  writeInternalUiSheet(assets);
  writeUpdaterSheet(assets);
  writeChoicePanelLayouts(assets);
  writeWorldViewScenarioLayout(assets);
  // One script is built once and written six times, as tutorial_00.xml to tutorial_05.xml, so the
  // languages differ in file name only.
  const std::string tutorials = syntheticTutorialFile(13, 4);
  for (int language = 0; language < 6; ++language) {
    char name[32];
    std::snprintf(name, sizeof name, "tutorial/tutorial_%02d.xml", language);
    assets.write(name, tutorials);
  }
}

std::string silentSound() {
  // The division gives 417.96 and is cut to 417, the length of a frame without the padding byte;
  // the padding bit in the third header byte has to agree with it.
  constexpr size_t kFrameBytes = 417;  // 144 * 128000 / 44100
  // Everything after the four header bytes stays zero, so the frame declares no coded audio data
  // and decodes to silence.
  std::string frame(kFrameBytes, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';  // MPEG-1, layer III, no CRC
  frame[2] = '\x90';  // 128 kbit/s, 44.1 kHz, no padding
  frame[3] = '\xC0';  // mono
  return frame;
}

void writeDownloadedClientFiles(const TempDir& writable, unsigned unitSpecs) {
  // Specification ids start at 1, so a count of 0 writes no unit art at all.
  for (unsigned spec = 1; spec <= unitSpecs; ++spec) {
    UnitArt art;
    art.specId = static_cast<uint16_t>(spec);
    writeUnitArt(writable, art);
  }
  writeBattleUiArt(writable, {});
  writeBattleUnitUiArt(writable, {});
  writeBattleSceneLayout(writable);
  writeSceneControlLayout(writable);
  writeDashboardLayout(writable);
  writeBannerLayouts(writable);
  writeResultLayout(writable);
  writeCommandBarLayout(writable);
  writeUnitBriefLayout(writable);
  writeCutSceneLayouts(writable);
  writeOrderOfBattleLayout(writable);
  writeOrderOfBattleArt(writable);
  writeBaseCampSceneLayout(writable);
  writeUseTermsLayout(writable);
  writeNickNameChangeLayout(writable);
  writeCouponPopupLayout(writable);
  writeOptionLayout(writable);
  writeChatLayout(writable);
  // The same object names the sounds in the effect art and in the loop below, which keeps the
  // written paths equal to the ones the art refers to.
  const EffectArt effects;
  writeEffectArt(writable, effects);
  for (const std::string& sound : {effects.spriteSound, effects.soundOnlySound}) {
    writable.write(sound, silentSound());
  }
  const auto label = [](int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); };
  const auto button = [](int uid, int event) {
    return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(event)}});
  };
  writeMessagePopupLayout(writable);
  writable.write("ui/xml/loginscene.xml",
                 layoutFile(layoutHead({}, {}),
                            {layoutWidget("layer", {{"uid", "1"}, {"width", "1280"}, {"height", "720"}},
                                          {label(1002), label(1003),
                                           layoutWidget("menu", {{"uid", "1100"}, {"width", "300"}, {"height", "80"}},
                                                        {button(1, 2)})})}));
}

}  // namespace test_support
