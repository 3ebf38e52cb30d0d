/*
 * Writes two small layout tables below the asset folder, one row per node, with the node's place
 * given as a path of tags. Both tables name the same sheet, which is not written here, so a caller
 * that needs its frames has to supply it.
 */
#include "devserver/ChoicePanelLayouts.h"

#include "devserver/TagTableLayout.h"

namespace test_support {

void writeChoicePanelLayouts(const TempDir& assets) {
  const std::vector<LayoutSheet> sheets{{"internalui/ui.plist", false}};
  writeTagTableLayout(assets, "internalui/panelselectlanguage.xml",
                      {{"1000", eTagKind::Layer, 0, {1000, 500}, ""},
                       {"1000 > 1200", eTagKind::Menu, 0, {900, 200}, ""},
                       {"1000 > 1300 > 1301", eTagKind::Button, 2, {64, 64}, "internalui_ui_popup_close"}},
                      sheets);
  // The two choices share control 1 and one frame, so only their tags and their places, 35 and 65,
  // tell them apart.
  writeTagTableLayout(assets, "internalui/panelselectgraphicquality.xml",
                      {{"1000", eTagKind::Layer, 0, {1000, 500}, ""},
                       {"1000 > 1100", eTagKind::Label, 0, {300, 40}, ""},
                       {"1000 > 1200", eTagKind::Label, 0, {300, 40}, ""},
                       {"1000 > 1300 > 1301", eTagKind::Button, 1, {300, 200}, "internalui_ui_ok", false, {35, 50}},
                       {"1000 > 1300 > 1302", eTagKind::Button, 1, {300, 200}, "internalui_ui_ok", false, {65, 50}},
                       {"1000 > 1400 > 1401", eTagKind::Button, 2, {64, 64}, "internalui_ui_popup_close"}},
                      sheets);
}

}  // namespace test_support
