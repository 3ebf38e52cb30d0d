/*
 * Drives the alliance war's panels (war, rewards, information, ranking, about) with a recording
 * proxy in place of the server. A test fills the player state, opens a panel through the registry,
 * and plays the server by calling the panel's reply methods or stepping its entry. It then
 * compares the request lines in order, the labels found by tag path and the row positions. Time is
 * the fixture's serverNow, so countdowns and cache ages are exact. proxy.lines gathers requests
 * from the moment a panel opens, so tests clear it before the step they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "devserver/AllianceWarLayouts.h"
#include "devserver/ClanPanelLayouts.h"
#include "engine/NodeDump.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "panels/clan/BattleRecordNode.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarAbout.h"
#include "panels/clan/PanelAllianceTotalWarInfo.h"
#include "panels/clan/PanelAllianceTotalWarRanking.h"
#include "panels/clan/PanelAllianceTotalWarReward.h"
#include "panels/kit/KitPopups.h"
#include "platform/popups/PanelPopup.h"
#include "support/panels/PanelFixture.h"
#include "ui/Gauge.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/AllianceTotalWarMemberItem.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// Turns a guid back into its test number by trying ClanGuidOf on 1 to 99. Members therefore need
// numbers in that range; an unknown guid gives 0, which matches none of them.
uint32_t NumberOf(const Net::Guid& guid) {
  for (uint32_t n = 1; n < 100; ++n) {
    if (ClanGuidOf(n) == guid) return n;
  }
  return 0;
}

// Records the war's requests as short text lines instead of sending them. Overriding one overload
// of a name hides the base class's others, so the using declarations bring them back into view.
class WarProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ATW_ClanReward;
  using C2GS::Proxy::RQ_ATW_HallofFameInfo;
  using C2GS::Proxy::RQ_ATW_MemberReward;
  using C2GS::Proxy::RQ_ATW_MemberSeasonReward;
  using C2GS::Proxy::RQ_ATW_PrevTopRankerInfo;
  using C2GS::Proxy::RQ_ATW_SeasonInfo;
  using C2GS::Proxy::RQ_ATW_TopRankerInfo;
  using C2GS::Proxy::RQ_ClanATW_BattleLog;
  using C2GS::Proxy::RQ_ClanATW_OpponentInfo;
  using C2GS::Proxy::RQ_MyClanInfo;
  using C2GS::Proxy::RQ_StartATWBattle;
  using Context = Net::RmiContext;
  bool RQ_ClanATW_OpponentInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("opponent"); }
  bool RQ_ATW_SeasonInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("season"); }
  bool RQ_MyClanInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("my clan"); }
  bool RQ_ATW_MemberSeasonReward(Net::HostID, Context&, const unsigned int&) override { return Sent("season reward"); }
  bool RQ_ATW_ClanReward(Net::HostID, Context&, const unsigned int&) override { return Sent("clan reward"); }
  bool RQ_ATW_MemberReward(Net::HostID, Context&, const unsigned int&) override { return Sent("member reward"); }
  bool RQ_ClanATW_BattleLog(Net::HostID, Context&, const unsigned int&) override { return Sent("battle log"); }
  bool RQ_ATW_TopRankerInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("current ranking"); }
  bool RQ_ATW_PrevTopRankerInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("previous ranking"); }
  bool RQ_ATW_HallofFameInfo(Net::HostID, Context&, const unsigned int&) override { return Sent("hall of fame"); }
  // The line carries the target's test number and the flags sent, so a test sees who is attacked
  // and with what count: "battle 22 3" is member 22 with 3 flags.
  bool RQ_StartATWBattle(Net::HostID, Context&, const unsigned int&, const Net::Guid& target,
                         const unsigned char& flags) override {
    return Sent("battle " + std::to_string(NumberOf(target)) + " " + std::to_string(flags));
  }
};

// A member ready for war: 2 attacks, 3 flags, and both rewards of the last war already taken. With
// the rewards marked as taken the entry sends no claim, so a test about claims clears the flag it
// needs.
_sClanMemberInfo Member(uint8_t grade, uint8_t level, uint32_t contribution, int64_t joined) {
  _sClanMemberInfo member;
  member.JoinStatus = 1;
  member.Grade = grade;
  member.Level = level;
  member.Contribution = contribution;
  member.JoinTime = joined;
  member.WarValues[_sClanMemberInfo::kAttacksLeft] = 2;
  member.WarValues[_sClanMemberInfo::kFlagsLeft] = 3;
  member.WarPrevRewardTaken = member.WarPrevSeasonRewardTaken = true;
  return member;
}

class AllianceWarTest : public PanelFixture {
 protected:
  // The state most tests start from. The war ends in 3725 s, far enough off for phase 0 and for a
  // battle to start, and the own member joined two days ago, which passes the joined-today check.
  // The own flag total of 0 is there for the gauge's division.
  AllianceWarTest() {
    test_support::writeAllianceWarLayouts(dir);
    test_support::writeClanMainLayout(dir);
    SetTexts("ui", {{13103, "rank %d (%.1f%%)"}, {13208, "season"}, {13209, "off season"}, {13221, "#%d %.1f%%"},
                    {13222, "top %d"}, {13223, "to %d"}, {13123, "%d pts"}, {13216, "%d won"}, {2001, "1st"},
                    {2099, "99th"}, {13256, "Title A"}, {13257, "Body A"}});
    CUserInfoMgr& user = User();
    user.clanJoinStatus = 1;
    user.basic.Profile.ClanID = 11;
    std::strcpy(user.clanMain.Basic.Name, "Own");
    user.clanMain.AttendanceReferenceTime = kNow + 3600;
    user.clanMain.AllianceWar.WarID = 5;
    user.clanMain.AllianceWar.FlagTotal = 0;
    std::strcpy(user.enemyClanMain.Basic.Name, "Enemy");
    user.enemyClanMain.AllianceWar.FlagTotal = 40;
    user.enemyClanMain.AllianceWar.FlagsTaken = 9;
    user.atwWarEndTime = kNow + 3725;
    user.atwSeasonActive = true;
    user.atwSeasonNumber = 4;
    user.atwOpponentCount = 200;
    user.SetMyClanMemberInfo({{kOwnGuid, Member(1, 30, 100, kNow - 2 * 86400)}});
    // Made to need each sort key: 23 leads by grade, 24 by level, and 21 and 22 differ in nothing
    // but the join time. The map's order by guid must not show through in the list.
    user.SetEnemyClanMemberInfo({{ClanGuidOf(21), Member(2, 30, 500, 7)},
                                 {ClanGuidOf(22), Member(2, 30, 500, 3)},
                                 {ClanGuidOf(23), Member(0, 10, 0, 9)},
                                 {ClanGuidOf(24), Member(2, 40, 0, 9)}});
  }

  // Opening the panel already sends the opponent request. Null comes back when the registry yields
  // no panel of this type.
  CPanelAllianceTotalWar* OpenWar() {
    return dynamic_cast<CPanelAllianceTotalWar*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWar::kTag));
  }
  // The war panel opened and its steps answered as the replies would: the art comes at once.
  CPanelAllianceTotalWar* EnteredWar() {
    CPanelAllianceTotalWar* war = OpenWar();
    if (war == nullptr) return nullptr;
    // The three steps stand for the opponent, season and clan replies. The first sends the season
    // request, the second the clan request, and the third shows the view and sends a claim if one
    // is due.
    for (int reply = 0; reply < 3; ++reply) war->AllianceTotalWarEnterFSM();
    return war;
  }
  // Gives the member rows in child order, which is the order listed, and passes over children of
  // other types. The list node must exist, so call it after the entry is done.
  static std::vector<CAllianceTotalWarMemberItem*> Rows(CPanelAllianceTotalWar* war) {
    std::vector<CAllianceTotalWarMemberItem*> rows;
    for (engine::Node* child : FindByTagPath(war, {1000, 1230, 1231})->getChildren()) {
      if (auto* row = dynamic_cast<CAllianceTotalWarMemberItem*>(child)) rows.push_back(row);
    }
    return rows;
  }
  // A frame lasts one second here, so the panel's per-second work runs once in each.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::instance().step(1.0f);
  }

  // Declared before requests, which takes a reference to the proxy and the address of unlock:
  // members are built in this order and destroyed in reverse, so both outlive it.
  WarProxy proxy;
  // While true, the network lock does not hold back the next request; a test that sets it to false
  // keeps the lock taken until it calls UnLock itself.
  bool unlock = true;
  ClanRequests requests{proxy, &unlock};
};

TEST_F(AllianceWarTest, EntryAsksOpponentSeasonAndClanThenClaimsOnceTheArtIsIn) {
  // The one reward left open, so the claim at the end of the entry has to be the member's and not
  // the season's.
  User().GetMyClanMemberInfo(kOwnGuid)->WarPrevRewardTaken = false;
  CPanelAllianceTotalWar* war = OpenWar();
  ASSERT_NE(war, nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  war->AllianceTotalWarEnterFSM();
  war->AllianceTotalWarEnterFSM();
  war->AllianceTotalWarEnterFSM();  // the art is present: the view is shown and the claim sent
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent", "season", "my clan", "member reward"}));
  // The entry ends on the enemy clan's view, the one from which a target is chosen.
  EXPECT_FALSE(war->OwnView());
  war->AllianceTotalWarEnterFSM();  // idle from here
  EXPECT_EQ(proxy.lines.size(), 4u);
}

TEST_F(AllianceWarTest, AStepMetByTheLockGoesOutOnceItIsFree) {
  unlock = false;
  CPanelAllianceTotalWar* war = OpenWar();
  ASSERT_NE(war, nullptr);
  // The step is kept, not lost: three frames pass with the lock held and nothing goes out, and the
  // first frame after UnLock sends the season request. EntryStep is then 2, as if no wait had
  // happened.
  war->AllianceTotalWarEnterFSM();  // the opponent's request holds the lock
  Step(3);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  Step();
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent", "season"}));
  EXPECT_EQ(war->EntryStep(), 2);
}

TEST_F(AllianceWarTest, CountdownPhaseAndGaugesOfTheWar) {
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  // 3725 s is 1 h 2 min 5 s, with the seconds dropped. The gauge takes the same time as a
  // percentage of a day, about 4.3.
  EXPECT_EQ(Text(war, {1000, 1100, 1102}), "01h 02m");
  EXPECT_EQ(Text(war, {1000, 1100, 1103}), "4 season");
  auto* time = FindAs<CGauge>(war, {1000, 1100, 1101});
  ASSERT_NE(time, nullptr);
  EXPECT_FLOAT_EQ(time->getCurrent(), static_cast<float>(3725.0 * 100 / 86400));
  // The children tagged 0 and 1 are the phase's pictures; 3725 s is above the 1800 s limit, so
  // phase 0 is the one shown.
  engine::Node* phase = FindByTagPath(war, {1000, 1200, 1220, 1221});
  EXPECT_TRUE(phase->getChildByTag(0)->isVisible());
  EXPECT_FALSE(phase->getChildByTag(1)->isVisible());
  // The own flag total is 0: an empty gauge; the enemy's 9 of 40 → 22 (integer division).
  EXPECT_FLOAT_EQ(FindAs<CGauge>(war, {1000, 1200, 1220, 1226})->getCurrent(), 0);
  EXPECT_FLOAT_EQ(FindAs<CGauge>(war, {1000, 1200, 1220, 1227})->getCurrent(), 22);
  // The enemy's ranking value is still 0, which has to give 0.0% of the 200 opponents.
  EXPECT_EQ(Text(war, {1000, 1200, 1210, 1215}), "rank 0 (0.0%)");
  User().atwSeasonActive = false;
  // The season text follows the player state on the next update, without a new entry.
  war->update(1);
  EXPECT_EQ(Text(war, {1000, 1100, 1103}), "off season");
}

TEST_F(AllianceWarTest, AWarEndStillPastRestartsTheEntryOnlyOnce) {
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  proxy.lines.clear();
  // The end lies one second back, so the update starts the entry over. The reload below brings the
  // same end again, and 60 more updates must stay silent; otherwise a server slow to set up the
  // next war would be asked again each second.
  User().atwWarEndTime = kNow - 1;
  war->update(1);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  for (int reply = 0; reply < 3; ++reply) war->AllianceTotalWarEnterFSM();  // the reload, still past
  proxy.lines.clear();
  for (int second = 0; second < 60; ++second) war->update(1);
  EXPECT_TRUE(proxy.lines.empty());
  // A different end counts as a new one, so it may restart the entry once more although it is in
  // the past as well.
  User().atwWarEndTime = INT64_MIN;  // a war end at the range's end: over, not wrapped round
  war->update(1);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  for (int reply = 0; reply < 3; ++reply) war->AllianceTotalWarEnterFSM();
  proxy.lines.clear();
  User().atwWarEndTime = kNow + 3600;  // a new war, which ends in turn
  war->update(1);
  // Moves the clock one second past the new end. The update before it has seen this war still
  // running, and that one turns it into a finished war.
  serverNow += 3601;
  war->update(1);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
}

TEST_F(AllianceWarTest, EnemyMembersAreListedInOrderAndTheChosenOneIsAttacked) {
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  const std::vector<CAllianceTotalWarMemberItem*> rows = Rows(war);
  ASSERT_EQ(rows.size(), 4u);
  std::vector<uint32_t> order;
  for (auto* row : rows) order.push_back(NumberOf(row->GetUserID()));
  // Grade 0 first; then level 40; then the two of 500: the earlier join (3) first.
  EXPECT_EQ(order, (std::vector<uint32_t>{23, 24, 22, 21}));
  proxy.lines.clear();
  // Without a chosen row the start stops at a notice and sends nothing, which is why the battle
  // below is the first line in the list.
  war->OnBattleStart(nullptr);
  EXPECT_EQ(PopupText(), "");  // no row chosen: UI 13264 / system 12914 (texts not set)
  ClosePopup();
  war->OnSelectMember(rows[2]);
  EXPECT_EQ(war->SelectedRow(), rows[2]);
  war->OnBattleStart(nullptr);
  // rows[2] is member 22 in the order above, and 3 is the flag count that Member gives.
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"battle 22 3"}));
  // Choosing the chosen row again takes the choice back.
  war->OnSelectMember(rows[2]);
  EXPECT_EQ(war->SelectedRow(), nullptr);
}

// A member row, enabled once built, takes a tap through the touch dispatch: the tap at a row's
// centre chooses that row, as on a device. The layout lays the list out in one column, so the
// rows lie one under the other.
TEST_F(AllianceWarTest, ATapOnAMemberRowChoosesIt) {
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  Step();
  const std::vector<CAllianceTotalWarMemberItem*> rows = Rows(war);
  ASSERT_GE(rows.size(), 2u);
  // Neighbours stand at least one scaled row height apart, so they do not overlap and a tap at a
  // centre can meet one row alone.
  EXPECT_GE(rows[0]->getPosition().y - rows[1]->getPosition().y,
            rows[1]->getContentSize().height * rows[1]->getScaleY());
  // The second row goes first, so the tap on the first row also shows that a choice moves from one
  // row to another.
  for (CAllianceTotalWarMemberItem* row : {rows[1], rows[0]}) {
    EXPECT_TRUE(row->isEnabled());
    const engine::Size size = row->getContentSize();
    // The centre is given in the row's own coordinates and the dispatcher takes world ones, hence
    // the conversion through the scrolled and scaled parents.
    engine::Director::instance().touchDispatcher().tap(row->convertToWorldSpace({size.width / 2, size.height / 2}));
    EXPECT_EQ(war->SelectedRow(), row);
  }
}

TEST_F(AllianceWarTest, ATargetWithoutFlagsIsAttackedOnlyAfterTheQuestion) {
  SetTexts("system", {{12911, "No flags left: attack?"}, {12914, "Choose a target"}});
  // Replaces the four enemies with a single one that has no flags, the case in which the battle
  // check answers with a question instead of a start.
  User().SetEnemyClanMemberInfo({{ClanGuidOf(21), [] {
                                    _sClanMemberInfo m = Member(2, 30, 0, 0);
                                    m.WarValues[_sClanMemberInfo::kFlagsLeft] = 0;
                                    return m;
                                  }()}});
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  war->OnSelectMember(Rows(war).at(0));
  proxy.lines.clear();
  war->OnBattleStart(nullptr);
  EXPECT_EQ(PopupText(), "No flags left: attack?");
  EXPECT_TRUE(proxy.lines.empty());
  // The popup's answer reaches the callback as a pointer to an int: 0 drops the attack and 1 sends
  // it. The target stays chosen through both, and the request carries its 0 flags.
  int no = 0, yes = 1;
  war->CallbackMethod(CPanelAllianceTotalWar::eConfirmBattle, &no);
  EXPECT_TRUE(proxy.lines.empty());
  war->CallbackMethod(CPanelAllianceTotalWar::eConfirmBattle, &yes);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"battle 21 0"}));
}

TEST_F(AllianceWarTest, TheNoParticipationNoticeShowsOncePerPlayerState) {
  SetTexts("system", {{12921, "You take no part"}});
  _sClanMemberInfo me = Member(1, 30, 100, 0);
  me.WarNonParticipation = true;
  User().SetMyClanMemberInfo({{kOwnGuid, me}});
  CPanelAllianceTotalWar* war = OpenWar();
  ASSERT_NE(war, nullptr);
  EXPECT_EQ(PopupText(), "You take no part");
  ClosePopup();
  // Neither a restart of the entry nor a new panel repeats the notice, so the mark that it was
  // shown lives in the player state and not in the panel. "(none)" means that no popup is open at
  // all.
  war->CallbackMethod(CPanelAllianceTotalWar::eRestart, nullptr);
  war->removeFromParent();
  ASSERT_NE(OpenWar(), nullptr);
  EXPECT_EQ(PopupText(), "(none)");
}

TEST_F(AllianceWarTest, ViewsCallbacksAndTheWayBack) {
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  // The own view swaps the buttons under 2000: group 2200 shows and 2100 hides. The clan block and
  // the member list change with it, from four enemies to the one own member.
  war->OnOpenMyclanInfo(nullptr);
  EXPECT_TRUE(war->OwnView());
  EXPECT_TRUE(FindByTagPath(war, {2000, 2200})->isVisible());
  EXPECT_FALSE(FindByTagPath(war, {2000, 2100})->isVisible());
  EXPECT_EQ(Text(war, {1000, 1200, 1210, 1212}), "Own");
  ASSERT_EQ(Rows(war).size(), 1u);
  war->OnOpenEnemyClanInfo(nullptr);
  EXPECT_EQ(Text(war, {1000, 1200, 1210, 1212}), "Enemy");
  EXPECT_TRUE(FindByTagPath(war, {2000, 2100})->isVisible());
  // Opened beside it: about, ranking, information.
  war->OnAboutTotalWar(nullptr);
  war->OnOpenRankInfo(nullptr);
  war->OpenTotalWarInfo(nullptr);
  // The three panels open as neighbours in the same layer, and the war panel stays under its own
  // tag; it is not replaced by them.
  for (int tag : {400104, 400105, 400106}) EXPECT_NE(layer->getChildByTag(tag), nullptr) << tag;
  EXPECT_EQ(layer->getChildByTag(400103), war);
  proxy.lines.clear();
  war->CallbackMethod(CPanelAllianceTotalWar::eRestart, nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  // The way to the clan main takes the panel out of the layer, which would drop the last
  // reference. The extra one keeps it alive for the getParent check and is given back at the end.
  war->retain();
  war->CallbackMethod(CPanelAllianceTotalWar::eToClanMain, nullptr);
  EXPECT_NE(layer->getChildByTag(IPanelClanMain::kTag), nullptr);
  EXPECT_EQ(war->getParent(), nullptr);
  war->release();
}

TEST_F(AllianceWarTest, RewardsAreClaimedInOrderAndThePanelClosesWhenNoneIsLeft) {
  SetTexts("ui", {{13249, "clan %s"}});
  // A master with nothing taken has all three claims before him: season, clan, then his own.
  _sClanMemberInfo master = Member(0, 30, 0, 0);
  master.WarPrevRewardTaken = master.WarPrevSeasonRewardTaken = false;
  User().SetMyClanMemberInfo({{kOwnGuid, master}});
  auto* reward = dynamic_cast<CPanelAllianceTotalWarReward*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarReward::kTag));
  ASSERT_NE(reward, nullptr);
  // The last OK removes the panel from the layer, so a reference is held for the check after it.
  reward->retain();
  // Finds the reward page on show, 1 for the season, 2 for the clan and 3 for the member, or 0
  // when none is visible.
  const auto page = [&] {
    for (int p = 1; p <= 3; ++p) {
      if (FindByTagPath(reward, {1000, 2000, p})->isVisible()) return p;
    }
    return 0;
  };
  reward->SetSeasonReward(4, 5, 200, 7, 100, 2);  // the scene marks the claim taken first
  // OK picks the next claim from the taken flags, so each flag must be set before OnConfirm. Left
  // unset, the same claim would be asked for again.
  User().GetMyClanMemberInfo(kOwnGuid)->WarPrevSeasonRewardTaken = true;
  EXPECT_EQ(page(), 1);
  // Rank 5 of 200 opponents is 2.5%.
  EXPECT_EQ(Text(reward, {1000, 2000, 1, 2103}), "#5 2.5%");
  EXPECT_EQ(Text(reward, {1000, 2000, 1, 2105}), "+7");
  reward->OnConfirm();
  User().clanMain.AllianceWar.ClanRewardTaken = true;
  reward->SetClanReward(4, 1, 2, 3, {{1, 2, 3, 4, 5}}, "Own");
  EXPECT_EQ(page(), 2);
  EXPECT_EQ(Text(reward, {1000, 2000, 2, 2202}), "clan Own");
  EXPECT_EQ(Text(reward, {1000, 2000, 2, 2213}), "5");
  reward->OnConfirm();
  User().GetMyClanMemberInfo(kOwnGuid)->WarPrevRewardTaken = true;
  reward->SetPersonalReward(0, 1, 2, 3, 40, 50, "Own");
  EXPECT_EQ(page(), 3);
  EXPECT_EQ(Text(reward, {1000, 2000, 3, 2309}), "+1");
  EXPECT_EQ(Text(reward, {1000, 2000, 3, 2312}), "+50");
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"clan reward", "member reward"}));  // the first came from the war panel
  // With the three flags set no claim remains, so this OK closes the panel instead of sending a
  // request.
  reward->OnConfirm();
  EXPECT_EQ(reward->getParent(), nullptr);
  reward->release();
}

TEST_F(AllianceWarTest, ARefusedClaimIsAskedAgainByOkWhileBackCloses) {
  User().GetMyClanMemberInfo(kOwnGuid)->WarPrevRewardTaken = false;
  auto* reward = dynamic_cast<CPanelAllianceTotalWarReward*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarReward::kTag));
  ASSERT_NE(reward, nullptr);
  // No reply and no changed flag come between the two presses, so each asks for the same reward
  // again and the player can retry.
  reward->OnConfirm();  // refused: the flag stays
  reward->OnConfirm();
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"member reward", "member reward"}));
  reward->retain();
  // Back leaves without asking: the count of requests stays at 2.
  reward->keyBackClicked();
  EXPECT_EQ(reward->getParent(), nullptr);
  EXPECT_EQ(proxy.lines.size(), 2u);
  reward->release();
}

TEST_F(AllianceWarTest, BattleRecordsAreShownInSequenceFromTheTopOfTheList) {
  auto* info = dynamic_cast<CPanelAllianceTotalWarInfo*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarInfo::kTag));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Text(info, {1000, 2000, 1, 2111}), "x 350");
  EXPECT_EQ(Text(info, {1000, 2000, 2, 2230, 2250}), "top 1");
  EXPECT_EQ(Text(info, {1000, 2000, 2, 2240, 2256}), "to 60");
  EXPECT_EQ(Text(info, {1000, 2000, 2, 2240, 2247}), "10");
  info->OnBattleRecord(nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"battle log"}));
  // The record page waits for the reply; until then the first page stays on show.
  EXPECT_TRUE(FindByTagPath(info, {1000, 2000, 1})->isVisible());  // until the reply
  // Kind decides how a record reads: 2 shows "+" and the count with a flag, 5 shows "-" and the
  // count with a flag, and 0 and 1 show neither.
  const auto record = [](uint8_t kind, uint8_t count, int64_t time) {
    _sATW_BattleLog_Node node;
    std::strcpy(node.FirstName, "Ann");
    std::strcpy(node.SecondName, "Bob");
    node.Kind = kind;
    node.Count = count;
    node.Time = time;
    return node;
  };
  // The key 7 is the record's sequence number, and the time 3725 s reads as 01:02:05.
  info->SetBattleRecord({{7, record(2, 3, 3600 + 120 + 5)}});
  EXPECT_TRUE(FindByTagPath(info, {1000, 2000, 3})->isVisible());
  auto* view = FindAs<engine::ScrollView>(info, {1000, 2000, 3, 2301});
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->getContainer()->getChildren().size(), 1u);
  engine::Node* only = view->getContainer()->getChildren()[0];
  EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 300);  // one row still fills the view
  // The row is 56 high and sits 1.5 lower, so its bottom edge is at 300 - 57.5 = 242.5.
  EXPECT_FLOAT_EQ(only->getPositionY(), 300 - 57.5f);
  EXPECT_EQ(Text(only, {CBattleRecordNode::eCount}), "+3");
  EXPECT_EQ(Text(only, {CBattleRecordNode::eTime}), "01:02:05");
  // The second reply replaces the first, giving six rows and not seven. The keys are out of order
  // on purpose, as the rows must come out by sequence number.
  info->SetBattleRecord({{9, record(5, 2, -4)}, {3, record(1, 8, 0)}, {4, record(2, 1, 0)}, {8, record(5, 1, 0)},
                         {1, record(2, 1, 0)}, {2, record(0, 1, 0)}});
  const auto& rows = view->getContainer()->getChildren();
  ASSERT_EQ(rows.size(), 6u);
  // Six rows need 336, more than the view's 300, so the content grows and the rows count down from
  // the new top: the first at 278.5, the last at -1.5.
  EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 6 * 56);
  const struct { const char* number; const char* count; bool flag; } expected[] = {
      {"1", "+1", true}, {"2", "(none)", false}, {"3", "(none)", false}, {"4", "+1", true}, {"8", "-1", true}, {"9", "-2", true}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i]->getPositionY(), 6 * 56 - ((i + 1) * 56 + 1.5f)) << i;
    EXPECT_EQ(Text(rows[i], {CBattleRecordNode::eNumberPlate, 1}), expected[i].number) << i;
    EXPECT_EQ(Text(rows[i], {CBattleRecordNode::eCount}), expected[i].count) << i;
    EXPECT_EQ(rows[i]->getChildByTag(CBattleRecordNode::eFlag) != nullptr, expected[i].flag) << i;
  }
  EXPECT_EQ(Text(rows[5], {CBattleRecordNode::eTime}), "00:00:00");  // a negative time
}

TEST_F(AllianceWarTest, RankingsAreAskedWhenTheirCachesNeedItAndRowsKeepTheirRecords) {
  // Makes a record with a score of ten times its rank, so a row's score text shows which record it
  // holds.
  const auto ranked = [](const char* name, uint32_t rank) {
    _sATW_RankingInfo record;
    std::strcpy(record.ClanName, name);
    record.Rank = rank;
    record.Score = rank * 10;
    return record;
  };
  auto* ranking = dynamic_cast<CPanelAllianceTotalWarRanking*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarRanking::kTag));
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"current ranking"}));
  {
    // The keys give the order of the rows, 0 to 2, whatever order they are written in: Own, Other,
    // Far.
    std::map<uint16_t, _sATW_RankingInfo> reply = {{1, ranked("Other", 99)}, {0, ranked("Own", 1)}, {2, ranked("Far", 100)}};
    User().SetATWCurrentRankingInfo(reply);
    // The load time starts the cache's age, against which the 299 and 300 s below are measured.
    User().loadTimes.atwCurrentRanking = kNow;
    ranking->RS_ATW_TopRankerInfo(reply);
  }  // the reply is gone: the rows keep their copies
  using Row = CPanelAllianceTotalWarRanking::CAllianceTotalWarRankingMenuItem;
  const auto rows = [&] {
    std::vector<Row*> found;
    for (engine::Node* child : ranking->ShownList()->getChildren()) found.push_back(dynamic_cast<Row*>(child));
    return found;
  };
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_EQ(Text(rows()[0], {Row::eContent, Row::eName}), "Own");
  // The frame marks the row whose clan name is the player's own, "Own" from the constructor; the
  // record holds nothing else to know it by.
  EXPECT_TRUE(rows()[0]->GetContent()->getChildByTag(Row::eOwnFrame)->isVisible());
  EXPECT_FALSE(rows()[1]->GetContent()->getChildByTag(Row::eOwnFrame)->isVisible());
  // Rank texts start at 2001 for rank 1, so rank 99 uses 2099, the last one there is. Rank 100 has
  // none and its label is left out.
  EXPECT_EQ(Text(rows()[1], {Row::eContent, Row::eRank}), "99th");
  EXPECT_EQ(Text(rows()[2], {Row::eContent, Row::eRank}), "(none)");  // rank 100: no text
  EXPECT_EQ(Text(rows()[2], {Row::eContent, Row::eScore}), "1000 pts");
  // A ranking row is for reading only, so it is disabled and takes no tap.
  EXPECT_FALSE(rows()[0]->isEnabled());
  proxy.lines.clear();
  // The cached ranking serves for less than 300 s: at 299 no request goes out, and at 300 it is
  // asked for again.
  serverNow = kNow + 299;
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::eCurrent);
  EXPECT_TRUE(proxy.lines.empty());
  serverNow = kNow + 300;
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::eCurrent);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"current ranking"}));
  // The previous season and the hall of fame: asked for once, then shown from the cache.
  proxy.lines.clear();
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::eHallOfFame);
  EXPECT_FALSE(FindByTagPath(ranking, {1000, 1500})->isVisible());
  // Filling the cache stands for the reply. The next switch to this mode finds the entries and
  // sends nothing, which is why the request list below holds each name once.
  User().SetATWHallOfFameRankingInfo({{0, ranked("Old", 1)}, {1, ranked("Older", 5)}});
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::eHallOfFame);
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::ePrevious);
  User().SetATWPrevRankingInfo({{0, ranked("Last", 2)}});
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::ePrevious);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"hall of fame", "previous ranking"}));
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::eHallOfFame);
  ASSERT_EQ(rows().size(), 2u);
  // The hall of fame does not grade its rows by rank. Its list has two records, so rank 5 would
  // lie beyond it if it did.
  for (Row* row : rows()) {  // every hall-of-fame row on background 0, rank 5 too
    auto* back = dynamic_cast<engine::Sprite*>(FindByTagPath(row->GetContent(), {Row::eBackground, 1}));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDisplayFrameName(), "image_basecamp_ui_clan_button_img_item_bg_0.png");
  }
  ranking->SetRankingMode(CPanelAllianceTotalWarRanking::ePrevious);  // ranked: rank 2 of 1 → grade 1
  auto* previous = dynamic_cast<engine::Sprite*>(FindByTagPath(rows().at(0)->GetContent(), {Row::eBackground, 1}));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->getDisplayFrameName(), "image_basecamp_ui_clan_button_img_item_bg_1.png");
}

TEST_F(AllianceWarTest, AboutBlocksStandFromTheTopOneUnderAnother) {
  auto* about = dynamic_cast<CPanelAllianceTotalWarAbout*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarAbout::kTag));
  ASSERT_NE(about, nullptr);
  auto* view = FindAs<engine::ScrollView>(about, {1000, 1100});
  ASSERT_NE(view, nullptr);
  engine::Node* container = view->getContainer();
  EXPECT_FLOAT_EQ(container->getContentSize().height, 600);  // 600 > 3 × 178: kept
  ASSERT_EQ(container->getChildren().size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // From the top of 600, blocks of 178 stand at 422, 244 and 66.
    EXPECT_FLOAT_EQ(container->getChildren()[k]->getPositionY(), 600 - (k + 1) * 178.0f) << k;
    EXPECT_FLOAT_EQ(container->getChildren()[k]->getPositionX(), 380) << k;
  }
  // A fourth block needs 712, more than the 600 kept so far, so the content grows. The blocks
  // already there are placed again from the new top, which moves the first from 422 to 534.
  for (int extra = 0; extra < 1; ++extra) about->AddItem("More", "and more");
  EXPECT_FLOAT_EQ(container->getContentSize().height, 712);  // 4 × 178
  EXPECT_FLOAT_EQ(container->getChildren()[0]->getPositionY(), 712 - 178);
  about->retain();
  about->keyBackClicked();
  EXPECT_EQ(about->getParent(), nullptr);
  about->release();
}

// The session's failures of the war's requests reach the open panel: the start lost to the war's
// turn (20) reruns the entry at once, a target gone (13) once its notice is closed, and a
// clan out of the war (12) leads to the clan main.
TEST_F(AllianceWarTest, TheSessionsWarFailuresRestartTheEntryOrLeadToTheClanMain) {
  // The session looks for the war panel in the running base camp, so the panel is opened there and
  // not in the fixture's own layer.
  RunningBaseCamp camp;
  ASSERT_NE(camp.camp, nullptr);
  auto* war = dynamic_cast<CPanelAllianceTotalWar*>(OpenRegisteredPanel(camp.camp, CPanelAllianceTotalWar::kTag));
  ASSERT_NE(war, nullptr);
  for (int reply = 0; reply < 3; ++reply) war->AllianceTotalWarEnterFSM();
  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  Net::RmiContext context;
  const auto popup = [&] {  // the session's notice, added last
    CPanelPopup* last = nullptr;
    for (engine::Node* child : camp.camp->getChildren()) {
      if (auto* shown = dynamic_cast<CPanelPopup*>(child)) last = shown;
    }
    return last;
  };
  proxy.lines.clear();
  // Code 20 shows no notice: the entry starts over within the call itself.
  session.RS_StartATWBattleError(Net::HostID_Server, context, 20);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  EXPECT_EQ(popup(), nullptr);
  // Brings the restarted entry to its end, so the next failure meets an idle panel and its one
  // request can be told apart.
  for (int reply = 0; reply < 3; ++reply) war->AllianceTotalWarEnterFSM();
  proxy.lines.clear();
  // For code 13 the restart hangs on the notice: nothing is sent while it stands open, and its OK
  // sends the opponent request.
  session.RS_StartATWBattleError(Net::HostID_Server, context, 13);
  ASSERT_NE(popup(), nullptr);
  EXPECT_TRUE(proxy.lines.empty());
  popup()->onOk(nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"opponent"}));
  // Closing the next notice replaces the war panel with the clan main, so a reference is held for
  // the check that it has left its parent.
  war->retain();
  session.RS_ClanATW_OpponentInfoError(Net::HostID_Server, context, 12);
  ASSERT_NE(popup(), nullptr);
  popup()->onOk(nullptr);
  EXPECT_EQ(war->getParent(), nullptr);
  EXPECT_NE(camp.camp->getChildByTag(IPanelClanMain::kTag), nullptr);
  war->release();
}

// Golden dumps of the enemy clan's block (12 of 20 taking part, rank 7 of 200 opponents: 3.5%,
// records 3 / 1 / 4, the fifth 5) and of a record list of two, shown by sequence from the top of
// the 300-high view: rows 56 high at 300 - 56n - 1.5, names spaced 10 apart, the flag 20 after.
TEST_F(AllianceWarTest, GoldenDumpsOfTheEnemyClanBlockAndARecordList) {
  _sClan_ATW_Info& enemy = User().enemyClanMain.AllianceWar;
  User().enemyClanMain.Basic.MemberCount = 20;
  enemy.ParticipantCount = 12;
  enemy.Score = 950;
  enemy.RankingValue = 7;
  // The first three counters make the text "3 / 1 / 4" and the fifth the "x 5"; the fourth does
  // not appear in the block. The "x 9" beside them is FlagsTaken from the constructor.
  const uint16_t counters[] = {3, 1, 4, 1, 5};
  std::copy(std::begin(counters), std::end(counters), enemy.RecordCounters);
  CPanelAllianceTotalWar* war = EnteredWar();
  ASSERT_NE(war, nullptr);
  EXPECT_EQ(engine::dumpNodeTree(*FindByTagPath(war, {1000, 1200, 1210})),
            "LayerColor tag=1210 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
            "  LayerColor tag=1211 pos=(0,0) size=(100,100) visible=1 color=(0,0,0,255)\n"
            "    CClanMark tag=-1 pos=(50,45) size=(0,0) visible=1 color=(0,0,0,0)\n"
            "  LabelTTF tag=1212 pos=(0,0) size=(200,40) visible=1 text=\"Enemy\"\n"
            "  LabelTTF tag=1213 pos=(0,0) size=(200,40) visible=1 text=\"12/20\"\n"
            "  LabelTTF tag=1214 pos=(0,0) size=(200,40) visible=1 text=\"950\"\n"
            "  LabelTTF tag=1215 pos=(0,0) size=(200,40) visible=1 text=\"rank 7 (3.5%)\"\n"
            "  LabelTTF tag=1216 pos=(0,0) size=(200,40) visible=1 text=\"3 / 1 / 4\"\n"
            "  LayerColor tag=1217 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)\n"
            "    LabelTTF tag=1 pos=(50,20) size=(33,27.5) visible=1 text=\"x 9\"\n"
            "      Sprite tag=2 pos=(0,13.75) size=(40,40) visible=1 frame=\"image_common_icon_icon_flag.png\"\n"
            "  LayerColor tag=1218 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)\n"
            "    LabelTTF tag=1 pos=(50,20) size=(33,27.5) visible=1 text=\"x 5\"\n"
            "      Sprite tag=2 pos=(0,13.75) size=(40,40) visible=1 frame=\"image_common_icon_icon_flag.png\"\n"
            "  LayerColor tag=1219 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
            "    LayerColor tag=0 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)\n"
            "    LayerColor tag=1 pos=(0,0) size=(100,40) visible=0 color=(0,0,0,255)\n");
  auto* info = dynamic_cast<CPanelAllianceTotalWarInfo*>(OpenRegisteredPanel(layer, CPanelAllianceTotalWarInfo::kTag));
  ASSERT_NE(info, nullptr);
  const auto record = [](const char* first, const char* second, uint8_t kind, uint8_t count, int64_t time) {
    _sATW_BattleLog_Node node;
    std::strcpy(node.FirstName, first);
    std::strcpy(node.SecondName, second);
    node.Kind = kind;
    node.Count = count;
    node.Time = time;
    return node;
  };
  // 01:02:05 into a day; a day and 59 s shows the 59 s of its own day.
  info->SetBattleRecord({{2, record("Cy", "Di", 5, 1, 86400 + 59)}, {1, record("Ann", "Bob", 2, 3, 3600 + 120 + 5)}});
  // The parts that are the same in both rows are kept in one place, so the expected dump spells
  // out just what differs: names, positions, counts and times.
  const char* const kRow = "      Scale9Sprite tag=2 pos=(162.9,28) size=(276,56) visible=1 "
                           "frame=\"image_common_panel_stretchable_ninegrid_01.png\"\n"
                           "      Scale9Sprite tag=3 pos=(574.2,28) size=(892,56) visible=1 "
                           "frame=\"image_common_panel_stretchable_ninegrid_01.png\"\n";
  const char* const kPlate = "      Scale9Sprite tag=1 pos=(40.5,28) size=(68,56) visible=1 "
                             "frame=\"image_common_panel_stretchable_ninegrid_02.png\"\n";
  const char* const kFlag = "visible=1 frame=\"image_common_icon_icon_flag.png\"\n";
  // Names run from left to right by their widths, 11 a letter. Ann starts at 274.5 and ends at
  // 307.5; the empty middle label follows at 317.5 and Bob at 327.5, ending at 360.5. The flag
  // stands 20 further at 380.5, and the count follows its 40 width at 420.5. With names of two
  // letters the second row's flag moves back to 358.5.
  EXPECT_EQ(engine::dumpNodeTree(*FindAs<engine::ScrollView>(info, {1000, 2000, 3, 2301})),
            std::string("ScrollView tag=2301 pos=(0,0) size=(900,300) visible=1\n"
                        "  Node tag=-1 pos=(0,0) size=(900,300) visible=1\n"
                        "    CBattleRecordNode tag=-1 pos=(0,242.5) size=(900,56) visible=1 color=(0,0,0,0)\n") +
                kPlate + "        LabelTTF tag=1 pos=(34,28) size=(11,27.5) visible=1 text=\"1\"\n" + kRow +
                "      LabelTTF tag=4 pos=(274.5,28) size=(33,27.5) visible=1 text=\"Ann\"\n"
                "      LabelTTF tag=5 pos=(317.5,28) size=(0,0) visible=1 text=\"\"\n"
                "      LabelTTF tag=6 pos=(327.5,28) size=(33,27.5) visible=1 text=\"Bob\"\n"
                "      Sprite tag=7 pos=(380.5,28) size=(40,40) " + kFlag +
                "      LabelTTF tag=8 pos=(420.5,28) size=(22,27.5) visible=1 text=\"+3\"\n"
                "      LabelTTF tag=9 pos=(878.4,28) size=(80,25) visible=1 text=\"01:02:05\"\n"
                "    CBattleRecordNode tag=-1 pos=(0,186.5) size=(900,56) visible=1 color=(0,0,0,0)\n" +
                kPlate + "        LabelTTF tag=1 pos=(34,28) size=(11,27.5) visible=1 text=\"2\"\n" + kRow +
                "      LabelTTF tag=4 pos=(274.5,28) size=(22,27.5) visible=1 text=\"Cy\"\n"
                "      LabelTTF tag=5 pos=(306.5,28) size=(0,0) visible=1 text=\"\"\n"
                "      LabelTTF tag=6 pos=(316.5,28) size=(22,27.5) visible=1 text=\"Di\"\n"
                "      Sprite tag=7 pos=(358.5,28) size=(40,40) " + kFlag +
                "      LabelTTF tag=8 pos=(398.5,28) size=(22,27.5) visible=1 text=\"-1\"\n"
                "      LabelTTF tag=9 pos=(878.4,28) size=(80,25) visible=1 text=\"00:00:59\"\n");
}

}  // namespace
