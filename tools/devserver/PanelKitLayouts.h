#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The message box's layout "ui/xml/panel_popup.xml": one layer per style 1 (notice), 2
// (question), 6 (gold shortage) and 14 (gold payment) with title 102, text 103, the texts 107
// (a price) and 108 on all but the notice, and the button menu 104: control 1 on the one-button
// notice, 2 (Cancel) then 1 (OK) on the others. The one writer of that file.
void writeMessagePopupLayout(const TempDir& root);
// The shared popups' layouts for panel fixtures and the headless program, written below the
// writable folder: the message box above and the description bubble (a 300 × 200 frame sprite
// 1000 holding labels 1001 and 1002, its layer centred on the screen).
void writePopupLayouts(const TempDir& writable);
// The base camp's shared panel sheet "ui/image/basecamp/ui/main/panel.plist" with the frames the
// panels written here and the families' panels draw from it: the chat's two row bubbles
// (300 × 60), the growth fund's and daily quests' receive button (130 × 60), the taken mark,
// the post and quest rows and the post box's take button (202 × 68), the attendance and event
// boards' slots, marks and event buttons.
void writeMainPanelSheet(const TempDir& writable);
// The reward-resource popup, "ui/xml/panelpopup_rewardresource.xml": node 1000 holding the
// title 1001, the icon 1002, the message 1003, the decoration 1100 > 1101 and the menu 1200
// (OK 1, cancel 2); the resource icons it shows (VP, construction, engineer, credit, trainer;
// 30 × 30) in "ui/image/common/icon/reward.plist".
void writeRewardResourceLayout(const TempDir& writable);

// "ui/xml/panelplayerinfo.xml": root layer 1000 holding the labels 1101 to 1103 and 1105 to
// 1107, the max-level sign 1109, the tutorial holder 1108 with one child, the item holders
// 1201 to 1203 (labels 1210 to 1212) in 1200, the main unit's labels 1302, 1305, 1306, its
// flag 1301 and grade 1303 (frames of nations and grades 0 to 11 in "ui/playerinfo.plist",
// with the limit-raise gauge's) and the empty gauge holder 1304 of height 12, the
// booster menu 1400 with buttons 1401 to 1405 (control 4, labels 1410 to 1414) and the item
// menu of buttons 1201 to 1203 (control 3).
void writePlayerInfoLayout(const TempDir& writable);

// "ui/xml/panellevelup.xml" with its two pages: 1000 (digit holder 1050 of 200 × 100, rows
// 1060 and 1070 with labels x1, x2 and nodes x3, x4, row 1080 with label 1081 and nodes 1082,
// 1083, bursts 1010 to 1040) and 2000 (shades 2100 and 2200, sign 2110, labels 2120 and 2210,
// item rows 2130 and 2220 of 800 × 120, next-reward sign 2140 of 100 × 100); the reward frame
// "image_battle_ui_win_levelup_reward_bg.png" (100 × 100) in its sheet and the level digits'
// character map.
void writeLevelUpLayout(const TempDir& writable);

// "ui/xml/paneltopmenu.xml": labels 1 and 2, badge paths 1000/1100/1101, 3000/3100/3101,
// 3000/3200/3201, 3000/3301 and 3000/3300/3302, the value labels 2000/2100/2101 to
// 2000/2400/2402, the VIP label 5000/5100/5101, the back button menu 4000 (button 4100,
// control 8) and 6000 holding a first child and the rank combo 6100/6110.
void writeTopMenuLayout(const TempDir& writable);

// "ui/xml/panelrightmenu.xml": node 1000 holding the menu buttons 1010 (control 1, label 1011)
// and 1020 (control 2), each with the effect nodes 100 to 103.
void writeRightMenuLayout(const TempDir& writable);

// "ui/xml/panelresourcefarming.xml": node 1 holding 1000 (labels 1002, 1003) and 2000 with
// the scroll menu 2100; the mission buttons' frames (the three groups' "_n", "_s" and "_d"
// images, 200 × 80) in their sheet.
void writeResourceFarmingLayout(const TempDir& writable);

}  // namespace test_support
