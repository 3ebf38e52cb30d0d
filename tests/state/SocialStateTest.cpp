/*
 * Tests the social side of the player state (friends, clan, rankings, purchases) and the time
 * windows of shop offers and event battles. Both fixtures build on PlayerFixture, so each test
 * starts with fresh singletons and fills the player manager through its setters. Time reaches the
 * code in two ways: the dirty checks take it as an argument, while the event checks read the
 * server clock, which a test moves through its offset. Many cases sit on the exact second or count
 * where a result changes.
 */
#include <cstring>

#include "PlayerFixture.h"
#include "state/EventInfoMgr.h"

namespace {

class SocialStateTest : public PlayerFixture {
 protected:
  // Ids made here differ only in their last byte, so there are at most 256 of them; a larger set
  // needs other bytes as well.
  static Net::Guid GuidOf(uint8_t n) {
    Net::Guid guid;
    guid.Data()[15] = n;
    return guid;
  }
};

TEST_F(SocialStateTest, ListsAreDirtyFrom300Seconds) {
  CUserInfoMgr& p = player();
  struct Case {
    int64_t loaded, now;
    bool dirty;
  };
  // Loaded at 1000, a list is 299 seconds old at 1299 and still fresh, and 300 seconds old at 1300
  // and dirty. A load time of 0 counts as not loaded, so it is dirty after just 5 seconds. In the
  // last two cases a plain now - loaded would overflow int64.
  for (const Case& c : {Case{1000, 1299, false}, Case{1000, 1300, true}, Case{0, 5, true},
                        Case{1000, 1000, false},
                        // times at the ends of int64, from a server time without a range
                        Case{INT64_MIN, 1000, true}, Case{INT64_MAX, -1000, false}}) {
    SCOPED_TRACE(c.now);
    p.SetFriendInfo({}, c.loaded);
    p.SetRecommandUserInfo({}, c.loaded);
    p.SetOfferUserInfo({}, c.loaded);
    p.loadTimes.myClan = p.loadTimes.topClans = p.loadTimes.recommendClans =
        p.loadTimes.atwCurrentRanking = c.loaded;
    for (bool dirty : {p.IsFriendInfoDirty(c.now), p.IsRecommandUserInfoDirty(c.now),
                       p.IsOfferUserInfoDirty(c.now), p.IsMyClanInfoDirty(c.now),
                       p.IsTopClanInfoDirty(c.now), p.IsRecommendClanInfoDirty(c.now),
                       p.IsATWCurrentRankingInfoDirty(c.now)}) {
      EXPECT_EQ(dirty, c.dirty);
    }
  }
}

TEST_F(SocialStateTest, FriendsRecommendationsAndSupport) {
  CUserInfoMgr& p = player();
  _sFriendInfo lender;
  lender.User.MainUnit.UnitDBID = 77;
  p.SetRecommandUserInfo({{GuidOf(1), lender}, {GuidOf(2), {}}}, 10);
  EXPECT_EQ(p.GetSupportUserGuid(77), GuidOf(1));
  p.UseFriendMainUnit(GuidOf(1), 999);  // not a friend
  p.SetFriendshipPoint(GuidOf(1), 5);
  EXPECT_EQ(p.GetRecommandUserInfo().at(GuidOf(1)).MainUnitUsedTime, 0);
  // Making user 1 a friend also takes that user out of the recommendations, and the friend count
  // in the profile follows the map's size.
  p.SetFriendInfo({{GuidOf(1), lender}, {GuidOf(3), {}}}, 20);
  EXPECT_EQ(p.GetRecommandUserInfo().count(GuidOf(1)), 0u);
  EXPECT_EQ(p.basic.Profile.FriendCount, 2);
  p.UseFriendMainUnit(GuidOf(1), 999);
  // 70000 does not fit in 16 bits: the points stop at 65535 and do not wrap to 4464.
  p.SetFriendshipPoint(GuidOf(1), 70000);
  EXPECT_EQ(p.GetFriendInfo().at(GuidOf(1)).MainUnitUsedTime, 999);
  EXPECT_EQ(p.GetFriendInfo().at(GuidOf(1)).FriendshipPoints, 65535);
  // Comparing addresses shows that the lookup returns the stored friend's own unit and not a copy.
  EXPECT_EQ(p.GetSupportUserUnitInfo(77), &p.GetFriendInfo().at(GuidOf(1)).User.MainUnit);
  EXPECT_EQ(p.GetSupportUserInfo(78), nullptr);
  EXPECT_EQ(p.GetSupportUserGuid(78), Net::Guid());
  _sFriendInfo other;
  other.FriendshipPoints = 9;
  p.AddFriendInfo(GuidOf(3), other);  // first key wins
  EXPECT_EQ(p.GetFriendInfo().at(GuidOf(3)).FriendshipPoints, 0);
  // User 2 was the last recommendation left, so moving it to the used list empties the other map.
  p.UseRecommandUnit(GuidOf(2));
  EXPECT_EQ(p.GetUsedRecommandUserInfo().count(GuidOf(2)), 1u);
  EXPECT_TRUE(p.GetRecommandUserInfo().empty());
  p.ClearUsedRecommandUnit();
  EXPECT_TRUE(p.GetUsedRecommandUserInfo().empty());
  CUserInfoMgr::OtherUserMap offers;
  // The cast wraps at 256, so this loop alone gives 256 different ids. The next loop spreads its
  // counter over two bytes to get 300 more or less independent of them, well past the 255 the
  // count can hold.
  for (int i = 0; i < 300; ++i) offers[GuidOf(uint8_t(i))];
  for (int i = 0; i < 300; ++i) {
    Net::Guid g;
    g.Data()[0] = uint8_t(i >> 8);
    g.Data()[1] = uint8_t(i);
    offers[g];
  }
  p.SetOfferUserInfo(offers, 1);
  EXPECT_EQ(p.basic.Profile.FriendOfferCount, 255);  // saturates
  p.DeletePostInfo(GuidOf(4));
  EXPECT_TRUE(p.GetPostInfo().empty());
}

TEST_F(SocialStateTest, ClanMembers) {
  CUserInfoMgr& p = player();
  const Net::Guid me = GuidOf(9);
  StateTestEnv::clock().SetUserGuid(me);
  _sClanMemberInfo member;
  member.Grade = 3;
  member.JoinStatus = 1;
  member.WarNonParticipation = true;
  p.SetMyClanMemberInfo({{GuidOf(1), member}, {me, {}}});
  // The member is already listed with grade 3, but while ClanID is unset the lookups answer as if
  // there were no clan.
  EXPECT_EQ(p.GetClanMemberGrade(GuidOf(1)), 0);  // no clan yet
  EXPECT_FALSE(p.CheckClanMemberATW_NoPartipication());
  p.basic.Profile.ClanID = 5;
  EXPECT_EQ(p.GetClanMemberGrade(GuidOf(1)), 3);
  EXPECT_TRUE(p.CheckClanMemberATW_NoPartipication());
  // Setting the status of the user's own id also updates clanJoinStatus; the change for user 1
  // below leaves it alone.
  p.SetClanMemberJoinStatus(me, 1);
  EXPECT_EQ(p.clanJoinStatus, 1);
  p.SetClanMemberJoinStatus(GuidOf(1), 2);
  EXPECT_EQ(p.clanJoinStatus, 1);
  p.SetMyClanPoint(40);
  p.SetMyClanPurchaseSlot(15, true);
  p.SetMyClanPurchaseSlot(16, true);  // no such slot
  EXPECT_EQ(p.GetMyClanMemberInfo(me)->ClanPoints, 40u);
  EXPECT_TRUE(p.GetMyClanMemberInfo(me)->ShopPurchased[15]);
  p.RemoveClanMemberInfo(me);
  p.SetMyClanPoint(41);  // nothing to set
  EXPECT_EQ(p.GetMyClanMemberInfo(me), nullptr);
}

TEST_F(SocialStateTest, ClanAttendance) {
  CUserInfoMgr& p = player();
  const Net::Guid me = GuidOf(9);
  StateTestEnv::clock().SetUserGuid(me);
  p.clanMain.AttendanceReferenceTime = 200000;
  struct Case {
    const char* name;
    uint8_t joinStatus;
    bool listed;
    int64_t lastAttendance;
    bool attended;
  };
  // A user who has not joined or is not listed counts as having attended. For a listed member a
  // full day decides: 200000 - 86400 = 113600 is a day old and not attended, and one second later,
  // 113601, still counts.
  const Case cases[] = {
      {"not joined", 2, true, 0, true},
      {"joined, not listed", 1, false, 0, true},
      {"joined, a day before the reference", 1, true, 200000 - 86400, false},
      {"joined, within the day", 1, true, 200000 - 86399, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.clanJoinStatus = c.joinStatus;
    p.ClearMyClanMemberInfo();
    if (c.listed) {
      _sClanMemberInfo info;
      p.SetMyClanMemberInfo({{me, info}});
      // The time is stored in the user's own member entry, so the list has to be set first.
      p.SetClanLastAttendanceTime(c.lastAttendance);
    }
    EXPECT_EQ(p.IsClanAttendence(), c.attended);
  }
}

TEST_F(SocialStateTest, ChannelAddressIsCutAtACharacterBoundary) {
  CUserInfoMgr& p = player();
  const size_t field = sizeof(p.clanMain.Basic.ChannelURL);
  // 126 ASCII bytes and a two-byte character: the character does not fit in 127 bytes.
  const std::string url = std::string(126, 'a') + "\xC3\xA9" + "tail";
  p.SetClanChannelURL(url);
  EXPECT_EQ(std::string(p.clanMain.Basic.ChannelURL), std::string(126, 'a'));
  // 125 bytes and a two-byte character make exactly 127, so nothing is cut and the last byte is
  // left for the terminator.
  p.SetClanChannelURL(std::string(125, 'b') + "\xC3\xA9");
  EXPECT_EQ(std::strlen(p.clanMain.Basic.ChannelURL), 127u);
  p.SetClanChannelURL("short");
  EXPECT_STREQ(p.clanMain.Basic.ChannelURL, "short");
  EXPECT_EQ(p.clanMain.Basic.ChannelURL[field - 1], 0);
}

TEST_F(SocialStateTest, RankingsEventsAndPurchases) {
  CUserInfoMgr& p = player();
  _sATW_RankingInfo first, second;
  first.Score = 1;
  second.Score = 2;
  p.SetATWCurrentRankingInfo({{1, first}, {2, first}});
  p.SetATWCurrentRankingInfo({{1, second}});  // a reload replaces the stale ranks
  EXPECT_EQ(p.GetATWCurrentRankingInfo().size(), 1u);
  EXPECT_EQ(p.GetATWCurrentRankingInfo().at(1).Score, 2u);
  p.SetATWPrevRankingInfo({{1, first}});
  // Unlike the current ranking, which a reload replaces, rank 1 keeps the score 1 from the first
  // call.
  p.SetATWPrevRankingInfo({{1, second}, {2, second}});
  EXPECT_EQ(p.GetATWPrevRankingInfo().at(1).Score, 1u);
  EXPECT_TRUE(p.IsATWPrevRankingLoaded());
  EXPECT_FALSE(p.IsATWHallOfFameRankingLoaded());

  EXPECT_EQ(p.GetViewEventInfo(3), 0u);
  p.SetViewEventInfo({{3, 17}});
  EXPECT_EQ(p.GetViewEventInfo(3), 17u);
  p.DeleteViewEventInfo(3);
  EXPECT_EQ(p.GetViewEventInfo(3), 0u);
  p.SetMyUserEventInfo({{4, {}}});
  EXPECT_NE(p.GetMyUserEventInfoByIndex(4), nullptr);
  EXPECT_EQ(p.GetMyUserEventInfoByIndex(5), nullptr);
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_Event));

  EXPECT_EQ(p.GetMyItemPurchaseCount(7), 0);
  p.AddMyItemPurchaseInfo(7);
  p.AddMyItemPurchaseInfo(7);
  EXPECT_EQ(p.GetMyItemPurchaseCount(7), 2);
  // 300 purchases stop at 255; an 8-bit count that wrapped would show 44.
  for (int i = 0; i < 300; ++i) p.AddMyItemPurchaseInfo(8);
  EXPECT_EQ(p.GetMyItemPurchaseCount(8), 255);
}

class EventInfoTest : public PlayerFixture {
 protected:
  static _sToolEventInfo Event(uint16_t index, int32_t kind, uint32_t item, int64_t start,
                               int64_t end, uint8_t location = 0) {
    _sToolEventInfo event;
    event.EventIndex = index;
    event.Kind = kind;
    event.EventBattle = item;
    event.StartTime = start;
    event.EndTime = end;
    event.Location = location;
    return event;
  }
  // The clock gives device time minus the offset, so this offset makes it read serverTime.
  void At(int64_t serverTime) {
    StateTestEnv::clock().SetOffset(env.deviceSeconds - serverTime);
  }
  CEventInfoMgr events;
};

TEST_F(EventInfoTest, OfferWindows) {
  // A kind 11 offer ignores its own start and end, here 0 and 1. It runs from the player's
  // NewUserEventStart for MaxCount seconds: from 100000 up to but not including 186400.
  _sToolEventInfo personal = Event(5, 11, 30, 0, 1);
  personal.MaxCount = 86400;  // the offer's seconds
  ASSERT_EQ(events.SetToolEventInfo({{1, Event(1, 9, 20, 1000, 5000)},
                                     {2, Event(2, 7, 20, 0, 1)},
                                     {5, personal},
                                     {6, Event(6, 8, 40, 0, 99999)}}),
            4u);
  player().basic.NewUserEventStart = 100000;
  struct Case {
    int64_t now;
    uint16_t item;
    bool buyable;
  };
  // Item 20 follows the window of event 1, with the start included and the end not. Item 40 is
  // inside its window but its event is of kind 8, which is not for sale, and no event has item 41.
  for (const Case& c : {Case{999, 20, false}, Case{1000, 20, true}, Case{4999, 20, true},
                        Case{5000, 20, false}, Case{99999, 30, false}, Case{100000, 30, true},
                        Case{186399, 30, true}, Case{186400, 30, false}, Case{2000, 40, false},
                        Case{2000, 41, false}}) {
    SCOPED_TRACE(testing::Message() << c.item << " at " << c.now);
    At(c.now);
    EXPECT_EQ(events.IsBuyableEventItemInTimeByItemIndex(c.item), c.buyable);
  }
  // The start is the server's, without a range: one at int64's highest has no window after it.
  player().basic.NewUserEventStart = INT64_MAX;
  At(INT64_MAX);
  EXPECT_FALSE(events.IsBuyableEventItemInTimeByItemIndex(30));
  EXPECT_EQ(events.GetToolEventInfoByItemIndex(20)->EventIndex, 1);  // the lower index
  EXPECT_EQ(events.GetToolEventInfoByLoc(0), nullptr);
  // The argument is a position counted from 1 in index order, not the Location field, which is 0
  // in all four events. Position 3 of 1, 2, 5 and 6 is event 5.
  EXPECT_EQ(events.GetToolEventInfoByLoc(3)->EventIndex, 5);
  EXPECT_EQ(events.GetToolEventInfoByLoc(5), nullptr);
}

// An event battle still counts at its end time, 5000, while an offer is already closed at that
// second. Only kind 8 at location 4 counts, so events 2 and 3 are left out and event 1 joins the
// 390 added by the loop.
TEST_F(EventInfoTest, EventBattlesCountTheirLastSecond) {
  CEventInfoMgr::ToolEventMap map{{1, Event(1, 8, 0, 1000, 5000, 4)},
                                  {2, Event(2, 8, 0, 1000, 6000, 3)},
                                  {3, Event(3, 9, 0, 1000, 6000, 4)}};
  for (uint16_t i = 10; i < 400; ++i) map[i] = Event(i, 8, 0, 0, 10000, 4);
  events.SetToolEventInfo(map);
  At(5000);
  EXPECT_EQ(events.GetNumofEventBattle(), 255);  // 391 running, saturated
  events.SetToolEventInfo({{1, Event(1, 8, 0, 1000, 5000, 4)}});
  EXPECT_EQ(events.GetNumofEventBattle(), 1);
  At(5001);
  EXPECT_EQ(events.GetNumofEventBattle(), 0);
  At(999);
  EXPECT_EQ(events.GetNumofEventBattle(), 0);
}

}  // namespace
