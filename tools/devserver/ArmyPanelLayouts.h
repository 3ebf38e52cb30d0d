#pragma once

#include <string>

#include "devserver/TempDir.h"

// The army panels' layouts and the unit row art they show, written below the folder.
namespace test_support {

// The large unit slot sheet of the unit pick rows and the icon and gauge sheets they load.
void writeUnitRowArt(const TempDir& dir);

// "ui/xml/panelunitlist.xml": sort combo 1000 > 1100 > 1110 (entries 0 to 6) with its choices
// (1140, buttons 0 to 5, control 1), damage-class tabs 1120 (0 to 5) and unit-type tabs 1130
// (0 to 4, control 2), the rows' scroll menu 1200 > 1210, the count 1300 > 1310, the detail
// button 1400 > 1401 (control 4); bar 2000 with price 2100 > 2110 > 2111 and the purchase
// button 2100 > 2120 (control 5); bar 2100 without one.
void writeUnitListLayout(const TempDir& dir);

// "ui/xml/panelunitdetailinfo.xml": the stat sheet as 3000 with the unit-type button 3100
// (control 8); previous 4000 and next 5000 (controls 5, 6); tabs 1000 > 1100 > 1..3 (control 1)
// over the views 1200 (resources 1210 > 1..10, picture 1220 > 1221, slot buttons 1222 > 1..9
// with 1001 to 1003), 1300 (labels 1301..1306, kill-mark holders 1310..1314) and 1400
// (combos 1401..1405 of entries 0 and 1, the description's scroll view 1406 of 400 × 200); the reward 6000 (button 6100 > 1, 6200..6400); close
// 2000 > 1 (control 3). Its sheet is the stat sheet's.
void writeUnitDetailLayout(const TempDir& dir);

// "ui/xml/panelpopup_meterial_alret.xml": under node 1 the caution group 1000 (title 100, line
// groups 110 to 112 whose line k is 120 + k > 130, buttons 150 and 151 for controls 1 and 2)
// and the error group 1001 (title 140, message 141, button 150 for control 1).
void writeMeterialAlretLayout(const TempDir& dir);

// "ui/xml/panelunitinfo.xml": the stat sheet 1000 with children 1 to 23 (6 an experience gauge,
// 1, 8, 9, 10 and 23 layers of 200 × 60), close button 2000 > 1 (control 1); its
// sheet "ui/army.plist" holds the limit-raise gauge frames, 40 points wide.
void writeUnitInfoLayout(const TempDir& dir);

// "ui/xml/panelpopup_unitupgrade.xml": under node 1000 the background switch 1100 (1101, 1102),
// the button switch 1300 (1310 with OK 1 and Cancel 2 for controls 1 and 2, 1320 with OK 1) and
// the content switch 1200: 1210 (label 1), 1220 (labels 1, 3, 4, icon 2 with label 1), 1230
// (labels 1, 3, icon 2) and 1240 (labels 1, 2).
void writeUnitUpgradePopupLayout(const TempDir& dir);

// "ui/xml/panelunitupgrade.xml": the information group 1000 (labels 1010, 1020, 1040, 1050,
// 1071, icons 1030 > 1032 and 1060 > 1062, requirement holder 1070, requirement menu 1080, close
// 1100 > 1 for control 2, signs 1110 and 1120), the effect group 2000 (2010 > 2, 2020 > 2021..2031,
// 2100 > 2101, 2102), the button group 3000 (3100: start 1 and reserve 2, controls 1 and 3; 3200:
// reserve 1 and why 2, controls 3 and 6; 3300: cancel 1, control 4; 3400: why 1, control 6) and
// the resource bar 4000 (icons 4011..4015, credit 4020, counts 4021..4025).
void writeUnitUpgradeLayout(const TempDir& dir);

// "ui/xml/panelrecruitunitpopup.xml": the belt node 1000 (1000 × 600) with the two card nodes
// 4000 and 5000 (300 × 500) holding the stat sheet's children 1 to 22 and the effects 23 to 26
// (images); its sheet "ui/recruit.plist" holds the belt (100 × 40), the raise pictures and
// captions 1 to 5, the grade flashes 0 to 4, and "ui/image/common/button/unitlist.plist" the
// confirm button (80 × 40).
void writeRecruitUnitPopupLayout(const TempDir& dir);

// The unit type guide: "ui/xml/panelunittypeinfolist.xml" with the group tabs 1000 > 1200 >
// 1210 > 1..4 (control 1) and the grid 1000 > 1200 > 1220 (a scroll menu); and
// "ui/xml/panelunittypedetailinfo.xml" with, under 1000, images 1100, 1200, 1500, 1700, 1800
// and labels 1300 > 1310, 1400 > 1410..1412, 1600, 1900 > 1910, close 2000 > 1 (control 1).
// Their sheets "ui/image/basecamp/ui/unittype/list.plist" and "detail.plist" hold the grid
// button (200 × 150) and every numbered picture of sub types 0 to 43.
void writeUnitTypeLayouts(const TempDir& dir);
// "ui/xml/panelpopupintelligenceagency.xml": one child per style 1 to 5, each with title 100,
// labels 101 and 102 and the buttons 130 > 1 (control 1) and, for styles 1 and 2, 130 > 2
// (control 2); style 4 also labels 103 to 105 and the icon 106, from the sheet
// "ui/image/common/icon/icon.plist" it names (the unit resources' icons, 60 points square).
void writeIntelligenceAgencyPopupLayout(const TempDir& dir);

// "ui/xml/panelintelligenceagency.xml": the blueprint count 100; per position p (0 to 4) the lock
// node 201 + p with its button tagged p + 1 (control 2) and the slot node 301 + p: the holder
// 1000 > p + 1 (the slot button, control 1), the groups 1100, 1300, 1400, 1700, the analysing
// group 1200 with countdown 1201 and progress sprite 1202, and the attempts label 1500. Its sheet
// "ui/intelligenceagency.plist" holds the analysis gauges' and the progress frames.
void writeIntelligenceAgencyLayout(const TempDir& dir);

// "ui/xml/panelanalysispopup.xml": the stat sheet 2 > 1000 (as the unit information's, its
// sheet "ui/army.plist"), close 2 > 3000 > 1 (control 1) and in 2 > 2000 > 2100 the discard
// 2110, normal 2120 and advanced 2130 buttons (controls 2 to 4) with their cost labels 2121 and
// 2131.
void writeAnalysisPopupLayout(const TempDir& dir);

// "ui/xml/panelpopup_trainingcenter.xml": under 1000 the menu 1001, backgrounds 1100 (1101,
// 1102), title 1200, contents 1300 (1 > 1 the message; 3: holders 1..3, experience gauges 4..9,
// labels 10 and 11), button sets 1400 > 1410 (OK 1, control 1) and 1420 (OK 1, Cancel 2) and the
// effect holder 1500. Its sheets: the stat sheet's "ui/army.plist" and "ui/trainingcenter.plist"
// with the success effect's frames.
void writeTrainingCenterPopupLayout(const TempDir& dir);

}  // namespace test_support

namespace test_support {

// A unit pick list's layout at `file` ("ui/xml/panel_unitsell.xml"): the barracks' sort combo,
// choices and tabs (controls 1 and 2) and rows' scroll menu 1000 > 1200 > 1210; the count labels
// 1000 > 1300 > 1310, 1320, 1330, 1350, 1360; the detail button 1000 > 1400 > 1401 (control 4);
// the confirm button 2000 > 2100 > 2110 (control 5) holding label 2111, and the price label
// 2000 > 2100 > 2120 > 2121.
void writeUnitPickLayout(const TempDir& dir, const std::string& file);
// The six unit pick lists' layouts of that shape: the sale, the main unit change, the two base
// lists and the two material lists.
void writeUnitPickLayouts(const TempDir& dir);
// The training's unit selection ("ui/xml/paneltrainingunitselect.xml"): the pick lists' sort
// controls, rows, labels and detail button, and under 2000 > 2100 the layer 2110 then the confirm
// 2120 (control 5), an image button ("ui/trainingunitselect.plist") the tutorial highlights.
void writeTrainingUnitSelectLayout(const TempDir& dir);

// The research lab's layouts. "ui/xml/panelresearchmeterialselect.xml": the unit pick lists'
// sort controls and rows, the title switch 1000 > 1100 > 1101 (1, 2), the bottoms 1000 > 1300 >
// 1310 (label 3) and 1320 (labels 1 to 3), detail 1000 > 1400 > 1401 (control 4) and confirm
// 2000 > 2100 > 2110 (control 5). "ui/xml/panelresearchunit.xml": under 1000 > 1200 the main slot
// 1210 > 1 (control 1), the sub slots 1220 > 1..4 (control 2) with signs 3000 to 3002, the result
// holder 1230, labels 1201 to 1203, 1206, 1207, layers 1204 and 1205, the grade buttons 1240 >
// 0..7 (control 4, framed from "ui/image/basecamp/building/researchlab.plist"); research 2000 >
// 2100 > 1 (control 3). "ui/xml/panelresearchresult.xml": holder 1000 > 1001, labels 1002 and
// 1003, retry 1100 > 1101 (control 1), confirm 1200 > 1201 (control 2).
void writeResearchLayouts(const TempDir& dir);

// "ui/xml/panelpopup_researchlab.xml": under 1000 the backgrounds 1100 (1101, 1102), title 1200,
// contents 1300 (1: labels 1 and 2; 2: labels 1 and 2 and the icon 3), button sets 1400 > 1410
// (OK 1) and 1420 (OK 1, Cancel 2; controls 1 and 2). Its sheet "ui/researchlabpopup.plist"
// holds the icons "image_researchlab_popup_icon_0.png" (shown) and "_1.png".
void writeResearchLabPopupLayout(const TempDir& dir);

// "ui/xml/panelpopupbarracks.xml": styles 1 and 2, each with title 100, text 101, number 102 and
// OK 110 > 1 and Cancel 110 > 2 (controls 1 and 2).
void writeBarracksPopupLayout(const TempDir& dir);

// "ui/xml/panelenhance.xml" and "ui/xml/panellimitraise.xml": under 1000 > 1200 the base slot
// menu 1210 (slot 0, control 1), the information layer 1220 (gauges 1221 and 1222 of the
// experience frames in "ui/army.plist", labels 1223 to 1225), the material slots 1230 > 0..4
// (control 2), the extra-materials menu 1240 (button 0 with label 0, control 2); the confirm
// item 2000 > 2100 > 2110 (control 3) holding the cost label 2111. The enhancement adds the
// level-up layer 1250 (label 1251) and the effect layers 1260, 1270; the limit raise the effect
// layer 1250. `gauges` false leaves the gauges without frames.
void writeUnitFeedLayouts(const TempDir& dir, bool gauges = true);

// The small unit slot sheet of the museum rows, and "ui/xml/panelmuseum.xml" and
// "ui/xml/panelseasonunitlist.xml": the kinds' scroll menu
// 1000 > 1200 > 1210; nation choices 1000 > 1100 > 1140 > 0..6 (control 3). The museum: type tabs
// 1000 > 1100 > 1120 > 0..5 (control 2), nation combo 1110 (entries 0..6), counts 1000 > 1300 >
// 1320 and 1330, type icons 1310 (0..5). The season list: type tabs 1130 (control 2), nation combo
// 1120, titles 1000 > 1100 > 1110 and 1000 > 1300 > 1310 (0, 1), switch buttons 2000 > 2100 > 0, 1
// (control 4).
void writeUnitBookLayouts(const TempDir& dir);

}  // namespace test_support

