#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The alliance war panels' layouts below the writable folder, with the sheets their rows and
// icons take ("ui/image/common/icon/icon.plist" with the flag and the numbers 0..3, the member
// rows' "ui/image/common/topranker/topranker.plist", the clan rows' and the stretchable panels').

// "ui/xml/panelalliancetotalwar.xml": the time block 1000 > 1100 (gauge 1101, labels 1102, 1103),
// 1000 > 1200 with the turned node 1201, the clan block 1210 (mark place 1211, labels 1212..1216,
// holders 1217, 1218, switch 1219 > 0..1), the battle block 1220 (phase switch 1221 > 0..2, mark
// places 1222, 1223, holders 1224, 1225, gauges 1226, 1227), the member list 1000 > 1230 > 1231 (a
// scroll menu); the groups 2000 > 2100 (with the attacks sprite 2130 > 2131) and 2000 > 2200; the
// buttons of controls 1..6 in 3000.
void writeAllianceWarLayout(const TempDir& writable);
// "ui/xml/panelalliancetotalwarinfo.xml": tabs 1000 > 1100 > 1..3 (controls 1..3), switch
// 1000 > 2000 > 1..3 with the labels and icons each tab fills (the season table in 2 > 2230 and
// 2240), the record list 3 > 2301 (a scroll view of 900 × 300); buttons of controls 4..6 in 3000.
void writeAllianceWarInfoLayout(const TempDir& writable);
// "ui/xml/panelalliancetotalwarranking.xml": 1000 > 1100, tabs 1000 > 1300 > 1310 > 1..3 (controls
// 1..3), the lists 1000 > 1400 > 1410, 1420, 1430 (scroll menus), the standing 1000 > 1500 > 1510,
// 1520; buttons of controls 4..6 in 3000.
void writeAllianceWarRankingLayout(const TempDir& writable);
// "ui/xml/panelalliancetotalwar_reward.xml": pages 1000 > 2000 > 1..3 with their labels, icons and
// stamps (the stamps' frames in the icon sheet), OK 3000 > 1 (control 1).
void writeAllianceWarRewardLayout(const TempDir& writable);
// "ui/xml/panelalliancetotalwarabout.xml": the scroll view 1000 > 1100 of 760 × 600, OK 3000 > 1.
void writeAllianceWarAboutLayout(const TempDir& writable);
// "ui/xml/panelalliancetotalwarresult.xml": 1000 > 1 > 100 > 102, 103; 110 > 112, 113; 120 > 122;
// OK 3000 > 1.
void writeAllianceWarResultLayout(const TempDir& writable);
// All of them.
void writeAllianceWarLayouts(const TempDir& writable);

}  // namespace test_support
