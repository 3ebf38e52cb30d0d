/*
 * Builds mail and daily-quest rows from hand-made records and compares what they show with
 * expected texts, frame names and colours. The fixtures load small text, item, name and quest
 * tables first, since the rows look up ids there when they are created. shownTexts flattens a row
 * into a list of strings, so one comparison covers both content and child order; single parts are
 * then fetched by tag through shownOf. Times are written relative to the fixture's clock, now, so
 * results don't depend on the real time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RowsFixture.h"
#include "engine/MenuItem.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/DailyQuestMenuItem.h"
#include "ui/rows/PostBoxMenuItem.h"

namespace {

using rows_test::RowsFixture;

// The children of a row in order: what each shows.
std::vector<std::string> shownTexts(const engine::Node* row) {
  std::vector<std::string> all;
  for (const engine::Node* child : row->getChildren()) {
    // A child that is neither a label nor a sprite adds nothing to the list. Visibility is not
    // looked at, so a hidden sprite still appears, as the completion stamp does in the quest cases
    // below.
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(child)) all.push_back(label->getString());
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(child)) all.push_back(sprite->getDisplayFrameName());
  }
  return all;
}

// The parameters are named by what the row displays, which is one step off from the field names:
// the sender goes into TitleKind and Title, the message into SenderKind and Sender. Keep that
// crossing when adding a field. snprintf cuts a text that is too long and still ends it with a
// null.
_sPostInfo Post(uint16_t item, uint16_t senderKind, const char* sender, uint16_t messageKind,
                const char* message, int64_t expiry, uint8_t state = 0) {
  _sPostInfo post;
  post.State = state;
  post.ItemID = item;
  post.TitleKind = senderKind;
  std::snprintf(post.Title, sizeof post.Title, "%s", sender);
  post.SenderKind = messageKind;
  std::snprintf(post.Sender, sizeof post.Sender, "%s", message);
  post.ExpiryTime = expiry;
  return post;
}

class ListRowsTest : public RowsFixture {
 protected:
  // The base SetUp runs first because the loaders belong to the fixture it prepares. The three
  // items cover three ways to show an amount: item 5 shows its 300; item 6 shows 7, which is
  // 604800 seconds divided by 86400; item 8, of kind 12, shows its last value, 4, and not 99.
  void SetUp() override {
    RowsFixture::SetUp();
    LoadTexts({{123, "%dh %dm"}, {902, "Event gift"}, {923, "Operator"}, {12702, "From"},
               {12703, "Expires"}, {12704, "Soon"}, {12705, "Kept"}});
    LoadItems({{5, 7, 0, 300}, {6, 9, 10, 1, 7 * 86400}, {8, 7, 12, 99, 0, 4}});
    LoadNames(12, {{5, "Gold crate"}, {6, "Booster"}});
  }
};

TEST_F(ListRowsTest, PostRowsShowItemSenderMessageAndTime) {
  struct Case {
    _sPostInfo post;
    std::vector<std::string> shown;  // children in order
    engine::Color3B timeColor;
  };
  const int64_t h = 3600, m = 60;
  // Green does not come from the time left: the green case has 6 minutes to go, while both 5
  // minutes and 9 hours are plain. Red goes with less than 5 minutes.
  const engine::Color3B plain{226, 232, 234}, green{150, 255, 0}, red{255, 10, 0};
  const std::string bg = "image_basecamp_ui_main_panel_postbox_list_bg.png";
  const std::string icon7 = "image_basecamp_ui_shop_itemicon_0007.png";
  // The time cases sit around a limit of 300 seconds. Exactly 5 minutes still reads "0h 5m", one
  // second less reads "Soon", and so do times already past. Leftover seconds are dropped, so 2 h
  // 30 min 10 s reads "2h 30m". INT64_MIN is there because subtracting now from it would overflow.
  // State 1 replaces the time with "Kept" although 9 hours remain. A sender kind of 1 takes the
  // name of the item, 3 takes the "Operator" text.
  const Case cases[] = {
      {Post(5, 0, "Anna", 0, "Hi", now + 2 * h + 30 * m + 10),
       {bg, icon7, "300", "Anna", "From", "Hi", "Expires", "2h 30m"}, plain},
      {Post(6, 1, "", 2, "", now + 6 * m + 5),
       {bg, "image_basecamp_ui_shop_itemicon_0009.png", "7", "Booster", "From", "Event gift", "Expires", "0h 6m"},
       green},
      {Post(8, 3, "", 0, "x", now + 5 * m), {bg, icon7, "4", "Operator", "From", "x", "Expires", "0h 5m"}, plain},
      {Post(5, 0, "B", 0, "y", now + 4 * m + 59), {bg, icon7, "300", "B", "From", "y", "Expires", "Soon"}, red},
      {Post(5, 0, "C", 0, "z", now - 10), {bg, icon7, "300", "C", "From", "z", "Expires", "Soon"}, red},
      {Post(5, 0, "F", 0, "t", now - 2 * h), {bg, icon7, "300", "F", "From", "t", "Expires", "Soon"}, red},
      {Post(5, 0, "E", 0, "u", INT64_MIN), {bg, icon7, "300", "E", "From", "u", "Expires", "Soon"}, red},
      {Post(5, 0, "D", 0, "w", now + 9 * h, 1), {bg, icon7, "300", "D", "From", "w", "Expires", "Kept"},
       {252, 205, 18}},
      // Item 758 has no record: no icon, no amount, and kind 1 has no sender.
      {Post(758, 1, "", 0, "v", now + 9 * h), {bg, "", "From", "v", "Expires", "9h 0m"}, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.post.Title);
    CPostBoxMenuItem* row = CPostBoxMenuItem::create(Net::Guid(), c.post, nullptr, nullptr);
    // ASSERT rather than EXPECT, as the lines below dereference the row.
    ASSERT_NE(row, nullptr);
    // The row itself takes no press; its buttons sit in a menu of their own, checked below.
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(row->getContentSize(), engine::Size(670, 106));
    EXPECT_EQ(shownTexts(row), c.shown);
    // Tag 1100 is the time label in a mail row. Quest rows use the same number for the part that
    // appears once the reward is received.
    EXPECT_EQ(shownOf(row, 1100).color, c.timeColor);
    ASSERT_NE(row->GetButtonMenu(), nullptr);
    EXPECT_EQ(row->GetButtonMenu()->getTag(), 1200);
  }
}

// A fixture of its own, so that text 123 is loaded only in the odd form this test needs.
class DownloadedFormatTest : public RowsFixture {};

TEST_F(DownloadedFormatTest, AFormatAskingForWhatItIsNotGivenShowsAsItStands) {
  // Text 123 is normally filled with two ints, hours and minutes. Handing those to "%s" and "%n"
  // would be undefined behaviour, so the expected result is the raw text. The expiry two hours
  // ahead matters: under 5 minutes the row would use another text and skip the format.
  LoadTexts({{123, "%s%n"}});
  LoadItems({{5, 7, 0, 300}});
  CPostBoxMenuItem* row = CPostBoxMenuItem::create(Net::Guid(), Post(5, 0, "A", 0, "", now + 7200), nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(shownOf(row, 1100).what, "%s%n");
}

TEST_F(ListRowsTest, PostRowKeepsItsOwnCopy) {
  // The post lives on the heap so that reset really ends it before the row is read. A row that had
  // kept a reference would then read freed memory instead of "Anna".
  auto post = std::make_unique<_sPostInfo>(Post(5, 0, "Anna", 0, "Hi", now + 7200));
  Net::Guid id;
  id.Data()[0] = 7;
  CPostBoxMenuItem* row = CPostBoxMenuItem::create(id, *post, nullptr, nullptr);
  post.reset();
  EXPECT_STREQ(row->GetPostInfo().Title, "Anna");
  EXPECT_EQ(row->GetPostID(), id);
}

class QuestRowsTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    LoadItems({{5, 7, 0, 300}, {6, 9, 12, 40, 0, 4}});
    std::vector<test_support::RecordBytes> quests;
    // Each triple is quest number, goal and reward item. Quest 3 has no name and a reward item,
    // 758, that is never loaded, which gives the cases with gaps.
    for (const auto& [number, goal, item] : {std::array<int, 3>{1, 3, 5}, std::array<int, 3>{2, 1, 6},
                                             std::array<int, 3>{3, 2, 758}}) {
      test_support::RecordBytes r = test_support::tableRecord(22);
      // The record holds the number less one, so quest 1 is stored as 0 while the user's node and
      // the name table say 1. The goal is the byte at offset 3 and the reward item the 16 bits at
      // offset 4.
      r.u8(0, uint8_t(number - 1)).u8(3, uint8_t(goal)).u16(4, uint16_t(item));
      quests.push_back(r);
    }
    LoadTable(test_support::recordTable(22, quests));
    LoadNames(13, {{1, "Win"}, {2, "Train"}});
  }
  // Needs a menu whose first child is a MenuItem: front() requires at least one child, and a
  // failed cast returns null, which the callers use unchecked.
  static engine::MenuItem* button(CDailyQuestMenuItem* row) {
    return dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildren().front());
  }
};

TEST_F(QuestRowsTest, QuestRowsShowProgressRewardAndButtonState) {
  struct Case {
    _sUserDailyQuestNode node;
    std::vector<std::string> shown;
    bool buttonEnabled;
  };
  const std::string bg = "image_basecamp_ui_main_panel_daily_list_bg.png";
  const std::string stamp = "image_basecamp_ui_main_panel_daily_list_complete.png";
  const std::string plate = "image_common_panel_popup_bg_text_01.png";
  // The button is on once progress reaches the goal: 3/3 is on, 2/3 is off. Progress above the
  // goal is shown uncapped, as in 5/2.
  const Case cases[] = {
      {{1, 3, false}, {bg, "Win", "Win desc", "3/3", "image_basecamp_ui_shop_itemicon_0007.png", plate, "300", stamp}, true},
      {{1, 2, false}, {bg, "Win", "Win desc", "2/3", "image_basecamp_ui_shop_itemicon_0007.png", plate, "300", stamp}, false},
      // Kind 12 counts by its 32-bit amount here.
      {{2, 1, false}, {bg, "Train", "Train desc", "1/1", "image_basecamp_ui_shop_itemicon_0009.png", plate, "40", stamp}, true},
      // No reward item record: no icon and amount.
      {{3, 5, false}, {bg, "", "", "5/2", stamp}, true},
      // No quest record: no progress, the button stays disabled.
      {{9, 5, false}, {bg, "", "", stamp}, false},
  };
  for (const Case& c : cases) {
    // Puts quest and progress into one number for the failure message: quest 1 with progress 3
    // gives 13. The numbers stay distinct while progress is below 10.
    SCOPED_TRACE(int(c.node.QuestID) * 10 + c.node.Progress);
    CDailyQuestMenuItem* row = CDailyQuestMenuItem::create(c.node, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(shownTexts(row), c.shown);
    row->setVisible(true);  // not in a list
    EXPECT_EQ(button(row)->isEnabled(), c.buttonEnabled);
    // Done for unfinished quests too, so the stamp is shown to depend on this flag and not on
    // progress.
    row->SetIsReceiveReward(true);
    EXPECT_TRUE(shownOf(row, 1100).visible);
    EXPECT_FALSE(button(row)->isEnabled());
    // Showing the row again must not bring the button back, even at 3/3, while the reward counts
    // as received.
    row->setVisible(true);
    EXPECT_FALSE(button(row)->isEnabled());
    row->SetIsReceiveReward(false);
    EXPECT_FALSE(shownOf(row, 1100).visible);
    // The button is read after setVisible here as well, so the test makes no promise about its
    // state right after the flag is cleared.
    row->setVisible(true);
    EXPECT_EQ(button(row)->isEnabled(), c.buttonEnabled);
  }
}

}  // namespace
