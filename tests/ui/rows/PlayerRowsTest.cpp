/*
 * Checks the rows for other players, friends, clan members and servers by creating each from a
 * filled record and reading its parts by tag. Player, friend and clan rows keep their parts under
 * GetContent, while the server row holds them directly. Boundary tables cover the texts and icons
 * chosen from times, levels and points. Several tests change the source record after creation to
 * show that the row works from its own copy.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RowsFixture.h"
#include "engine/LabelTTF.h"
#include "ui/GaugeBar.h"
#include "ui/rows/ClanUserMenuItem.h"
#include "ui/rows/OtherUserMenuItem.h"
#include "ui/rows/ServerListMenuItem.h"

namespace {

using rows_test::RowsFixture;

constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400;

class PlayerRowsTest : public RowsFixture {
 protected:
  // Counted units come in pairs, singular then plural, such as 118 and 119 for hours, so a test
  // needs both a count of one and a larger count to reach each text. The fixture's own SetUp has
  // to come before LoadTexts.
  void SetUp() override {
    RowsFixture::SetUp();
    LoadTexts({{111, "long ago"},      {112, "%d month"},    {113, "%d months"},
               {114, "%d week"},       {115, "%d weeks"},    {116, "%d day"},
               {117, "%d days"},       {118, "%d hour"},     {119, "%d hours"},
               {120, "minutes"},       {121, "just now"},    {12001, "Last login"},
               {11001, "Lv."},         {610, "Master"},      {612, "Officer"},
               {12977, "Today"},       {12978, "Yesterday"}, {12979, "%d days ago"},
               {12980, "Long absent"}, {9003, "Smooth"},     {9004, "Busy"},
               {9005, "Closed"},       {9006, "New"},        {9007, "Hot"}});
  }

  // LastLoginTime is a length in seconds since the login, not a point in time: the row turns this
  // 2 h 30 min straight into "2 hours". spec decides whether a unit card can be built, which takes
  // a spec record loaded under the same number.
  static _sOtherUserInfo user(const char* name, uint8_t level, uint16_t spec = 0) {
    _sOtherUserInfo info;
    std::strncpy(info.Profile.Name, name, sizeof info.Profile.Name - 1);
    info.Profile.Nation = 2;
    info.Profile.Level = level;
    info.Profile.LastLoginTime = 2 * kHour + 30 * kMinute;
    info.MainUnit = Unit(7, spec, 12);
    info.VipLevel = 3;
    return info;
  }

  // Unlike the login time of user(), lastAttendance is a point in time, so callers pass now less
  // some days. A joinStatus of 1 gives a full member and 2 an applicant. Grade 2 is the one shown
  // as "Officer".
  static _sClanMemberInfo member(uint8_t level, uint8_t joinStatus, int64_t lastAttendance) {
    _sClanMemberInfo info;
    std::strncpy(info.Name, "Member", sizeof info.Name - 1);
    info.Level = level;
    info.Grade = 2;
    info.JoinStatus = joinStatus;
    info.Contribution = 4321;
    info.LastAttendanceTime = lastAttendance;
    return info;
  }
};

TEST_F(PlayerRowsTest, LastLoginTextsFromSecondsToHalfAYear) {
  // Pairs stand on both sides of most steps. The largest unit that fits is used and the rest
  // dropped: 86399 / 3600 gives 23 hours, 29 days / 7 gives 4 weeks, and 179 days / 30 gives 5
  // months. From 180 days on there is no count at all, and a negative time counts as just now.
  const std::pair<int64_t, const char*> cases[] = {
      {-5, "just now"},
      {0, "just now"},
      {59, "just now"},
      {60, "minutes"},
      {59 * kMinute, "minutes"},
      {kHour, "1 hour"},
      {2 * kHour + 30 * kMinute, "2 hours"},
      {kDay - 1, "23 hours"},
      {kDay, "1 day"},
      {6 * kDay, "6 days"},
      {7 * kDay, "1 week"},
      {29 * kDay, "4 weeks"},
      {30 * kDay, "1 month"},
      {60 * kDay, "2 months"},
      {179 * kDay, "5 months"},
      {180 * kDay, "long ago"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(COtherUserMenuItem::CalcDateTime(seconds), text) << seconds;
}

// Kept apart from PlayerRowsTest so that its full set of texts is not loaded here.
class LoginFormatTest : public RowsFixture {};

TEST_F(LoginFormatTest, DownloadedFormatAskingForMoreShowsAsItStands) {
  // Text 119 is the plural for hours, so the test has to ask for more than one; 3 hours reaches
  // it. The number is an int, which fits neither "%s" nor "%n", and the text is expected back
  // unformatted.
  LoadTexts({{119, "%s%n"}});
  EXPECT_EQ(COtherUserMenuItem::CalcDateTime(3 * kHour), "%s%n");
}

TEST_F(PlayerRowsTest, OtherUserRowShowsTheRecordAndKeepsItsOwnCopy) {
  // Spec 5 must exist before the row is created, because the card under tag 1 depends on it. The
  // next test uses a spec that was not loaded and gets no card.
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  _sOtherUserInfo info = user("Ace", 11, 5);
  info.Profile.ClanID = 9;
  std::strcpy(info.ClanName, "Wolves");
  COtherUserMenuItem* row = COtherUserMenuItem::create({}, &info, nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  // Changed after create on purpose. A row that had kept the pointer would return "Replaced" from
  // GetUserInfo at the end.
  std::strcpy(info.Profile.Name, "Replaced");
  engine::Node* content = row->GetContent();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(row->isEnabled());
  EXPECT_NE(row->GetCard(), nullptr);
  EXPECT_NE(dynamic_cast<CUnitCardView*>(content->getChildByTag(1)), nullptr);
  EXPECT_EQ(shownOf(content, 2).what, "image_common_flag_nation_02.png");
  EXPECT_EQ(shownOf(content, 3).what, "image_common_icon_icon_rank_2.png");
  EXPECT_EQ(shownOf(content, 4).what, "11");
  EXPECT_EQ(shownOf(content, 5).what, "Ace");
  EXPECT_EQ(shownOf(content, 6).what, "[Wolves]");
  EXPECT_EQ(shownOf(content, 0).what, "Last login");
  EXPECT_EQ(shownOf(content, 7).what, "2 hours");
  EXPECT_STREQ(row->GetUserInfo().Profile.Name, "Ace");
}

TEST_F(PlayerRowsTest, RankIconsByLevelAndNoCardWithoutASpec) {
  // Levels 10 and 11 lie on either side of a step. Levels 100 and 150 share icon 14, the highest
  // one, so a level beyond the range must not lead to a frame name with a larger number.
  const std::pair<uint8_t, int> icons[] = {{0, 0}, {10, 1}, {11, 2}, {100, 14}, {150, 14}};
  for (const auto& [level, icon] : icons) {
    // No spec 404 is loaded, so the row has to come up complete apart from its card.
    const _sOtherUserInfo info = user("Rookie", level, 404);
    COtherUserMenuItem* row = COtherUserMenuItem::create({}, &info, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shownOf(row->GetContent(), 3).what,
              rows_test::format("image_common_icon_icon_rank_%d.png", icon));
    EXPECT_EQ(shownOf(row->GetContent(), 6).what, "No clan");
    EXPECT_EQ(row->GetCard(), nullptr);
    EXPECT_EQ(row->GetContent()->getChildByTag(1), nullptr);
  }
  // Null user info still yields a row, but a disabled one without content. Code that walks the
  // rows has to check GetContent before using it.
  COtherUserMenuItem* bare = COtherUserMenuItem::create({}, nullptr, nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->isEnabled());
  EXPECT_EQ(bare->GetContent(), nullptr);
}

TEST_F(PlayerRowsTest, FriendGaugeFollowsTheFriendshipGrade) {
  // The gauge is not proportional to the points: 2 points fill 10 percent, or 5 per point, while
  // 36 fill 80, a little over 2 per point. The first and last cases pin the empty and the full
  // gauge.
  const std::pair<uint16_t, float> cases[] = {{0, 0}, {2, 10}, {36, 80}, {55, 100}};
  for (const auto& [points, percent] : cases) {
    _sFriendInfo info;
    info.User = user("Pal", 20);
    info.FriendshipPoints = points;
    CFriendMenuItem* row = CFriendMenuItem::createWithFriendInfo({}, &info, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    // Clears the source so that the next check can only succeed from the row's copy. For the case
    // with 0 points it proves nothing.
    info.FriendshipPoints = 0;
    EXPECT_EQ(row->GetFriendInfo().FriendshipPoints, points);
    // Tags count per parent: the background is tag 0 of the content and the gauge is tag 0 of that
    // background. In a plain player row, tag 0 of the content is the "Last login" label instead.
    engine::Node* back = row->GetContent()->getChildByTag(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(shownOf(row->GetContent(), 0).what, "image_common_unit_smallslot_bg_friendship.png");
    auto* gauge = dynamic_cast<CGaugeBar*>(back->getChildByTag(0));
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->getValue(), percent) << points;
  }
}

TEST_F(PlayerRowsTest, ClanMemberAttendanceByDays) {
  struct Case {
    int64_t daysAgo;
    const char* text;
    engine::Color3B color;
  };
  // White covers 1 to 3 days and amber begins at 4, so those two neighbours fix the colour limit.
  // At 30 days the count gives way to a fixed text in red.
  const Case cases[] = {
      {0, "Today", {36, 255, 0}},         {1, "Yesterday", {255, 255, 255}},
      {3, "3 days ago", {255, 255, 255}}, {4, "4 days ago", {255, 190, 16}},
      {30, "Long absent", {239, 19, 19}},
  };
  for (const Case& c : cases) {
    // The extra 10 seconds place the time just past a full day: 3 days becomes 259210 seconds, and
    // divided by 86400 that still gives 3.
    CClanUserMenuItem* row =
        CClanUserMenuItem::create({}, member(95, 1, now - c.daysAgo * kDay - 10), nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    const rows_test::Shown shown = shownOf(row->GetContent(), 8);
    EXPECT_EQ(shown.what, c.text) << c.daysAgo;
    EXPECT_EQ(shown.color, c.color) << c.daysAgo;
    EXPECT_TRUE(shown.visible);
  }
  // An attendance time from the server at int64's minimum is long ago, not a wrapped difference.
  CClanUserMenuItem* row = CClanUserMenuItem::create({}, member(95, 1, INT64_MIN), nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(shownOf(row->GetContent(), 8).what, "Long absent");
}

TEST_F(PlayerRowsTest, ClanMemberRowShowsRankPositionAndHidesMemberLabelsForApplicants) {
  CClanUserMenuItem* row = CClanUserMenuItem::create({}, member(95, 1, now), nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  engine::Node* content = row->GetContent();
  EXPECT_TRUE(row->isEnabled());
  // All 15 rank icons exist as children and visibility picks one, unlike the player row, which
  // sets a single sprite's frame. The loop therefore also checks that the other 14 are off. The
  // backgrounds under tag 0 work the same way with six.
  engine::Node* ranks = content->getChildByTag(4);
  for (int icon = 0; icon < 15; ++icon) EXPECT_EQ(shownOf(ranks, icon).visible, icon == 14) << icon;
  engine::Node* backs = content->getChildByTag(0);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(shownOf(backs, n).visible, n == 2) << n;
  EXPECT_EQ(shownOf(content, 2).what, "Member");
  EXPECT_EQ(shownOf(content, 3).what, "95");
  EXPECT_EQ(shownOf(content, 5).what, "Officer");
  EXPECT_EQ(shownOf(content, 6).what, "4321");

  CClanUserMenuItem* applicant = CClanUserMenuItem::create({}, member(5, 2, now), nullptr, nullptr);
  ASSERT_NE(applicant, nullptr);
  // For an applicant these labels exist but are hidden. They include the position, the
  // contribution and the attendance, which mean something only for a member; the name stays
  // visible.
  for (int tag = 5; tag <= 8; ++tag)
    EXPECT_FALSE(shownOf(applicant->GetContent(), tag).visible) << tag;
  EXPECT_TRUE(shownOf(applicant->GetContent(), 2).visible);
}

TEST_F(PlayerRowsTest, ServerRowsShowTheirStatus) {
  test_support::TempDir assets;
  engine::FileUtils& files = engine::FileUtils::instance();
  // The FileUtils instance is shared by the whole process, so its root is remembered here and put
  // back at the end.
  const std::string oldAssets = files.assetRoot();
  files.setAssetRoot(assets.path());
  std::vector<test_support::SheetFrameEntry> frames;
  // The server row takes its frames from a sheet that the test writes itself. It has to be on disk
  // under the new root before the first row is created.
  for (const char* end : {"n", "s", "d"}) {
    frames.push_back({std::string("internalui_ui_server_list_") + end + ".png",
                      engine::Rect(0, 0, 300, 60),
                      false,
                      {},
                      engine::Size(300, 60)});
  }
  assets.write("internalui/ui.plist", test_support::spriteSheetPlist("ui.png", {512, 512}, frames));
  struct Case {
    uint8_t status;
    const char* text;
    engine::Color3B color;
  };
  // The text number is 9003 plus the status, so 0 gives "Smooth" and 4 gives "Hot". Status 5 lies
  // past the last known one and has no text of its own.
  const Case cases[] = {{0, "Smooth", {255, 247, 21}},  {1, "Busy", {232, 38, 38}},
                        {2, "Closed", {231, 237, 239}}, {3, "New", {128, 243, 52}},
                        {4, "Hot", {0, 222, 255}},      {5, "(none)", {}}};
  for (const Case& c : cases) {
    const _sAccountServerInfo server{"Alpha", "10.0.0.1:9000", 3, c.status, 1};
    CServerListMenuItem* row = CServerListMenuItem::create(server, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shownOf(row, 100).what, "Alpha");
    EXPECT_EQ(shownOf(row, 101).what, c.text) << int(c.status);
    // The unknown status has no colour to compare; its entry in the table is only a filler.
    if (c.status < 5) {
      EXPECT_EQ(shownOf(row, 101).color, c.color);
    }
    // The address is kept whatever the status, including for a closed server.
    EXPECT_EQ(row->GetAddress(), "10.0.0.1:9000");
  }
  // Put back while assets is still alive, so the root doesn't point at a directory whose owner is
  // gone.
  files.setAssetRoot(oldAssets);
}

}  // namespace
