/*
 * Drives the joint operation panels (hub, previous result, reward, brief and battle result)
 * against hand-set user state and checks the texts, sprites and requests that follow. A test fills
 * User(), opens a panel through Open, calls its handlers or reply setters directly, and reads
 * nodes by tag path. No server answers: the observer records what goes out, and the test plays the
 * reply itself. Requests share one lock in CNetworkMgr, so a test has to release it, mostly
 * through Sent(), before the next request can leave. Season index 1 is the running season and 0
 * the previous one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/ShopStandIn.h"
#include "ui/ScrollMenu.h"

namespace {

using battlesel_test::SelectionFixture;

// Starts from a zeroed struct and sets a single field, so the id is the same on every run.
Net::Guid MyGuid() {
  Net::PNGUID value{};
  value.Data1 = 7;
  return Net::Guid(value);
}
// The player's own id. The server clock gets it as the user and JoinClan files the member record
// under it; the two must agree for a panel to find the player's record.
const Net::Guid kMe = MyGuid();

// The hub and its panels over a player with a running season ending in a day; every request
// the panels send is recorded by its message id, the lock released after each.
class JointOperationTest : public SelectionFixture {
 protected:
  // Sets a quiet default: the season is open, the personal reward is taken and there is no clan,
  // so a hub opened as is neither sends a request nor opens the reward panel. Tests change only
  // what they are about.
  JointOperationTest() {
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([this](const ISession::GameRequest& send) { sent.push_back(wire.Id(send)); });
    // The expected strings in the tests are these formats filled in, so a changed format changes
    // the expectations too. "%d (%.2f%%)" with rank 4 of 40 gives "4 (10.00%)".
    SetTexts("ui", {{13103, "%d (%.2f%%)"}, {13135, "unranked"}, {13136, "%d times"}, {13123, "%d pts"},
                    {13132, "open"}, {13133, "closing"}, {13134, "last minutes"}, {13108, "goal %d"},
                    {11676, "#%d %.1f%%"}, {11677, "%d points"}, {13106, "+%d contribution"}});
    User().jointOperationSeasonEnd = serverNow + 86400;
    // The ranked count of 40 is the divisor for the percentages, and the two goals are the bounds
    // the brief draws its gauge against.
    User().jointOperationServer.Seasons[1] = {.GreatSuccessGoal = 2000, .SuccessGoal = 1000, .RankedCount = 40};
    User().jointOperationRanking.Head.RewardTaken = true;
    std::strcpy(User().basic.Profile.Name, "Me");
    singleton<CServerClock>::InstancePtr()->SetUserGuid(kMe);
  }
  // The observer captures this fixture and the network manager is a singleton that outlives it, so
  // the observer is removed here. The lock is released as well, or a request left open would block
  // the next test.
  ~JointOperationTest() override {
    SetGameRequestObserver(nullptr);
    Unlock();
  }
  static void Unlock() { singleton<CNetworkMgr>::InstancePtr()->UnLock(); }
  // Returns the ids sent since the last call and empties the list. It also releases the lock, as
  // an answer would, so a test that needs a request to stay outstanding must read or clear `sent`
  // itself.
  std::vector<Net::RmiID> Sent() {
    Unlock();
    return std::exchange(sent, {});
  }

  // Creates the panel registered under the tag and adds it to the layer under that same tag, which
  // is how tests find it again. Adding it runs its entry code, and a panel may close itself there;
  // the pointer then only tells that it was created. A panel of another type gives null and is not
  // added.
  template <class T>
  T* Open(int tag, std::initializer_list<int> arguments = {}) {
    auto* panel = dynamic_cast<T*>(CPanelRegistry::Instance().Create(tag, layer, arguments));
    if (panel) layer->addChild(panel, 0, tag);
    return panel;
  }
  // The player in a clan, as its master or a member, with both previous-season flags.
  void JoinClan(uint8_t grade, bool clanTaken, bool memberTaken) {
    // Grade 0 is the master and 1 a plain member. The clan's flag lives in the clan's season
    // record and the member's flag in the member record, so the two can differ.
    User().clanJoinStatus = 1;
    User().clanMain.JointOperationSeasons[0].RewardTaken = clanTaken;
    CUserInfoMgr::MemberMap members;
    _sClanMemberInfo me;
    me.Grade = grade;
    me.JointOperationRewardTaken = memberTaken;
    members[kMe] = me;
    User().SetMyClanMemberInfo(members);
  }
  // Fills the score of one season only. The name is copied unchecked, so it has to fit the field
  // with its terminator.
  static _sUserJointOperationRankingInfo Ranker(const char* name, uint32_t score, uint8_t season) {
    _sUserJointOperationRankingInfo info;
    std::strcpy(info.Head.Name, name);
    info.Seasons[season].Score = score;
    return info;
  }
  // Lists the row tags in child order; the ranking rows carry their map key as tag. A missing menu
  // gives an empty list, which fails the comparison instead of crashing.
  static std::vector<int> Tags(engine::Node* menu) {
    std::vector<int> tags;
    if (menu) {
      for (engine::Node* row : menu->getChildren()) tags.push_back(row->getTag());
    }
    return tags;
  }
  // Names the frame a sprite shows now, or "(none)" when the sprite or its frame is missing, so a
  // failed check prints something readable.
  static std::string FrameOf(engine::Node* root, std::initializer_list<int> path) {
    auto* sprite = FindAs<engine::Sprite>(root, path);
    engine::SpriteFrame* frame = sprite ? sprite->displayFrame() : nullptr;
    return frame ? frame->getName() : "(none)";
  }

  // Filled by the observer the constructor sets; a test that installs its own observer no longer
  // gets entries here.
  std::vector<Net::RmiID> sent;
  battlesel_test::RequestBytes wire;
};

TEST_F(JointOperationTest, TheHubPlateFollowsTheSecondsLeft) {
  struct Case {
    int64_t left;
    const char* text;
    engine::Color3B color;
  };
  // The bounds are tested from both sides: 1200 seconds is still "last minutes" and 1201 is
  // "closing", 3600 is still "closing" and 3601 is "open". The last case has low 32 bits of 0, so
  // a count cut to 32 bits would not read as "open".
  const Case cases[] = {{1200, "last minutes", {255, 0, 0}}, {1201, "closing", {255, 255, 255}},
                        {3600, "closing", {255, 255, 255}},   {3601, "open", {255, 246, 0}},
                        {int64_t(1) << 32, "open", {255, 246, 0}}};
  for (const Case& c : cases) {
    User().jointOperationSeasonEnd = serverNow + c.left;
    auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Text(hub, {1000, 2000, 2002}), c.text) << c.left;
    auto* label = FindByTagPath(hub, {1000, 2000, 2002});
    EXPECT_EQ(label->getColor().r, c.color.r) << c.left;
    EXPECT_EQ(label->getColor().g, c.color.g) << c.left;
    EXPECT_EQ(label->getColor().b, c.color.b) << c.left;
    // A season that is still running gives the hub no reason to ask for anything on opening.
    EXPECT_TRUE(Sent().empty()) << c.left;
    hub->removeFromParent();
  }
  // A past season end asks once; a refresh that still carries it asks no more, the plate stays.
  User().jointOperationSeasonEnd = serverNow - 1;
  auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_UserJointOperationRankingInfo});
  const std::string plate = Text(hub, {1000, 2000, 2002});
  // The check above has released the lock, so the silence during these refreshes comes from the
  // hub itself and not from a request still outstanding.
  hub->Update();
  hub->Update();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Text(hub, {1000, 2000, 2002}), plate);
}

TEST_F(JointOperationTest, EachTabAsksForItsRankingsOnce) {
  auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);
  ASSERT_NE(hub, nullptr);
  engine::Node* tabs = FindByTagPath(hub, {1000, 3000, 3100});
  // The handler takes the pressed tab's node and picks the page by its tag, so passing the child
  // is the same as a press.
  hub->OnMainTab(tabs->getChildByTag(3));
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_JointOperationTopRankerInfo});
  hub->OnMainTab(tabs->getChildByTag(3));  // the page shown already
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(hub->GetMainTab(), 3);
  EXPECT_TRUE(FindByTagPath(hub, {1000, 4000, 3})->isVisible());
  EXPECT_FALSE(FindByTagPath(hub, {1000, 4000, 1})->isVisible());
  hub->OnClanRank(nullptr);  // without a clan straight to the clans
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_ClanJointOperationTopRank});
  // The clan is joined while the hub is open, so the button has to look at the membership when
  // pressed and not at what held on opening.
  JoinClan(1, false, false);
  hub->OnClanRank(nullptr);  // in a clan its record first
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_MyClanInfo});
  hub->OnMainTab(tabs->getChildByTag(2));
  EXPECT_TRUE(Sent().empty());
  // A request outstanding: the tab switches, nothing is sent.
  hub->OnMainTab(tabs->getChildByTag(1));
  // This unrelated request takes the lock and keeps it. From here the list is cleared and read
  // directly, because Sent() would release the lock and undo the setup.
  ASSERT_TRUE(SendGameRequest(&C2GS::Proxy::RQ_UserBasicInfo));
  sent.clear();
  hub->OnMainTab(tabs->getChildByTag(3));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(hub->GetMainTab(), 3);
}

// Rows follow the map key, not the score: keys 2, 3 and 9 score 50, 9 and 5 here, and inserting
// them out of order shows that the order of arrival does not matter. The hub and the previous
// result run through the same checks, each with its own season and tags.
TEST_F(JointOperationTest, RankingsKeepScoredEntriesInKeyOrderForEitherSeason) {
  struct Case {
    int tag;
    uint8_t season;
  };
  for (const Case& c : {Case{CPanelJointOperation::kTag, 1}, Case{CPanelJointOperationPrevResult::kTag, 0}}) {
    User().jointOperationRanking.Seasons[c.season] = {.Rank = 4, .Score = 77, .EntryCount = 2};
    User().jointOperationServer.Seasons[c.season].RankedCount = 40;
    JointOperationRankerMap rankers;
    rankers[9] = Ranker("c", 5, c.season);
    rankers[2] = Ranker("a", 50, c.season);
    rankers[5] = Ranker("zero", 0, c.season);
    rankers[7] = Ranker("other season", 0, c.season);
    // Key 7 has 99 points in the season not shown and 0 in the one shown, so it appears only if
    // the panel reads the wrong season.
    rankers[7].Seasons[1 - c.season].Score = 99;
    rankers[3] = Ranker("b", 9, c.season);
    CPanelBase* panel = Open<CPanelBase>(c.tag);
    ASSERT_NE(panel, nullptr) << c.tag;
    engine::Node *holder = nullptr, *menu = nullptr;
    int first = 0;
    // Only the setter and the tags differ. Each panel's own line uses four tags in a row from
    // `first` (name, entries, rank, score), which lets the checks below serve both.
    if (auto* hub = dynamic_cast<CPanelJointOperation*>(panel)) {
      hub->SetTopRanker(rankers);
      holder = FindByTagPath(hub, {1000, 4000, 3, 4800, 1, 4801});
      menu = FindByTagPath(hub, {1000, 4000, 3, 4800, 1, 4820});
      first = 4810;
    } else if (auto* prev = dynamic_cast<CPanelJointOperationPrevResult*>(panel)) {
      prev->SetPrevTopRanker(rankers);
      holder = FindByTagPath(prev, {1000, 4000, 4100, 1, 4101});
      menu = FindByTagPath(prev, {1000, 4000, 4100, 1, 4120});
      first = 4110;
    }
    // Without an updater the art is there at once.
    EXPECT_EQ(Tags(menu), (std::vector<int>{2, 3, 9})) << c.tag;
    EXPECT_EQ(Text(holder, {first}), "Me");
    EXPECT_EQ(Text(holder, {first + 1}), "2 times");
    EXPECT_EQ(Text(holder, {first + 2}), "4 (10.00%)");  // 4 of 40
    EXPECT_EQ(Text(holder, {first + 3}), "77 pts");
    // An empty map keeps the rows; no entries made shows "-" and unranked even with a rank.
    User().jointOperationRanking.Seasons[c.season] = {.Rank = 4, .Score = 0, .EntryCount = 0};
    // An empty map leaves the ranking rows alone but still redraws the player's own line, which is
    // how the changed figures reach the labels.
    if (auto* hub = dynamic_cast<CPanelJointOperation*>(panel)) hub->SetTopRanker({});
    if (auto* prev = dynamic_cast<CPanelJointOperationPrevResult*>(panel)) prev->SetPrevTopRanker({});
    EXPECT_EQ(Tags(menu), (std::vector<int>{2, 3, 9})) << c.tag;
    EXPECT_EQ(Text(holder, {first + 1}), "-");
    EXPECT_EQ(Text(holder, {first + 2}), "unranked");
    EXPECT_EQ(Text(holder, {first + 3}), "-");
    panel->removeFromParent();
  }
}

// The percentage is the rank over the total passed with the ranking: 3 of 12 is 25.00%, and a
// total of 0 shows 0.00% instead of dividing by it. Clan 2 has no score, so only rows 1 and 4 are
// made.
TEST_F(JointOperationTest, TheClanLineTakesTheRankedTotal) {
  test_support::writeClanRankingLayout(dir);  // with the clan rows' sheet
  // Both rewards are marked taken, so the hub does not open the reward panel over the line being
  // checked.
  JoinClan(1, true, true);
  std::strcpy(User().clanMain.Basic.Name, "Wolves");
  User().clanMain.Basic.MemberCount = 12;
  User().clanMain.JointOperationSeasons[1] = {.Rank = 3, .JoinedMembers = 5, .EntryCount = 4, .Score = 900};
  ClanRankMap clans;
  clans[4].JointOperationSeasons[1].Score = 10;
  clans[1].JointOperationSeasons[1].Score = 30;
  clans[2].JointOperationSeasons[1].Score = 0;
  struct Case {
    uint32_t total;
    const char* rank;
  };
  for (const Case& c : {Case{12, "3 (25.00%)"}, Case{0, "3 (0.00%)"}}) {
    auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);
    ASSERT_NE(hub, nullptr);
    hub->SetTopClan(clans, c.total);
    engine::Node* line = FindByTagPath(hub, {1000, 4000, 3, 4800, 2, 4802});
    EXPECT_EQ(Text(line, {4814}), "Wolves");
    EXPECT_EQ(Text(line, {4815}), c.rank) << c.total;
    EXPECT_EQ(Text(line, {4816}), "5/12");
    EXPECT_EQ(Text(line, {4817}), "900 pts");
    EXPECT_EQ(Tags(FindByTagPath(hub, {1000, 4000, 3, 4800, 2, 4821})), (std::vector<int>{1, 4}));
    hub->removeFromParent();
  }
}

// Checks which reward the hub passes on when it opens: 1 is the personal one, 2 the clan's and 3
// the member's. They are owed in that order, and the clan's only falls to the master.
TEST_F(JointOperationTest, TheHubOpensTheRewardOwedOnEntry) {
  StandInFor(CPanelJointOperation::kRewardTag);
  struct Case {
    const char* name;
    bool personalTaken;
    int clan;  // -1 none, else the grade
    bool clanTaken, memberTaken;
    bool memberRecord;
    int reward;  // 0 none
  };
  const Case cases[] = {
      {"personal first", false, 0, false, false, true, 1},
      {"no clan", true, -1, false, false, true, 0},
      {"master's clan reward", true, 0, false, false, true, 2},
      {"master, clan taken", true, 0, true, false, true, 3},
      {"member", true, 1, false, false, true, 3},
      {"everything taken", true, 0, true, true, true, 0},
      {"own record missing", true, 0, false, false, false, 0},
  };
  for (const Case& c : cases) {
    User().jointOperationRanking.Head.RewardTaken = c.personalTaken;
    // The user state carries over from case to case, so membership and member record are wiped
    // before each one sets up its own.
    User().clanJoinStatus = 0;
    User().ClearMyClanMemberInfo();
    if (c.clan >= 0) JoinClan(uint8_t(c.clan), c.clanTaken, c.memberTaken);
    // Has to come after JoinClan, which writes the record. It leaves a player who is in a clan but
    // whose own record has not arrived, and then no clan reward may open.
    if (!c.memberRecord) User().ClearMyClanMemberInfo();
    made.clear();
    auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);  // entering the running scene
    ASSERT_NE(hub, nullptr);
    auto* reward = Opened(CPanelJointOperation::kRewardTag);
    EXPECT_EQ(made.size(), c.reward ? 1u : 0u) << c.name;
    EXPECT_EQ(reward ? reward->arguments : std::vector<int>{}, c.reward ? std::vector<int>{c.reward} : std::vector<int>{})
        << c.name;
    // Removed so that the next case does not find this panel under the reward tag and take it for
    // its own.
    if (reward) reward->removeFromParent();
    hub->removeFromParent();
  }
}

TEST_F(JointOperationTest, TheRewardPagesHoldTheFixedAmounts) {
  SetTexts("ui", {{13113, "P0"}, {13122, "P9"}, {13137, "C0"}, {13139, "C2"}, {13143, "M0"}, {13146, "M3"}});
  auto* hub = Open<CPanelJointOperation>(CPanelJointOperation::kTag);
  ASSERT_NE(hub, nullptr);
  engine::Node* rows = FindByTagPath(hub, {1000, 4000, 2, 4500});
  // Band tag → name and amounts, as the reward tables give them.
  const auto band = [&](int page, int tag) {
    engine::Node* node = FindByTagPath(rows, {page, 9000, tag});
    std::string dump;
    for (int k = 1; node && k < 7; ++k) {
      if (node->getChildByTag(k)) dump += (k > 1 ? " " : "") + Text(node, {k});
    }
    return dump;
  };
  EXPECT_EQ(band(1, 100), "P0 x1750");
  EXPECT_EQ(band(1, 109), "P9 x40");
  EXPECT_EQ(band(2, 200), "C0 x700 x30 x30 x2 x2");
  EXPECT_EQ(band(2, 202), "C2 x400 x20 x20 x1 x1");
  EXPECT_EQ(band(2, 300), "M0 x300 x10 x10");
  EXPECT_EQ(band(2, 303), "M3 x100 x2 x2");
  // Ten personal bands have the tags 100 to 109. The clan page holds seven: 200 to 202 for the
  // clan and 300 to 303 for its members.
  EXPECT_EQ(FindByTagPath(rows, {1, 9000})->getChildrenCount(), 10u);
  EXPECT_EQ(FindByTagPath(rows, {2, 9000})->getChildrenCount(), 7u);
  // A refresh draws them anew instead of on top.
  hub->Update();
  // Rows added on top of the old ones would make this 20.
  EXPECT_EQ(FindByTagPath(rows, {1, 9000})->getChildrenCount(), 10u);
  EXPECT_TRUE(FindByTagPath(rows, {1})->isVisible());
  EXPECT_FALSE(FindByTagPath(rows, {2})->isVisible());
}

// Walks the master through the three claims: personal, clan, member. Each confirm moves on to the
// next reward still owed, and the panel closes when none is left, even if a claim was refused on
// the way.
TEST_F(JointOperationTest, TheRewardPanelClaimsInTurnAndAlwaysEnds) {
  User().jointOperationRanking.Head.RewardTaken = false;
  JoinClan(0, false, false);
  auto* reward = Open<CPanelJointOperationReward>(CPanelJointOperationReward::kTag, {1});
  ASSERT_NE(reward, nullptr);
  // Entering in a clan asks for its record first.
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_MyClanInfo});
  reward->RequestRewardFromServer(1);  // as the clan reply does
  EXPECT_EQ(reward->GetShownReward(), 1);
  // The claim is out: confirm waits for its answer.
  sent.clear();
  reward->OnConfirm(nullptr);
  EXPECT_TRUE(sent.empty());
  // Nothing went out meanwhile; the call is here to release the lock, as the arriving answer
  // would.
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{});
  reward->SetPlayerReward(1, 3, 40, 500);
  reward->OnConfirm(nullptr);
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_ClanJointOperationReward});
  // The clan claim is refused (the error reply only releases the lock): the member's is next.
  reward->OnConfirm(nullptr);
  EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_ClanJointOperationMemberReward});
  EXPECT_EQ(reward->GetShownReward(), 3);
  reward->SetClanMemberRewrad(1, 3, 40, 10, 20);
  reward->OnConfirm(nullptr);  // nothing left: the panel closes
  EXPECT_TRUE(Sent().empty());
  // The panel has removed itself, so its pointer is not used any more and only the layer is asked.
  EXPECT_EQ(layer->getChildByTag(CPanelJointOperationReward::kTag), nullptr);
  // Without a clan, with the personal reward taken, it closes on entering.
  User().clanJoinStatus = 0;
  ASSERT_NE(Open<CPanelJointOperationReward>(CPanelJointOperationReward::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelJointOperationReward::kTag), nullptr);
  EXPECT_TRUE(Sent().empty());
}

// The replies carry new totals, and the panel shows the difference to the stored value before
// overwriting it: honor points going from 100 to 1850 show as 1750. The stored amounts therefore
// have to be set before the setters are called.
TEST_F(JointOperationTest, TheRewardsShowTheirGainsAndStoreTheNewValues) {
  JoinClan(0, false, false);
  User().resource.Amounts[_sUserResourceInfo::kHonorPoints] = 100;
  for (int k = 0; k < 5; ++k) User().clanMain.Resources.Amounts[k] = 10;
  User().GetMyClanMemberInfo(kMe)->ClanPoints = 5;
  User().GetMyClanMemberInfo(kMe)->Contribution = 7;
  auto* reward = Open<CPanelJointOperationReward>(CPanelJointOperationReward::kTag);
  ASSERT_NE(reward, nullptr);
  reward->SetPlayerReward(2, 4, 40, 1850);
  EXPECT_EQ(Text(reward, {1000, 2000, 1, 2100}), "1750");
  EXPECT_EQ(Text(reward, {1000, 1006}), "4 (10.00%)");
  EXPECT_EQ(FrameOf(reward, {1000, 1004}), "image_basecamp_ui_battlelist_jointoperation_result_stamp_great_success.png");
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kHonorPoints], 1850u);
  EXPECT_TRUE(User().jointOperationRanking.Head.RewardTaken);
  // Only the resources that changed are written; an outcome out of range leaves the stamp.
  for (int k = 0; k < 5; ++k) SetLabelAt(reward, {1000, 2000, 2, 2200 + k}, "old");
  // Against a stock of 10 each, the gains are 700, 0, 30, 0 and 2, so the second and fourth labels
  // keep their mark. The outcome 7 is the one out of range, and the stamp of the previous call
  // stays.
  reward->SetClanReward(7, 1, 0, _sClanResourceInfo{{710, 10, 40, 10, 12}});
  std::vector<std::string> shown;
  for (int k = 0; k < 5; ++k) shown.push_back(Text(reward, {1000, 2000, 2, 2200 + k}));
  EXPECT_EQ(shown, (std::vector<std::string>{"700", "old", "30", "old", "2"}));
  EXPECT_EQ(Text(reward, {1000, 1006}), "1 (0.00%)");  // a total of 0
  EXPECT_EQ(FrameOf(reward, {1000, 1004}), "image_basecamp_ui_battlelist_jointoperation_result_stamp_great_success.png");
  EXPECT_EQ(User().clanMain.Resources.Amounts[0], 710u);
  EXPECT_TRUE(User().clanMain.JointOperationSeasons[0].RewardTaken);
  // The member's gains; not entered last season: unranked.
  reward->SetClanMemberRewrad(0, 9, 40, 305, 57);
  EXPECT_EQ(Text(reward, {1000, 2000, 3, 2300}), "300");
  EXPECT_EQ(Text(reward, {1000, 2000, 3, 2301}), "+50 contribution");
  EXPECT_EQ(Text(reward, {1000, 1006}), "unranked");
  const _sClanMemberInfo* me = User().GetMyClanMemberInfo(kMe);
  EXPECT_EQ(me->ClanPoints, 305u);
  EXPECT_EQ(me->Contribution, 57u);
  EXPECT_TRUE(me->JointOperationRewardTaken);
}

// Both goals count as reached on the exact number: 999 fails, 1000 is a success and 2000 a great
// success.
TEST_F(JointOperationTest, ThePreviousSeasonIsStampedByItsWholeTotal) {
  struct Case {
    uint64_t total;
    const char* stamp;
  };
  const Case cases[] = {
      {999, "failed"},
      {1000, "success"},
      {2000, "great_success"},
      {(uint64_t(1) << 32) + 5, "great_success"},  // its low 32 bits alone would fail
  };
  for (const Case& c : cases) {
    User().jointOperationServer.Seasons[0] = {.GreatSuccessGoal = 2000, .SuccessGoal = 1000, .TotalScore = c.total};
    auto* prev = Open<CPanelJointOperationPrevResult>(CPanelJointOperationPrevResult::kTag);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(FrameOf(prev, {1000, 2000, 2001}),
              std::string("image_basecamp_ui_battlelist_jointoperation_result_stamp_") + c.stamp + ".png")
        << c.total;
    // Reading the list also releases the lock taken by the request on opening, without which the
    // clan ranking request below could not leave.
    EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_PrevJointOperationTopRankerInfo});
    prev->OnClanRank(nullptr);  // without a clan check
    EXPECT_EQ(Sent(), std::vector<Net::RmiID>{C2GS::Rmi_RQ_ClanPrevJointOperationTopRank});
    // Confirm brings a new hub in its place.
    prev->OnConfirm(nullptr);
    EXPECT_EQ(layer->getChildByTag(CPanelJointOperationPrevResult::kTag), nullptr);
    auto* hub = layer->getChildByTag(CPanelJointOperation::kTag);
    ASSERT_NE(hub, nullptr);
    hub->removeFromParent();
  }
}

// Adds the one table row the brief reads its figures from, loaded before any test opens a brief.
// The four bytes from offset 38 are 4, 3, 2 and 1, all different so that a swapped column shows
// up.
class JointOperationBriefTest : public JointOperationTest {
 protected:
  JointOperationBriefTest() {
    test_support::RecordBytes row = test_support::tableRecord(35);
    row.u16(0, 1).u8(38, 4).u8(39, 3).u8(40, 2).u8(41, 1);
    const std::string bytes = test_support::recordTable(35, {row}).bytes();
    // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does not
    // allow that.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size())),
              0);
  }
  CPanelJointOperationBrief* Brief() { return Open<CPanelJointOperationBrief>(CPanelJointOperationBrief::kTag); }
};

// The colour goes by the goals reached, the bar by the total over the great success goal. For 500
// of 2000 the progress is 0.25 and the bar 560 × 0.25 × 0.25 = 35; the success goal of 1000 lies
// at 50 %, which moves the pointer by 50 × 5.6 = 280. A total of 5000 stops at the full 140.
TEST_F(JointOperationBriefTest, TheGaugeShowsTheSeasonAgainstItsGoals) {
  struct Case {
    uint64_t total;
    uint32_t great, success;
    const char* colour;
    float scale, shift;  // 560 × 0.25 × progress; success point × 5.6
  };
  const Case cases[] = {
      {500, 2000, 1000, "red", 35.0f, 280.0f},
      {1000, 2000, 1000, "yellow", 70.0f, 280.0f},
      {5000, 2000, 1000, "green", 140.0f, 280.0f},
      {500, 0, 0, "red", 0.0f, 0.0f},  // no goals: an empty gauge
      // A success goal above the great success's: still red, but neither the bar nor the
      // pointer passes the gauge's end (150 % and 200 % would draw at 210 and 1120).
      {1500, 1000, 2000, "red", 140.0f, 560.0f},
  };
  // The pointer's place in the layout: where no goals leave it.
  User().jointOperationServer.Seasons[1] = {};
  CPanelJointOperationBrief* plain = Brief();
  ASSERT_NE(plain, nullptr);
  // Measuring from here keeps the expected shifts independent of where the layout puts the
  // pointer.
  const float home = FindByTagPath(plain, {2, 2000, 2002})->getPositionX();
  plain->removeFromParent();
  for (const Case& c : cases) {
    User().jointOperationServer.Seasons[1] = {.GreatSuccessGoal = c.great, .SuccessGoal = c.success, .TotalScore = c.total};
    CPanelJointOperationBrief* brief = Brief();
    ASSERT_NE(brief, nullptr);
    EXPECT_EQ(FrameOf(brief, {2, 2000, 2001}),
              std::string("image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_") + c.colour + ".png")
        << c.total;
    EXPECT_FLOAT_EQ(FindByTagPath(brief, {2, 2000, 2001})->getScaleX(), c.scale) << c.total;
    EXPECT_NEAR(FindByTagPath(brief, {2, 2000, 2002})->getPositionX() - home, c.shift, 1e-3) << c.total;
    EXPECT_EQ(Text(brief, {2, 2000, 2100}), std::to_string(c.total));
    brief->removeFromParent();
  }
}

TEST_F(JointOperationBriefTest, TheFiguresShowTheRowAndTheSeason) {
  // Sets just this field, so the goals and the ranked count of 40 from the fixture stay; assigning
  // a whole season would reset them. A total cut to 32 bits would show as 1.
  User().jointOperationServer.Seasons[1].TotalScore = (uint64_t(1) << 32) + 1;
  User().jointOperationRanking.Seasons[1] = {.Rank = 10, .Score = 555, .EntryCount = 2};
  CPanelJointOperationBrief* brief = Brief();
  ASSERT_NE(brief, nullptr);
  EXPECT_EQ(Text(brief, {2, 2000, 2100}), "4294967297");  // the whole total
  EXPECT_EQ(Text(brief, {2, 2000, 2101}), "1000");
  EXPECT_EQ(Text(brief, {2, 2000, 2102}), "2000");
  std::vector<std::string> limits;
  for (int k = 0; k < 4; ++k) limits.push_back(Text(brief, {2, 2000, 2103 + k}));
  EXPECT_EQ(limits, (std::vector<std::string>{"4", "3", "2", "1"}));
  EXPECT_EQ(Text(brief, {2, 2000, 2108}), "2/3");
  // Rank 10 of the 40 ranked players.
  EXPECT_EQ(Text(brief, {2, 2000, 2109}), "#10 25.0%");
  EXPECT_EQ(Text(brief, {2, 2000, 2110}), "555 points");
}

// First checks the verdict of the start button for each state, then calls the popup callbacks
// directly with the button codes, since each answer leads somewhere else.
TEST_F(JointOperationBriefTest, TheStartFollowsItsVerdict) {
  SetTexts("system", {{50051, "no gold"}, {50052, "ends soon"}, {50053, "ends within the hour"},
                      {50054, "pay"}, {50055, "over"}});
  struct Case {
    int64_t left;
    uint16_t entries;
    uint32_t gold;
    const char* popup;  // "(none)" when the start goes out at once
    std::vector<Net::RmiID> sent;
  };
  // With 2 entries made the start is free, even without gold. From the third on it costs: 2 gold
  // brings the question and 1 gold the refusal. The time cases have no entries, so payment plays
  // no part in them.
  const std::vector<Case> cases = {
      {86400, 2, 0, "(none)", {C2GS::Rmi_RQ_StartJointOperation}},
      {86400, 3, 2, "pay", {}},
      {86400, 3, 1, "no gold", {}},
      {1199, 0, 0, "ends soon", {}},
      {3599, 0, 0, "ends within the hour", {}},
      {-1, 0, 0, "over", {}},
  };
  for (const Case& c : cases) {
    User().jointOperationSeasonEnd = serverNow + c.left;
    User().jointOperationRanking.Seasons[1].EntryCount = c.entries;
    User().resource.Amounts[_sUserResourceInfo::kGold] = c.gold;
    CPanelJointOperationBrief* brief = Brief();
    ASSERT_NE(brief, nullptr);
    brief->OnBattleStart(nullptr);
    EXPECT_EQ(PopupText(), c.popup) << c.left << " " << c.entries;
    // Releases the lock too, so a start sent in one case cannot block the next.
    EXPECT_EQ(Sent(), c.sent) << c.left << " " << c.entries;
    ClosePopup();
    brief->removeFromParent();
  }
  // The answers: pay sends the start with 1; the season's end reloads and closes; the shop.
  CPanelJointOperationBrief* brief = Brief();
  ASSERT_NE(brief, nullptr);
  const int ok = 1, cancel = 2;
  // The callback takes the button code through a pointer to non-const, hence the cast.
  brief->CallbackMethod(CPanelJointOperationBrief::kPaidStart, const_cast<int*>(&cancel));
  EXPECT_TRUE(Sent().empty());
  std::vector<std::vector<uint8_t>> bytes;
  // Replaces the fixture's observer to see the request's content and not just its id. From here
  // `sent` stays empty, which is why the lock is released with Unlock() below. The lambda refers
  // to a local, so it must not be called once the test body has ended.
  SetGameRequestObserver([&](const ISession::GameRequest& send) { bytes.push_back(wire(send)); });
  brief->CallbackMethod(CPanelJointOperationBrief::kPaidStart, const_cast<int*>(&ok));
  EXPECT_EQ(bytes, (std::vector<std::vector<uint8_t>>{{1, 0}}));
  Unlock();
  // Cleared first, so the flag found afterwards can only come from the callback.
  User().SetNeedsLoad(eNeedsLoad_JointOperationRanking, false);
  brief->CallbackMethod(CPanelJointOperationBrief::kSeasonOver, const_cast<int*>(&ok));
  EXPECT_TRUE(User().IsNeedsLoad(eNeedsLoad_JointOperationRanking));
  // The season's end closed the last brief, so the shop answer needs a new one.
  brief = Brief();
  ASSERT_NE(brief, nullptr);
  CPanelRegistry::Instance().Register(400019, [](CSceneBase* scene) -> CPanelBase* {
    return test_support::ShopStandIn::create(scene);
  });
  brief->CallbackMethod(CPanelJointOperationBrief::kOpenShop, const_cast<int*>(&ok));
  auto* shop = dynamic_cast<test_support::ShopStandIn*>(layer->getChildByTag(400019));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->categories, std::vector<int>{1});
}

// With no battle behind it, the panel has to refuse to open a result and its buttons have to stay
// without effect.
TEST_F(JointOperationTest, TheResultOutsideABattleShowsAndDoesNothing) {
  auto* result = Open<CPanelJointOperationResult>(CPanelJointOperationResult::kTag);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->Open(0, nullptr, 0));
  EXPECT_EQ(result->BattleScore(), 0u);
  // The label must not claim a gain of zero when there was no battle to score.
  EXPECT_NE(Text(result, {1000, 1, 100, 102}), "+0");
  User().jointOperationRanking.Seasons[1].EntryCount = 1;
  result->OnReStart(nullptr);
  result->OnConfirm(nullptr);
  EXPECT_FALSE(singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart);
  // The layer's scene is still the one running, so neither button has switched scenes.
  EXPECT_EQ(engine::Director::instance().getRunningScene(), layer->getParent());
}

}  // namespace
