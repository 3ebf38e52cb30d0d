#pragma once

#include "devserver/TempDir.h"

// The headquarters' battle-command panels' layouts below a writable folder, as tag tables, with
// the sheets of the command buttons ("ui/image/common/button/battlecommand.plist", three frames
// of every (t, n, l)) and of the tree's marks (the shared headquarters sheet, SharedSheets.h).
namespace test_support {

// "ui/xml/panelbcsetting.xml": the tree menus 2 > 1000 > 1..3, the free points 1001, the tabs
// 1100 > 1..3 (control 2) with their labels 1101, the description 2 > 2000 (2001..2003, icon
// 2004 with 2005), the layers 2100..2400 with their boxes and labels, the learn button
// 2 > 3000 > 3100 > 3110 (control 3) and the reset 2 > 3001 > 1 (control 4).
void writeBCSettingLayout(const TempDir& writable);
// "ui/xml/panelpopup_bcsetting.xml": styles 1..4, each with 100, 120 and OK / Cancel in 130
// (controls 1, 2); style 1 the command box 110 (111 with 112, 113..115), style 3 the label 121.
void writeBCSettingPopupLayout(const TempDir& writable);
// "ui/xml/panelbccollocate.xml": the tree menus 2 > 1000 > 1001..1003 and the slot menu 1004, the
// command box 2 > 2000 > 2100 (2101..2111), the confirm 2 > 3000 > 3 (control 3) and the
// tutorial's 2 > 3001 > 3101 > 3111.
void writeBCCollocateLayout(const TempDir& writable);
void writeBattleCommanderLayouts(const TempDir& writable);

}  // namespace test_support
