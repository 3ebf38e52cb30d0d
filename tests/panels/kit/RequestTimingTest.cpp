/*
 * Checks two timing helpers: a request that waits for the session lock, and a refresh that decides
 * when a past due time is asked about again. The request goes out at once if the lock is free and
 * is otherwise tried again as frames pass, so its tests run a scene and step the director by hand.
 * The refresh is driven with plain numbers for due and now, and needs neither scene nor session.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/kit/DueRefresh.h"
#include "panels/kit/GuardedRequest.h"
#include "session/NetworkMgr.h"
#include "support/EngineSandbox.h"

namespace {

// A panel holding a pending request, as the panels hold theirs.
class PendingPanel : public engine::Node {
 public:
  static PendingPanel* create() { return engine::finishCreate(new PendingPanel, true); }
  // Lives inside the panel it is given, so a request still waiting goes when the panel is freed.
  CPendingRequest pending{this};
};

class PendingRequestTest : public ::testing::Test {
 protected:
  PendingRequestTest() {
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step(0);
    Session().InitNetwork();
    // Counts the requests sent by any caller, not just those of a panel. It captures this, so the
    // destructor has to clear it.
    SetGameRequestObserver([this](const CSessionCore::GameRequest&) { ++observed; });
  }
  ~PendingRequestTest() override {
    SetGameRequestObserver(nullptr);
    Session().UnLock();
    engine::Director::instance().reset();
    singleton<CNetworkMgr>::DestroyInstance();
  }

  static CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Director::instance().step(1.0f / 60);
  }
  // The callback may run some frames after Send, so it writes to a member of the fixture and not
  // to a test's local.
  CSessionCore::GameRequest Recorded() {
    return [this](C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t serial) { sent.push_back(serial); };
  }

  test_support::EngineSandbox sandbox;
  engine::Scene* scene = nullptr;
  std::vector<uint32_t> sent;
  int observed = 0;
};

TEST_F(PendingRequestTest, AFreeLockSendsAtOnceAndOnlyOnce) {
  PendingPanel* panel = PendingPanel::create();
  scene->addChild(panel);
  EXPECT_TRUE(panel->pending.Send(Recorded()));
  EXPECT_FALSE(panel->pending.IsPending());
  // With the lock free again, the next frames would let out a request that had been kept by
  // mistake.
  Session().UnLock();
  Frames(5);
  EXPECT_EQ(sent, (std::vector<uint32_t>{1}));
  EXPECT_EQ(observed, 1);
}

TEST_F(PendingRequestTest, AHeldLockKeepsTheRequestUntilItIsReleased) {
  PendingPanel* panel = PendingPanel::create();
  scene->addChild(panel);
  // Takes the lock and serial 1, which leaves serial 2 for the panel's request.
  ASSERT_TRUE(SendGameRequest([](C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t) {}));
  EXPECT_FALSE(panel->pending.Send(Recorded()));
  EXPECT_TRUE(panel->pending.IsPending());
  Frames(5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(observed, 1) << "only the request that holds the lock";
  Session().UnLock();
  Frames(1);
  EXPECT_EQ(sent, (std::vector<uint32_t>{2})) << "the next serial";
  EXPECT_FALSE(panel->pending.IsPending());
  EXPECT_EQ(observed, 2);
  Session().UnLock();
  Frames(5);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PendingRequestTest, NothingIsSentForAPanelGoneOrDroppedFirst) {
  ASSERT_TRUE(SendGameRequest([](C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t) {}));
  PendingPanel* gone = PendingPanel::create();
  scene->addChild(gone);
  EXPECT_FALSE(gone->pending.Send(Recorded()));
  gone->removeFromParent();  // released: the panel and its request are gone
  PendingPanel* dropping = PendingPanel::create();
  scene->addChild(dropping);
  EXPECT_FALSE(dropping->pending.Send(Recorded()));
  dropping->pending.Drop();
  EXPECT_FALSE(dropping->pending.IsPending());
  Session().UnLock();
  Frames(5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(observed, 1);
  // Nobody took the lock again in those five frames, so neither request was tried.
  EXPECT_FALSE(Session().IsLock());
}

TEST(DueRefreshTest, APastDueTimeIsAskedOnceAndAgainOnlyAsThePolicyAllows) {
  struct Case {
    const char* what;
    RetryPolicy policy;
    std::vector<std::pair<int64_t, int64_t>> dueAndNow;
    std::vector<bool> asks;
  };
  // A time equal to due is not yet past. Just the last due is remembered, so going back from 200
  // to 100 asks again. With {10, 60} the waits are 10, 20, 40 and then 60, since 80 would pass the
  // limit: it asks at 1, 11, 31, 71, 131 and 191.
  const Case cases[] = {
      {"not yet past", {}, {{100, 99}, {100, 100}, {100, 101}, {100, 102}}, {false, false, true, false}},
      {"never again for the same due", {}, {{100, 101}, {100, 500}, {100, 100000}}, {true, false, false}},
      {"a new due is asked afresh", {}, {{100, 101}, {200, 201}, {200, 300}, {100, 301}},
       {true, true, false, true}},
      {"every 10 s", {10, 10}, {{0, 1}, {0, 5}, {0, 10}, {0, 11}, {0, 20}, {0, 21}, {0, 31}},
       {true, false, false, true, false, true, true}},
      {"10 s doubling to 60 s", {10, 60},
       {{0, 1}, {0, 11}, {0, 30}, {0, 31}, {0, 70}, {0, 71}, {0, 130}, {0, 131}, {0, 191}},
       {true, true, false, true, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, because earlier answers decide later ones.
    CDueRefresh refresh(c.policy);
    std::vector<bool> asks;
    for (const auto& [due, now] : c.dueAndNow) asks.push_back(refresh.ShouldAsk(due, now));
    EXPECT_EQ(asks, c.asks);
  }
  CDueRefresh refresh;
  EXPECT_TRUE(refresh.ShouldAsk(100, 101));
  EXPECT_FALSE(refresh.ShouldAsk(100, 102));
  refresh.Reset();  // the panel opened again
  EXPECT_TRUE(refresh.ShouldAsk(100, 103));
}

}  // namespace
