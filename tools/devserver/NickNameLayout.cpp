/*
 * Writes the sheet with the edit box's frame first, then the nickname panel's layout as a table of
 * tag paths, each row with its kind, control number, size and frame. The edit row and the sheet
 * list refer back to the first call, so a changed frame name or sheet path has to be changed in
 * both calls.
 */
#include "devserver/NickNameLayout.h"

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeNickNameChangeLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/nickname.plist", {{"ui_common_edit_bg.png", {400, 60}}});
  const engine::Size label{600, 40};
  const engine::Size button{120, 50};
  // 3000 and 3100 have no row of their own and appear just as steps in their buttons' paths. 3002
  // and 3003 share control 3, so the tag is what tells them apart.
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
                      {{"ui/nickname.plist"}});
}

}  // namespace test_support
