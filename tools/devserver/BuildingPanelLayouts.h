#pragma once

#include "devserver/TempDir.h"

// The building panels' layouts for panel fixtures and the headless program, written below the
// writable folder, with the sheet "ui/building.plist" of the frames they name (the level
// arrow, the gauges' "_bg" and "_bar" images, a resource image).
namespace test_support {

// "ui/xml/paneldevelopment.xml": root layer 1000 holding the labels 1001, 1002, 1004, 1005
// and 1008, the gauge 1003, the VIP box 1006 (label 1007) after node 1009, the type menu 1100
// (buttons 1 to 4, control 1), the cost layer 1200 (labels 1201 to 1205), the start menu 1300
// (button 1, control 2) and the menu 1400 of the close button 10 (control 3) and the resource
// icons 0 and 1 (control 4).
void writeDevelopmentLayout(const TempDir& writable);

// "ui/xml/panelpopup_building.xml": root layer 1000 holding the background combo 1100
// (layers 1 and 2), the title 1200, the body combo 1300 (1: labels 1 and 2; 2: labels 1 and 2
// and the image 5; 3: labels 1 to 4), the button combo 1400 (menus 1: OK; 2 and 3: Cancel
// then OK), the VIP box 1001 (label 1002) and the label 1003.
void writePopupBuildingLayout(const TempDir& writable);

}  // namespace test_support
