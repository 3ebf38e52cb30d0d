/*
 * Checks the alliance war's rules as plain functions, without opening a panel: phase and
 * countdown, the checks before a battle, member order, attacks used, the order of reward claims,
 * result stamps, and the centring of an icon with its label. Most tests walk a table whose rows
 * sit on both sides of a limit, so a limit moved by one fails a named or numbered row. The
 * functions get their input as arguments; only the centring test needs engine nodes, and it makes
 * them inside a sandbox.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "panels/clan/AllianceWarRules.h"
#include "panels/clan/TwoObjectAlign.h"
#include "panels/clan/WarRewards.h"
#include "support/EngineSandbox.h"

namespace {

// Sets just the values the battle checks and the attack count look at; the other fields keep their
// defaults, so a test that needs an unavailable or absent member sets that flag on a copy.
_sClanMemberInfo Member(uint8_t attacks, uint8_t flags, int64_t joined = 0) {
  _sClanMemberInfo member;
  member.WarValues[_sClanMemberInfo::kAttacksLeft] = attacks;
  member.WarValues[_sClanMemberInfo::kFlagsLeft] = flags;
  member.JoinTime = joined;
  return member;
}

TEST(AllianceWarRules, PhaseAndCountdownFollowTheSecondsLeft) {
  // The limits are 1800 and 600: 1800 seconds or more is phase 0, 1799 down to 601 is phase 1, and
  // 600 or less is phase 2, a time already past included.
  const struct { int64_t remaining; uint8_t phase; } phases[] = {
      {86400, 0}, {1800, 0}, {1799, 1}, {601, 1}, {600, 2}, {0, 2}, {-1, 2}};
  for (const auto& c : phases) EXPECT_EQ(WarPhase(c.remaining), c.phase) << c.remaining;
  EXPECT_EQ(WarCountdownText(3725), "01h 02m");  // 1 h 2 min 5 s
  // Seconds are cut off, not rounded: 59 s is still no minute, and 86399 s stays at 59 minutes.
  EXPECT_EQ(WarCountdownText(59), "00h 00m");
  EXPECT_EQ(WarCountdownText(86399), "23h 59m");
}

TEST(AllianceWarRules, BattleStartStopsAtTheFirstFailingCheck) {
  // A member must have joined at least 86400 s before this time. Joining at 913600 gives exactly
  // 86400 and passes; joining at 913601 gives 86399 and is refused.
  constexpr int64_t kDayEnd = 1'000'000;
  const _sClanMemberInfo me = Member(2, 0, kDayEnd - 86400);
  const _sClanMemberInfo joinedToday = Member(2, 0, kDayEnd - 86399);
  const _sClanMemberInfo noAttacks = Member(0, 0, kDayEnd - 86400);
  const _sClanMemberInfo target = Member(0, 3);
  // The two ends of the time range, for the saturating subtraction. Wrapped, INT64_MAX - INT64_MIN
  // would be -1 and the earliest joiner would be refused as too recent.
  const _sClanMemberInfo joinedFirst = Member(2, 0, INT64_MIN), joinedLast = Member(2, 0, INT64_MAX);
  const _sClanMemberInfo noFlags = Member(0, 0);
  _sClanMemberInfo unavailable = target, absent = target, both = target;
  unavailable.WarUnavailable = true;
  absent.WarNonParticipation = true;
  both.WarUnavailable = both.WarNonParticipation = true;
  using enum eWarBattleCheck;
  // The facts are the own record, the target, the day's end, the seconds left and whether a season
  // runs. The "unavailable before absent" row has two failing facts at once, which pins the order
  // of those two checks. AskFirst is not a refusal but a question, and Start has no texts, hence 0
  // and 0.
  const struct { const char* name; WarBattleFacts facts; eWarBattleCheck check; int title, text; } cases[] = {
      {"no own record", {nullptr, &target, kDayEnd, 1800, true}, JoinedToday, 13265, 12918},
      {"joined 86399 s before the day's end", {&joinedToday, &target, kDayEnd, 1800, true}, JoinedToday, 13265, 12918},
      {"no attacks left", {&noAttacks, &target, kDayEnd, 1800, true}, NoAttacksLeft, 13265, 12915},
      {"no target", {&me, nullptr, kDayEnd, 1800, true}, NoTarget, 13264, 12914},
      {"1799 s left", {&me, &target, kDayEnd, 1799, true}, WarClosing, 13263, 12912},
      {"no season", {&me, &target, kDayEnd, 5000, false}, WarClosing, 13263, 12912},
      {"target unavailable", {&me, &unavailable, kDayEnd, 1800, true}, TargetUnavailable, 13264, 12913},
      {"unavailable before absent", {&me, &both, kDayEnd, 1800, true}, TargetUnavailable, 13264, 12913},
      {"target absent", {&me, &absent, kDayEnd, 1800, true}, TargetAbsent, 13265, 12922},
      {"target without flags", {&me, &noFlags, kDayEnd, 1800, true}, AskFirst, 13262, 12911},
      {"joined 86400 s before, 1800 s left", {&me, &target, kDayEnd, 1800, true}, Start, 0, 0},
      // Times at the ends of their range: the difference saturates instead of wrapping.
      {"joined at the earliest time", {&joinedFirst, &target, INT64_MAX, 1800, true}, Start, 0, 0},
      {"joined at the latest time", {&joinedLast, &target, INT64_MIN, 1800, true}, JoinedToday, 13265, 12918}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckWarBattle(c.facts), c.check) << c.name;
    EXPECT_EQ(WarBattleTexts(c.check).title, c.title) << c.name;
    EXPECT_EQ(WarBattleTexts(c.check).text, c.text) << c.name;
  }
}

TEST(AllianceWarRules, MembersOrderByGradeLevelContributionAndJoinTime) {
  const auto member = [](uint8_t grade, uint8_t level, uint32_t contribution, int64_t joined) {
    _sClanMemberInfo m;
    m.Grade = grade;
    m.Level = level;
    m.Contribution = contribution;
    m.JoinTime = joined;
    return m;
  };
  // In the first three rows the fields after the deciding one favour the other member: the grade 1
  // member wins with level 1 against 50 and contribution 0 against 900. A comparison in the wrong
  // order would therefore turn the result round.
  const struct { const char* name; _sClanMemberInfo a, b; bool before; } cases[] = {
      {"lower grade first", member(0, 1, 0, 9), member(1, 50, 900, 1), true},
      {"higher level first", member(2, 40, 0, 9), member(2, 30, 900, 1), true},
      {"more contribution first", member(2, 30, 500, 9), member(2, 30, 400, 1), true},
      {"earlier join first", member(2, 30, 500, 1), member(2, 30, 500, 2), true},
      {"equal: neither first", member(2, 30, 500, 1), member(2, 30, 500, 1), false}};
  for (const auto& c : cases) {
    EXPECT_EQ(WarMemberBefore(c.a, c.b), c.before) << c.name;
    // Sorting needs a strict order, so two members may not each come before the other. The equal
    // pair needs no second call, as swapping it changes nothing.
    if (c.before) {
      EXPECT_FALSE(WarMemberBefore(c.b, c.a)) << c.name;
    }
  }
}

// The result is 3 less the attacks left, held between 0 and 2: with 0 left the 3 is cut to 2, and
// with 3 left it is 0. A missing record counts as 0 used.
TEST(AllianceWarRules, AttacksUsedAreThreeLessTheAttacksLeftWithinTwo) {
  const _sClanMemberInfo left2 = Member(2, 0), left1 = Member(1, 0), left0 = Member(0, 0), left3 = Member(3, 0);
  EXPECT_EQ(WarAttacksUsed(&left2), 1);
  EXPECT_EQ(WarAttacksUsed(&left1), 2);
  EXPECT_EQ(WarAttacksUsed(&left0), 2);
  EXPECT_EQ(WarAttacksUsed(&left3), 0);
  EXPECT_EQ(WarAttacksUsed(nullptr), 0);
}

TEST(AllianceWarRules, ClaimsGoSeasonThenClanForTheMasterThenMember) {
  const auto member = [](uint8_t grade, bool season, bool last) {
    _sClanMemberInfo m;
    m.Grade = grade;
    m.WarPrevSeasonRewardTaken = season;
    m.WarPrevRewardTaken = last;
    return m;
  };
  using enum eWarClaim;
  // Grade 0 is the master, for whom the clan's reward stands between the season's and the member's
  // own. For other grades the clan's flag is passed over: the grade 1 member goes on to Member
  // although clanTaken is false.
  const struct { const char* name; _sClanMemberInfo me; bool clanTaken; eWarClaim claim; } cases[] = {
      {"master, nothing taken", member(0, false, false), false, MemberSeason},
      {"master, season taken", member(0, true, false), false, Clan},
      {"master, clan taken", member(0, true, false), true, Member},
      {"master, all taken", member(0, true, true), true, None},
      {"member skips the clan's", member(1, true, false), false, Member},
      {"member, all taken", member(1, true, true), false, None},
      {"member, only season outstanding", member(3, false, true), false, MemberSeason}};
  for (const auto& c : cases) {
    _sClan_ATW_Info clan;
    clan.ClanRewardTaken = c.clanTaken;
    EXPECT_EQ(NextWarClaim(&c.me, clan), c.claim) << c.name;
  }
  // Without an own record there is nothing to claim, and None yields an empty request, so a caller
  // must test the request before using it.
  EXPECT_EQ(NextWarClaim(nullptr, {}), None);
  EXPECT_FALSE(static_cast<bool>(WarClaimRequest(None)));
  EXPECT_TRUE(static_cast<bool>(WarClaimRequest(Clan)));
}

TEST(AllianceWarRules, ResultStampsOfEveryResult) {
  const std::string stem = "image_basecamp_ui_battlelist_alliancetotalwar_stamp_";
  // Just 1, 2 and 3 have stamps of their own. Values outside them, 0 and 255 among them, fall back
  // to the disqualified stamp, so an unknown result still names an image.
  const struct { uint8_t result; const char* stamp; } cases[] = {
      {0, "disqualified"}, {1, "victory"}, {2, "draw"}, {3, "lose"}, {4, "disqualified"}, {255, "disqualified"}};
  for (const auto& c : cases) EXPECT_EQ(WarResultStamp(c.result), stem + c.stamp + ".png") << int(c.result);
}

TEST(AllianceWarRules, IconAndLabelAreCentredOnTheIconsPlace) {
  test_support::EngineSandbox sandbox;
  engine::Node* icon = engine::Node::create();
  engine::Node* label = engine::Node::create();
  icon->setContentSize({40, 40});
  icon->setScale(0.5f);  // 20 points wide
  icon->setPosition({300, 50});
  label->setContentSize({100, 30});  // 100 points wide
  label->setPosition({0, 50});
  TwoObjectCenterAlign(icon, label, 5);
  // 300 − (20 + 100) / 2 − 5 = 235; the label after the icon and the gap: 235 + 20 + 5.
  EXPECT_FLOAT_EQ(icon->getPositionX(), 235);
  EXPECT_FLOAT_EQ(label->getPositionX(), 260);
  // Without an icon the call does nothing: the label keeps the 260 from the call before.
  TwoObjectCenterAlign(nullptr, label, 5);
  EXPECT_FLOAT_EQ(label->getPositionX(), 260);
}

}  // namespace
