#pragma once

#include "devserver/TempDir.h"

// The supply depot panels' layouts for panel fixtures and the headless program, with the sheet
// "ui/supplydepot.plist" of the frames they name (the unit resource icons of every category
// and grade, the other resources' icons, the lock, edit box and conversion effect images).
namespace test_support {

// "ui/xml/panelsupplydepotreceive.xml": root 1000 > content 1100 holding the clock 1110 (label
// 1111), the box 1120 (amount labels 1121 to 1125, slot labels 1126 to 1130, lock images 1131
// to 1135) and the receive menu 1200 (button 1201, control 1, with its label 1202).
void writeSupplyDepotReceiveLayout(const TempDir& writable);

// "ui/xml/panelsupplydepotpopup.xml": the style layers 1 to 7, each with the title 100, the
// text 200 and the menu 300 (OK 301, control 1; cancel 302, control 2). Style 3 also holds the
// kind buttons 210 > 1 to 7 (control 5), the help buttons 220 > 1 to 4 (control 6), the steps
// 310 > 1 and 2 (controls 3 and 4), the costs 1001 and 1002 and the edit box 1003; style 5 the
// steps, the icons 3001 and 3003, the costs 3004 and 3005 and the edit box 3006; style 6 the
// icons 4001 to 4005, the covers 4006 to 4010 and the amounts 4011 to 4015.
void writeSupplyDepotPopupLayout(const TempDir& writable);

// "ui/xml/panelsupplydepotconvert.xml": body 1 > root 1000 holding the name labels 1000, 1001,
// 1010 + 10c + j, 1050, 1060 and 1070, the held amounts 1140 to 1164, the scroll menu 1110
// (convert buttons 87 to 106, control 1; the items 1111, 1115, 1116, 1121, 1126, 1131, 1133
// and 1134), the menu 1200 (1: building resources, control 2; 2: VP, control 3) and the icon
// menus 1300 (0 and 1, control 4), 1310 + c (grades 0 to 4, controls 5 to 8) and 1320 to 1322
// (1, controls 9 to 11).
void writeSupplyDepotConvertLayout(const TempDir& writable);

// "ui/xml/panelpopup_vpconvert.xml": the pages 1 to 5, each with the title 100, the labels 200
// to 204 (page 2 also 210 to 214) and the menu 300 (OK 1, control 1; cancel 2, control 2).
void writeVpConvertLayout(const TempDir& writable);

}  // namespace test_support
