#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.h"
#include "protocol/GS2C.h"

// Recovery against the mock servers: a request that times out restores the session on a new
// connection and retransmits its serial; what cannot be recovered ends in the quit popup.
namespace {

using devserver::MockAccountServer;
using devserver::MockAction;
using devserver::MockGameServer;
using devserver::MockRequest;
namespace answers = devserver::answers;

class SessionRecoveryTest : public SessionFixture {
 protected:
  std::vector<std::string> Names(MockGameServer& server) {
    std::vector<std::string> names;
    for (const MockRequest& request : server.Requests()) names.push_back(request.name);
    return names;
  }
  // Joined to the account server (at the port of the settings), RQ_GSAddress outstanding.
  void JoinAccountServerAndAskForTheAddress(MockAccountServer& server) {
    ASSERT_NO_FATAL_FAILURE(JoinAccountServer(server));
    ASSERT_TRUE(session->RequestAS([](C2AS::Proxy& p, Net::HostID h, Net::RmiContext& c) {
      p.RQ_GSAddress(h, c);
    }));
  }
  // The outstanding request times out: the first frame above the lock's limit.
  void TimeOut() { Advance(session->Settings().lockTimeoutSeconds + kFrame); }
  // The restore request's user Guid and session text.
  static void ExpectRestoreOf(const MockRequest& request) {
    ASSERT_EQ(request.name, "RQ_RestoreConnection");
    Net::Guid user;
    std::string text;
    ASSERT_TRUE(request.Read(user, text));
    EXPECT_EQ(user, kUser);
    EXPECT_EQ(text, kSessionText);
  }
  // The log-in, one request, the restore and the retransmit of that request's serial, which the
  // retransmit did not take a new one for.
  void ExpectRestoreAndRetransmitAfterTheLogIn(const std::vector<MockRequest>& requests) {
    ASSERT_EQ(requests.size(), 4u);
    ExpectRestoreOf(requests[2]);
    EXPECT_EQ(requests[3].name, "RQ_RetransmitLastPacket");
    uint32_t sent = 0, retransmitted = 0;
    ASSERT_TRUE(requests[1].Read(sent));
    ASSERT_TRUE(requests[3].Read(retransmitted));
    EXPECT_EQ(retransmitted, sent);
    EXPECT_EQ(session->RequestSerial(), sent);
  }
};

TEST_F(SessionRecoveryTest, ARequestTimeOutRestoresAndRetransmitsTheSameSerial) {
  MockGameServer server;
  // The reply is lost with the connection.
  server.SetAnswer("RQ_UserBasicInfo", answers::Cut(server.AnswerOf(C2GS::Rmi_RQ_UserBasicInfo)));
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  ASSERT_TRUE(server.WaitAnswered());
  TimeOut();
  ASSERT_TRUE(Settle([&] { return Count(CB_RETRANSMIT_DONE) == 1; }));
  EXPECT_FALSE(session->IsLock());
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 2);

  ExpectRestoreAndRetransmitAfterTheLogIn(server.Requests());
  // The lost reply came with the retransmit, before its end.
  EXPECT_EQ(session->replies, (std::vector<std::string>{"RS_LogInGS", "RS_UserBasicInfo"}));
  EXPECT_EQ(Count(CB_SERVER_JOINED), 1u);  // the restore's join is no new join
}

TEST_F(SessionRecoveryTest, TheServerClosingIsRecoveredByTheNextTimeOut) {
  struct Case {
    const char* name;
    bool outstanding;  // the server closes in answer to the request, or while idle
  };
  for (const Case& c : {Case{"answering", true}, Case{"idle", false}}) {
    SCOPED_TRACE(c.name);
    MockGameServer server;
    if (c.outstanding) server.SetAnswer("RQ_UserBasicInfo", answers::Disconnect());
    SignIn(server);
    if (!c.outstanding) {
      server.Loopback().Transport().Close(1);
      ASSERT_TRUE(server.Loopback().Transport().WaitEnded(1));
      Advance(30);  // no lock, no pump: nothing happens
      EXPECT_FALSE(session->IsLock());
    }
    ASSERT_TRUE(RequestBasicInfo());
    ASSERT_TRUE(server.Loopback().Transport().WaitEnded(1));
    TimeOut();
    ASSERT_TRUE(Settle([&] { return Count(CB_RETRANSMIT_DONE) == 1; }));
    EXPECT_FALSE(session->IsLock());
    const std::vector<std::string> names = Names(server);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "RQ_RestoreConnection");
    EXPECT_EQ(names.back(), "RQ_RetransmitLastPacket");
    delete session;
    session = new TestSession;
    session->InitNetwork();
    layer->callbacks.clear();
  }
}

TEST_F(SessionRecoveryTest, ARefusedRestoreQuitsWithItsText) {
  struct Case {
    int code;
    const char* message;
  };
  for (const Case& c : {Case{8, "Session expired"}, Case{3, "Connection lost"}, Case{0, "Connection lost"}}) {
    SCOPED_TRACE(c.code);
    MockGameServer server;
    server.SetAnswer("RQ_UserBasicInfo", answers::Silence());
    server.SetAnswer("RQ_RestoreConnection", answers::Failure(c.code));
    SignIn(server);
    ASSERT_TRUE(RequestBasicInfo());
    TimeOut();
    ASSERT_TRUE(Settle([&] { return Popup() != nullptr; }));
    EXPECT_EQ(Label(Popup(), CPanelPopup::eText), c.message);
    EXPECT_FALSE(session->IsLock());
    EXPECT_EQ(Names(server).back(), "RQ_RestoreConnection");
    Popup()->removeFromParent();
    delete session;
    session = new TestSession;
    session->InitNetwork();
    layer->callbacks.clear();
  }
}

// The quit popup ends the session: a request queued meanwhile is dropped, not sent under a
// new lock whose layer would swallow the touches meant for the popup.
TEST_F(SessionRecoveryTest, TheQuitPopupDropsQueuedRequests) {
  MockGameServer server;
  server.SetAnswer("RQ_UserBasicInfo", answers::Silence());
  server.SetAnswer("RQ_RestoreConnection", answers::Failure(8));
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  session->RequestGSWhenUnlocked([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
    p.RQ_UserDetailInfo(h, c, s);
  });
  TimeOut();
  ASSERT_TRUE(Settle([&] { return Popup() != nullptr; }));
  Advance(1);
  EXPECT_FALSE(session->IsLock());
  EXPECT_FALSE(LockOnScene());
  EXPECT_EQ(session->QueuedRequestCount(), 0u);
  EXPECT_EQ(Names(server).back(), "RQ_RestoreConnection");
}

// A recovery whose own request goes unanswered cannot recover: it quits rather than restore
// again every ten seconds for ever under the lock.
TEST_F(SessionRecoveryTest, AnUnansweredRecoveryQuits) {
  for (const char* silent : {"RQ_RestoreConnection", "RQ_RetransmitLastPacket"}) {
    SCOPED_TRACE(silent);
    MockGameServer server;
    server.SetAnswer("RQ_UserBasicInfo", answers::Silence());
    server.SetAnswer(silent, answers::Silence());
    SignIn(server);
    ASSERT_TRUE(RequestBasicInfo());
    TimeOut();
    ASSERT_TRUE(Settle([&] { return Names(server).back() == silent; }));
    TimeOut();
    ASSERT_TRUE(Settle([&] { return Popup() != nullptr; }));
    EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Connection lost");
    EXPECT_FALSE(session->IsLock());
    Advance(30);
    EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 2);
    Popup()->removeFromParent();
    delete session;
    session = new TestSession;
    session->InitNetwork();
    layer->callbacks.clear();
  }
}

TEST_F(SessionRecoveryTest, ReconnectDoesNothingConnectedAndRestoresWithoutRetransmitDropped) {
  MockGameServer server;
  SignIn(server);
  session->ReconnectServer();
  EXPECT_FALSE(session->IsLock());
  server.Loopback().Transport().Reset(1);
  ASSERT_TRUE(Settle([&] { return !session->NetClient()->HasServerConnection(); }));

  session->ReconnectServer();
  EXPECT_TRUE(session->IsLock());
  ASSERT_TRUE(Settle([&] { return !session->IsLock(); }));
  const std::vector<MockRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);  // the log-in and the restore; no retransmit
  ExpectRestoreOf(requests[1]);
  EXPECT_EQ(Count(CB_RETRANSMIT_DONE), 0u);
  EXPECT_EQ(Count(CB_SERVER_JOINED), 1u);
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 2);
}

// A caller that dropped its outstanding request with the connection (the battle, going to the
// background) asks the reconnect for a retransmit: the same serial goes again, the reply the server
// kept comes with it, and the restore ends with CB_RETRANSMIT_DONE.
TEST_F(SessionRecoveryTest, AReconnectAskedToRetransmitReplaysTheDroppedRequestsReply) {
  MockGameServer server;
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  ASSERT_TRUE(server.WaitAnswered());
  session->UnLock();
  session->DisconnectServer();
  session->ReconnectServer(true);
  ASSERT_TRUE(Settle([&] { return Count(CB_RETRANSMIT_DONE) == 1; }));
  EXPECT_FALSE(session->IsLock());
  ExpectRestoreAndRetransmitAfterTheLogIn(server.Requests());
  EXPECT_EQ(session->replies, (std::vector<std::string>{"RS_LogInGS", "RS_UserBasicInfo"}));
}

// The foreground's restore keeps its "no retransmit" through a connect tried again: a
// retransmit would replay the last reply, already handled, a second time.
TEST_F(SessionRecoveryTest, AReconnectTriedAgainStillRestoresWithoutRetransmit) {
  for (const devserver::JoinPolicy first : {devserver::JoinPolicy::Deny, devserver::JoinPolicy::Silent}) {
    SCOPED_TRACE(static_cast<int>(first));
    MockGameServer server;
    SignIn(server);
    server.Loopback().Transport().Reset(1);
    ASSERT_TRUE(Settle([&] { return !session->NetClient()->HasServerConnection(); }));
    server.Loopback().QueuePolicies({first});
    session->ReconnectServer();
    if (first == devserver::JoinPolicy::Silent) {
      ASSERT_TRUE(Settle([&] { return server.Loopback().Transport().AcceptedCount() == 2; }));
      TimeOut();
    }
    ASSERT_TRUE(Settle([&] { return !session->IsLock(); }));
    EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 3);
    EXPECT_EQ(Names(server), (std::vector<std::string>{"RQ_LogInGS", "RQ_RestoreConnection"}));
    EXPECT_EQ(Count(CB_RETRANSMIT_DONE), 0u);
    delete session;
    session = new TestSession;
    session->InitNetwork();
    layer->callbacks.clear();
  }
}

TEST_F(SessionRecoveryTest, OnTheAccountServerATimeOutQuits) {
  MockAccountServer server;
  server.SetAnswer("RQ_GSAddress", answers::Silence());
  JoinAccountServerAndAskForTheAddress(server);
  ASSERT_TRUE(server.WaitRequests(1));
  TimeOut();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eTitle), "Notice");
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Connection lost");
  EXPECT_FALSE(session->IsLock());
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 1);  // no reconnect
}

TEST_F(SessionRecoveryTest, AReplyCutShortReleasesTheLockAsItsRequestsFailure) {
  MockGameServer server;
  server.SetAnswer("RQ_UserBasicInfo", [](devserver::MockServer& mock, const MockRequest&,
                                          std::vector<MockAction>& out) {
    mock.Reply<GS2C::Proxy>(out, [](GS2C::Proxy& proxy, Net::RmiContext& context) {
      proxy.RS_UserBasicInfo(Net::HostID_Server, context, _sUserBasicInfo{});
    });
    out.back().bytes.resize(6);  // the message type, the id and a scrap of the record
  });
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  ASSERT_TRUE(Settle([&] { return !session->IsLock(); }));
  EXPECT_EQ(session->refused, std::vector<Net::RmiID>{GS2C::Rmi_RS_UserBasicInfo});
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Failed (-1)");
  Advance(30);  // released: no time-out, no restore
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 1);
}

// A recovery answer that follows no restore or retransmit (sent twice, or by a confused
// server) only releases the lock: no retransmit of the last request, no repeat by the scene.
TEST_F(SessionRecoveryTest, RecoveryRepliesWithoutARecoveryOnlyReleaseTheLock) {
  using Extra = void (*)(GS2C::Proxy&, Net::RmiContext&);
  const std::vector<std::pair<const char*, Extra>> cases = {
      {"RS_RestoreConnection",
       [](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_RestoreConnection(Net::HostID_Server, c); }},
      {"RS_RetransmitLastPacket",
       [](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_RetransmitLastPacket(Net::HostID_Server, c); }},
  };
  for (const auto& [name, extra] : cases) {
    SCOPED_TRACE(name);
    RunScene();
    MockGameServer server;
    const devserver::MockAnswer plain = server.AnswerOf(C2GS::Rmi_RQ_UserBasicInfo);
    server.SetAnswer("RQ_UserBasicInfo", [&, extra = extra](devserver::MockServer& mock,
                                                            const MockRequest& request,
                                                            std::vector<MockAction>& out) {
      plain(mock, request, out);
      mock.Reply<GS2C::Proxy>(out, extra);
    });
    SignIn(server);
    ASSERT_TRUE(RequestBasicInfo());
    ASSERT_TRUE(Settle([&] { return session->replies.back() == "RS_UserBasicInfo"; }));
    Advance(1);
    EXPECT_FALSE(session->IsLock());
    EXPECT_EQ(Names(server).back(), "RQ_UserBasicInfo");
    EXPECT_EQ(Count(CB_RETRANSMIT_DONE), 0u);
    EXPECT_EQ(Popup(), nullptr);
    delete session;
    session = new TestSession;
    session->InitNetwork();
  }
}

TEST_F(SessionRecoveryTest, TheSceneChangesUnderAHeldLockAndTheReplyStillComes) {
  MockGameServer server;
  server.SetAnswer("RQ_UserBasicInfo", answers::Cut(server.AnswerOf(C2GS::Rmi_RQ_UserBasicInfo)));
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  RunScene();  // the old scene and its layer go; the lock moves on
  engine::Director::instance().step(0);
  EXPECT_TRUE(LockOnScene());
  TimeOut();
  ASSERT_TRUE(Settle([&] { return Count(CB_RETRANSMIT_DONE) == 1; }));  // on the new layer
  EXPECT_FALSE(session->IsLock());
}

TEST_F(SessionRecoveryTest, AQuitPopupWithoutASceneLayerWaitsForTheNextOne) {
  MockAccountServer server;
  server.SetAnswer("RQ_GSAddress", answers::Silence());
  JoinAccountServerAndAskForTheAddress(server);
  engine::Director::instance().replaceScene(engine::Scene::create());  // no layer
  engine::Director::instance().step(0);
  TimeOut();
  EXPECT_FALSE(session->IsLock());
  RunScene();
  engine::Director::instance().step(0);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Connection lost");
}

TEST_F(SessionRecoveryTest, ASessionDeletedInsideItsOwnReplyGoesOnTheNextFrame) {
  MockGameServer server;
  SignIn(server);
  bool destroyed = false;
  session->destroyed = &destroyed;
  session->deleteInReply = true;
  ASSERT_TRUE(RequestBasicInfo());
  session = nullptr;  // the reply deletes it
  ASSERT_TRUE(Settle([&] { return destroyed; }));
  ASSERT_TRUE(Settle([] { return !LockOnScene(); }));
}

}  // namespace
