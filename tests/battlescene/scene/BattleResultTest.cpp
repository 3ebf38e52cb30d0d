// The result panels by table, the support unit's friendship on the first contact, and the
// refused support unit.

#include "support/battle/BattleSceneFixture.h"

namespace battle_scene_test {
namespace {

class BattleResultTest : public BattleSceneFixture {};

// Each row plays one versus battle to its result and compares the panels journalled on the way
// out, in order. The return to the base camp is the last entry in every row, so a flow that stops
// at a panel fails as well.
TEST_F(BattleResultTest, ResultPanelsByOutcomeSeriesAndLevel) {
  const auto panel = [](int tag, int variant = 0) {
    return "panel " + std::to_string(tag) + "/" + std::to_string(variant);
  };
  const std::string home = "base camp 1,6,0,0";  // after a versus battle
  const struct {
    const char* name;
    bool won;
    uint8_t level, levelCap;
    uint32_t experience;
    bool series;
    uint32_t seriesBattles;
    bool resultPanel;
    std::vector<std::string> expected;
  } cases[] = {
      {"won", true, 10, 60, 0, false, 0, true, {panel(kWinTag), panel(kResultTag), home}},
      {"won to the next level", true, 10, 60, 4350, false, 0, true,
       {panel(kWinTag), panel(kLevelUpTag), panel(kResultTag), home}},
      {"won at the level cap", true, 60, 60, 9999999, false, 0, true,
       {panel(kWinTag), panel(kResultTag), home}},
      {"won at level 100 below the cap", true, 100, 120, 9999999, false, 0, true,
       {panel(kWinTag), panel(kResultTag), home}},
      {"lost", false, 10, 60, 0, false, 0, true, {panel(kLoseTag), home}},
      {"lost first battle of a series", false, 10, 60, 0, true, 0, true, {panel(kLoseTag), home}},
      {"lost later in a series", false, 10, 60, 0, true, 2, true,
       {panel(kLoseTag), panel(kResultTag), home}},
      {"no result panel", true, 10, 60, 0, false, 0, false, {panel(kWinTag), home}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run this once for the test; running it again gives each row its
    // own fixture state, and LeaveScene at the end of the row closes the scene before the next
    // set-up.
    SetUp();
    CBattleScene* scene = RunVersus();
    ASSERT_NE(scene, nullptr);
    user.basic.Profile.Level = c.level;
    user.gsSetting.PlayerLevelCap = c.levelCap;
    user.detail.Experience = c.experience;
    // Cleared so that the check after the run shows what this result did.
    user.levelUp = false;
    CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
    series.running = c.series;
    series.battleCount = c.seriesBattles;
    // With a null entry for the tag the result panel cannot be made, and the flow has to go from
    // the win panel straight home instead of waiting for it.
    if (!c.resultPanel) CPanelRegistry::Instance().Register(kResultTag, nullptr);
    journal.clear();
    scene->RS_BattleResult(c.won);
    // Checked before any frame runs: the reply itself marks all the data for loading, not the
    // panels that follow it.
    for (int tag = 0; tag < int(eNeedsLoad_Count); ++tag) {
      EXPECT_TRUE(user.IsNeedsLoad(eNeedsLoad(tag)));
    }
    // The longest row has four entries, three panels and the return, hence four banner times and a
    // little more.
    director.runFor(4 * kBannerSeconds + 0.5f);
    EXPECT_EQ(journal, c.expected);
    // Only the level-up row expects four entries (win, level-up, result, home); the others have
    // two or three, so the size stands for "this row levels up".
    EXPECT_EQ(user.levelUp, c.expected.size() == 4u);
    if (c.series && c.seriesBattles == 0) {
      EXPECT_FALSE(series.running) << "the series ended";
    }
    LeaveScene();
  }
}

TEST_F(BattleResultTest, TheBattleOverPopupReturnsAtOnce) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  scene->CallbackMethod(kBattleOverPopup, nullptr);
  // No frame runs between the callback and this check, so the return waits for no panel. The
  // journal is not cleared first, so the set-up must have left it empty too.
  EXPECT_EQ(journal, std::vector<std::string>{"base camp 1,6,0,0"});
}

TEST_F(BattleResultTest, ARetreatConfirmedAsksForTheResult) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  int cancel = ePopupResult_Cancel;
  int ok = ePopupResult_OK;
  // The callback's data points to the popup's answer. A cancel and a missing answer both leave the
  // battle going, with nothing sent.
  scene->CallbackMethod(kRetreatConfirmed, &cancel);
  scene->CallbackMethod(kRetreatConfirmed, nullptr);
  EXPECT_TRUE(session.sent.empty());
  scene->CallbackMethod(kRetreatConfirmedAlso, &ok);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::BattleResult);
  // Releases the lock of the first request. The last check adds sent and queued, so a second
  // request would be noticed whether it left or was held back.
  session.UnLock();
  scene->CallbackMethod(kRetreatConfirmed, &ok);  // the battle is given up once
  EXPECT_EQ(session.sent.size() + session.queued.size(), 1u);
}

class SupportUnitTest : public BattleSceneFixture {
 protected:
  // A versus scene with a friend's unit deployed in slot 6.
  CBattleScene* WithFriend(uint16_t friendship) {
    lender = Net::Guid(Net::PNGUID{0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    _sFriendInfo info;
    info.FriendshipPoints = friendship;
    info.User.MainUnit = battle_test::DBUnit(9001, 203, 40, 2);
    CUserInfoMgr::FriendMap friends;
    friends[lender] = info;
    user.SetFriendInfo(friends, session.now);
    CBattleScene* scene = RunVersus();
    if (!scene) return nullptr;
    director.runFor(3.0f);
    scene->Manager().DeployFriendUnit(6, user.GetSupportUserUnitInfo(9001));
    director.runFor(3.0f);
    return scene;
  }
  const _sFriendInfo& Lender() const { return user.GetFriendInfo().at(lender); }

  Net::Guid lender;
};

// The point is added before the cooldown is worked out: 9 becomes 10, which is grade 4 and 18600
// s, where the old grade 3 would give 19800 s. At 65535, the most a uint16_t holds, the points
// stay put instead of wrapping to 0.
TEST_F(SupportUnitTest, FriendshipRisesAndTheCooldownFollowsTheNewGrade) {
  const struct {
    uint16_t before, after;
    int64_t cooldown;
  } cases[] = {{9, 10, 18600}, {0, 1, 21000}, {65535, 65535, 8400}};
  for (const auto& c : cases) {
    SetUp();
    CBattleScene* scene = WithFriend(c.before);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->Manager().GetCalculator()->GetUnit(0, 6), nullptr);
    scene->RS_FirstContactOOB();
    EXPECT_EQ(Lender().FriendshipPoints, c.after) << c.before;
    EXPECT_EQ(Lender().MainUnitUsedTime, session.now + c.cooldown) << c.before;
    LeaveScene();
  }
}

TEST_F(SupportUnitTest, ARefusedLendClearsTheChoiceAndTheFriendList) {
  CBattleScene* scene = WithFriend(3);
  ASSERT_NE(scene, nullptr);
  user.supportUnitChoice = 9001;
  scene->OpenBattleOrder();
  scene->RS_FirstContaceOOBError(7);  // left to the session
  EXPECT_EQ(user.supportUnitChoice, 9001u);
  scene->RS_FirstContaceOOBError(10);
  // Time for the friend's unit to leave the grid before its slot is checked.
  director.runFor(3.0f);
  EXPECT_EQ(user.supportUnitChoice, 0u);
  EXPECT_EQ(scene->Manager().GetCalculator()->GetUnit(0, 6), nullptr);
  EXPECT_TRUE(user.IsFriendInfoDirty(session.now));
  EXPECT_EQ(journal.back(), "friends");
}

// A refusal that a restore brings after the deployment was accepted finds nothing to undo.
TEST_F(SupportUnitTest, ARefusalAfterTheAcceptedDeploymentChangesNothing) {
  CBattleScene* scene = WithFriend(3);
  ASSERT_NE(scene, nullptr);
  user.supportUnitChoice = 9001;
  // The acceptance comes first here; the same code 10 that clears the choice in the test above
  // must then leave choice, unit and friend list alone.
  scene->RS_FirstContactOOB();
  scene->RS_FirstContaceOOBError(10);
  director.runFor(3.0f);
  EXPECT_EQ(user.supportUnitChoice, 9001u);
  EXPECT_NE(scene->Manager().GetCalculator()->GetUnit(0, 6), nullptr);
  EXPECT_FALSE(user.IsFriendInfoDirty(session.now));
}

}  // namespace
}  // namespace battle_scene_test
