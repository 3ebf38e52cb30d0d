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
// "ui/xml/panelselectchallenge.xml": the day list 2 > 1100, decorations 2 > 1000, 1001, 1003,
// 1006, labels 2 > 1002, 1004, 1005, 1007; the mission layer 2 > 2000 (tabs menu 2001 > 1 and
// 2, 2100..2300, the list 2400, the label 2500); the label 3000 and the menu 1200 > 1; with the
// day buttons' sheet.
void writeSelectChallengeLayout(const TempDir& writable);
// "ui/xml/panelselecteventbattle.xml": the event list 1000 > 1100 and the label 1000 > 1200,
// with the event pictures of campaigns 1..9.
void writeSelectEventBattleLayout(const TempDir& writable);
// "ui/xml/panelselecteventmission.xml": labels 1000 > 1100 and 1101, the mission list
// 1000 > 1102 and the label 2000.
void writeSelectEventMissionLayout(const TempDir& writable);
// "ui/xml/panelpresentation.xml": the page layers 1000 > 1..7 (but `missingPage`) with the
// children their timetables name (page × 1000 + n), the touch hint 1000 > 8000 and the skip
// button 1000 > 9000 > 9001 (control 1).
void writePresentationLayout(const TempDir& writable, int missingPage = 0);
// "ui/xml/paneloperationstartexpandedpvpbattle.xml": the cost label 1000 > 100 > 100 and the
// start button 1000 > 200 (control 1).
void writeExpandedPvpStartLayout(const TempDir& writable);
// The combat-support panel: four slots of sprite, button (control 1), lock text and bonus label.
void writeCombatSupportLayout(const TempDir& writable);
// "ui/xml/panelsupportunitdeploy.xml": the slot pictures 1000 > 1100 > 0..3, the unit list
// 1000 > 1200 > 1210, the bonus kinds 1000 > 1300 > 1310 > 0..3 with the labels 1320 and 1330, and
// the detail, post and remove buttons 2000 > 2100 > 2101..2103 (controls 4..6).
void writeSupportUnitDeployLayout(const TempDir& writable);
// All of the above, the record's list (writePvpInfoListLayout), and the joint operation's and the
// battle commander's (OperationAreaLayouts.h, JointOperationLayouts.h, BattleCommanderLayouts.h).
void writeBattleSelectionLayouts(const TempDir& writable);

}  // namespace test_support
