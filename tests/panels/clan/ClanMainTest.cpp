/*
 * Tests the clan main panel by driving its button handlers and server-reply handlers directly and
 * then reading the labels, badges, popups and user state that result. The pure rules for the
 * bonus, the countdown and the attendance step are checked first with plain tables of cases. The
 * panel tests share one fixture, which seeds the clan members and swaps the real network calls for
 * a proxy that records request names. Most of them follow one path: set the state in User(), open
 * the panel, call a handler, then compare the sent names and the texts found by tag path. State
 * outlives a loop iteration, so cases reset what the previous one changed and remove their panel
 * before the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/ClanPanelLayouts.h"
#include "engine/Director.h"
#include "engine/NodeDump.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanSupply.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "ClanTestGuids.h"
#include "ClanTestRequests.h"
#include "ui/GaugeBar.h"

namespace {

using test_support::PanelFixture;

// The clan requests the panel sends, by name, in order.
class ClanProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_ClanAttendance;
  using C2GS::Proxy::RQ_ClanAttendanceClanReward;
  using C2GS::Proxy::RQ_ClanTopRank;
  using C2GS::Proxy::RQ_MyClanInfo;
  bool RQ_MyClanInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("clan info"); }
  bool RQ_ClanAttendance(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("attendance"); }
  bool RQ_ClanAttendanceClanReward(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    return Sent("clan reward");
  }
  bool RQ_ClanTopRank(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("top rank"); }
  // Returns true so the caller sees the send as successful and carries on as it would after a real
  // request.
  bool Sent(const char* name) {
    names.push_back(name);
    return true;
  }
  std::vector<std::string> names;
};


// Builds a whole record, so a caller that needs times or points must set them after assigning the
// result, as SetMembers does for the player.
_sClanMemberInfo Member(const char* name, uint8_t grade, uint8_t status, uint32_t contribution) {
  _sClanMemberInfo member;
  // Copies at most one byte less than the array holds, so the last byte keeps the value the record
  // was constructed with.
  std::strncpy(member.Name, name, sizeof member.Name - 1);
  member.Grade = grade;
  member.JoinStatus = status;
  member.Contribution = contribution;
  return member;
}

class ClanMainTest : public PanelFixture {
 protected:
  // Five hours after the fixture's clock, so at kNow the attendance day is still running and a
  // join up to 19 hours before kNow falls a full day before its end.
  static constexpr int64_t kDayEnd = kNow + 5 * 3600;

  // Default state: a joined player of grade 0 who entered two days before the day's end and has
  // not attended. The layouts and texts have to be in place before a test opens the panel or
  // provokes a popup.
  ClanMainTest() {
    test_support::writeClanMainLayout(dir);
    test_support::writeClanPopupLayout(dir);
    SetTexts("ui", {{2, "Notice"}, {12901, "%d pts"}, {12973, "Column %d"}, {12992, "Count %d"}});
    SetTexts("system", {{12052, "Joined today"}, {12053, "Attended already"}});
    User().clanJoinStatus = 1;
    User().clanMain.AttendanceReferenceTime = kDayEnd;
    SetMembers(0, kDayEnd - 2 * 86400, 0);
  }

  // The player (of the grade, joined and last attended at the times) and three others.
  void SetMembers(std::optional<uint8_t> grade, int64_t joined, int64_t attended) {
    CUserInfoMgr::MemberMap members;
    if (grade) {
      members[kOwnGuid] = Member("Me", *grade, 1, 50);
      members[kOwnGuid].JoinTime = joined;
      members[kOwnGuid].LastAttendanceTime = attended;
      members[kOwnGuid].ClanPoints = 100;
    }
    members[ClanGuidOf(2)] = Member("Ann", 3, 1, 70);
    members[ClanGuidOf(3)] = Member("Bo", 4, 1, 20);
    members[ClanGuidOf(4)] = Member("Cy", 5, 2, 900);  // an applicant: never a top contributor
    User().SetMyClanMemberInfo(members);
  }
  CPanelClanMain* Open() {
    auto* panel = dynamic_cast<CPanelClanMain*>(OpenRegisteredPanel(layer, IPanelClanMain::kTag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // Finds the first clan dialog among the layer's children, or null. With two dialogs open it
  // would return the earlier one, so a loop that reads a dialog per case has to remove the old one
  // first.
  CPanelPopup_Clan* Dialog() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* dialog = dynamic_cast<CPanelPopup_Clan*>(child)) return dialog;
    }
    return nullptr;
  }
  static bool BadgeShown(CPanelClanMain* panel, int button) {
    return FindByTagPath(panel, {4000, 4100, button, 4200})->isVisible();
  }

  // Declared before requests, which is constructed from it: members are built in declaration order
  // and destroyed in reverse, so the proxy outlives its user.
  ClanProxy proxy;
  ClanRequests requests{proxy};
};

TEST(ClanAttendanceBonusTest, RowsByCountAndColumnsPastTheTableTakeTheLast) {
  struct Case {
    uint8_t count, column;
    uint16_t bonus;
  };
  // Counts 4 and 5 sit on either side of a row boundary (10 against 12 in column 0), and a count
  // of 0 earns nothing in any column tried. Column 11 gives the same 40 as column 10, and counts
  // 34, 35 and 255 give the same 200, so both indexes are held inside the table.
  const Case cases[] = {{0, 0, 0}, {0, 10, 0}, {4, 0, 10}, {4, 10, 40}, {5, 0, 12},
                        {34, 10, 200}, {35, 10, 200}, {255, 255, 200}, {4, 11, 40}, {19, 3, 38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.column));
    EXPECT_EQ(ClanAttendanceBonus(c.count, c.column), c.bonus);
  }
}

TEST(ClanCountdownTest, HoursAndMinutesLeftAndZeroOnceOver) {
  struct Case {
    int64_t remaining;
    const char* text;
    float percent;
  };
  // The text drops seconds, and the percentage is the remaining share of 86400 seconds: 3 h 25 min
  // 30 s is 12330 s, so "03:25" and 14.27. A full day reads "00:00" at 100 percent because the
  // hours wrap at 24, while 59 s reads "00:00" with a percentage still above zero. Negative
  // remainders clamp to 0 and more than a day clamps to 100.
  const Case cases[] = {{3 * 3600 + 25 * 60 + 30, "03:25", 14.2708333f}, {86400, "00:00", 100},
                        {86399, "23:59", 99.9988426f}, {59, "00:00", 0.0682870f}, {0, "00:00", 0},
                        {-3700, "00:00", 0}, {2 * 86400, "00:00", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    const AttendanceCountdown countdown = CountdownTo(1000 + c.remaining, 1000);
    EXPECT_EQ(countdown.text, c.text);
    EXPECT_NEAR(countdown.percent, c.percent, 1e-4);
  }
  // A day end at the bottom of the range is over, not wrapped round to a full day.
  const AttendanceCountdown over = CountdownTo(INT64_MIN + 200, 1'800'000'000);
  EXPECT_EQ(over.text, "00:00");
  EXPECT_EQ(over.percent, 0);
}

TEST(ClanAttendanceStepTest, JoinTimesAndDayEndsAtTheEdgesOfTheRangeDoNotWrap) {
  _sClanMemberInfo me;
  // The limit is inclusive: with the day end at 86400, a join at 0 is exactly one day earlier and
  // may attend, while a join at 1 leaves 86399 s and counts as today. The extreme values make a
  // plain subtraction of the join time from the day end overflow.
  const struct { const char* name; int64_t dayEnd, now, joined; eAttendanceStep step; } cases[] = {
      {"joined at the range's bottom: long ago", 1000, 0, INT64_MIN, eAttendanceStep::Attend},
      {"day end at the top, joined at the bottom", INT64_MAX, 0, INT64_MIN, eAttendanceStep::Attend},
      {"joined at the range's top: not a day before", 1000, 0, INT64_MAX, eAttendanceStep::JoinedToday},
      {"joined a day before the end", 86400, 0, 0, eAttendanceStep::Attend},
      {"joined a second later", 86400, 0, 1, eAttendanceStep::JoinedToday},
  };
  for (const auto& c : cases) {
    me.JoinTime = c.joined;
    EXPECT_EQ(AttendanceStep(c.dayEnd, c.now, &me, false), c.step) << c.name;
  }
}

TEST_F(ClanMainTest, AttendanceAsksOnlyWhenDueAndNotJoinedToday) {
  struct Case {
    const char* name;
    int64_t now;
    std::optional<uint8_t> grade;
    int64_t joined;
    int64_t attended;
    std::vector<std::string> sent;
    const char* popup;
  };
  // When the day is over or the player's own record is absent, the handler refreshes the clan data
  // instead of asking for attendance. The "done" case has a last attendance inside the day that
  // ends at kDayEnd, so it gets a message and no request.
  const Case cases[] = {
      {"day over", kDayEnd + 1, 3, kDayEnd - 2 * 86400, 0, {"clan info"}, "(none)"},
      {"joined 10 h before the end", kNow, 3, kDayEnd - 10 * 3600, 0, {}, "Joined today"},
      {"joined a day before the end", kNow, 3, kDayEnd - 86400, 0, {"attendance"}, "(none)"},
      {"done", kNow, 3, kDayEnd - 2 * 86400, kDayEnd - 100, {}, "Attended already"},
      {"no own record", kNow, std::nullopt, 0, 0, {"clan info"}, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serverNow = c.now;
    SetMembers(c.grade, c.joined, c.attended);
    CPanelClanMain* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Cleared after opening, so that only requests caused by the attendance button are compared.
    proxy.names.clear();
    panel->OnClanAttendance(nullptr);
    EXPECT_EQ(proxy.names, c.sent);
    EXPECT_EQ(PopupText(), c.popup);
    ClosePopup();
    panel->removeFromParent();
  }
}

TEST_F(ClanMainTest, OpeningFillsTheTopContributorsCountdownAndBadges) {
  // Two hours and seven minutes before the day's end, which is the "02:07" expected below.
  serverNow = kDayEnd - (2 * 3600 + 7 * 60);
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Tags 2001 to 2005 hold the names and 2006 to 2010 the contributions in the same order. Cy has
  // the highest contribution, 900, so a missing filter on the join status would put that name
  // first.
  EXPECT_EQ(Text(panel, {1, 2000, 2001}), "Ann");
  EXPECT_EQ(Text(panel, {1, 2000, 2002}), "Me");
  EXPECT_EQ(Text(panel, {1, 2000, 2003}), "Bo");
  EXPECT_EQ(Text(panel, {1, 2000, 2006}), "70");
  EXPECT_EQ(Text(panel, {1, 2000, 2008}), "20");
  EXPECT_EQ(Text(panel, {1, 2000, 2004}), Text(panel, {1, 2000, 2005})) << "beyond the count: untouched";
  EXPECT_NE(Text(panel, {1, 2000, 2004}), "Cy");
  EXPECT_EQ(Text(panel, {1, 101}), "02:07");
  EXPECT_TRUE(BadgeShown(panel, 4110)) << "not attended yet";
  EXPECT_TRUE(BadgeShown(panel, 4120)) << "a master sees the applicant";
  EXPECT_EQ(etcRow, std::vector<bool>{false});
  // The countdown runs every second and ends the day.
  serverNow = kDayEnd + 5;
  // Set to a nonzero time first, so the 0 read after the tick proves that the end of the day
  // marked the clan data as stale.
  User().loadTimes.myClan = kNow;
  // Slightly more than one second, so a timer with a one-second interval is certain to have fired.
  engine::Director::instance().step(1.05f);
  EXPECT_EQ(Text(panel, {1, 101}), "00:00");
  EXPECT_EQ(User().loadTimes.myClan, 0);
  panel->keyBackClicked();
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true}));
}

TEST_F(ClanMainTest, TheManagementBadgeNeedsAnApplicantAndAnAdmittingGrade) {
  struct Case {
    std::optional<uint8_t> grade;
    bool shown;
  };
  // Cy is an applicant in every case, so only the player's grade varies. Grade 2 still admits and
  // grade 3 does not; a player without a record is treated as not admitting.
  const Case cases[] = {{0, true}, {2, true}, {3, false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade ? int(*c.grade) : -1);
    SetMembers(c.grade, 0, 0);
    CPanelClanMain* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(BadgeShown(panel, 4120), c.shown);
    panel->removeFromParent();
  }
}

TEST_F(ClanMainTest, TheAttendanceReplyShowsTheGainsAndTheRewardFollowsForHighGrades) {
  struct Case {
    uint8_t grade;
    int64_t rewardDue;
    std::vector<std::string> sent;
  };
  // The follow-up request needs both conditions: grade 1 with a due time in the past sends it,
  // grade 2 fails on the grade, and grade 0 fails because the reward is due ten seconds from now.
  const Case cases[] = {{1, kNow - 1, {"clan reward"}}, {2, kNow - 1, {}}, {0, kNow + 10, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.grade));
    // The reply overwrites the stored contribution and the credit, so both are set back for every
    // case; otherwise the second case would start from 58 and 530 and show no gains.
    SetMembers(c.grade, 0, 0);
    User().clanMain.AttendanceCount = 12;  // row 3
    User().clanMain.AttendanceColumn = 2;  // bonus 24
    User().clanMain.ClanRewardTime = c.rewardDue;
    User().SetCredit(500);
    CPanelClanMain* panel = Open();
    ASSERT_NE(panel, nullptr);
    // The reply carries new totals, not gains. The dialog shows the differences: contribution 58 -
    // 50 = 8 and credit 530 - 500 = 30. The clan points rise by 34, of which 24 is listed
    // separately as the bonus.
    panel->RS_ClanAttendance(58, 134, 2, 530);
    CPanelPopup_Clan* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, {14, 101}), "8");
    EXPECT_EQ(Text(dialog, {14, 102}), "10");  // 134 - 100 - 24
    EXPECT_EQ(Text(dialog, {14, 103}), "30");
    EXPECT_EQ(Text(dialog, {14, 104}), "Count 12");
    EXPECT_EQ(Text(dialog, {14, 106}), "24");
    EXPECT_EQ(User().GetMyClanMemberInfo(kOwnGuid)->Contribution, 58u);
    EXPECT_FALSE(BadgeShown(panel, 4110));
    // Cleared just before confirming, so the comparison shows that the clan reward is requested by
    // the confirm and not by the reply itself.
    proxy.names.clear();
    dialog->OnConfirm(nullptr);
    EXPECT_EQ(proxy.names, c.sent);
    panel->removeFromParent();
  }
}

TEST_F(ClanMainTest, TheClanRewardShowsTheSupplyWithEachResourceGain) {
  test_support::writeClanSupplyLayout(dir);
  User().clanMain.AttendanceCount = 17;
  User().clanMain.AttendanceColumn = 4;
  User().clanMain.Resources = {{100, 200, 300, 400, 500}};
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The reply holds new totals for the five resources. Against the old 100, 200, 300, 400 and 500
  // the gains are 50, 0, 0, 4000000000 and 1, where the fall from 300 to 250 shows as 0. The
  // fourth value exceeds the signed 32-bit maximum of 2147483647, so signed formatting or
  // arithmetic would show up here.
  panel->RS_ClanAttendanceClanReward({{150, 200, 250, 4'000'000'400u, 501}});  // one unchanged, one fell
  auto* supply = dynamic_cast<CPanelClanSupply*>(layer->getChildByTag(400088));
  ASSERT_NE(supply, nullptr);
  std::vector<std::string> shown;
  for (int tag = 1001; tag <= 1007; ++tag) shown.push_back(Text(supply, {1000, tag}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Count 17", "17", "50", "0", "0", "4000000000", "1"}));
  // The main panel behind the supply is refreshed too: this label shows the new total of the
  // fourth resource, not its gain.
  EXPECT_EQ(Text(panel, {1, 3003}), "4000000400 pts");
  supply->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(400088), nullptr);
}

TEST_F(ClanMainTest, GainsBelowTheOldValuesShowZero) {
  SetMembers(3, 0, 0);
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The old values are 50 and 100. Without a clamp, the unsigned 32-bit difference 10 - 50 would
  // wrap to 4294967256 instead of showing 0.
  panel->RS_ClanAttendance(10, 90, 0, 7);  // contribution and points fell; kind 0 has no balance
  CPanelPopup_Clan* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, {14, 101}), "0");
  EXPECT_EQ(Text(dialog, {14, 102}), "0");
  EXPECT_EQ(Text(dialog, {14, 103}), "0");
}

}  // namespace

namespace {

// On the running base camp: the bottom menu's clan button opens the clan main for a joined
// member whose clan is fresh and asks for the clan otherwise.
TEST_F(ClanMainTest, TheBottomMenuClanButtonOpensTheClanMainWhenTheClanIsFresh) {
  // Written before the camp is started, because the bottom menu is looked up among the camp's
  // children right afterwards.
  test_support::writeBottomMenuLayout(dir);
  struct Case {
    int64_t loaded;
    bool opened;
    std::vector<std::string> sent;
  };
  // A load time equal to the current time counts as fresh and opens the panel without a request; a
  // load time of 0 is stale, so the button only asks for the clan and opens nothing.
  const Case cases[] = {{kNow, true, {}}, {0, false, {"clan info"}}};
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  auto* bottom = dynamic_cast<CPanelBottomMenu*>(camp->getChildByTag(IPanelBottomMenu::kTag));
  ASSERT_NE(bottom, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    User().clanJoinStatus = 1;
    User().loadTimes.myClan = c.loaded;
    singleton<CNetworkMgr>::InstancePtr()->UnLock();  // whatever the camp's start asked is answered
    proxy.names.clear();
    bottom->OnOpenClan(nullptr);
    EXPECT_EQ(camp->getChildByTag(IPanelClanMain::kTag) != nullptr, c.opened);
    EXPECT_EQ(proxy.names, c.sent);
    // Both cases share one running camp, so a panel left open here would make the next case's
    // lookup succeed wrongly.
    if (engine::Node* main = camp->getChildByTag(IPanelClanMain::kTag)) main->removeFromParent();
  }
}

}  // namespace

namespace {

// Each reward kind reads and stores its own balance; a kind without one gains nothing.
TEST_F(ClanMainTest, TheRewardKindSelectsTheBalanceThatGains) {
  struct Case {
    uint8_t kind;
    uint32_t* balance;  // null: no balance
    const char* shown;
  };
  CUserInfoMgr& user = User();
  // Held apart from the table because this counter is 16 bits wide and the table's pointers are to
  // 32-bit balances.
  uint16_t& armour = user.unitUpgradeResource.Counts[1][0];
  // The kind is not an index into Amounts: kind 7 maps to entry 8. Each balance goes from 100 to
  // 140, so the dialog shows 40 and the new total is stored; kind 8 has no balance and shows 0
  // although the reply carries 140.
  const Case cases[] = {{1, &user.resource.Amounts[_sUserResourceInfo::kRecruitPoints], "40"},
                        {2, &user.resource.Amounts[_sUserResourceInfo::kCredit], "40"},
                        {7, &user.resource.Amounts[8], "40"},
                        {8, nullptr, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    if (c.balance) *c.balance = 100;
    CPanelClanMain* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->RS_ClanAttendance(0, 0, c.kind, 140);
    EXPECT_EQ(Text(Dialog(), {14, 103}), c.shown);
    if (c.balance) {
      EXPECT_EQ(*c.balance, 140u);
    }
    // Removed by hand because Dialog() returns the first match, and a leftover dialog would supply
    // the next case's text.
    Dialog()->removeFromParent();
    panel->removeFromParent();
  }
  armour = 30;
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->RS_ClanAttendance(0, 0, 4, 35);  // kind 4: the unit-upgrade resource of type 1, grade 0
  EXPECT_EQ(Text(Dialog(), {14, 103}), "5");
  EXPECT_EQ(armour, 35);
}

}  // namespace

namespace {

// The war button opens the war panel only for a clan at war; the ranking asks for the list when
// it is stale; screens of families not registered leave the clan main in place.
TEST_F(ClanMainTest, WarRankingAndScreensNotRegisteredLeaveTheMainInPlace) {
  SetTexts("system", {{12916, "No war"}});
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnClanRaid(nullptr);
  EXPECT_EQ(PopupText(), "No war");
  ClosePopup();
  // Any popup from the first press has been closed, so "(none)" after the second press means that
  // the war identifier alone suppressed the message.
  User().clanMain.AllianceWar.WarID = 7;
  panel->OnClanRaid(nullptr);
  EXPECT_EQ(PopupText(), "(none)");
  proxy.names.clear();
  panel->OnClanRank(nullptr);
  EXPECT_EQ(proxy.names, std::vector<std::string>{"top rank"});
  panel->OnClanShop(nullptr);
  panel->OnClanMember(nullptr);
  panel->OnClanBuildingEnter(nullptr);
  panel->OnClanManageMent(nullptr);
  // Compares the pointer, so it also fails if one of the handlers closed the panel and opened
  // another under the same tag.
  EXPECT_EQ(layer->getChildByTag(IPanelClanMain::kTag), panel);
}

// A golden dump of the clan main's notice and top contributors: the three members (the
// applicant left out) by contribution, Ann 70, Me 50, Bo 20.
TEST_F(ClanMainTest, GoldenDumpOfTheNoticeAndTheTopContributors) {
  std::snprintf(User().clanMain.Basic.Notice, sizeof User().clanMain.Basic.Notice, "%s", "Attend daily");
  CPanelClanMain* panel = Open();
  ASSERT_NE(panel, nullptr);
  engine::Node* notice = FindByTagPath(panel, {CPanelClanMain::eContent, CPanelClanMain::eNotice});
  engine::Node* top = FindByTagPath(panel, {CPanelClanMain::eContent, CPanelClanMain::eTopUsers});
  ASSERT_TRUE(notice && top);
  // The dump covers positions, sizes, visibility and colours as well as texts, so a change to the
  // layout writer or the dump format also requires new expected text. Rows 4 and 5 keep a single
  // space in both columns, since only three members qualify and unused rows are not written.
  EXPECT_EQ(engine::dumpNodeTree(*notice) + engine::dumpNodeTree(*top),
            "LayerColor tag=1100 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
            "  LabelTTF tag=1101 pos=(0,0) size=(600,80) visible=1 text=\"Attend daily\"\n"
            "LayerColor tag=2000 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
            "  LabelTTF tag=2001 pos=(0,0) size=(300,40) visible=1 text=\"Ann\"\n"
            "  LabelTTF tag=2002 pos=(0,0) size=(300,40) visible=1 text=\"Me\"\n"
            "  LabelTTF tag=2003 pos=(0,0) size=(300,40) visible=1 text=\"Bo\"\n"
            "  LabelTTF tag=2004 pos=(0,0) size=(300,40) visible=1 text=\" \"\n"
            "  LabelTTF tag=2005 pos=(0,0) size=(300,40) visible=1 text=\" \"\n"
            "  LabelTTF tag=2006 pos=(0,0) size=(300,40) visible=1 text=\"70\"\n"
            "  LabelTTF tag=2007 pos=(0,0) size=(300,40) visible=1 text=\"50\"\n"
            "  LabelTTF tag=2008 pos=(0,0) size=(300,40) visible=1 text=\"20\"\n"
            "  LabelTTF tag=2009 pos=(0,0) size=(300,40) visible=1 text=\" \"\n"
            "  LabelTTF tag=2010 pos=(0,0) size=(300,40) visible=1 text=\" \"\n");
}

}  // namespace
