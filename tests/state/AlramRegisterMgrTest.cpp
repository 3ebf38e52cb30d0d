/*
 * Checks which reminders the manager registers, and with what delay, for player states set field
 * by field. Hooks record the registrations in place of the platform, and another hook supplies the
 * local time from the fixture's hour and minute. The string tables name each system entry S plus
 * its index, so a recorded text tells which entry was used. Most checks go through Scheduled,
 * which looks only at the one-off reminders.
 */
#include "PlayerFixture.h"
#include "state/AlramRegisterMgr.h"
#include "devserver/StringFileWriter.h"

namespace {

using Manager = CAlramRegisterMgr;

class AlramRegisterMgrTest : public PlayerFixture {
 protected:
  struct Call {
    bool fixed;
    int kind, seconds;
    std::string text;
    bool operator==(const Call&) const = default;
  };

  AlramRegisterMgrTest() {
    using test_support::entry;
    std::vector<test_support::XmlElement> system;
    for (unsigned id : {1000u, 1001u, 1002u, 1003u, 1004u, 1005u, 1006u, 1100u, 1101u, 1104u,
                        51100u, 51101u, 51102u}) {
      std::string name = "S";
      name += std::to_string(id);
      system.push_back(entry("Index", id, {{"NAME", name}}));
    }
    env.writable.write("string/system.xml", test_support::stringTableFile(8, system));
    env.writable.write("string/building.xml",
                       test_support::stringTableFile(7, {entry("Index", 3, {{"NAME", "Armory"}})}));
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    EXPECT_EQ(data.LoadStringFile("string/system.xml", true), 1);
    EXPECT_EQ(data.LoadStringFile("string/building.xml", true), 1);
    stateHooks().registerAlram = [this](int kind, int seconds, const std::string& text) {
      calls.push_back({false, kind, seconds, text});
    };
    stateHooks().registerFixedAlram = [this](int kind, int second, const std::string& text) {
      calls.push_back({true, kind, second, text});
    };
    // The hook reads the members at call time, so a test can change hour and minute between runs.
    // Seconds are fixed at 0, which makes the expected delays exact.
    stateHooks().localTimeOfDay = [this](int& h, int& m, int& s) {
      h = hour;
      m = minute;
      s = 0;
    };
    // Days past the new-player reminder and every point full: only the daily reminders.
    player().detail.NewUserState = 5;
    // Supplies fill up in 18000 seconds, so a clock that far back leaves nothing to wait for.
    player().detail.Clocks[_sUserDetailInfo::kSupplyCollection] = now() - 18000;
  }
  static int64_t now() { return ServerNow(); }
  // Clears the record first, so the result belongs to this run alone. The fixed daily reminders
  // are left out, and the order of registration is kept.
  std::vector<Call> Scheduled() {
    calls.clear();
    manager.AutoRegisterNotifications();
    std::vector<Call> oneOff;
    for (const Call& call : calls) {
      if (!call.fixed) oneOff.push_back(call);
    }
    return oneOff;
  }

  // Seconds counted from midnight: 43200 is 12:00, 64800 is 18:00 and 75480 is 20:58.
  const std::vector<Call> daily{{true, 9, 43200, "S51100"},
                                {true, 10, 64800, "S51101"},
                                {true, 11, 75480, "S51102"}};
  std::vector<Call> calls;
  int hour = 10, minute = 0;
  Manager manager;
};

TEST_F(AlramRegisterMgrTest, NothingBeforeTheBaseCampHasLoaded) {
  player().detail.MaxTacticPoint = 50;
  manager.AutoRegisterNotifications();
  manager.RegisterAlram(Manager::eNotification_Building, 5, "x");
  // While the manager is disabled, both the automatic run and a direct registration are dropped.
  EXPECT_TRUE(calls.empty());
  manager.SetEnabled(true);
  manager.AutoRegisterNotifications();
  // The daily reminders are registered last, so the final three entries are compared, whatever
  // one-off reminders come before them.
  EXPECT_EQ(std::vector<Call>(calls.end() - 3, calls.end()), daily);
}

TEST_F(AlramRegisterMgrTest, TimersThatRunOut) {
  manager.SetEnabled(true);
  CUserInfoMgr& p = player();
  EXPECT_TRUE(Scheduled().empty());

  p.detail.TacticPoint = 49;
  p.detail.MaxTacticPoint = 50;
  p.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = now() - 100;
  p.detail.CommandPoint = 0;
  p.detail.MaxCommandPoint = 300;  // the difference is not cut to 8 bits
  p.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery] = now();
  // One tactic point takes 300 seconds and 100 have passed, which leaves 200. A command point
  // takes 360, so 300 missing points give 108000. Cut to 8 bits, the difference would be 44 and
  // the delay 15840.
  EXPECT_EQ(Scheduled(), (std::vector<Call>{{false, 6, 200, "S1005"}, {false, 7, 108000, "S1006"}}));
  // Full points silence these two reminders for the next check.
  p.detail.TacticPoint = 50;
  p.detail.CommandPoint = 300;

  // Only the soonest training still running counts: of 600, 120, 3000 and one that ended 5 seconds
  // ago, 120 is expected.
  p.baseCamp.Trainings[0].EndTime = now() + 600;
  p.baseCamp.Trainings[2].EndTime = now() + 120;
  p.baseCamp.Trainings[4].EndTime = now() + 3000;
  p.baseCamp.Trainings[3].EndTime = now() - 5;
  p.baseCamp.Analyses[1].EndTime = now() + 40;
  p.baseCamp.Developments[0] = {3, 1, {}, now() + 90};
  // 17000 of the 18000 seconds have passed, so 1000 remain.
  p.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = now() - 17000;
  p.operationArea.OccupationRewardTime = now() + (int64_t(1) << 40);  // beyond 32 bits
  EXPECT_EQ(Scheduled(), (std::vector<Call>{{false, 1, 90, "Armory S1000"},
                                            {false, 2, 120, "S1001"},
                                            {false, 4, 40, "S1003"},
                                            {false, 3, 1000, "S1002"},
                                            {false, 5, INT32_MAX, "S1004"}}));
  p.baseCamp.Developments[0].BuildingIndex = 8;  // no name in the table
  EXPECT_EQ(Scheduled().front(), (Call{false, 1, 90, " S1000"}));
}

// The server's clocks carry no range: times at the ends of int64 give the longest delay, not a
// wrapped sum.
TEST_F(AlramRegisterMgrTest, ClocksAtTheEndsOfTheirRange) {
  manager.SetEnabled(true);
  CUserInfoMgr& p = player();
  // Adding the 18000 seconds to this clock would overflow, so the sum has to stop at the top of
  // the range.
  p.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = INT64_MAX;
  p.detail.TacticPoint = 0;
  p.detail.MaxTacticPoint = 50;
  p.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = INT64_MAX - 10;
  // Recovery that began this long ago has finished, so no command point reminder is expected
  // although the stored count is 0.
  p.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery] = INT64_MIN;
  p.detail.CommandPoint = 0;
  p.detail.MaxCommandPoint = 300;
  EXPECT_EQ(Scheduled(), (std::vector<Call>{{false, 3, INT32_MAX, "S1002"},
                                            {false, 6, INT32_MAX, "S1005"}}));
  // A server clock far in the past makes the present a time before int64's lowest.
  env.clock().SetOffset(INT64_MAX);
  p.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = 0;
  p.detail.TacticPoint = 50;
  p.detail.CommandPoint = 300;
  p.baseCamp.Trainings[0].EndTime = INT64_MAX;
  p.baseCamp.Analyses[0].EndTime = INT64_MAX;
  p.baseCamp.Developments[0].CompletionTime = INT64_MAX;
  p.operationArea.OccupationRewardTime = INT64_MAX;
  const std::vector<Call> scheduled = Scheduled();
  // One each for supplies, training, analysis, development and the occupation reward. Both kinds
  // of points are full and add none.
  EXPECT_EQ(scheduled.size(), 5u);
  for (const Call& call : scheduled) EXPECT_EQ(call.seconds, INT32_MAX) << call.text;
}

TEST_F(AlramRegisterMgrTest, NewPlayerReminder) {
  manager.SetEnabled(true);
  struct Case {
    int hour, minute;
    uint16_t day;
    std::vector<Call> expected;
  };
  // The delay runs to the next 11:59:59 and the text is entry 1100 plus the day. From 3:00 that is
  // 8:59:59; from 13:00 it is 22:59:59, reaching into the next day; from 4:59 it is 7:00:59. Day 5
  // is past the reminder and gives nothing.
  const Case cases[] = {
      {3, 0, 1, {{false, 8, 8 * 3600 + 59 * 60 + 59, "S1101"}}},
      {13, 0, 4, {{false, 8, 22 * 3600 + 59 * 60 + 59, "S1104"}}},
      {4, 59, 0, {{false, 8, 7 * 3600 + 59, "S1100"}}},
      {12, 0, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    hour = c.hour;
    minute = c.minute;
    player().detail.NewUserState = c.day;
    EXPECT_EQ(Scheduled(), c.expected);
  }
}

}  // namespace
