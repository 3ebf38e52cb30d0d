/*
 * Each function here describes one or more panels as rows of tag path, node kind, control number,
 * size and frame name, and hands them to writeTagTableLayout with the layout's path and the sheets
 * it names. Fixed rows are written out as literals, and runs of like nodes are added in loops that
 * compute the tag. Where a function supplies art itself, it does so before writing the layout that
 * goes with it. The functions share only the button size, and control numbers start afresh in each
 * layout, so the same number means different things in different panels.
 */
#include "devserver/SocialPanelLayouts.h"

#include <string>
#include <utility>
#include <vector>

#include "devserver/OperationAreaLayouts.h"
#include "devserver/SharedSheets.h"
#include "devserver/TagTableLayout.h"

namespace test_support {

namespace {

// Used by every button row in this file, so a change here resizes them all. It does not touch the
// button frames of writeEventLayouts, which have their own size.
const engine::Size kButton{120, 50};

}  // namespace

// Both tabs carry control 2 and both receive-all buttons control 3, so the number alone does not
// tell which was pressed. The tabs differ by their own tag, 1 or 2, while the receive-all buttons
// both have tag 1 and differ by their parent, 2000 or 2100.
void writePostBoxLayout(const TempDir& writable) {
  writeTagTableLayout(writable, "ui/xml/panelpostbox.xml",
                      {{"1000 > 1050 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1000 > 1100 > 1", eTagKind::Button, 2, kButton, ""},
                       {"1000 > 1100 > 2", eTagKind::Button, 2, kButton, ""},
                       {"1000 > 1110", eTagKind::Layer, 0, {20, 20}, ""},
                       {"1000 > 1200", eTagKind::Menu, 0, {680, 450}, ""},
                       {"1000 > 2000 > 1", eTagKind::Button, 3, kButton, ""},
                       {"1000 > 2100 > 1", eTagKind::Button, 3, kButton, ""}},
                      {{"ui/image/basecamp/ui/main/panel.plist"}});
}

void writeDailyQuestLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"1000 > 1050 > 1", eTagKind::Button, 1, kButton, ""},
                              {"1000 > 1060 > 1", eTagKind::Button, 2, kButton, ""},
                              {"1000 > 1300 > 1", eTagKind::Button, 3, kButton, ""},
                              {"1000 > 1100", eTagKind::Menu, 0, {700, 450}, ""},
                              {"1000 > 1200 > 1220", eTagKind::Label, 0, {100, 30}, ""},
                              {"1000 > 1250", eTagKind::Layer, 0, {100, 30}, ""}};
  // The bars sit beside the label 1220 under the same node 1200, so their tags have to stay below
  // 1220. The first path is "1000 > 1200 > 1201" and the last "1000 > 1200 > 1209".
  for (int bar = 1201; bar <= 1209; ++bar) {
    rows.push_back({"1000 > 1200 > " + std::to_string(bar), eTagKind::Image, 0, {40, 20},
                    "image_basecamp_ui_main_panel_daily_progress_bar_2.png"});
  }
  writeTagTableLayout(writable, "ui/xml/paneldailyquest.xml", rows, {{"ui/image/basecamp/ui/main/panel.plist"}});
}

// The sheet gets two icons, but the layout's picture names only frame 0000; no row here refers to
// 0011.
void writeDailyQuestPopupLayout(const TempDir& writable) {
  writeFrameSheet(writable, "ui/image/basecamp/ui/shop/itemicon.plist",
                  {{"image_basecamp_ui_shop_itemicon_0000.png", {80, 80}},
                   {"image_basecamp_ui_shop_itemicon_0011.png", {80, 80}}});
  writeTagTableLayout(writable, "ui/xml/panelpopup_dailyquest.xml",
                      {{"1 > 100", eTagKind::Image, 0, {80, 80}, "image_basecamp_ui_shop_itemicon_0000.png"},
                       {"1 > 110", eTagKind::Label, 0, {80, 30}, ""},
                       {"1 > 111", eTagKind::Label, 0, {300, 60}, ""},
                       {"1 > 120 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1 > 120 > 2", eTagKind::Button, 2, kButton, ""}},
                      {{"ui/image/basecamp/ui/shop/itemicon.plist"}});
}

void writeAchievementLayout(const TempDir& writable) {
  const std::string art = "image_basecamp_building_headquters_achievement_";
  // The headquarters and gauge sheets come from shared helpers, and the layout below lists both by
  // path, so those paths must match what the helpers write.
  writeHeadquartersSheet(writable);
  writeGaugeSheet(writable);
  std::vector<TagRow> rows = {{"1000 > 1600 > 1", eTagKind::Button, 6, kButton, ""},
                              {"1000 > 1700", eTagKind::Label, 0, {100, 30}, ""},
                              {"1000 > 1750 > 1751", eTagKind::Button, 5, kButton, ""},
                              {"1000 > 1900", eTagKind::Label, 0, {200, 30}, ""}};
  // The tab index starts at 0 but the button tags and controls start at 1, and each run has its
  // own base. Tab 2 gives the button 1100 > 3 with control 3, the layer 1212 and the list 1300 >
  // 1303. The four tabs use up controls 1 to 4, which is why the fixed rows above carry 5 and 6.
  for (int tab = 0; tab < 4; ++tab) {
    rows.push_back({"1000 > 1100 > " + std::to_string(tab + 1), eTagKind::Button, tab + 1, kButton, ""});
    rows.push_back({"1000 > " + std::to_string(1210 + tab), eTagKind::Layer, 0, {20, 20}, ""});
    rows.push_back({"1000 > 1300 > " + std::to_string(1301 + tab), eTagKind::Menu, 0, {700, 450}, ""});
  }
  // Steps count from 1 because tag 1700 is already the label above. Step 7 gives the image 1707
  // and the label 1727, which keeps both runs clear of each other and of node 1750.
  for (int step = 1; step <= 7; ++step) {
    rows.push_back({"1000 > " + std::to_string(1700 + step), eTagKind::Image, 0, {60, 60}, art + "reward_left_n.png"});
    rows.push_back({"1000 > " + std::to_string(1720 + step), eTagKind::Label, 0, {60, 30}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelachievement.xml", rows,
                      {{"ui/image/basecamp/building/headquters.plist"}, {"ui/image/common/gauge/gauge.plist"}});
}

// The icon frame belongs to the item icon sheet. In this file, the writeFrameSheet call that gives
// that sheet its frames is in writeDailyQuestPopupLayout.
void writeAchievementPopupLayout(const TempDir& writable) {
  writeTagTableLayout(writable, "ui/xml/panelpopup_achievement.xml",
                      {{"1 > 101", eTagKind::Label, 0, {300, 40}, ""},
                       {"1 > 102", eTagKind::Image, 0, {80, 80}, "image_basecamp_ui_shop_itemicon_0000.png"},
                       {"1 > 103", eTagKind::Label, 0, {300, 60}, ""},
                       {"1 > 120 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1 > 120 > 2", eTagKind::Button, 2, kButton, ""}},
                      {{"ui/image/basecamp/ui/shop/itemicon.plist"}});
}

void writeAttendanceLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"3000 > 1", eTagKind::Button, 1, kButton, ""}};
  // Both boards get the same three child tags, so code that finds a title, text or menu must start
  // from the board's node. The close button stands outside them under 3000 and exists once for
  // both.
  for (const char* board : {"1000", "2000"}) {
    // The conversion to std::string is needed because board is a plain character pointer, and two
    // of those cannot be joined with +.
    const std::string node = std::string(board) + " > ";
    rows.push_back({node + "1100", eTagKind::Label, 0, {400, 40}, ""});
    rows.push_back({node + "1101", eTagKind::Label, 0, {400, 40}, ""});
    rows.push_back({node + "1200", eTagKind::Menu, 0, {700, 400}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelattendance.xml", rows, {{"ui/image/basecamp/ui/main/panel.plist"}});
}

void writeStampEventLayout(const TempDir& writable) {
  std::vector<TagRow> rows = {{"3000 > 1", eTagKind::Button, 1, kButton, ""},
                              {"3000 > 2", eTagKind::Button, 2, kButton, ""}};
  // Here the boards are 100 and 101 and their children start at 1000, so 1000 is a child tag in
  // this layout and not a root as in most of the others.
  for (const char* board : {"100", "101"}) {
    const std::string node = std::string(board) + " > ";
    rows.push_back({node + "1000", eTagKind::Image, 0, {400, 60}, "image_basecamp_ui_main_panel_common_event_title_bg_3.png"});
    rows.push_back({node + "1001", eTagKind::Label, 0, {400, 40}, ""});
    rows.push_back({node + "1002", eTagKind::Menu, 0, {700, 200}, ""});
  }
  writeTagTableLayout(writable, "ui/xml/panelstampevent.xml", rows, {{"ui/image/basecamp/ui/main/panel.plist"}});
}

void writeRankingLayouts(const TempDir& writable) {
  const std::string area = "image_basecamp_ui_operationarea_ui_";
  writePvpInfoListLayout(writable);
  // The popup below does not list this sheet, since its only picture comes from the operation
  // area's art. Code that draws these two frames needs the sheet from elsewhere than the popup's
  // layout.
  writeFrameSheet(writable, "ui/image/common/topranker/topranker.plist",
                  {{"image_common_topranker_topranker_top_ranker_bg.png", {600, 110}},
                   {"image_common_topranker_topranker_pvp_top_ranker_now_rank.png", {600, 110}}});
  // Styles 1 and 2 are separate roots in one file, each with its own confirm button under 200.
  // Both buttons carry control 1, so one handler can serve either style.
  std::vector<TagRow> popup = {{"1 > 102", eTagKind::Label, 0, {200, 40}, ""},
                               {"1 > 103", eTagKind::Label, 0, {400, 60}, ""},
                               {"1 > 104", eTagKind::Image, 0, {60, 60}, area + "ranking_icon_01.png"},
                               {"1 > 200 > 1", eTagKind::Button, 1, kButton, ""},
                               {"2 > 200 > 1", eTagKind::Button, 1, kButton, ""}};
  for (int label = 105; label <= 108; ++label) popup.push_back({"2 > " + std::to_string(label), eTagKind::Label, 0, {100, 30}, ""});
  writeTagTableLayout(writable, "ui/xml/panelpopup_rankingreward.xml", popup, {{"ui/image/basecamp/ui/operationarea/ui.plist"}});
}

// Neither row names a frame, so the layout lists no sheets. The two pages are in a sheet of their
// own, which loading by this layout's list alone would not bring in.
void writeBeginnerEventLayout(const TempDir& writable) {
  writeFrameSheet(writable, "event/event_beginner.plist",
                  {{"event_beginner_01.jpg", {1280, 720}}, {"event_beginner_02.jpg", {1280, 720}}});
  writeTagTableLayout(writable, "ui/xml/panelbeginnerevent.xml",
                      {{"1000", eTagKind::Layer, 0, {1280, 720}, ""}, {"2000 > 1", eTagKind::Button, 1, kButton, ""}},
                      {});
}

void writeEventLayouts(const TempDir& writable) {
  for (int picture = 1; picture <= 6; ++picture) {
    // The fixed "0" gives two digits for pictures 1 to 9 only: 6 becomes "06", but 10 would become
    // "010".
    const std::string n = "0" + std::to_string(picture);
    std::vector<std::pair<std::string, engine::Size>> frames = {{"event_large_" + n + ".jpg", {1000, 600}}};
    // The small button's frames join the large picture in one list, so this has to come before
    // writeFrameSheet, which takes the finished list.
    addButtonFrames(frames, "event_small_" + n, {300, 120});
    writeFrameSheet(writable, "event/event_" + n + ".plist", frames);
  }
  writeTagTableLayout(writable, "ui/xml/panelevent.xml",
                      {{"2000 > 1", eTagKind::Button, 1, kButton, ""}, {"1000 > 1100", eTagKind::Menu, 0, {700, 500}, ""}},
                      {});
  writeTagTableLayout(writable, "ui/xml/paneleventbanner.xml",
                      {{"1000", eTagKind::Layer, 0, {1000, 600}, ""},
                       {"1200 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1200 > 2", eTagKind::Button, 2, kButton, ""}},
                      {});
}

void writeFriendLayouts(const TempDir& writable) {
  const std::string sheet = "ui/image/basecamp/building/signalcorps.plist";
  const std::string editFrame = "image_basecamp_building_signalcorps_edit_bg.png";
  writeFrameSheet(writable, sheet, {{editFrame, {400, 50}}});
  // Shared by the friend list and the offer list, so both keep the list at the same path and size.
  // The search layout does not use it: there 1210 is the edit box and the list is 1230, with a
  // height of 400 instead of 450.
  const TagRow list{"1000 > 1200 > 1210", eTagKind::Menu, 0, {700, 450}, ""};
  // The layer 3000 hangs below the first tab button itself, not beside it, so its path runs
  // through the button's tag 1.
  writeTagTableLayout(writable, "ui/xml/panelfriendlist.xml",
                      {{"1000 > 1100 > 1110 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1000 > 1100 > 1110 > 1 > 3000", eTagKind::Layer, 0, {20, 20}, ""},
                       {"1000 > 1100 > 1110 > 2", eTagKind::Button, 2, kButton, ""},
                       list,
                       {"1000 > 1300 > 1310", eTagKind::Label, 0, {200, 30}, ""},
                       {"1000 > 1400 > 4", eTagKind::Button, 4, kButton, ""},
                       {"1000 > 1400 > 5", eTagKind::Button, 5, kButton, ""},
                       {"1000 > 1400 > 6", eTagKind::Button, 6, kButton, ""}},
                      {});
  writeTagTableLayout(writable, "ui/xml/panelfriendofferlist.xml",
                      {list,
                       {"1000 > 1400 > 1", eTagKind::Button, 1, kButton, ""},
                       {"1000 > 1400 > 2", eTagKind::Button, 2, kButton, ""},
                       {"1000 > 1400 > 3", eTagKind::Button, 3, kButton, ""}},
                      {});
  // Of the three layouts this alone names a frame, the edit box's, and so it alone lists the
  // sheet. The frame was written at 400 × 50, the same size as the box.
  writeTagTableLayout(writable, "ui/xml/panelfriendsearch.xml",
                      {{"1000 > 1200 > 1210", eTagKind::Edit, 0, {400, 50}, editFrame},
                       {"1000 > 1200 > 1220", eTagKind::Label, 0, {300, 30}, ""},
                       {"1000 > 1200 > 1230", eTagKind::Menu, 0, {700, 400}, ""},
                       {"2000 > 2100 > 2", eTagKind::Button, 2, kButton, ""},
                       {"2000 > 2100 > 3", eTagKind::Button, 3, kButton, ""}},
                      {{sheet}});
}

}  // namespace test_support
