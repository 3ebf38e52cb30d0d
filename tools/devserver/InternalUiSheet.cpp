/*
 * Writes sprite sheets into an asset folder, each as a frame list and a texture of matching size.
 * The two public functions supply the frame names and the target folder, and one shared helper
 * gives every frame its place and writes both files. They keep no state between calls and write to
 * different folders, so they can run in either order.
 */
#include "devserver/InternalUiSheet.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "devserver/EngineFiles.h"

namespace test_support {
namespace {

// folder/name.plist and folder/name.png: the frames side by side on a texture 32 pixels high.
void writeSheet(const TempDir& assets, const std::string& folder, const std::string& name,
                std::initializer_list<const char*> frameNames) {
  std::vector<SheetFrameEntry> frames;
  float x = 0;
  for (const char* frame : frameNames) {
    // Each frame starts where the one before ended: the first at x 0, the second at 40, the third
    // at 80. Height 30 leaves two spare pixel rows in the 32-pixel texture.
    frames.push_back({frame, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
    x += 40;
  }
  // After the loop x is the right edge of the last frame, so the texture is exactly as wide as the
  // row, and an empty list would give width 0.
  const auto width = static_cast<uint32_t>(x);
  // The list names its texture without the folder, as both files lie side by side.
  assets.write(folder + "/" + name + ".plist",
               spriteSheetPlist(name + ".png", engine::Size(x, 32), frames));
  assets.write(folder + "/" + name + ".png", pngHeaderBytes(width, 32));
}

}  // namespace

void writeInternalUiSheet(const TempDir& assets) {
  // These 22 frames make a texture 880 pixels wide. A frame added anywhere but at the end shifts
  // the ones after it.
  writeSheet(assets, "internalui", "ui",
             {"internalui_ui_popup_bg_small_1.png", "internalui_ui_popup_bg_small_2.png",
              "internalui_ui_title_notice.png", "internalui_ui_title_alert.png",
              "internalui_ui_title_select_language.png", "internalui_ui_popup_close_n.png",
              "internalui_ui_confirm_n.png", "internalui_ui_cancel_n.png", "internalui_ui_ok_n.png",
              "internalui_ui_flag_bg_n.png", "internalui_ui_language_01.png", "internalui_ui_language_02.png",
              "internalui_ui_language_03.png", "internalui_ui_language_04.png",
              "internalui_ui_language_05.png",
              // The login scene's lists.
              "internalui_ui_popup_bg.png", "internalui_ui_title_select_server.png",
              "internalui_ui_server_list_n.png", "internalui_ui_server_list_s.png",
              "internalui_ui_server_list_d.png", "internalui_ui_facebook_n.png",
              "internalui_ui_google_n.png"});
}

void writeUpdaterSheet(const TempDir& assets) {
  // Twelve frames, so 480 pixels wide.
  writeSheet(assets, "updater", "updater",
             {"updater_updater_bg.png", "updater_updater_title.png",
              "updater_updater_touch_bg.png", "updater_updater_loading_text.png",
              "updater_updater_gradation.png", "updater_updater_progress_bg.png",
              "updater_updater_progress.png", "updater_updater_progress_text_bg.png",
              "updater_updater_progress_animation_00.png",
              "updater_updater_progress_animation_01.png",
              "updater_updater_progress_animation_02.png",
              "updater_updater_progress_animation_03.png"});
  // At 10 particles a second living 1 second each, about 10 are alive at once, within the limit of
  // 20.
  assets.write("updater/smoke.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><real>20</real><key>duration</key><real>-1</real>"
               "<key>particleLifespan</key><real>1</real><key>emissionRate</key><real>10</real>"
               "<key>speed</key><real>5</real></dict></plist>\n");
}

}  // namespace test_support
