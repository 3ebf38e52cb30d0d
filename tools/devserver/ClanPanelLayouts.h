#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The clan dialog's layout "ui/xml/panelpopup_clan.xml" below the writable folder: views 1..16,
// each with the labels it fills (100..106), the OK (control 1) and Cancel (2) buttons 500 > 2 and
// 500 > 1; view 2 the join-type taps 200 > 1..3 (control 3, each with label 101) and the
// level-limit taps 201 > 1..2 (control 4; tap 2 holds the frame item 2); view 5 the grade taps
// 200 > 1..5 (control 5, each with label 103); view 8 the row anchor 400; the edit boxes 300
// (view 9) and 301 (view 11) of the frame "ui_clan_edit_bg.png" in the sheet "ui/clan.plist",
// written too with the limit frames and the icons the dialog adds.
void writeClanPopupLayout(const TempDir& writable);
// The clan main's layout "ui/xml/panelclanmain.xml": below the content 1 the row anchor 1000,
// the notice 1100 > 1101, the level holder 1200 > 1201, the contributor labels 2000 > 2001..2010
//, the item 2100 > 2102, the resource labels 3000..3004, the countdown gauge 100 and
// label 101, the buttons of controls 1..8 in 1 > 5000 > 5001..5008; the badges 4000 > 4100 >
// 4110 > 4200 (attendance, control 7) and 4000 > 4100 > 4120 > 4200 (management, control 1).
void writeClanMainLayout(const TempDir& writable);

// The clan settings form's layout "ui/xml/panelclaninfosetting.xml": content 1000 with the groups
// 1001 and 1002, the form 1100 (name box 1101 and label 1102, introduction 1111..1113, notice
// 1121..1123, mark place 1130, caption 1132 and menu 1133 > 1 of control 5, join icon 1140 and
// labels 1141..1143) and the buttons 1200 > 1201 (control 1), 1202 (create, control 2), 1203,
// 1204 and 1206 (controls 3, 4 and 6). Label 1102 measures its text; 1112 and 1122 are 100 points
// wide and as tall as their lines.
void writeClanInfoSettingLayout(const TempDir& writable);
// The clan supply notice's layout "ui/xml/panelclansupply.xml": the labels 1000 > 1001..1007 and
// the close button 1000 > 1100 (control 1).
void writeClanSupplyLayout(const TempDir& writable);
// The clan mark choice's layout "ui/xml/panelclanmarksetting.xml": the preview place
// 1000 > 1100 > 1110, the choice rows 1101..1103 (scroll menus) beside it and the buttons
// 1000 > 1200 > 1201 (control 1) and 1202 (control 2); the sheet holds the choice buttons' frames
// and the images of layers 0..2, ids 0..9.
void writeClanMarkSettingLayout(const TempDir& writable);
// The clan shop's layout "ui/xml/panelclanshop.xml": the unit list 1000 > 1100 and the resource
// list 1000 > 1200 (scroll menus), the labels 2000 > 2001 (time left) and 2002 (clan points); the
// sheet holds the slot rows' frames.
void writeClanShopLayout(const TempDir& writable);
// The clan shop dialog's layout "ui/xml/panelpopup_clanshop.xml": styles 1..4, each with the labels
// 102, 103, 107..109, the goods holder 105, the price icon 106 and the buttons 500 > 1..3
// (controls 1..3); style 4 also the contents image 300 > 301 and label 300 > 302.
void writeClanShopPopupLayout(const TempDir& writable);
// The clan buildings' layout "ui/xml/panelclanbuildinginfo.xml": the building buttons
// 1000 > 1100 > 0..5 (control 1), the level switch 1000 > 1200 > 1210 > 0..11, the effect labels
// 1211..1221, below 1000 > 1300 the images 1301 and 1302, the labels 1303..1310, the node 1311, the
// upgrade menu 1312 > 1 (control 2) and the label 1320; the resource labels 1000 > 1400 > 1401..1405.
void writeClanBuildingInfoLayout(const TempDir& writable);
// Its dialog "ui/xml/panelpopup_clanbuildinginfo.xml": styles 1 and 2 with the labels 102, 103,
// 105..108 and OK 500 > 1 (control 1), Cancel 500 > 2 (control 2).
void writeClanBuildingPopupLayout(const TempDir& writable);
// The clan management's layout "ui/xml/panelclanmanagement.xml": the title 1000 > 1001, the button
// sets 1000 > 1100 > 1110 and 1120 with the items 1..7 (controls 1..7, item 1 holding the badge
// 4000) and the buttons 1000 > 1200 > 8..10 (controls 8..10).
void writeClanManagementLayout(const TempDir& writable);
// The clan admission's layout "ui/xml/panelclanadmission.xml": the row list 1000 > 1200 > 1210 (a
// scroll menu) and the buttons 1000 > 1300 > 2..4 (controls 2..4); the sheet holds the rows' frames.
void writeClanAdmissionLayout(const TempDir& writable);
// The clan member list's layout "ui/xml/panelclanuserlist.xml": the mode switches
// 1000 > 1100 > 1110 > 0..3 and 2000 > 0..3, the row list 1000 > 1200 > 1210 (a scroll menu) and
// the buttons 1000 > 1300 > 3..6 (controls 3..6).
void writeClanUserListLayout(const TempDir& writable);

// The clan ranking's layout "ui/xml/panelclanranking.xml": the row list 1000 > 1200 > 1210 (a
// scroll menu), the mode switch 2000 with the join button 0 > 2200 > 2202 (control 5), the cancel
// button 0 > 2200 > 2203 (control 7) and the rank label 1 > 2101; the buttons of controls 2, 3, 4
// and 6 in 3000; the rows' sheet "ui/image/basecamp/ui/clan/button.plist" beside it.
void writeClanRankingLayout(const TempDir& writable);
// The clan search's layout "ui/xml/panelclansearch.xml": as the ranking's with the group 2100, the
// join button 2102 (control 3), the cancel button 2103 (control 4), the rank label 1 > 2201 and the
// name box 1000 > 1200 > 1201; the buttons of controls 2, 5, 6 and 7 in 3000.
void writeClanSearchLayout(const TempDir& writable);

// The clan information's layout "ui/xml/panelclaninfo.xml": the tab buttons 1000 > 1001 > 1 and 2
// (control 3), the clan tab 1000 > 1100 with the row place 1101 and the notice 1102 > 1103, the
// benefit tab 1000 > 1200 with the level holder 1202 > 1203, and the buttons 1000 > 1300 > 1 and 2
// (controls 1 and 2); the rows' sheet beside it.
void writeClanInfoLayout(const TempDir& writable);
// The clan rows' sheet "ui/image/basecamp/ui/clan/button.plist": the row frames, the own-clan frame
// and the grade backgrounds 0..6.
void writeClanRowSheet(const TempDir& writable);
// The clan level digits' font (ten glyphs of 26 x 34), a packaged asset, below the asset folder.
void writeClanNumberFont(const TempDir& assets);

}  // namespace test_support
