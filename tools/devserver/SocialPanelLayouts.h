#pragma once

#include "devserver/TempDir.h"

// The layouts of the post, quest, board, event, friend and ranking panels, from the tag tables
// the panels describe, below a writable folder; with them the art sheet their rows need.
namespace test_support {

// ui/xml/panelpostbox.xml: close (1), the two tabs (2), each tab's receive-all (3), the list.
void writePostBoxLayout(const TempDir& writable);

// ui/xml/paneldailyquest.xml: close (1), description (2), the total reward (3), the list, the
// nine bars with their label and the all-done node.
void writeDailyQuestLayout(const TempDir& writable);
// ui/xml/panelpopup_dailyquest.xml: the reward's icon, amount and message, close (1), confirm (2).
void writeDailyQuestPopupLayout(const TempDir& writable);

// ui/xml/panelachievement.xml: the four tabs (1 to 4), the total reward (5), help (6), the
// lists, badges, step sprites and labels, with the headquarters' and gauge art they use.
void writeAchievementLayout(const TempDir& writable);
// ui/xml/panelpopup_achievement.xml: title, icon, text, OK (1) and Cancel (2).
void writeAchievementPopupLayout(const TempDir& writable);

// ui/xml/panelattendance.xml: close (1), both boards with their title, text and slot menu, and
// the slots' and marks' art.
void writeAttendanceLayout(const TempDir& writable);
// ui/xml/panelstampevent.xml: close (1), detail (2), boards 100 and 101 with title art, title
// and the stamp menu, and the stamps' art.
void writeStampEventLayout(const TempDir& writable);

// ui/xml/panelpvpinfolist.xml (writePvpInfoListLayout: the list and close 1, for the top
// rankers and the grades) and ui/xml/panelpopup_rankingreward.xml (styles 1 and 2, each with its
// confirm, control 1), with the operation area's and top ranker art.
void writeRankingLayouts(const TempDir& writable);

// ui/xml/panelbeginnerevent.xml (close 1, the content node) and event/event_beginner.plist
// with the two pages.
void writeBeginnerEventLayout(const TempDir& writable);

// ui/xml/panelevent.xml (close 1, the list) and ui/xml/paneleventbanner.xml (detail 1, close 2,
// the content node and the button menu 1200), with the banners' and buttons' art for pictures
// 1 to 6.
void writeEventLayouts(const TempDir& writable);

// ui/xml/panelfriendlist.xml (tabs 1 and 2 with the offer badge, the list, help 4, delete 5,
// detail 6, the count label), ui/xml/panelfriendofferlist.xml (decline 1, info 2, accept 3, the
// list) and ui/xml/panelfriendsearch.xml (the name box, title, list, info 2, offer 3). The
// friend rows' art is among the small unit slots of writeOrderOfBattleArt.
void writeFriendLayouts(const TempDir& writable);

}  // namespace test_support
