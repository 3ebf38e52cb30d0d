/*
 * Drives an engine client against a mock account server running in the same process and checks
 * both ends of the talk. Each test queues calls on the client's proxy, flushes them, then
 * dispatches the replies into one AccountReplies, which keeps their order in a list and their
 * values in fields that later replies overwrite. The server's side is read back through its
 * recorded requests and its account map. Dispatch has to run before the reply fields are read, and
 * WaitRequests takes its place where a test reads no reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineClient.h"
#include "devserver/MockAccountServer.h"
#include "net/client/HandshakeWire.h"
#include "protocol/AS2C.h"

namespace {

using devserver::MockAccountServer;
using devserver::MockRequest;

// Notes every reply the client's stub took, with the values it checks.
class AccountReplies : public AS2C::Stub {
 public:
  bool RS_CreateAccount(Net::HostID, Net::RmiContext&, const Net::Guid& id) override {
    names.push_back("RS_CreateAccount");
    account = id;
    return true;
  }
  bool RS_LogInAS(Net::HostID, Net::RmiContext&) override {
    names.push_back("RS_LogInAS");
    return true;
  }
  bool RS_LogInASError(Net::HostID, Net::RmiContext&, const int& error) override {
    names.push_back("RS_LogInASError");
    code = error;
    return true;
  }
  bool RS_IntegrateAS(Net::HostID, Net::RmiContext&) override {
    names.push_back("RS_IntegrateAS");
    return true;
  }
  bool RS_GSAddress(Net::HostID, Net::RmiContext&, const std::string& gsHost,
                    const unsigned short& gsPort, const Net::Guid& user,
                    const std::string& text) override {
    names.push_back("RS_GSAddress");
    host = gsHost;
    port = gsPort;
    userId = user;
    session = text;
    return true;
  }
  bool RS_GSAddressError(Net::HostID, Net::RmiContext&, const int& error) override {
    names.push_back("RS_GSAddressError");
    code = error;
    return true;
  }

  std::vector<std::string> names;
  Net::Guid account, userId;
  // Starts at -1, a value the error codes expected here never take, so a test that reads 10 or 1
  // knows an error reply wrote it.
  int code = -1;
  std::string host, session;
  unsigned short port = 0;
};

TEST(MockAccountServerTest, FreshInstallSignsInAndNamesTheGameServer) {
  devserver::MockAccountServerOptions options;
  // The port is merely repeated in the RS_GSAddress reply; no connection is made to it in this
  // test.
  options.gameServerPort = 3602;
  MockAccountServer server(options);
  EngineClient client(server.GetPort());
  ASSERT_TRUE(client.Joined());
  AccountReplies replies;
  Net::RmiContext& context = Net::RmiContext::ReliableSend;

  ASSERT_TRUE(client.account.RQ_CreateAccount(Net::HostID_Server, context));
  client.Flush();
  ASSERT_TRUE(client.Dispatch(replies));
  const std::string accountId = replies.account.ToString();
  // Fatal on failure, because Accounts().at(accountId) further down needs the entry to exist.
  ASSERT_EQ(server.Accounts().count(accountId), 1u);

  // An id the server does not know, then the new guest's.
  ASSERT_TRUE(client.account.RQ_LogInAS(Net::HostID_Server, context, "nobody", 2, ""));
  client.Flush();
  ASSERT_TRUE(client.Dispatch(replies));
  EXPECT_EQ(replies.code, 10);
  ASSERT_TRUE(client.account.RQ_LogInAS(Net::HostID_Server, context, accountId, 1, ""));
  client.Flush();
  ASSERT_TRUE(client.Dispatch(replies));
  ASSERT_TRUE(client.account.RQ_GSAddress(Net::HostID_Server, context));
  client.Flush();
  ASSERT_TRUE(client.Dispatch(replies));

  // Comparing the whole list catches an additional, missing or reordered reply, which checks on
  // single names would let through.
  EXPECT_EQ(replies.names, (std::vector<std::string>{"RS_CreateAccount", "RS_LogInASError",
                                                     "RS_LogInAS", "RS_GSAddress"}));
  const MockAccountServer::Session session = server.Accounts().at(accountId);
  EXPECT_EQ(replies.host, "127.0.0.1");
  EXPECT_EQ(replies.port, 3602);
  EXPECT_EQ(replies.userId, session.userId);
  EXPECT_EQ(replies.session, session.text);
  EXPECT_FALSE(session.text.empty());

  // Every request recorded with its arguments and sender; only the sign-ins encrypted.
  const std::vector<MockRequest> requests = server.Requests();
  // The loop indexes expected by the request's position, so any other count has to stop the test
  // here.
  ASSERT_EQ(requests.size(), 4u);
  const struct {
    const char* name;
    Net::EncryptMode encryption;
  } expected[] = {{"RQ_CreateAccount", Net::EncryptMode::None},
                  {"RQ_LogInAS", Net::EncryptMode::Secure},
                  {"RQ_LogInAS", Net::EncryptMode::Secure},
                  {"RQ_GSAddress", Net::EncryptMode::None}};
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].name, expected[i].name);
    EXPECT_EQ(requests[i].arrival.encryption, expected[i].encryption);
    EXPECT_EQ(requests[i].sender, server.Loopback().GetJoin(1).hostId);
    EXPECT_EQ(requests[i].connection, 1);
    EXPECT_FALSE(requests[i].refused);
  }
  EXPECT_EQ(requests[1].arguments, "'nobody', 2, ''");
  // The bytes as the proxy wrote them: id 10002, "nobody" in UTF-16, type 2, the empty text.
  EXPECT_EQ(requests[1].bytes.size(), 1u + 2 + 1 + 12 + 4 + 1);
  std::string id;
  int32_t type = 0;
  // Filled beforehand so that the later comparison with the empty text shows that Read really
  // wrote it.
  std::string reserved = "x";
  ASSERT_TRUE(requests[2].Read(id, type, reserved));
  EXPECT_EQ(id, accountId);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(reserved, "");
}

// One AccountReplies serves both connections of this test, so the names compared near the end
// start with the refusal from the first connection.
TEST(MockAccountServerTest, AddressBeforeSignInAndLinkedAccounts) {
  MockAccountServer server;
  server.SetGameServer("game.test", 4000);
  AccountReplies replies;
  Net::RmiContext& context = Net::RmiContext::ReliableSend;
  {
    // The inner scope closes this connection before the next client joins, so the later sign-in
    // happens on a connection of its own.
    EngineClient client(server.GetPort());
    ASSERT_TRUE(client.account.RQ_GSAddress(Net::HostID_Server, context));
    client.Flush();
    ASSERT_TRUE(client.Dispatch(replies));
    EXPECT_EQ(replies.names.back(), "RS_GSAddressError");
    EXPECT_EQ(replies.code, 1);
  }
  // A linked platform id becomes known and signs in on a later connection.
  const MockAccountServer::Session added = server.AddAccount("G:123");
  EngineClient client(server.GetPort());
  ASSERT_TRUE(client.account.RQ_IntegrateAS(Net::HostID_Server, context, "F:9", 2));
  ASSERT_TRUE(client.account.RQ_LogInAS(Net::HostID_Server, context, "G:123", 3, ""));
  ASSERT_TRUE(client.account.RQ_GSAddress(Net::HostID_Server, context));
  client.Flush();
  // Three requests went out in one flush and one Dispatch takes one reply, hence three rounds; the
  // names then show the replies came in the order sent.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.Dispatch(replies));
  EXPECT_EQ(replies.names, (std::vector<std::string>{"RS_GSAddressError", "RS_IntegrateAS",
                                                     "RS_LogInAS", "RS_GSAddress"}));
  EXPECT_EQ(replies.host, "game.test");
  EXPECT_EQ(replies.port, 4000);
  EXPECT_EQ(replies.userId, added.userId);
  EXPECT_EQ(server.Accounts().count("F:9"), 1u);
  EXPECT_EQ(server.Requests().back().arrival.encryption, Net::EncryptMode::None);
  // Index 0 is the first connection's address request, so index 1 is RQ_IntegrateAS, which travels
  // encrypted like the sign-ins.
  EXPECT_EQ(server.Requests()[1].arrival.encryption, Net::EncryptMode::Secure);
}

TEST(MockAccountServerTest, RecordsCompressedArrivals) {
  MockAccountServer server;
  EngineClient client(server.GetPort());
  const std::string longId(120, 'a');  // long enough to be worth compressing
  // A copy, so setting the compress mode leaves the shared ReliableSend context as it was for
  // other calls.
  Net::RmiContext compressed = Net::RmiContext::ReliableSend;
  compressed.compressMode = Net::CompressMode::Compress;
  ASSERT_TRUE(client.account.RQ_LogInAS(Net::HostID_Server, compressed, longId, 1, ""));
  ASSERT_TRUE(client.account.RQ_GSAddress(Net::HostID_Server, compressed));  // too short
  client.Flush();
  // No reply is dispatched here, so the test waits until the server has recorded both requests
  // before it looks at them.
  ASSERT_TRUE(server.WaitRequests(2));
  const std::vector<MockRequest> requests = server.Requests();
  EXPECT_TRUE(requests[0].arrival.compressed);
  EXPECT_EQ(requests[0].arrival.encryption, Net::EncryptMode::Secure);
  std::string id;
  // Reads just the first of the request's three arguments; the ones behind it can be left unread.
  ASSERT_TRUE(requests[0].Read(id));
  EXPECT_EQ(id, longId);
  EXPECT_FALSE(requests[1].arrival.compressed);
}

TEST(MockAccountServerTest, JoinNeedsTheGameProtocolAndOtherIdsGoUnanswered) {
  MockAccountServer server;
  {
    // The key exchange is answered by hand with a default Guid as the last argument, and the
    // server's next message is the single mismatch byte.
    test_support::HandClient stranger(server.GetPort());
    stranger.Send(test_support::BuildSessionKeyReply(stranger.Receive(), 128, 512, true,
                                                     Net::kSessionKeyReplyConstant, Net::Guid())
                      .message);
    EXPECT_EQ(stranger.Receive(), (test_support::Bytes{static_cast<uint8_t>(
                                      Net::ClientMessageType::NotifyProtocolVersionMismatch)}));
  }
  EngineClient client(server.GetPort());
  ASSERT_TRUE(client.Joined());
  // The id travels low byte first: 0x10, 0x27 is 0x2710, which is 10000.
  client.Send({1, 0x10, 0x27});  // 10000, below the interface
  AccountReplies replies;
  ASSERT_TRUE(client.account.RQ_CreateAccount(Net::HostID_Server, Net::RmiContext::ReliableSend));
  client.Flush();
  ASSERT_TRUE(client.Dispatch(replies));  // the first answer is the account's
  EXPECT_EQ(replies.names, (std::vector<std::string>{"RS_CreateAccount"}));
  const std::vector<MockRequest> requests = server.Requests();
  // The unknown id got no answer but is still recorded, with its number and an empty name, ahead
  // of the account request.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].id, 10000);
  EXPECT_EQ(requests[0].name, "");
}

TEST(MockAccountServerTest, ListensOnAGivenPort) {
  // The temporary server lives until the end of the statement in the inner block, which yields a
  // port that was just free for the second server to ask for by number.
  uint16_t port = 0;
  { port = MockAccountServer().GetPort(); }
  devserver::MockAccountServerOptions options;
  options.port = port;
  MockAccountServer server(options);
  EXPECT_EQ(server.GetPort(), port);
  EngineClient client(port);
  EXPECT_TRUE(client.Joined());
}

}  // namespace
