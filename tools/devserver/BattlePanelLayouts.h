#pragma once

#include <set>

#include "devserver/TempDir.h"

// The battle panels' layouts, written into the writable folder with the nodes each panel reads.
// A tag named in `omitted` is left out with everything below it, to show a panel without it.
namespace test_support {

// "ui/xml/panelbattlescenecontrol.xml": the bar 1000 (background 0, glow 1001, the layers 1100
// (start 1120 in a menu, order-of-battle menu 1110), 1200 (menu 1210 with re-deploy and next
// phase, label 1211), 1300 (menu with retreat 1310 and speed 1320, a picture button), 1400
// (labels 1401, 1402, stop menu 1410)) and the stop indicator 2001 in 2000.
void writeSceneControlLayout(const TempDir& root, const std::set<int>& omitted = {});

// "ui/xml/panelbattledashboard.xml", all in 1000: badge 1001, phase label 1002, the animated
// objective gauge 1003, the kind boards 1 to 3 in 1100 (1101 and the icons 1110 to 1114; labels
// 1121, 1123, 1125; label 1131), the players 1200 (1211, 1212 in 1210; 1221, 1222 in 1220), the
// objective labels 1301 and 1302 in 1300 and the status banner 1400 with children 0 to 8.
void writeDashboardLayout(const TempDir& root, const std::set<int>& omitted = {});

// "ui/xml/panelbattlewin.xml" (nodes 1100 to 1700) and "ui/xml/panelbattlelose.xml" (1100 to
// 1500): the banners' animated pieces.
void writeBannerLayouts(const TempDir& root, const std::set<int>& omitted = {});

// "ui/xml/panelbattleresult.xml": the reward rows 1100 to 2000 in 1000 (frame 10, icon 11, amount
// 12, bonus 13 and its label 14 each), the unit lists 2101 in 2100 and 3100 in 3000 with the
// blueprint holder 3001, the button menu 4000 (confirm 1, restart 2 a picture button) and the cost label 4001.
void writeResultLayout(const TempDir& root, const std::set<int>& omitted = {});

}  // namespace test_support
