/*
 * Writes the layouts of the nickname, coupon, option and chat panels, each as one table of tag
 * paths with kind, control, size and frame. The three panels with an edit box write the same small
 * sheet before their table and name it in the layout; the option panel names no sheet. Controls
 * are numbered per panel, so the same number can mean different buttons in two layouts.
 */
#include "devserver/OptionPanelLayouts.h"

#include <string>
#include <vector>

#include "devserver/PanelKitLayouts.h"
#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

constexpr const char* kSheet = "ui/nickname.plist";

// The rows with an edit box name this frame, and the chat's group tab image 1111 borrows it as
// well, so renaming it touches three tables.
void writeEditSheet(const TempDir& writable) { writeFrameSheet(writable, kSheet, {{"ui_common_edit_bg.png", {400, 60}}}); }

}  // namespace

void writeNickNameChangeLayout(const TempDir& writable) {
  writeEditSheet(writable);
  const engine::Size label{600, 40};
  const engine::Size button{120, 50};
  // 3002 and 3003 both report control 3 and differ by tag alone, while 3101 and 3102 have a
  // control each.
  writeTagTableLayout(writable, "ui/xml/panelnicknamechange.xml",
                      {{"1000", eTagKind::Layer, 0, {1000, 600}, ""},
                       {"1000 > 2000", eTagKind::Edit, 0, {400, 60}, "ui_common_edit_bg.png"},
                       {"1000 > 1200", eTagKind::Label, 0, label, ""},
                       {"1000 > 1300", eTagKind::Label, 0, label, ""},
                       {"1000 > 1400", eTagKind::Label, 0, label, ""},
                       {"1000 > 1500", eTagKind::Label, 0, {0, 0}, ""},  // as wide as its text
                       {"1000 > 3000 > 3002", eTagKind::Button, 3, button, ""},
                       {"1000 > 3000 > 3003", eTagKind::Button, 3, button, ""},
                       {"1000 > 3100 > 3101", eTagKind::Button, 1, button, ""},
                       {"1000 > 3100 > 3102", eTagKind::Button, 2, button, ""}},
                      {{kSheet}});
}

void writeCouponPopupLayout(const TempDir& writable) {
  writeEditSheet(writable);
  const engine::Size button{120, 50};
  // Tag order and control order differ here: 1300 reports 2, 1401 reports 1 and 1402 reports 3.
  writeTagTableLayout(writable, "ui/xml/panelpopup_option.xml",
                      {{"1000", eTagKind::Layer, 0, {800, 400}, ""},
                       {"1000 > 1001", eTagKind::Label, 0, {600, 40}, ""},
                       {"1000 > 1100", eTagKind::Edit, 0, {400, 60}, "ui_common_edit_bg.png"},
                       {"1000 > 1200 > 1300", eTagKind::Button, 2, button, ""},
                       {"1000 > 1400 > 1401", eTagKind::Button, 1, button, ""},
                       {"1000 > 1400 > 1402", eTagKind::Button, 3, button, ""}},
                      {{kSheet}});
}

void writeOptionLayout(const TempDir& writable) {
  const engine::Size button{120, 50};
  std::vector<TagRow> rows = {{"1000", eTagKind::Layer, 0, {1000, 600}, ""}};
  for (int i = 0; i < 3; ++i) {
    // Tag and control advance together: i = 2 gives tag 1103 with control 5.
    rows.push_back({"1000 > 1100 > " + std::to_string(1101 + i), eTagKind::Button, 3 + i, button, ""});
  }
  for (int i = 0; i < 4; ++i) {
    // The four toggles take the controls 10 to 13, directly below the openers' first one. A fifth
    // toggle would report 14, the same as opener 1221.
    rows.push_back({"1000 > 1200 > 1210 > " + std::to_string(1211 + i), eTagKind::Toggle, 10 + i, button, ""});
  }
  for (int i = 0; i < 5; ++i) {
    // The last opener, i = 4, is tag 1225 with control 18.
    rows.push_back({"1000 > 1200 > 1220 > " + std::to_string(1221 + i), eTagKind::Button, 14 + i, button, ""});
  }
  rows.push_back({"1000 > 1300 > 1310 > 1311", eTagKind::Button, 30, button, ""});
  rows.push_back({"1000 > 1300 > 1310 > 1312", eTagKind::Button, 31, button, ""});
  // Page 1400 has nothing below it, so it needs a row of its own to exist. The pages 1200 and 1300
  // appear as steps in the paths of their buttons.
  rows.push_back({"1000 > 1400", eTagKind::Layer, 0, {800, 400}, ""});
  rows.push_back({"1000 > 1500 > 1501", eTagKind::Button, 1, button, ""});
  rows.push_back({"1000 > 1500 > 1502", eTagKind::Button, 2, button, ""});
  writeTagTableLayout(writable, "ui/xml/paneloption.xml", rows, {});
}

void writeChatLayout(const TempDir& writable) {
  writeEditSheet(writable);
  // This sheet holds the bubbles of the chat rows. The layout's own sheet list names kSheet alone,
  // so the bubble sheet is a separate file beside it.
  writeMainPanelSheet(writable);
  const engine::Size button{120, 50};
  writeTagTableLayout(writable, "ui/xml/panelchat.xml",
                      {{"1000", eTagKind::Layer, 0, {600, 60}, ""},
                       {"1000 > 1050 > 1051", eTagKind::Button, 1, button, ""},
                       {"1000 > 1100 > 1110", eTagKind::Layer, 0, {80, 40}, ""},
                       {"1000 > 1100 > 1110 > 1111", eTagKind::Image, 0, {20, 20}, "ui_common_edit_bg.png"},
                       {"1000 > 1200", eTagKind::Layer, 0, {500, 40}, ""},
                       {"1000 > 1200 > 1210", eTagKind::Label, 0, {0, 0}, ""},  // as wide as their texts
                       {"1000 > 1200 > 1220", eTagKind::Label, 0, {0, 0}, ""},
                       {"2000", eTagKind::Layer, 0, {700, 600}, ""},
                       {"2000 > 2100", eTagKind::ScrollView, 0, {600, 400}, ""},
                       {"2000 > 2200", eTagKind::Edit, 0, {400, 60}, "ui_common_edit_bg.png"},
                       {"2000 > 2300", eTagKind::Label, 0, {0, 0}, ""},
                       {"2000 > 2400 > 2401", eTagKind::Button, 2, button, ""}},
                      {{kSheet}});
}

}  // namespace test_support
