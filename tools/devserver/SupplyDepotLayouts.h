#pragma once

#include "devserver/TempDir.h"

// The supply depot panels' layouts for panel fixtures and the headless program, with the sheet
// "ui/supplydepot.plist" of the frames they name (the unit resource icons of every category
// and grade, the lock and cover images).
namespace test_support {

// "ui/xml/panelsupplydepotreceive.xml": root 1000 > content 1100 holding the clock 1110 (label
// 1111), the box 1120 (amount labels 1121 to 1125, slot labels 1126 to 1130, lock images 1131
// to 1135) and the receive menu 1200 (button 1201, control 1, with its label 1202).
void writeSupplyDepotReceiveLayout(const TempDir& writable);

// "ui/xml/panelsupplydepotpopup.xml": the style layers 1 to 7, each with the title 100, the
// text 200 and the menu 300 (OK 301, control 1; cancel 302, control 2); style 6 also holds the
// icons 4001 to 4005, the covers 4006 to 4010 and the amounts 4011 to 4015.
void writeSupplyDepotPopupLayout(const TempDir& writable);

}  // namespace test_support
