#pragma once

#include "devserver/TempDir.h"

// Layouts of the base camp's bottom menu and building information panel, written below the
// writable folder for fixtures, benchmarks and the headless program.
namespace test_support {

// "ui/xml/panelbottommenu.xml": menu 1000 with the battle (1001, control 1) and base-camp (1002,
// control 2) buttons; menu 2000 with the operation area (2001, control 3) and clan (2002,
// control 4) buttons, each of the four holding its badge 2001; menu 3000 with the buttons
// 3001 to 3004 (controls 5 to 8); node 4000 holding menu 4010 (button 4001, control 9) and the
// glow holder 4100 with sprites 4101 to 4105; menu 5000 with button 5001 (control 10).
void writeBottomMenuLayout(const TempDir& writable);

// "ui/xml/panelbuildinginfo.xml" with its sheet "ui/buildinginfo.plist" (the nine title frames
// "image_basecamp_basecamp_ui_building_title_<n>.png" and the gauge "buildinggauge"): root
// layer 1000 (1280 × 720) holding the backdrop 1001; 2000 with the title image 2001 and labels
// 2002, 2003; 3000 with label 3001 and menu 3100 (button 3101, control 6); 4000 with 4100
// (label 4101), 4200 (label 4201) and 4300 (label 4301, numbered gauge 4302); menu 5000 with
// the action buttons 1 to 5 (controls 1 to 5); 6000 with the operation groups 0 to 8 (menus)
// whose buttons are tagged 1, 2, … and hold badge 8000: 0 {9, 23, 8}, 1 {11, 12, 22}, 2 {13, 21},
// 3 {14}, 4 {15}, 5 {16}, 6 {17}, 7 {18}, 8 {19, 20} by control id; 7000 with labels 7001, 7002.
void writeBuildingInfoLayout(const TempDir& writable);

}  // namespace test_support
