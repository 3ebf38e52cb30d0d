#include "devserver/InternalUiSheet.h"

#include <vector>

#include "devserver/EngineFiles.h"

namespace test_support {

void writeInternalUiSheet(const TempDir& assets) {
  std::vector<SheetFrameEntry> frames;
  float x = 0;
  for (const char* name :
       {"internalui_ui_popup_bg_small_1.png", "internalui_ui_popup_bg_small_2.png",
        "internalui_ui_title_notice.png", "internalui_ui_title_alert.png",
        "internalui_ui_title_select_language.png", "internalui_ui_popup_close_n.png",
        "internalui_ui_confirm_n.png", "internalui_ui_cancel_n.png", "internalui_ui_ok_n.png",
        "internalui_ui_flag_bg_n.png", "internalui_ui_language_02.png"}) {
    frames.push_back({name, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
    x += 40;
  }
  assets.write("internalui/ui.plist", spriteSheetPlist("ui.png", engine::Size(512, 32), frames));
  assets.write("internalui/ui.png", pngHeaderBytes(512, 32));
}

}  // namespace test_support
