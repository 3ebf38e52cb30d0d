#pragma once

#include "devserver/TempDir.h"

// The battle selection panels' layouts below a writable folder, as tag tables.
namespace test_support {

// "ui/xml/panelselectbattlemode.xml": the five kind buttons 2 > 1000 > 1..5 (control ids
// alike), each with a badge image 2001.
void writeSelectBattleModeLayout(const TempDir& writable);
// "ui/xml/panelselectbattlecamp.xml": the camp buttons 1000 > 1100 > 1 allies and 2 axis
// (control ids alike) with badges 2001; progress boxes 1000 > 3000..3002 and 4000..4002, each
// with a label 100.
void writeSelectBattleCampLayout(const TempDir& writable);
// "ui/xml/panelselectcampaignmission.xml": the nodes the campaign selection names (the camp
// tab 1000 > 1001 > 1002 control 1, difficulty tabs 1000 > 1200 > 1201..1203 controls 4..6,
// the campaign tab 1000 > 2000 > 2100 > 2101 control 2, the story button in 2002 control 9,
// the scroll menus 2300 and 3500), with the sheets of its campaign and mission buttons.
void writeSelectCampaignMissionLayout(const TempDir& writable);
// "ui/xml/panelbattleinformation.xml": the briefing's nodes below 2 > 1000 (labels 1100, 1200,
// 1400, portrait 1300, arrows 1500 > 1501 > 1502 / 1503) and 2 > 2000 (labels 2100, 2200..2203,
// 2300, 2301, 2600, menus 2400 and 2500, badges 2700 / 2701, the tutorial's 2800 > 2), buttons
// controls 1..4 and 7 in 2 > 3000, with the icon sheet of its reward buttons.
void writeBattleInformationLayout(const TempDir& writable);
// "ui/xml/panelpopup_autobattle.xml": the body 1 with the edit box 106, the total label 111
// and the buttons 1 > 1..4 (controls alike).
void writeAutoBattlePopupLayout(const TempDir& writable);
// All of the above.
void writeBattleSelectionLayouts(const TempDir& writable);

}  // namespace test_support
