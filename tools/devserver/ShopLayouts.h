#pragma once

#include "devserver/TempDir.h"

// The shop family's layouts, written from their tables of nodes by tag.
namespace test_support {

// "ui/xml/panelpopup_shop.xml": one child per style (1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17,
// 18), each with the title 102, text 103, second text 107 and third 108 (pictures in the
// package details 8 and 9), and the menu 104 with OK (button 1, control 1) and Cancel
// (button 2, control 2); the details also carry the contents button (control 3) and the
// item detail button (control 5) in menu 105; the package contents' scroll menu 15 > 200, and
// the item detail's node 16 > 300 with the picture 301 and the labels 302 to 304. The sheets
// the details load, with the frames "pkg.png" and "coin.png", and the package cells', the
// contents' item buttons and item picture 0's frames.
void writeShopPopupLayout(const TempDir& writable);

// "ui/xml/panelshop.xml": main window 1000 with the marks 1001 and 1002, the pages 2000 to
// 8000 (category k at 2000 + 1000·k), the package lists 3100 to 8100 (menus 1280 × 500) in
// pages 3000 to 8000, the tab markers 1100 > 1101..1107, the tab buttons 1200 > 1..7
// (controls 1 to 7); node 10000; the resource labels 9000 > 9001 > 9002 and 9003 > 9004. The
// recruit page 2000 holds the glass 2001, the slots 2100 > 2101..2112 (100 × 130), the bonus
// gauge 2200 and label 2201, the countdown 2300 > 2301, the paid (1) and free (2) refresh
// buttons 2300 > 2310 (control 12) and the recruit buttons 2400 > 2401..2404 (controls 8 to
// 11) in a row below the slots. The shop's sheet is written with it.
void writeShopLayout(const TempDir& writable);

// The growth fund's layout "ui/xml/panelgrowthfund.xml": the bought mark 1000 > 1010, the buy
// button 1000 > 1100 > 1110 (control 2), the rows' scroll menu 1000 > 1200 and the close button
// (control 1); and the sheets its reward rows draw from (their nine-grids, receive button and
// taken overlay).
void writeGrowthFundLayout(const TempDir& writable);

// The VIP panel's "ui/xml/panelvip.xml" (under node 2: the status 1000 with the level 1100,
// gauge 1200 and labels 1201, 1300, 1301, 1400, 1401; the benefits 2000 (600 × 500) with the
// mark 2001 and title 2100; the support tabs 3000 > 3100 > 0..2 (control 5, each with its label 3101) and pack menus
// 3200..3202; the buttons 4000 > 1, 2, 3, 4, 6 with their controls) and its item card
// "ui/xml/panelpopup_vip.xml" (1 > 100 > 101, 102; 1 > 110, 111; OK and Cancel in 1 > 104);
// the level-up effect's sheets.
void writeVipLayouts(const TempDir& writable);

// The event shop's "ui/xml/paneleventshop.xml": the tabs 1000 > 1100 > 0..2 (control 1; the
// marks 100 of tabs 0 and 1), the pages' menus 1000 > 1200 > 0..2 and the honour label
// 2000 > 2001 > 2002; the shop's sheet.
void writeEventShopLayout(const TempDir& writable);

}  // namespace test_support
