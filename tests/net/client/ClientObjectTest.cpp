/*
 * Checks the client object by itself. Each test assembles a connection with the fixture's Prepare,
 * puts the client into the joined state by hand with EnterJoinedHosts where it needs one, calls or
 * queues something, and then lets Pump deliver the queued events to the recording sink, whose
 * lines are compared whole. No test here beats, so the net-worker pool never runs and worker
 * states change only through the calls a test makes. The second half adds a server-side proxy
 * whose written messages go straight into the client's message processing, so its effects can be
 * checked right after each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientFixture.h"
#include "devserver/RmiMessageWriter.h"
#include "net/core/SendFragRefs.h"
#include "net/core/ZedidE2R.h"

namespace Net {
namespace {

// Queries must give defined answers on a client that was never prepared: empty texts, an
// unassigned address and a null worker.
TEST_F(ClientTest, QueriesBeforeAnyConnection) {
  CServerConnectionState state;
  // Set to true beforehand, so that a query which wrote a default into the state would show.
  state.realUdpEnabled = true;
  EXPECT_EQ(client.GetServerConnectionState(state), ConnectionState::Disconnected);
  EXPECT_TRUE(state.realUdpEnabled) << "left untouched without a server host";
  EXPECT_FALSE(client.HasServerConnection());
  EXPECT_EQ(client.GetNatDeviceName(), "");
  EXPECT_EQ(client.TEST_GetDebugText(), "");
  EXPECT_EQ(client.GetInternalVersion(), 197137);
  EXPECT_EQ(client.GetMessageMaxLength(), 65536);
  EXPECT_EQ(client.GetPublicAddress(), AddrPort::Unassigned);
  Pump();  // nothing to run, no pool yet
  EXPECT_TRUE(sink.calls.empty());
  CClientWorkerInfo info;
  client.GetWorkerState(info);
  EXPECT_TRUE(info.isWorkerNull);
  EXPECT_THROW(client.TEST_EnableVirtualSpeedHack(0), Exception);
}

// The sink can be replaced only while no connection is prepared. The form without an error
// argument throws; the form with one fills it in and leaves the old sink in place.
TEST_F(ClientTest, SinkIsFixedWhileCallbacksMayOccur) {
  Prepare();
  EXPECT_THROW(Prepare(), Exception) << "one connection at a time";
  EXPECT_THROW(client.SetEventSink(nullptr), Exception);
  ErrorInfoPtr error;
  client.SetEventSink(nullptr, error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorType, ErrorType::Unexpected);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the comment free.
  EXPECT_EQ(error->comment.rfind("Already async callback may occur!", 0), 0u);
  EXPECT_EQ(client.GetEventSink(), &sink);
  client.ReleaseConnection();
  // The same pointer still holds the earlier refusal, so its being empty afterwards shows that a
  // successful call clears it.
  client.SetEventSink(nullptr, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(client.GetEventSink(), nullptr);
}

// Events pass through the queue with only type, remote host and comment. The detail type, socket
// error and address set below arrive as their defaults.
TEST_F(ClientTest, ErrorsAndWarningsReachTheApplicationAsTypeHostAndComment) {
  Prepare();
  std::vector<std::string> order;
  // The handler function runs before the sink and gets an ErrorInfo of its own: the comment it
  // changes here still reaches the sink as "first".
  client.GetEventFunctions().OnError = [&](ErrorInfo* e) {
    order.push_back("handler " + e->comment);
    e->comment = "changed by the handler";
  };
  sink.duringCallback = [&] { order.push_back("sink"); };
  ErrorInfoPtr error = ErrorInfo::From(ErrorType::EncryptFail, 7, "first");
  error->detailType = ErrorType::TcpConnectFailure;
  error->socketError = 104;
  error->remoteAddr.port = 99;
  client.EnqueError(error);
  client.EnqueWarning(ErrorInfo::From(ErrorType::SendQueueTooLarge, 1, "second"));
  client.EnqueueHackSuspectEvent(client.GetTaskSubjectByHostID_NOLOCK(HostID_Server),
                                 "rigged", HackType::PacketRig);
  const CFrameMoveResult result = Pump();
  EXPECT_EQ(result.processedEventCount, 2) << "the hack suspicion is silent and not counted";
  EXPECT_EQ(result.processedMessageCount, 0);
  ASSERT_EQ(sink.calls, (std::vector<std::string>{"OnError 5 first", "OnWarning 38 second"}));
  // The error gives two entries, handler then sink. The warning has no handler set, so it adds the
  // sink alone.
  EXPECT_EQ(order, (std::vector<std::string>{"handler first", "sink", "sink"}));
  const ErrorInfo& delivered = sink.errors[0];
  EXPECT_EQ(delivered.remote, 7u);
  EXPECT_EQ(delivered.detailType, ErrorType::Ok);
  EXPECT_EQ(delivered.socketError, 0);
  EXPECT_EQ(delivered.remoteAddr, AddrPort::Unassigned);
}

// The exception reaches the sink during the call itself, without a Pump. Only a prepared client
// has a worker to move, so the first call leaves the state at Disconnected and the second sets
// Disconnecting.
TEST_F(ClientTest, OutOfMemoryIsReportedAndEndsTheConnection) {
  Exception exception("out of memory");
  client.BadAllocException(exception);  // without a worker it moves nothing
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnected);
  Prepare();
  client.BadAllocException(exception);
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnException out of memory",
                                                  "OnException out of memory"}));
}

// Every case gets the same distinct field values, so the expected line shows which of them its
// callback was given: 7 is the remote, 8 the member, 9 the group, 3 the count and 2 the length of
// the custom field. The relay and UDP cases end in the number of the error type, 0 when no error
// came with the event.
TEST_F(ClientTest, EveryLocalEventKindReachesItsHandler) {
  const ErrorInfoPtr relayReason = ErrorInfo::From(ErrorType::P2PUdpBlocked);
  const ErrorInfoPtr udpReason = ErrorInfo::From(ErrorType::ServerUdpBlocked);
  const struct {
    LocalEventKind kind;
    ErrorInfoPtr error;
    const char* name;  // the callback name the core reports exceptions with
    std::string call;
  } cases[] = {
      {LocalEventKind::ServerOffline, nullptr, "", "OnServerOffline 7"},
      {LocalEventKind::ServerOnline, nullptr, "", "OnServerOnline 7"},
      {LocalEventKind::MemberOffline, nullptr, "", "OnP2PMemberOffline 7"},
      {LocalEventKind::MemberOnline, nullptr, "", "OnP2PMemberOnline 7"},
      {LocalEventKind::MemberJoined, nullptr, "OnP2PMemberJoin", "OnP2PMemberJoin 8 9 3 2"},
      {LocalEventKind::MemberLeft, nullptr, "OnP2PMemberLeave", "OnP2PMemberLeave 8 9 3"},
      {LocalEventKind::PeerDirect, nullptr, "OnChangeP2PRelayState", "OnChangeP2PRelayState 7 0"},
      {LocalEventKind::PeerRelayed, relayReason, "OnChangeP2PRelayState",
       "OnChangeP2PRelayState 7 26"},
      {LocalEventKind::ServerUdpChanged, udpReason, "OnChangeServerUdpState",
       "OnChangeServerUdpState 28"},
      {LocalEventKind::ServerTimeSynchronized, nullptr, "OnSynchronizeServerTime",
       "OnSynchronizeServerTime"},
  };
  for (const auto& c : cases) {
    sink.calls.clear();
    LocalEvent event;
    event.kind = c.kind;
    event.errorInfo = c.error;
    event.remoteHostId = 7;
    event.memberHostId = 8;
    event.groupHostId = 9;
    event.memberCount = 3;
    event.customField = ByteArray(reinterpret_cast<const uint8_t*>("ab"), 2);
    // An output of the call. It starts empty, and the four online and offline kinds leave it so.
    const char* name = "";
    CWorkResult result;
    client.ProcessOneLocalEvent(event, nullptr, name, &result);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{c.call}));
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(result.m_processedEventCount, 1);
  }
  // Kinds without a callback must neither reach the sink nor raise the event count, which the
  // application sees as work done.
  for (const LocalEventKind unused : {LocalEventKind::None, LocalEventKind::HackSuspected,
                                      static_cast<LocalEventKind>(13)}) {
    sink.calls.clear();
    LocalEvent event;
    event.kind = unused;
    const char* name = "";
    CWorkResult result;
    client.ProcessOneLocalEvent(event, nullptr, name, &result);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(result.m_processedEventCount, 0);
  }
}

// The first failure uses up the connection's one join result. The second failure and the
// disconnection that follow it are dropped, since a client that never joined has no server to
// leave.
TEST_F(ClientTest, OneJoinResultPerConnection) {
  Prepare();
  client.EnqueueConnectFailEvent(ErrorType::ServerDeniedConnection, "NPDC", 0, ByteArrayPtr());
  client.EnqueueConnectFailEvent(ErrorType::TcpConnectFailure, "later", 0, ByteArrayPtr());
  client.EnqueueDisconnectionEvent(ErrorType::DisconnectFromRemote, ErrorType::Ok, "later too");
  Pump();
  ASSERT_EQ(sink.calls, (std::vector<std::string>{"OnJoinServerComplete 9 NPDC"}));
  EXPECT_EQ(sink.errors[0].remote, HostID_Server);
}

// The counterpart of the test above: after the join a disconnection is reported as OnLeaveServer,
// and a connect failure queued later adds no join result.
TEST_F(ClientTest, LeaveOnlyAfterTheJoin) {
  Prepare();
  client.EnterJoinedHosts(5);
  EXPECT_EQ(client.GetLocalHostID(), 5u);
  client.EnqueueDisconnectionEvent(ErrorType::ConnectServerTimeout, ErrorType::Ok,
                                   "Local detected no receive.");
  client.EnqueueConnectFailEvent(ErrorType::TcpConnectFailure, "after", 0, ByteArrayPtr());
  Pump();
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnLeaveServer 7 Local detected no receive."}));
}

// The limit is 65536 bytes inclusive, the default that GetMessageMaxLength reports before any
// server settings.
TEST_F(ClientTest, MessageLengthLimit) {
  std::vector<uint8_t> bytes(65537, 1);
  FavoriteLV lv;
  int compressed = 0;
  const HostID server = HostID_Server;
  // Splits the message in two so that the limit is tested against the sum: 65537 becomes 32768 and
  // 32769, each well below the limit.
  auto send = [&](int length) {
    CSendFragRefs fragments;
    fragments.Add(bytes.data(), length / 2);
    fragments.Add(bytes.data() + length / 2, length - length / 2);
    return client.Send(fragments, SendOpt(RmiContext::ReliableSend), &server, 1, compressed, lv);
  };
  EXPECT_FALSE(send(10)) << "no worker";
  Prepare();
  client.EnterJoinedHosts(5);
  EXPECT_TRUE(send(65536));
  EXPECT_FALSE(send(65537));
  Pump();
  EXPECT_EQ(sink.calls,
            (std::vector<std::string>{"OnError 33 Too long message cannot be sent. length=65537"}));
}

// Values below the ceilings are adopted as sent; larger ones are cut to the ceiling instead of
// being refused, so a server cannot raise them without bound.
TEST_F(ClientTest, ServerSettingsAreHeldToTheCeilings) {
  Prepare();
  CNetSettings settings;
  settings.clientMessageMaxLength = 1000;
  settings.defaultTimeoutTimeMs = 5000;
  client.AdoptServerSettings(settings);
  EXPECT_EQ(client.GetMessageMaxLength(), 1000);
  EXPECT_EQ(client.GetNoReceiveTimeoutMs(), 5000);
  settings.clientMessageMaxLength = 1 << 30;
  settings.defaultTimeoutTimeMs = 1 << 30;
  client.AdoptServerSettings(settings);
  EXPECT_EQ(client.GetMessageMaxLength(), CNetConfig::ServerMessageMaxLengthCeiling);
  EXPECT_EQ(client.GetNoReceiveTimeoutMs(), CNetConfig::ServerNoPingTimeoutCeilingMs);
}

// Preparing alone is not enough to send. The call returns false at once, and the matching OnError
// waits in the queue until the next Pump.
TEST_F(ClientTest, SendWithoutJoinIsRefused) {
  Prepare();
  std::vector<uint8_t> bytes{1, 2, 3};
  CSendFragRefs fragments;
  fragments.Add(bytes.data(), 3);
  FavoriteLV lv;
  int compressed = 0;
  const HostID server = HostID_Server;
  EXPECT_FALSE(client.Send(fragments, SendOpt(RmiContext::ReliableSend), &server, 1, compressed, lv));
  Pump();
  EXPECT_EQ(sink.calls, (std::vector<std::string>{
                            "OnError 18 Cannot send messages unless connection to server exists!"}));
}

// A failed lookup gives a text and sets the report flag: false for an unknown peer, true for a
// known host without a key. The flag is preset to the opposite each time, so the test proves that
// it is written.
TEST_F(ClientTest, KeyLookupTexts) {
  Prepare();
  client.EnterJoinedHosts(5);
  RefCount<CSessionKey> key;
  std::string text;
  bool report = true;
  EXPECT_FALSE(client.TryGetCryptSessionKey(77, key, text, report));
  EXPECT_EQ(text, "Peer 77 does not exist!");
  EXPECT_FALSE(report);
  for (const HostID host : {HostID_Server, HostID{5}}) {
    report = false;
    EXPECT_FALSE(client.TryGetCryptSessionKey(host, key, text, report));
    EXPECT_EQ(text, "Key does not exist. Note that P2P encryption can be enabled on NetServer.Start().");
    EXPECT_TRUE(report);
  }
}

// Each counter is 16 bits wide and starts at 0. The expected decrypt count can be read before the
// join, but encrypting needs the client's own HostID.
TEST_F(ClientTest, EncryptionCountersWrapAndNeedTheJoin) {
  Prepare();
  uint16_t count = 9;
  EXPECT_FALSE(client.NextEncryptCount(HostID_Server, count)) << "no HostID yet";
  EXPECT_TRUE(client.GetExpectedDecryptCount(HostID_Server, count));
  EXPECT_EQ(count, 0);
  client.EnterJoinedHosts(5);
  // The first call hands out 0, so 65536 calls end at 65535 and the next one starts again at 0.
  for (int i = 0; i < 65536; ++i) ASSERT_TRUE(client.NextEncryptCount(5, count));
  EXPECT_EQ(count, 65535);
  ASSERT_TRUE(client.NextEncryptCount(5, count));
  EXPECT_EQ(count, 0) << "wrapped";
  // Takes back the 0 just handed out; without this step the next call would give 1.
  client.PrevEncryptCount(5);
  ASSERT_TRUE(client.NextEncryptCount(5, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(client.NextDecryptCount(HostID_Server));
  ASSERT_TRUE(client.GetExpectedDecryptCount(HostID_Server, count));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(client.NextEncryptCount(77, count));
  EXPECT_FALSE(client.NextDecryptCount(77));
}

// The tag is kept as a bare pointer and compared by address, so the client never needs to know
// what it points to.
TEST_F(ClientTest, HostLookupsAndTags) {
  Prepare();
  int tag = 0;
  EXPECT_FALSE(client.SetHostTag(HostID_None, &tag));
  EXPECT_TRUE(client.SetHostTag(HostID_Server, &tag));
  EXPECT_EQ(client.GetHostTag(HostID_Server), &tag);
  EXPECT_EQ(client.GetHostTag(42), nullptr);
  // Lives to the end of the test and so spans the three _NOLOCK lookups below.
  CriticalSectionLock lock(client.GetCriticalSection(), true);
  EXPECT_FALSE(client.IsValidHostID_NOLOCK(HostID_None));
  EXPECT_TRUE(client.IsValidHostID_NOLOCK(HostID_Server));
  EXPECT_FALSE(client.IsValidHostID_NOLOCK(42));
}

// The interval may be 0 to 1000 ms, both ends included. A value outside throws, while an unknown
// host is answered with an error code.
TEST_F(ClientTest, CoalesceBounds) {
  Prepare();
  EXPECT_THROW(client.SetCoalesceIntervalMs(HostID_Server, 1001), Exception);
  EXPECT_THROW(client.SetCoalesceIntervalMs(HostID_Server, -1), Exception);
  EXPECT_EQ(client.SetCoalesceIntervalMs(HostID_Server, 1000), ErrorType::Ok);
  EXPECT_EQ(client.SetCoalesceIntervalMs(HostID_Server, 0), ErrorType::Ok);
  EXPECT_EQ(client.SetCoalesceIntervalMs(77, 10), ErrorType::InvalidHostId);
  EXPECT_EQ(client.SetCoalesceIntervalToAuto(77), ErrorType::InvalidHostId);
}

// The server's kit notifications, written by the generated server-side proxy and received as
// from the server.
class KitNotificationTest : public ClientTest {
 protected:
  // The lambda holds only this and runs when the proxy is called, so it may use members that are
  // initialised after writer.
  KitNotificationTest() : writer([this](const std::vector<uint8_t>& m) { Deliver(m); }) {
    writer.Attach(proxy);
  }
  // The destructor body runs before any member is destroyed, so writer and proxy both still exist
  // when they are parted.
  ~KitNotificationTest() override { devserver::RmiMessageWriter::Detach(proxy); }

  // Runs inside the proxy call: copies the written bytes into a message with its own buffer and
  // hands it to the client as if it had come from the host in from. The result of the latest
  // message stays in handled.
  void Deliver(const std::vector<uint8_t>& bytes) {
    CReceivedMessage received;
    received.message.UseInternalBuffer();
    received.message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
    received.remoteHostId = from;
    FavoriteLV lv;
    handled = client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv);
  }

  devserver::RmiMessageWriter writer;
  ZedidE2R::Proxy proxy;
  RmiContext context = g_ReliableSendForPN;
  // Decides the sender the client sees; the HostID given to a proxy call does not.
  HostID from = HostID_Server;  // the sender the calls arrive from
  bool handled = false;
};

// The server's kit calls take effect while the message is being processed. Nothing is queued for
// the user, so the later Pump counts no message and the sink stays empty.
TEST_F(KitNotificationTest, ActOnTheClientAndAreNotCounted) {
  Prepare();
  client.EnterJoinedHosts(5);
  proxy.EnableLog(HostID_Server, context);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(client.IsClientLogEnabled());
  proxy.DisableLog(HostID_Server, context);
  EXPECT_FALSE(client.IsClientLogEnabled());
  proxy.NotifyChangedTimeoutTime(HostID_Server, context, 4000);
  EXPECT_EQ(client.GetNoReceiveTimeoutMs(), 4000);
  // A timeout sent by notification meets the same ceiling as one in the server settings.
  proxy.NotifyChangedTimeoutTime(HostID_Server, context, 2000000000);
  EXPECT_EQ(client.GetNoReceiveTimeoutMs(), CNetConfig::ServerNoPingTimeoutCeilingMs);
  // With the clock at 1000 and a pong that carries 800, the round trip is 200 ms and the ping is
  // half of it, 100.
  TestClock::Set(1000);
  proxy.ReliablePong(HostID_Server, context, 800, 0);
  EXPECT_EQ(client.GetServerTcpPing().lastMs, 100);
  proxy.RequestMeasureSendSpeed(HostID_Server, context, true);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Pump().processedMessageCount, 0);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(KitNotificationTest, OnlyTheServerMakesTheKitsServerCalls) {
  Prepare();
  client.EnterJoinedHosts(5);
  // Connected is set by hand so that a prune which took effect would show as Disconnecting.
  client.SetWorkerState(CNetClientWorker::Connected);
  // The same call as from the client itself: queued as user work, taken by no stub.
  from = 5;
  proxy.RequestAutoPrune(HostID_Server, context);
  EXPECT_FALSE(handled);
  Pump();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnNoRmiProcessed 63014"}));
}

// Both calls move the worker to Disconnecting at once and queue one OnLeaveServer, which differs
// in type and comment. The repeated prune must not add a second one.
TEST_F(KitNotificationTest, AutoPruneAndShutdownAckEndTheConnection) {
  const struct {
    bool autoPrune;
    std::string call;
  } cases[] = {{true, "OnLeaveServer 11 VIA-AP"}, {false, "OnLeaveServer 12 User called Disconnect()."}};
  for (const auto& c : cases) {
    sink.calls.clear();
    Prepare();
    client.EnterJoinedHosts(5);
    client.SetWorkerState(CNetClientWorker::Connected);
    if (c.autoPrune) proxy.RequestAutoPrune(HostID_Server, context);
    else proxy.ShutdownTcpAck(HostID_Server, context);
    EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
    proxy.RequestAutoPrune(HostID_Server, context);  // already disconnecting: nothing
    Pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{c.call}));
    // The next case prepares the same client again, and Prepare throws while a connection is still
    // held.
    client.ReleaseConnection();
  }
}

}  // namespace
}  // namespace Net
