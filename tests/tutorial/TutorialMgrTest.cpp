/*
 * Exercises the tutorial engine from outside: which tutorials may start, which node a start picks,
 * how steps and chains run on, and what a finish leaves behind. A typical test builds a script in
 * memory, loads it through the environment, drives the manager with Start and NextStep, and
 * compares what was recorded: node ids from the log, calls on the fake scene layer, requests and
 * Java calls. These records add up within a test, so a check on one step has to take or clear the
 * earlier ones first. Server replies are played by hand, by writing the status byte and calling
 * Finish.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TutorialTestEnv.h"
#include "devserver/GameDataSet.h"
#include "engine/LabelProtocol.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/TouchDispatcher.h"
#include "platform/JavaTable.h"
#include "state/TutorialHook.h"
#include "tutorial/PanelTutorialReward.h"

namespace {

using test_support::tutorialNode;
using test_support::tutorialScript;
using test_support::XmlElement;

// A savestatus node serves as a plain marker, since its run shows in the log. It still has an
// effect: in tutorials 0 to 12 it sends a status request, which tests comparing the sent list must
// expect.
XmlElement Step(int id, bool hasnext = false) { return tutorialNode(id, "savestatus", hasnext); }

// No node made here has hasnext, so a chain stops after the one it starts with. The ids may have
// gaps, which lets a test offer just the entry nodes it cares about.
std::vector<XmlElement> Steps(std::initializer_list<int> ids) {
  std::vector<XmlElement> nodes;
  for (int id : ids) nodes.push_back(Step(id));
  return nodes;
}

// The order of the members matters: env is built first, so the clean engine stands before the user
// singleton is fetched. The reference stays good for the whole test because player state is reset
// in place with Init, not by dropping the singleton.
class TutorialMgrTest : public ::testing::Test {
 protected:
  TutorialTestEnv env;
  CUserInfoMgr& user = TutorialTestEnv::User();
};

// One row of player state with the expected answer. The fields are ints so that the table reads
// plainly; the loop narrows them to the stored byte types.
struct EnableCase {
  int id;
  int status;
  int hq;
  int level;
  int clear1;
  int clear101;
  int accountType;  // 0: no account record
  bool expected;
};

TEST_F(TutorialMgrTest, EnableRulesOverIdStatusLevelsClearsAndAccount) {
  std::vector<XmlElement> tutorials;
  for (int id = 0; id <= 17; ++id) {
    // Leaving out 9 gives the table an id without a script: its row has high levels and clears and
    // still expects false.
    if (id != 9) tutorials.push_back(tutorialScript(id, Steps({1})));
  }
  ASSERT_TRUE(env.LoadScript({}, tutorials));
  // Rows come in pairs around a limit. Tutorial 3 is enabled at headquarters level 5 and not at 4,
  // tutorial 5 at 6 and not at 5, and tutorial 10 at player level 4 and not at 3. Status counts
  // too: tutorial 7 is open with status 3 and closed with 4, even at headquarters level 9.
  const std::vector<EnableCase> cases = {
      {0, 2, 0, 0, 9, 9, 0, true},     {0, 3, 0, 0, 9, 9, 0, false},   {0, 255, 9, 9, 9, 9, 0, false},
      {1, 0, 0, 0, 9, 9, 0, true},     {12, 1, 9, 9, 9, 9, 0, false},  {3, 0, 5, 0, 9, 9, 0, true},
      {3, 0, 4, 0, 9, 9, 0, false},    {5, 0, 6, 0, 9, 9, 0, true},    {5, 0, 5, 0, 9, 9, 0, false},
      {6, 0, 4, 0, 9, 9, 0, true},     {6, 0, 3, 0, 9, 9, 0, false},   {7, 3, 3, 0, 9, 9, 0, true},
      {7, 3, 2, 0, 9, 9, 0, false},    {7, 4, 9, 0, 9, 9, 0, false},   {10, 2, 0, 4, 9, 9, 0, true},
      {10, 2, 0, 3, 9, 9, 0, false},   {10, 3, 0, 9, 9, 9, 0, false},  {9, 0, 9, 9, 9, 9, 0, false},
      {13, 0, 0, 0, 0, 9, 0, true},    {13, 0, 0, 0, 1, 1, 0, false},  {14, 0, 0, 0, 0, 1, 0, true},
      {15, 0, 0, 0, 2, 0, 0, true},    {15, 0, 0, 0, 1, 1, 0, false},  {16, 0, 0, 0, 0, 0, 0, true},
      {16, 0, 0, 0, 0, 0, 1, true},    {17, 0, 9, 9, 9, 9, 0, false},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + " status " + std::to_string(c.status));
    // Player state and settings start afresh for each row. Otherwise a clear, level or account
    // record set by one row would still count in the next.
    user.Init();
    TutorialTestEnv::Settings().Init();
    // Status bytes are written for ids up to 12. The rows for 13 and above carry status 0 and
    // depend on clears or the account instead.
    if (c.id <= 12) user.tutorial.States[c.id] = static_cast<uint8_t>(c.status);
    user.baseCamp.Buildings[0].Level = static_cast<uint8_t>(c.hq);
    // The player's level is separate from the headquarters level above: the rows for tutorial 10
    // vary this one and leave the headquarters at 0.
    user.basic.Profile.Level = static_cast<uint8_t>(c.level);
    user.battleClear.States[1] = static_cast<uint8_t>(c.clear1);
    user.battleClear.States[101] = static_cast<uint8_t>(c.clear101);
    // Type 0 skips the call, so the two rows for tutorial 16 compare having no account record with
    // having one of type 1. Both expect it to be enabled.
    if (c.accountType) TutorialTestEnv::Settings().SetAccountID(0, static_cast<uint8_t>(c.accountType), "account");
    EXPECT_EQ(env.mgr->GetEnableTutorial(static_cast<uint8_t>(c.id)), c.expected);
  }
  // The reset brings back the state of the table's row for tutorial 1, which expected true. The
  // running tutorial is then what turns the answer to false.
  user.Init();
  env.mgr->Start(1);
  EXPECT_FALSE(env.mgr->GetEnableTutorial(1));  // one tutorial at a time
}

TEST_F(TutorialMgrTest, LinkedAccountEndsTheAccountTutorialForGood) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(16, Steps({1}))}));
  CSettingInfoMgr& settings = TutorialTestEnv::Settings();
  // Account type 3 closes tutorial 16, where type 1 leaves it open in the table above.
  settings.SetAccountID(0, 3, "google-account");
  EXPECT_FALSE(env.mgr->GetEnableTutorial(16));
  // The query itself has a side effect: on finding the linked account it sets this flag.
  EXPECT_TRUE(settings.settings.authTutorial);
  // With the ids gone, the account can no longer be the reason for a refusal. The second false
  // therefore shows that the flag is remembered.
  settings.GetAccountInfo(0)->accountIds.clear();
  EXPECT_FALSE(env.mgr->GetEnableTutorial(16));
}

// The setup runs after the common reset, so it states just what differs from a new player.
// hostCalls lists what Start must ask of the scene, and an empty list means that it must ask
// nothing.
struct StartCase {
  const char* name;
  int tutorial;
  std::function<void(CUserInfoMgr&, FakeSceneLayer&)> setup;
  int firstNode;
  std::vector<std::string> hostCalls;
};

TEST_F(TutorialMgrTest, StartingStepsPickTheFirstNode) {
  // The nodes are the possible entry points, without hasnext. A wrong choice thus shows up as
  // another single id, or as an empty list where the id is not in the script.
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(0, Steps({1, 79, 80, 97, 101, 104, 122, 128, 135})),
                                  tutorialScript(7, Steps({1, 3, 7, 21})),
                                  tutorialScript(10, Steps({1, 6, 10}))}));
  auto status = [](int tutorial, int value) {
    // Captured by value, because the returned function outlives the parameters of the lambda that
    // makes it.
    return [=](CUserInfoMgr& u, FakeSceneLayer&) { u.tutorial.States[tutorial] = static_cast<uint8_t>(value); };
  };
  // Describes a player with tutorial 0 at status 1. The cases show an order of checks: at
  // headquarters level 2, zero tree points lead to 104 before name or nation count, then a guest
  // name leads to 122, then the nation decides between 135 and 128.
  auto basic = [](int hq, int treePoints, const char* name, int nation) {
    return [=](CUserInfoMgr& u, FakeSceneLayer&) {
      u.tutorial.States[0] = 1;
      u.baseCamp.Buildings[0].Level = static_cast<uint8_t>(hq);
      u.battleCommand.TreePoints[0] = static_cast<uint16_t>(treePoints);
      std::snprintf(u.basic.Profile.Name, sizeof u.basic.Profile.Name, "%s", name);
      u.basic.Profile.Nation = static_cast<uint16_t>(nation);
    };
  };
  const std::vector<StartCase> cases = {
      {"basic new", 0, status(0, 0), 1, {}},
      {"basic after the first battle", 0, [](CUserInfoMgr& u, FakeSceneLayer&) { u.battleClear.States[251] = 1; }, 79, {}},
      {"basic, commander points unspent", 0, basic(2, 0, "Tester", 1), 104, {"building 0"}},
      {"basic, guest name", 0, basic(2, 3, "Guest_81", 1), 122, {}},
      {"basic, named with a nation", 0, basic(2, 3, "Tester", 4), 135, {}},
      {"basic, named without nation", 0, basic(2, 3, "Tester", 0), 128, {}},
      {"basic, development under way", 0,
       [&](CUserInfoMgr& u, FakeSceneLayer& l) {
         basic(1, 0, "Tester", 0)(u, l);
         u.baseCamp.Developments[0].CompletionTime = 1000;
       },
       97, {"building 0"}},
      {"basic, information already open", 0,
       [&](CUserInfoMgr& u, FakeSceneLayer& l) {
         basic(1, 0, "Tester", 0)(u, l);
         u.baseCamp.Developments[0].CompletionTime = 1000;
         // The panel under tag 400003 changes the outcome of an otherwise equal case: with the
         // development under way, node 80 is chosen instead of 97, and building 0 is not opened
         // again.
         FakePanel* open = FakePanel::create();
         l.addChild(open, 0, 400003);
       },
       80, {}},
      {"basic, nothing due", 0, basic(1, 0, "Tester", 0), 80, {}},
      {"basic, other status", 0, status(0, 2), 1, {}},
      {"agency 1", 7, status(7, 1), 3, {}},
      {"agency 2", 7, status(7, 2), 7, {}},
      {"agency 3", 7, status(7, 3), 21, {}},
      {"agency 0", 7, status(7, 0), 1, {}},
      {"pvp 1", 10, status(10, 1), 6, {}},
      {"pvp 2", 10, status(10, 2), 10, {}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its tutorial running, so it is ended before the player state under
    // it is reset.
    env.mgr->Clear();
    user.Init();
    env.layer->calls.clear();
    // The layer is shared by the cases, so the panel added by one of them must go, or later cases
    // would start with the information open.
    env.layer->removeChildByTag(400003);
    c.setup(user, *env.layer);
    // Empties the log, so that the next call returns just the nodes run by Start.
    env.NodesRun();
    env.mgr->Start(static_cast<uint8_t>(c.tutorial));
    EXPECT_EQ(env.NodesRun(), std::vector<int>{c.firstNode});
    EXPECT_EQ(env.layer->calls, c.hostCalls);
    EXPECT_TRUE(env.mgr->IsRunning());
  }
}

TEST_F(TutorialMgrTest, BasicStartsAtTheHeadquartersLevelUpOnceItsExperienceIsEarned) {
  // The files have to be written before InitExternalFiles reads them. With this data at hand, a
  // player at headquarters level 1 starts at 101, the level-up step.
  test_support::writeGameDataSet(env.dir);  // the headquarters asks no experience for level 1
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(0, Steps({80, 101}))}));
  user.tutorial.States[0] = 1;
  user.baseCamp.Buildings[0].Level = 1;
  env.mgr->Start(0);
  EXPECT_EQ(env.NodesRun(), std::vector<int>{101});
  EXPECT_EQ(env.layer->calls, std::vector<std::string>{"building 0"});
  env.mgr->Clear();
  // The calls are not cleared here. After the second start their count is still 1, so with the
  // panel open the building was not asked for again.
  env.layer->addChild(FakePanel::create(), 0, 400003);
  env.mgr->Start(0);
  EXPECT_EQ(env.NodesRun(), std::vector<int>{80});
  EXPECT_EQ(env.layer->calls.size(), 1u);
}

TEST_F(TutorialMgrTest, ChainsFollowHasnextWaitAtGapsAndClearWithoutTheirTutorial) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(2, {Step(1, true), Step(2, true), Step(3), Step(4, true), Step(7)})}));
  // Nodes 1 and 2 have hasnext and 3 does not, so one start runs three nodes and leaves the step
  // at 3.
  env.mgr->Start(2);
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{1, 2, 3}));
  env.mgr->NextStep(1);
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{4}));  // its next, 5, is missing: the chain stops
  EXPECT_EQ(env.mgr->GetStep(), 5);
  // The step advances even where no node exists. From 5 this call goes to 6 and runs nothing, and
  // the next one reaches 7; the gap does not end the tutorial.
  env.mgr->NextStep(1);
  EXPECT_TRUE(env.NodesRun().empty());
  EXPECT_TRUE(env.mgr->IsRunning());
  env.mgr->NextStep(1);
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{7}));
  EXPECT_NE(env.View(), nullptr);

  // Starting an id without a script still ends the tutorial that was running: its overlay goes and
  // the step returns to 0.
  env.mgr->Start(8);  // not loaded
  EXPECT_FALSE(env.mgr->IsRunning());
  EXPECT_EQ(env.View(), nullptr);
  EXPECT_EQ(env.mgr->GetStep(), 0);
}

// The nation selection a step opens cannot be made: no reply will move the tutorial on, so it
// moves on by itself where the chain stops, as the reply would, whether the opening node chains
// on or not; the registry names the tag once over both starts.
TEST_F(TutorialMgrTest, ANationSelectionThatCannotBeMadeMovesTheTutorialOnByItself) {
  // When chained, node 1 leads to 2, where the chain stops, and the automatic move runs 3. When
  // not chained, the chain stops at 1 and the move runs 2. Nodes 3 and 4 are there to show a move
  // too many.
  const struct {
    bool chained;
    std::vector<int> run;
  } cases[] = {{true, {1, 2, 3}}, {false, {1, 2}}};
  size_t lines = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chained);
    ASSERT_TRUE(env.LoadScript({}, {tutorialScript(2, {test_support::indexNode(1, "process", 7, c.chained),
                                                       Step(2), Step(3), Step(4)})}));
    env.mgr->Start(2);
    // Must be counted before NodesRun, which empties the whole log and not just the engine's own
    // lines.
    lines += env.log.textsWithTag("PanelRegistry").size();
    EXPECT_EQ(env.NodesRun(), c.run);
    EXPECT_TRUE(env.mgr->IsRunning());
  }
  EXPECT_EQ(lines, 1u);
}

// A panel that moves the tutorial on as it leaves, inside a node's scene action: that step
// runs the chain from there, and the node's own chain stops rather than run a second time.
TEST_F(TutorialMgrTest, AStepTakenInsideANodeEndsThatNodesChain) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(2, {test_support::indexNode(1, "process", 5), Step(2), Step(3)})}));
  // The layer calls this while node 1 is still at work, so NextStep is entered from inside Start.
  env.layer->onCloseAll = [&] { env.mgr->NextStep(1); };
  env.mgr->Start(2);
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{1, 2}));
  EXPECT_EQ(env.mgr->GetStep(), 2);
  // A single status request shows that node 2 ran once, although both the nested step and node 1's
  // own chain lead to it.
  EXPECT_EQ(env.requests.sent, std::vector<std::string>{"status 2 0"});
  ASSERT_NE(env.View(), nullptr);
  // The overlay made by the nested step must be the one on the layer and also the one the manager
  // holds, once the outer call has returned.
  EXPECT_EQ(env.View(), env.mgr->GetView());

  // A panel that ends the tutorial as it leaves: the chain stops with it.
  env.layer->onCloseAll = [&] { env.mgr->Clear(); };
  env.mgr->Start(2);
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{1}));
  EXPECT_FALSE(env.mgr->IsRunning());
}

TEST_F(TutorialMgrTest, NodesDriveTheOverlaySoundSceneAndRequests) {
  FakePanel* nation = nullptr;
  // The factory keeps a pointer to what it makes, so the test can check that this very panel, and
  // not just some panel, ends up on the layer.
  CPanelRegistry::Instance().Register(400108, [&](CSceneBase*) { return nation = FakePanel::create(); });
  // A value other than 0, so that the later "status 1 4" proves the node sends the stored status.
  user.tutorial.States[1] = 4;
  // The script falls into three steps. Start runs nodes 1 to 5 and stops at the touch node, the
  // first NextStep runs 6 to 13 and stops at the battle, and the second runs the finish.
  ASSERT_TRUE(env.LoadScript(
      {{1, "Hello commander"}},
      {tutorialScript(1, {test_support::screenNode(1, 10, 20, 30, 200, "transit"),
                          test_support::textNode(2, 1, true),
                          tutorialNode(3, "none", true), test_support::indexNode(4, "effectsound", 2),
                          tutorialNode(5, "touch", false, {{"time", "0.5"}}),
                          test_support::indexNode(6, "process", 1), test_support::indexNode(7, "process", 5),
                          test_support::indexNode(8, "process", 3), test_support::indexNode(9, "process", 4),
                          test_support::indexNode(10, "process", 2), test_support::indexNode(11, "process", 7),
                          tutorialNode(12, "savestatus", true), test_support::battleNode(13, 3, 7),
                          tutorialNode(14, "finish", false)})}));
  env.mgr->Start(1);
  CPanelTutorialView* view = env.View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDimLayer()->getColor(), (engine::Color3B{10, 20, 30}));
  EXPECT_EQ(view->GetDimLayer()->getOpacity(), 200);
  EXPECT_EQ(view->GetTouchMode(), eTouch_Transit);
  // The tags are the uids in the layout written by the test environment, so the two must be
  // changed together.
  engine::Node* box = view->getChildByTag(2000)->getChildByTag(2100);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(box->getChildByTag(2120))->getString(), "Hello commander");
  EXPECT_TRUE(view->getChildByTag(2000)->getChildByTag(2200)->isVisible());
  EXPECT_EQ(singleton<CSoundManager>::InstancePtr()->GetCurrentTrack(), 2);  // an effect node plays music
  EXPECT_TRUE(view->getChildByTag(CPanelTutorialView::eScreenTouch)->isVisible());

  env.mgr->NextStep(1);
  EXPECT_NE(env.View(), view);  // a fresh overlay per step
  EXPECT_EQ(view->getParent(), nullptr);
  // The list covers the whole test so far, in order, because nothing clears it between the steps.
  EXPECT_EQ(env.layer->calls, (std::vector<std::string>{"explain on", "close all", "explain on", "status 0",
                                                        "explain off", "status 8", "explain off"}));
  ASSERT_NE(nation, nullptr);
  EXPECT_EQ(env.layer->getChildByTag(400108), nation);
  // The battle text reads kind 5, campaign 3, mission 7; the last two are the numbers given to
  // node 13.
  EXPECT_EQ(env.requests.sent, (std::vector<std::string>{"status 1 4", "battle 5 3 7"}));
  EXPECT_EQ(env.mgr->CurrentBattle(), (TutorialBattle{3, 7}));

  env.mgr->NextStep(1);
  EXPECT_FALSE(env.mgr->IsRunning());
  // The tutorial stops running as soon as the end is asked for, while the end itself stays pending
  // until it is confirmed.
  EXPECT_TRUE(env.mgr->IsEndRequested());
  EXPECT_EQ(env.requests.sent.back(), "end 1");
  EXPECT_EQ(env.View(), nullptr);
}

TEST_F(TutorialMgrTest, FinishSendsTheEndAndTheReplyFinishesWithTheAchievement) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(0, {tutorialNode(1, "finish", false)}),
                                  tutorialScript(16, {tutorialNode(1, "finish", false)})}));
  env.mgr->Start(0);
  EXPECT_EQ(env.requests.sent, std::vector<std::string>{"end 0"});
  EXPECT_TRUE(env.mgr->IsEndRequested());
  // The achievement waits for the confirmation; asking for the end must not award it.
  EXPECT_TRUE(env.java.Calls().empty());
  // A restore before the reply: the hook finishes the pending tutorial again, which re-sends.
  EXPECT_EQ(env.mgr->PendingFinish(), std::optional<uint8_t>(0));
  EXPECT_TRUE(TutorialHook::FinishPending());
  EXPECT_EQ(env.requests.sent, (std::vector<std::string>{"end 0", "end 0"}));
  // Takes the re-sent request off the record, so that the count below shows whether the confirmed
  // finish sends another.
  env.requests.sent.pop_back();
  // RS_TutorialEnd(0): the session stores 255 and calls Finish again.
  user.tutorial.States[0] = CTutorialMgr::kFinished;
  // The same call has two outcomes, told apart by the stored status. With 255 in place it clears
  // the pending end and reports the achievement instead of sending a request.
  env.mgr->Finish(0);
  EXPECT_FALSE(env.mgr->IsEndRequested());
  EXPECT_EQ(env.mgr->PendingFinish(), std::nullopt);
  EXPECT_FALSE(TutorialHook::FinishPending());
  EXPECT_EQ(env.requests.sent.size(), 1u);
  ASSERT_EQ(env.java.Calls().size(), 1u);
  EXPECT_EQ(env.java.Calls()[0].method, eJavaMethod::GoogleAchievements);
  EXPECT_EQ(env.java.CallLines()[0], "GoogleAchievements(0, 1, false)");

  env.mgr->Start(16);
  // Tutorial 16 has no status byte, so its finish is kept in the settings flag that also closes it
  // for linked accounts.
  EXPECT_TRUE(TutorialTestEnv::Settings().settings.authTutorial);
  EXPECT_EQ(env.requests.sent.size(), 1u);  // ids above 12 are never sent
}

// A tutorial's last steps store its status and finish it; the status reply comes after the
// finish and is stored for the tutorial the engine ran last, not for tutorial 0.
TEST_F(TutorialMgrTest, AStatusSavedJustBeforeTheFinishBelongsToItsTutorial) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(3, {Step(1, true), tutorialNode(2, "finish", false)})}));
  env.mgr->Start(3);
  EXPECT_EQ(env.requests.sent, (std::vector<std::string>{"status 3 0", "end 3"}));
  EXPECT_FALSE(env.mgr->IsRunning());
  EXPECT_EQ(TutorialHook::CurrentTutorial(), 3);
}

// The end of a tutorial confirmed while the next one already runs leaves that one running.
TEST_F(TutorialMgrTest, AnEndConfirmedLateLeavesTheNextTutorialRunning) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(3, {tutorialNode(1, "finish", false)}),
                                  tutorialScript(4, {Step(1), Step(2)})}));
  env.mgr->Start(3);
  env.mgr->Start(4);
  // The first 1 was run by tutorial 3 and the second by tutorial 4; the log lines do not tell them
  // apart.
  EXPECT_EQ(env.NodesRun(), (std::vector<int>{1, 1}));
  user.tutorial.States[3] = CTutorialMgr::kFinished;  // RS_TutorialEnd(3)
  env.mgr->Finish(3);
  EXPECT_TRUE(env.mgr->IsRunning());
  EXPECT_EQ(env.mgr->CurrentTutorial(), 4);
  EXPECT_NE(env.View(), nullptr);
  // Going on to node 2 shows that tutorial 4 kept its step as well as its running state through
  // the late confirmation.
  env.mgr->NextStep(1);
  EXPECT_EQ(env.NodesRun(), std::vector<int>{2});
}

TEST_F(TutorialMgrTest, BattleRequestedUnderAHeldLockGoesOutOnceOnRelease) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(4, {test_support::battleNode(1, 2, 3)})}));
  env.requests.Lock();
  env.mgr->Start(4);
  EXPECT_TRUE(env.requests.sent.empty());
  env.requests.Release();
  EXPECT_EQ(env.requests.sent, std::vector<std::string>{"battle 5 2 3"});
  // A second release finds nothing waiting. If the request were kept after going out, the battle
  // would be asked for twice.
  env.requests.Release();
  EXPECT_EQ(env.requests.sent.size(), 1u);
}

TEST_F(TutorialMgrTest, TheBattleOfAStepLastsOnlyWhileItsTutorialRuns) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(4, {test_support::battleNode(1, 2, 3), Step(2)}),
                                  tutorialScript(8, Steps({1, 2}))}));
  env.mgr->Start(4);
  EXPECT_EQ(env.mgr->CurrentBattle(), (TutorialBattle{2, 3}));
  // Finished: a late tutorial-battle reply finds no battle.
  env.mgr->Clear();
  EXPECT_EQ(env.mgr->CurrentBattle(), std::nullopt);
  // Another tutorial started: the old one's battle is not its own.
  env.mgr->Start(4);
  // The battle is set again by the second start and the tutorial cleared, so tutorial 8 begins
  // right after one that had a battle.
  env.mgr->Clear();
  env.mgr->Start(8);
  EXPECT_EQ(env.mgr->CurrentBattle(), std::nullopt);
}

TEST_F(TutorialMgrTest, StatusOfATutorialWithoutStatusByteIsNotStored) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(13, {tutorialNode(1, "savestatus", false)})}));
  env.mgr->Start(13);
  // The refusal shows as a message box instead of a request, since a status byte exists just for
  // ids 0 to 12.
  EXPECT_TRUE(env.requests.sent.empty());
  const auto boxes = engine::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The tutorial can not be stored ID. <tutorial=13>");
  EXPECT_EQ(boxes[0].title, "<deposit> error");
}

TEST_F(TutorialMgrTest, OverlayNextAndPopupOkAdvanceOtherReportsDoNot) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(2, Steps({1, 2, 3, 4}))}));
  env.mgr->Start(2);
  int ok = 1;
  int cancel = 0;
  // Three reports that must be ignored: the right id with value 0, another id with value 1, and
  // the right id without a value. The last also shows that a null pointer is accepted.
  env.mgr->CallbackMethod(2, &cancel);
  env.mgr->CallbackMethod(3, &ok);
  env.mgr->CallbackMethod(2, nullptr);
  EXPECT_EQ(env.mgr->GetStep(), 1);
  // Two reports count, so the step goes from 1 to 3: id 2 pointing at 1, and the overlay's next
  // callback, which needs no value.
  env.mgr->CallbackMethod(2, &ok);
  env.mgr->CallbackMethod(CPanelTutorialView::kNextCallback, nullptr);
  EXPECT_EQ(env.mgr->GetStep(), 3);
}

TEST_F(TutorialMgrTest, PressingTheOverlaysScreenTouchRunsTheNextStepOnAFreshOverlay) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(2, {tutorialNode(1, "touch", false, {{"time", "0.2"}}),
                                                     tutorialNode(2, "touch", false, {{"time", "0.2"}})})}));
  env.mgr->Start(2);
  // Holding a reference keeps the first overlay alive after the layer lets go of it, so that its
  // parent can still be read below.
  engine::RefPtr<CPanelTutorialView> first(env.View());
  // Runs past the node's time of 0.2 seconds before tapping.
  TutorialTestEnv::Run(0.3f);
  engine::Director::instance().touchDispatcher().tap(engine::Vec2(640, 360));
  EXPECT_EQ(env.mgr->GetStep(), 2);
  EXPECT_EQ(first->getParent(), nullptr);
  ASSERT_NE(env.View(), nullptr);
  EXPECT_NE(env.View(), first.get());
  env.layer->removeFromParent();  // the scene goes: no layer for the next overlay
  env.mgr->NextStep(1);
  // The step is not used up when there is no layer to put an overlay on: it stays at 2, although
  // the call asked for 3, and the tutorial goes on running.
  EXPECT_EQ(env.mgr->GetStep(), 2);
  EXPECT_TRUE(env.mgr->IsRunning());
}

TEST_F(TutorialMgrTest, RegisteredAsTheShellsTutorialEngine) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(1, Steps({1, 2}))}));
  EXPECT_EQ(RegisteredTutorialEngine(), env.mgr);
  TutorialHook::Start(1);
  EXPECT_TRUE(TutorialHook::IsRunning());
  TutorialHook::NextStepIfRunning(1);
  EXPECT_EQ(env.mgr->GetStep(), 2);
  TutorialHook::ClearIfRunning();
  EXPECT_FALSE(env.mgr->IsRunning());
  // Destroying the engine must also take it out of the registration, or the hook would go on
  // calling a dead object.
  TutorialTestEnv::Drop<CTutorialMgr>();
  EXPECT_EQ(RegisteredTutorialEngine(), nullptr);
  // Makes a new engine, so that env.mgr no longer points at the destroyed one.
  env.mgr = singleton<CTutorialMgr>::InstancePtr();
}

// A step set through the hook is where the running tutorial goes on: the next step runs the
// node after it. Without a running tutorial nothing is set.
TEST_F(TutorialMgrTest, AStepSetWhileRunningIsWhereTheNextStepGoesOn) {
  ASSERT_TRUE(env.LoadScript({}, {tutorialScript(10, Steps({1, 6, 10}))}));
  TutorialHook::SetStepIfRunning(9);
  EXPECT_EQ(env.mgr->GetStep(), 0);
  env.mgr->Start(10);
  EXPECT_EQ(env.NodesRun(), std::vector<int>{1});
  // No node has the id 9. The value just places the step so that adding 1 reaches node 10.
  TutorialHook::SetStepIfRunning(9);
  EXPECT_EQ(env.mgr->GetStep(), 9);
  EXPECT_TRUE(env.NodesRun().empty());  // setting runs nothing
  TutorialHook::NextStepIfRunning(1);
  EXPECT_EQ(env.NodesRun(), std::vector<int>{10});
}

TEST_F(TutorialMgrTest, InitLoadsThePackagedScriptOfTheLanguageOnce) {
  env.dir.write("tutorial/tutorial_03.xml", test_support::tutorialFile({{1, "Hi"}}, {tutorialScript(1, Steps({1}))}));
  engine::FileUtils::instance().setAssetRoot(env.dir.path());
  // Index 3 selects the file tutorial_03.xml written above.
  TutorialTestEnv::Settings().settings.languageIndex = 3;
  EXPECT_TRUE(env.mgr->Init());
  EXPECT_EQ(env.mgr->GetString(1), "Hi");
  // With the file now broken, a second Init can succeed only by keeping what is loaded. After
  // UnInit has dropped the scripts, initData reads the file again and fails.
  env.dir.write("tutorial/tutorial_03.xml", "<broken");
  EXPECT_TRUE(env.mgr->Init());
  env.mgr->UnInit();
  EXPECT_EQ(env.mgr->Scripts().Find(1), nullptr);
  EXPECT_FALSE(env.mgr->initData());
  engine::FileUtils::instance().setAssetRoot("");
}

}  // namespace
