/*
 * Writes the XML layouts of the shop, its popup, the growth fund, the VIP panels and the event
 * shop, together with sheets their pictures come from. Each function gathers rows that pair a path
 * of nested tags with a kind, a number, a size and a picture name, then gives them to
 * writeTagTableLayout with the plists that layout lists. Loops derive many tags from an index, so
 * a changed bound or base shifts whole groups of nodes. The shop's own sheet comes from one helper
 * with the same contents on each call, so it does not matter which panel is written first.
 */
#include "devserver/ShopLayouts.h"

#include <string>
#include <vector>

#include "devserver/PanelKitLayouts.h"
#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

// Shared by the sheet's writer and most of the layouts that list it. The popup's layout spells the
// same path out, so a change here has to be made there as well.
constexpr const char* kUiSheet = "ui/image/basecamp/ui/shop/ui.plist";

// The shop's sheet, for the panel and its popup alike: the package cells' buttons
// (CPurchaseItemCell), the recruit slots' backs, frames and cards, the recruit buttons and the
// bonus gauge.
void writeShopUiSheet(const TempDir& writable) {
  std::vector<std::pair<std::string, engine::Size>> ui = {{"vip_bg.png", {150, 150}},
                                                          {"image_basecamp_ui_shop_itemicon_0000.png", {50, 50}}};
  for (const char* stem : {"image_basecamp_ui_shop_ui_btn_item", "image_basecamp_ui_shop_ui_btn_item_gold_bonus",
                           "image_basecamp_ui_shop_ui_eventshop_item", "image_basecamp_ui_shop_ui_btn_vip_item_bg"}) {
    addButtonFrames(ui, stem, {200, 260});
  }
  // Kind 0 gives smallslot_0_0_back.png and smallslot_0_frame.png. The frame is 6 larger than the
  // back in both directions, which leaves a rim of 3 on each side when the two are centred on each
  // other.
  for (int kind = 0; kind < 8; ++kind) {
    ui.push_back({"image_common_unit_smallslot_" + std::to_string(kind) + "_0_back.png", {90, 120}});
    ui.push_back({"image_common_unit_smallslot_" + std::to_string(kind) + "_frame.png", {96, 126}});
  }
  // Five cards in two states, ten frames, from card_0_n.png to card_4_s.png.
  for (int card = 0; card < 5; ++card) {
    for (const char* state : {"_n.png", "_s.png"}) {
      ui.push_back({"image_basecamp_ui_shop_ui_btn_draft_type_card_" + std::to_string(card) + state, {80, 110}});
    }
  }
  for (const char* stem : {"image_basecamp_ui_shop_ui_btn_draft_ticket", "image_basecamp_ui_shop_ui_btn_draft_special",
                           "image_basecamp_ui_shop_ui_btn_draft_special_10"}) {
    addButtonFrames(ui, stem, {200, 100});
  }
  // The gauge rows of the shop and VIP panels name only the stem "recruit_gauge", which these
  // three names extend; stem and parts have to be renamed together.
  for (const char* part : {"recruit_gauge_bg.png", "recruit_gauge_bar.png", "recruit_gauge_cover.png"}) {
    ui.push_back({part, {300, 20}});
  }
  writeFrameSheet(writable, kUiSheet, ui);
}

}  // namespace

// The rows take pictures from three sheets: pkg.png from the package sheet, coin.png from the icon
// sheet and vip_bg.png from the shop's sheet. That is why all three are written here and listed
// with the layout.
void writeShopPopupLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/image/basecamp/ui/shop/package.plist", {{"pkg.png", {120, 120}}});
  writeIconSheet(writable);
  writeShopUiSheet(writable);
  std::vector<TagRow> rows;
  // Each style is a top-level node with the same child tags. The numbers have gaps: 5 and 10 to 13
  // get no node.
  for (int style : {1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17, 18}) {
    const std::string node = std::to_string(style) + " > ";
    // Styles 8 and 9 show pictures at 102 and 108 where the others have labels, and they gain the
    // buttons 3 and 5 under 105. That makes eight rows for each of these two styles and six for
    // the others.
    const bool detail = style == 8 || style == 9;
    rows.push_back({node + "102", detail ? eTagKind::Image : eTagKind::Label, 0, {300, 40},
                    detail ? "pkg.png" : ""});
    rows.push_back({node + "103", eTagKind::Label, 0, {300, 40}, ""});
    rows.push_back({node + "107", eTagKind::Label, 0, {100, 40}, ""});
    rows.push_back({node + "108", detail ? eTagKind::Image : eTagKind::Label, 0, {100, 40},
                    detail ? "coin.png" : ""});
    rows.push_back({node + "104 > 1", eTagKind::Button, 1, {100, 40}, ""});
    rows.push_back({node + "104 > 2", eTagKind::Button, 2, {100, 40}, ""});
    if (detail) {
      rows.push_back({node + "105 > 3", eTagKind::Button, 3, {100, 40}, ""});
      rows.push_back({node + "105 > 5", eTagKind::Button, 5, {100, 40}, ""});
    }
  }
  // Styles 15 and 16 already have the common rows from the loop; these add a menu to the first and
  // a layer with a picture and three labels to the second.
  rows.push_back({"15 > 200", eTagKind::Menu, 0, {600, 300}, ""});
  rows.push_back({"16 > 300", eTagKind::Layer, 0, {400, 300}, ""});
  rows.push_back({"16 > 300 > 301", eTagKind::Image, 0, {100, 100}, "vip_bg.png"});
  for (const char* label : {"16 > 300 > 302", "16 > 300 > 303", "16 > 300 > 304"}) {
    rows.push_back({label, eTagKind::Label, 0, {300, 40}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelpopup_shop.xml", rows,
                      {{"ui/image/basecamp/ui/shop/package.plist"}, {"ui/image/common/icon/icon.plist"},
                       {"ui/image/basecamp/ui/shop/ui.plist"}});
}

void writeShopLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000 > 1001", eTagKind::Label, 0, {40, 40}, ""},
                              {"1000 > 1002", eTagKind::Label, 0, {40, 40}, ""}};
  // Page k has the tag 2000 + 1000 * k, so the seven pages run from 2000 to 8000. Page 0 is itself
  // a layer, filled in further down; the others hold a menu at 2100 + 1000 * k, such as 3000 >
  // 3100 for k = 1 and 8000 > 8100 for k = 6.
  for (int k = 0; k < 7; ++k) {
    const std::string page = "1000 > " + std::to_string(2000 + 1000 * k);
    // A package page's list: one row of cells 20 points apart, scrolled sideways.
    rows.push_back({k == 0 ? page : page + " > " + std::to_string(2100 + 1000 * k),
                    k == 0 ? eTagKind::Layer : eTagKind::Menu, 0, {1280, 500}, "", false, {},
                    k == 0 ? "" : "horizontal", 1, 20});
    rows.push_back({"1000 > 1100 > " + std::to_string(1101 + k), eTagKind::Label, 0, {40, 40}, ""});
    // Tag and button number agree, 1 to 7. The recruit page's buttons go on from there with 8 to
    // 12, so the two groups do not overlap.
    rows.push_back({"1000 > 1200 > " + std::to_string(1 + k), eTagKind::Button, 1 + k, {100, 40}, ""});
  }
  // The recruit page 2000 (the row above made it a layer): the glass, the twelve slots, the
  // bonus gauge and label, the countdown and the refresh buttons, the recruit buttons.
  const std::string recruit = "1000 > 2000 > ";
  rows.push_back({recruit + "2001", eTagKind::Layer, 0, {1280, 500}, ""});
  // The slots in two rows of six: centres 15 % apart from 12.5 %, rows at 60 % and 40 %.
  for (int slot = 0; slot < 12; ++slot) {
    // Slot 0 is tag 2101 at (12.5, 60) and slot 5 ends the first row at 12.5 + 15 * 5 = 87.5. Slot
    // 6 starts the second row at (12.5, 40), and slot 11 is tag 2112.
    rows.push_back({recruit + "2100 > " + std::to_string(2101 + slot), eTagKind::Layer, 0, {100, 130}, "", false,
                    {12.5f + 15.0f * float(slot % 6), slot < 6 ? 60.0f : 40.0f}});
  }
  rows.push_back({recruit + "2200", eTagKind::GaugeBar, 0, {300, 20}, "recruit_gauge"});
  rows.push_back({recruit + "2201", eTagKind::Label, 0, {100, 30}, ""});
  rows.push_back({recruit + "2300 > 2301", eTagKind::Label, 0, {100, 30}, ""});
  // Both buttons carry the number 12, so only their tags, 1 and 2, tell them apart.
  rows.push_back({recruit + "2300 > 2310 > 1", eTagKind::Button, 12, {100, 40}, ""});
  rows.push_back({recruit + "2300 > 2310 > 2", eTagKind::Button, 12, {100, 40}, ""});
  // The recruit buttons in one row below the slots, centres 20 % apart from 20 %, at 15 %: the
  // normal single and ten, then the special single and ten (whose pictures the page sets).
  const struct {
    int tag;
    const char* frame;
  } buttons[] = {{2401, ""}, {2402, ""}, {2403, "image_basecamp_ui_shop_ui_btn_draft_special"},
                 {2404, "image_basecamp_ui_shop_ui_btn_draft_special_10"}};
  for (int n = 0; n < 4; ++n) {
    rows.push_back({recruit + "2400 > " + std::to_string(buttons[n].tag), eTagKind::Button, 8 + n, {200, 100},
                    buttons[n].frame, false, {20.0f + 20.0f * float(n), 15.0f}});
  }
  // The labels from here on sit under top-level nodes of their own, 10000 and 9000, beside the
  // panel's node 1000.
  rows.push_back({"10000", eTagKind::Label, 0, {40, 40}, ""});
  rows.push_back({"9000 > 9001 > 9002", eTagKind::Label, 0, {80, 40}, ""});
  rows.push_back({"9000 > 9003 > 9004", eTagKind::Label, 0, {80, 40}, ""});
  writeShopUiSheet(writable);
  writeTagTableLayout(writable, "ui/xml/panelshop.xml", rows, {{kUiSheet}});
}

void writeGrowthFundLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/image/common/panel/stretchable.plist",
                  {{"image_common_panel_stretchable_ninegrid_06.png", {30, 30}},
                   {"image_common_panel_stretchable_ninegrid_07.png", {30, 30}},
                   {"image_common_panel_stretchable_ninegrid_08.png", {30, 30}},
                   {"image_common_panel_stretchable_ninegrid_09.png", {30, 30}},
                   {"image_common_panel_stretchable_ninegrid_10.png", {30, 30}}});
  writeMainPanelSheet(writable);
  // No row names a picture, so the list of plists is empty. The two sheets written above are
  // therefore not tied to this layout, and removing them would not show up in its XML.
  writeTagTableLayout(writable, "ui/xml/panelgrowthfund.xml",
                      {{"1000", eTagKind::Layer, 0, {1000, 600}, ""},
                       {"1000 > 1010", eTagKind::Label, 0, {100, 40}, ""},
                       {"1000 > 1100 > 1110", eTagKind::Button, 2, {150, 60}, ""},
                       {"1000 > 1200", eTagKind::Menu, 0, {500, 400}, ""},
                       {"1000 > 1300 > 1301", eTagKind::Button, 1, {60, 60}, ""}},
                      {});
}

// Writes two layouts, the panel and its popup. Both take vip_bg.png from the shop's sheet, so that
// is the one plist they list; the animation and effect sheets are written beside them without
// being listed.
void writeVipLayouts(const TempDir& writable) {
  writeShopUiSheet(writable);
  writeFrameSheet(writable, "ui/image/basecamp/ui/shop/animation.plist",
                  {{"image_basecamp_ui_shop_animation_vip_up_1.png", {300, 100}},
                   {"image_basecamp_ui_shop_animation_vip_up_2.png", {300, 100}},
                   {"image_basecamp_ui_shop_animation_vip_up_2_glow.png", {300, 100}},
                   {"image_basecamp_ui_shop_animation_vip_up_3.png", {300, 100}}});
  writeEffectEtcSheet(writable);
  std::vector<TagRow> rows = {{"2 > 1000", eTagKind::Layer, 0, {600, 200}, ""},
                              {"2 > 1000 > 1200", eTagKind::GaugeBar, 0, {300, 20}, "recruit_gauge"},
                              {"2 > 2000", eTagKind::Layer, 0, {600, 500}, ""},
                              {"2 > 2000 > 2001", eTagKind::Image, 0, {40, 40}, "vip_bg.png"},
                              {"2 > 2000 > 2100", eTagKind::Label, 0, {200, 40}, ""},
                              {"2 > 4000 > 1", eTagKind::Button, 1, {100, 40}, ""},
                              {"2 > 4000 > 2", eTagKind::Button, 2, {100, 40}, ""},
                              {"2 > 4000 > 3", eTagKind::Button, 3, {100, 40}, ""},
                              {"2 > 4000 > 4", eTagKind::Button, 4, {100, 40}, ""},
                              {"2 > 4000 > 6", eTagKind::Button, 6, {100, 40}, ""}};
  for (int label : {1100, 1201, 1300, 1301, 1400, 1401}) {
    rows.push_back({"2 > 1000 > " + std::to_string(label), eTagKind::Label, 0, {80, 30}, ""});
  }
  // One index ties a tab to its menu: button 3100 > 2 goes with menu 3202. The buttons share the
  // number 5, so a tab is known by its tag, 0 to 2, and its label is nested inside it.
  for (int tab = 0; tab < 3; ++tab) {
    rows.push_back({"2 > 3000 > 3100 > " + std::to_string(tab), eTagKind::Button, 5, {150, 50}, ""});
    rows.push_back({"2 > 3000 > 3100 > " + std::to_string(tab) + " > 3101", eTagKind::Label, 0, {150, 30}, ""});
    rows.push_back({"2 > 3000 > " + std::to_string(3200 + tab), eTagKind::Menu, 0, {600, 200}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelvip.xml", rows, {{kUiSheet}});
  writeTagTableLayout(writable, "ui/xml/panelpopup_vip.xml",
                      {{"1 > 100 > 101", eTagKind::Image, 0, {100, 100}, "vip_bg.png"},
                       {"1 > 100 > 102", eTagKind::Label, 0, {60, 30}, ""},
                       {"1 > 110", eTagKind::Label, 0, {200, 30}, ""},
                       {"1 > 111", eTagKind::Label, 0, {300, 60}, ""},
                       {"1 > 104 > 1", eTagKind::Button, 1, {100, 40}, ""},
                       {"1 > 104 > 2", eTagKind::Button, 2, {100, 40}, ""}},
                      {{kUiSheet}});
}

void writeEventShopLayout(const TempDir& writable) {
  writeShopUiSheet(writable);
  std::vector<TagRow> rows;
  // All three tab buttons have the number 1 and differ by tag alone, which is also the tag of the
  // matching menu under 1200.
  for (int page = 0; page < 3; ++page) {
    const std::string tab = "1000 > 1100 > " + std::to_string(page);
    rows.push_back({tab, eTagKind::Button, 1, {150, 50}, ""});
    // Only tabs 0 and 1 get the picture at tag 100; tab 2 has no such child.
    if (page < 2) rows.push_back({tab + " > 100", eTagKind::Image, 0, {20, 20}, "vip_bg.png"});
    rows.push_back({"1000 > 1200 > " + std::to_string(page), eTagKind::Menu, 0, {1280, 500}, ""});
  }
  rows.push_back({"2000 > 2001 > 2002", eTagKind::Label, 0, {80, 30}, ""});
  writeTagTableLayout(writable, "ui/xml/paneleventshop.xml", rows, {{kUiSheet}});
}

}  // namespace test_support
