/*
 * Runs a mock game server and real engine clients in one process and checks both ends of the
 * conversation. A request leaves through the client's proxy with a serial, the server answers it
 * from a replaceable table, and the reply lands as text in the session's reply recorder, which the
 * tests compare. They then read the server's own record of requests and players to confirm what
 * arrived. Serials and list positions are counted by hand, so adding or removing a request in a
 * test shifts the numbers expected after it. A player must be created or added, and signed in,
 * before its data can be asked for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BlockReplies.h"
#include "EngineClient.h"
#include "devserver/MockGameServer.h"
#include "net/core/SendFragRefs.h"
#include "net/core/TcpLayer.h"
#include "protocol/GS2C.h"

namespace {

using devserver::MockGameServer;
using devserver::MockPlayer;
using devserver::MockRequest;
namespace answers = devserver::answers;

const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
constexpr int64_t kServerTime = 1700000000;
Net::RmiContext& Reliable() { return Net::RmiContext::ReliableSend; }

// A game-server client: the engine's layers, the request counter and the replies.
struct Session {
  // Connects to the port of a server that is already running, so the server has to be constructed
  // first and outlive the session.
  explicit Session(MockGameServer& server) : client(server.GetPort()) {}

  // Sends the request made by call(proxy, context, serial) with the next serial and waits for
  // one reply; its text, or "" when none came.
  std::string Request(
      const std::function<void(C2GS::Proxy&, Net::RmiContext&, unsigned int)>& call) {
    // The serial is raised before the call, so the first request of a session carries 1 and
    // `serial` afterwards holds the number last sent.
    call(client.game, Reliable(), ++serial);
    client.Flush();
    return Next();
  }
  std::string Next() { return client.Dispatch(replies) ? replies.calls.back() : ""; }
  // Takes the first serial and drops the reply's text, which stays in `replies.calls` for a test
  // that wants it.
  void SignIn() {
    Request([](C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
      p.RQ_LogInGS(Net::HostID_Server, c, s, kUser, "session", 1);
    });
  }

  EngineClient client;
  GameReplies replies;
  // Tests also raise or set this directly when they bypass Request, for instance to send without
  // waiting or to carry on from another connection.
  unsigned int serial = 0;
};

using Block = void (C2GS::Proxy::*)(unsigned int);

TEST(MockGameServerTest, NewPlayerLogsInAndLoadsEveryBlock) {
  devserver::MockGameServerOptions options;
  // Two unit specifications give the new player two units, which the unit count and the SpecID
  // range further down rely on.
  options.shape.unitSpecs = 2;
  MockGameServer server(options);
  server.SetServerTime(kServerTime);
  Session session(server);
  ASSERT_TRUE(session.client.Joined());

  using P = C2GS::Proxy;
  using C = Net::RmiContext;
  const Net::HostID h = Net::HostID_Server;
  // An unknown user is refused with 9 and no player is made, yet the attempt still counts:
  // RQ_CreateNewUser carries no user, so the server takes it from this request. Without it the
  // creation would be refused with 1, as the next test shows.
  EXPECT_EQ(session.Request([&](P& p, C& c, unsigned s) { p.RQ_LogInGS(h, c, s, kUser, "x", 1); }),
            "RS_LogInGSError(9)");
  EXPECT_EQ(server.PlayerCount(), 0u);
  EXPECT_EQ(session.Request([&](P& p, C& c, unsigned s) { p.RQ_CreateNewUser(h, c, s); }),
            "RS_CreateNewUser(1700000000)");
  ASSERT_TRUE(server.PlayerOf(kUser).has_value());
  session.Request([&](P& p, C& c, unsigned s) { p.RQ_GameServerSettingInfo(h, c, s); });
  EXPECT_EQ(session.replies.settings.PlayerLevelCap, 60);
  EXPECT_EQ(session.replies.settings.UnitLevelCap, 40);

  // The loading pass in its order, then the requests outside it.
  const std::vector<std::function<bool(P&, C&, unsigned)>> blocks = {
      [&](P& p, C& c, unsigned s) { return p.RQ_UserBasicInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserDetailInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserBattleClearInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserResourceInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserUnitUpgradeResourceInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserInventoryInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserBaseCampInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserUnitList(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserOOBInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserRankingInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserBattleCommandInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserBattleCommandSlotInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserOperationAreaInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserVipSystemInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserTutorialInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_CheckAllReward(h, c, s, -5, 3); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserEventInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserJointOperationRankingInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserClanJoinStatus(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserDailyQuestInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserMuseumInfo(h, c, s); },
      [&](P& p, C& c, unsigned s) { return p.RQ_UserAchievementInfo(h, c, s); },
  };
  for (const auto& block : blocks) {
    // Each block gets exactly one reply, which keeps `calls` in step with `blocks`: three replies
    // came before the loop, so the reply to block i is at calls[3 + i].
    const std::string reply = session.Request([&](P& p, C& c, unsigned s) { block(p, c, s); });
    EXPECT_EQ(reply.find("Error"), std::string::npos) << reply;
    EXPECT_FALSE(reply.empty());
  }
  EXPECT_EQ(session.replies.calls.back(), "RS_UserAchievementInfo()");
  // RQ_CheckAllReward is block 15 counting from 0, so its reply is at index 18. Moving an entry in
  // `blocks` means changing this index and the one for block 18 below.
  EXPECT_EQ(session.replies.calls[3 + 15],
            "RS_CheckAllReward(false, false, 0, 0, 0, false, 0, FastMap(Size=0){})");
  EXPECT_EQ(session.replies.calls[3 + 18], "RS_UserClanJoinStatus(0)");

  // Every block reached its handler as the server holds it.
  const MockPlayer held = *server.PlayerOf(kUser);
  ExpectSameBlocks(session.replies.got, held);
  const MockPlayer& got = session.replies.got;

  // The new player fits the game data: unit specifications 1 to 2, the nine daily quests, the
  // nine buildings, a main unit and decks of its own units, the player's creation time.
  EXPECT_EQ(got.units.size(), 2u);
  for (const auto& [id, unit] : got.units) {
    EXPECT_GE(unit.SpecID, 1);
    EXPECT_LE(unit.SpecID, options.shape.unitSpecs);
    EXPECT_LE(unit.ReservedUpgradeSlot, 9);
  }
  EXPECT_EQ(got.units.count(got.basic.Profile.MainUnitDBID), 1u);
  EXPECT_EQ(got.basic.Profile.UnitCount, 2);
  // An id of 0 marks an empty place in the deck; other ids must belong to one of the player's own
  // units.
  for (const uint64_t id : got.orderOfBattle.UnitDBIDs[0][0]) {
    EXPECT_TRUE(id == 0 || got.units.count(id) == 1);
  }
  for (int q = 0; q < 9; ++q) EXPECT_EQ(got.dailyQuests.Quests[q].QuestID, q + 1);
  for (int b = 0; b < 9; ++b) EXPECT_EQ(got.baseCamp.Buildings[b].Kind, b);
  EXPECT_EQ(got.basic.Profile.LastLoginTime, kServerTime);

  // Serials from 1 in order; only the sign-in came encrypted.
  const std::vector<MockRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3 + blocks.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].name);
    uint32_t serial = 0;
    // Read takes arguments from the front and may stop early: RQ_CheckAllReward carries two more
    // values after its serial and still passes here.
    ASSERT_TRUE(requests[i].Read(serial));
    EXPECT_EQ(serial, i + 1);
    EXPECT_EQ(requests[i].arrival.encryption,
              i == 0 ? Net::EncryptMode::Secure : Net::EncryptMode::None);
  }
  // The request at index 18 has serial 19, since serials start at 1 and indexes at 0; the two
  // values after it are those passed in the block list.
  EXPECT_EQ(requests[3 + 15].arguments, "19, -5, 3");

  // The player is known from now on.
  Session again(server);
  // A second connection with its own serials, from 1 again; the sign-in that failed with 9 at
  // first now succeeds because the server kept the created player.
  EXPECT_EQ(again.Request([&](P& p, C& c, unsigned s) { p.RQ_LogInGS(h, c, s, kUser, "x", 1); }),
            "RS_LogInGS(1700000000)");
}

// The client has joined at the engine's level but never sent RQ_LogInGS, so even creating a user
// is refused.
TEST(MockGameServerTest, BlocksBeforeSignInAreRefusedWithOne) {
  MockGameServer server;
  Session session(server);
  EXPECT_EQ(session.Request([](C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
    p.RQ_UserBasicInfo(Net::HostID_Server, c, s);
  }),
            "RS_UserBasicInfoError(1)");
  EXPECT_EQ(session.Request([](C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
    p.RQ_CreateNewUser(Net::HostID_Server, c, s);
  }),
            "RS_CreateNewUserError(1)");
}

// A session signed in as a player the server already holds.
class SignedIn : public testing::Test {
 protected:
  SignedIn() {
    server.SetServerTime(kServerTime);
    // The player must be added before the sign-in, which would otherwise be answered with error 9.
    // Its default shape has three units, the number the restore test expects.
    server.AddPlayer(devserver::NewPlayer(kUser, kServerTime));
    session.SignIn();
  }
  std::string Call(void (*request)(C2GS::Proxy&, Net::RmiContext&, unsigned)) {
    return session.Request(request);
  }

  // Declared before `session` because members are built in order and the session needs the
  // server's port; destruction runs the other way, so the client goes first.
  MockGameServer server;
  Session session{server};
};

void BasicInfo(C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
  p.RQ_UserBasicInfo(Net::HostID_Server, c, s);
}
void ClanJoinStatus(C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
  p.RQ_UserClanJoinStatus(Net::HostID_Server, c, s);
}
void UnitList(C2GS::Proxy& p, Net::RmiContext& c, unsigned s) {
  p.RQ_UserUnitList(Net::HostID_Server, c, s);
}

// The message's frame as the engine's stream carries it.
test_support::Bytes Framed(const test_support::Bytes& message) {
  // Body and header stay alive until the pieces have been copied out, because the framed list
  // refers to memory instead of owning one joined buffer.
  Net::CSendFragRefs body;
  body.Add(message.data(), static_cast<int>(message.size()));
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(body, framed, header, false);
  test_support::Bytes bytes;
  for (const Net::CSendFragRefs::CFrag& piece : framed) {
    bytes.insert(bytes.end(), piece.data, piece.data + piece.length);
  }
  return bytes;
}

TEST_F(SignedIn, TableAnswersFailuresSequencesSilenceAndValuesOfTheRequest) {
  EXPECT_EQ(session.replies.calls.back(), "RS_LogInGS(1700000000)");

  // AnswerOf is evaluated before SetAnswer replaces the entry, so the third step is the standard
  // answer and not the sequence itself.
  server.SetAnswer(C2GS::Rmi_RQ_UserBasicInfo,
                   answers::Sequence({answers::Failure(3), answers::Failure(-2),
                                      server.AnswerOf(C2GS::Rmi_RQ_UserBasicInfo)}));
  EXPECT_EQ(Call(BasicInfo), "RS_UserBasicInfoError(3)");
  EXPECT_EQ(Call(BasicInfo), "RS_UserBasicInfoError(-2)");
  EXPECT_EQ(Call(BasicInfo), "RS_UserBasicInfo()");
  EXPECT_EQ(Call(BasicInfo), "RS_UserBasicInfo()");  // the last one stays

  // A reply built from the request's own values.
  server.SetAnswer("RQ_UserClanJoinStatus", [](devserver::MockServer& s, const MockRequest& r,
                                               std::vector<devserver::MockAction>& out) {
    uint32_t serial = 0;
    r.Read(serial);
    // The serial is 6 here, after the sign-in and four basic-info requests, hence 60. The value is
    // an unsigned char, so serials above 25 would wrap.
    s.Reply<GS2C::Proxy>(out, [&](GS2C::Proxy& p, Net::RmiContext& c) {
      p.RS_UserClanJoinStatus(Net::HostID_Server, c, static_cast<unsigned char>(serial * 10));
    });
  });
  EXPECT_EQ(Call(ClanJoinStatus), "RS_UserClanJoinStatus(60)");

  // Silence: the next reply is the next request's.
  server.SetAnswer(C2GS::Rmi_RQ_UserTutorialInfo, answers::Silence());
  // Takes serial 7 without waiting. The next call uses 8 and reads a single reply, so seeing 80
  // proves nothing was sent for this one.
  session.client.game.RQ_UserTutorialInfo(Net::HostID_Server, Reliable(), ++session.serial);
  EXPECT_EQ(Call(ClanJoinStatus), "RS_UserClanJoinStatus(80)");

  // Raw bytes go out as they are: here the frame of a reply written by hand.
  static_assert(GS2C::Rmi_RS_UserClanJoinStatus == 0x61D9);
  // The message is a leading 1, the id 0x61D9 with its low byte first, and the value 7. It answers
  // a tutorial request, showing that raw bytes need not match the request.
  server.SetAnswer(C2GS::Rmi_RQ_UserTutorialInfo, answers::Raw(Framed({1, 0xD9, 0x61, 7})));
  session.client.game.RQ_UserTutorialInfo(Net::HostID_Server, Reliable(), ++session.serial);
  session.client.Flush();
  EXPECT_EQ(session.Next(), "RS_UserClanJoinStatus(7)");

  // A cut request is recorded as refused and gets no answer; the next one is answered.
  const size_t before = server.Requests().size();
  // The id bytes 0x3A, 0x4E are followed by a four-byte serial of 1, but the two further arguments
  // are absent. Sending it by hand leaves `session.serial` at 9, so the next call is 10 and yields
  // 100.
  session.client.Send({1, 0x3A, 0x4E, 1, 0, 0, 0});  // RQ_CheckAllReward with the serial only
  EXPECT_EQ(Call(ClanJoinStatus), "RS_UserClanJoinStatus(100)");
  const std::vector<MockRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), before + 2);
  EXPECT_TRUE(requests[before].refused);
  EXPECT_EQ(requests[before].id, C2GS::Rmi_RQ_CheckAllReward);
  EXPECT_EQ(requests[before].bytes, (test_support::Bytes{1, 0x3A, 0x4E, 1, 0, 0, 0}));
  EXPECT_FALSE(requests[before + 1].refused);

  // A request without a failure reply gets nothing for a failure code.
  server.SetAnswer(C2GS::Rmi_RQ_RetransmitLastPacket, answers::Failure(4));
  // Reuses serial 10 instead of raising it, so the following call takes 11 and the expected value
  // is 110.
  session.client.game.RQ_RetransmitLastPacket(Net::HostID_Server, Reliable(), session.serial);
  EXPECT_EQ(Call(ClanJoinStatus), "RS_UserClanJoinStatus(110)");
}

TEST_F(SignedIn, AnswersThatEndTheConnection) {
  const struct {
    const char* name;
    devserver::MockAnswer answer;
    int replies;
    devserver::LoopbackTcpPeer::End end;
  } cases[] = {
      {"disconnect", answers::Disconnect(), 0, devserver::LoopbackTcpPeer::End::ClosedHere},
      {"reset", answers::Reset(), 0, devserver::LoopbackTcpPeer::End::ResetHere},
      {"failure, then disconnect", answers::Together({answers::Failure(5), answers::Disconnect()}),
       1, devserver::LoopbackTcpPeer::End::ClosedHere},
  };
  // The fixture's own session is connection 1, so the sessions opened in the loop are 2, 3 and 4.
  int connection = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session other(server);
    ++connection;
    other.SignIn();
    server.SetAnswer(C2GS::Rmi_RQ_UserBasicInfo, c.answer);
    const std::string reply = other.Request(BasicInfo);
    // In the last case the failure is delivered before the close, so its text still arrives; the
    // other two end with no reply at all.
    EXPECT_EQ(reply, c.replies ? "RS_UserBasicInfoError(5)" : "");
    EXPECT_TRUE(other.client.Receive().empty());  // the stream ended
    // The server's side must have finished before its record of how the connection ended is read.
    ASSERT_TRUE(server.WaitAnswered());
    EXPECT_EQ(server.Loopback().Transport().GetEnd(connection), c.end);
  }
}

TEST_F(SignedIn, RestorePairSendsTheReplyLostInACutAgain) {
  // Wraps the standard answer, so the server produces the unit list but the connection is reset
  // before the client gets it; that reply is what the resumed session asks for.
  server.SetAnswer(C2GS::Rmi_RQ_UserUnitList,
                   answers::Cut(server.AnswerOf(C2GS::Rmi_RQ_UserUnitList)));
  EXPECT_EQ(Call(UnitList), "");  // reset before any reply
  const unsigned unanswered = session.serial;
  ASSERT_TRUE(server.WaitAnswered());
  EXPECT_EQ(server.Loopback().Transport().GetEnd(1), devserver::LoopbackTcpPeer::End::ResetHere);

  // A new connection resumes the session, then asks for the lost reply.
  Session resumed(server);
  // Serial 2 carries over: the retransmission names it unchanged, and Request then raises it to 3
  // for the next ordinary request.
  resumed.serial = unanswered;
  resumed.client.game.RQ_RestoreConnection(Net::HostID_Server, Reliable(), kUser, "session");
  resumed.client.Flush();
  EXPECT_EQ(resumed.Next(), "RS_RestoreConnection()");
  resumed.client.game.RQ_RetransmitLastPacket(Net::HostID_Server, Reliable(), resumed.serial);
  resumed.client.Flush();
  // The lost reply comes first and the acknowledgement of the retransmission after it. Comparing
  // with rfind at position 0 tests only the start of the text, leaving the units' contents open.
  EXPECT_EQ(resumed.Next().rfind("RS_UserUnitList(FastMap(Size=3)", 0), 0u);
  EXPECT_EQ(resumed.Next(), "RS_RetransmitLastPacket()");
  EXPECT_EQ(resumed.replies.got.units.size(), 3u);
  // The next ordinary request takes the serial after the unanswered one.
  EXPECT_EQ(resumed.Request(BasicInfo), "RS_UserBasicInfo()");

  const std::vector<MockRequest> requests = server.Requests();
  // Sign-in, the cut unit list, restore, retransmit and basic info, in that order across both
  // connections, which is why the indexes below run from 2 to 4.
  ASSERT_EQ(requests.size(), 5u);
  const MockRequest& restore = requests[2];
  EXPECT_EQ(restore.name, "RQ_RestoreConnection");
  EXPECT_EQ(restore.arrival.encryption, Net::EncryptMode::Secure);
  EXPECT_EQ(restore.connection, 2);
  Net::Guid user;
  std::string text;
  ASSERT_TRUE(restore.Read(user, text));
  EXPECT_EQ(user, kUser);
  EXPECT_EQ(text, "session");
  // Three bytes of leading byte and id, 16 for the user, one for the text's length and two for
  // each of the seven letters of "session": 34 in all, leaving no room for a serial.
  EXPECT_EQ(restore.bytes.size(), 3u + 16 + 1 + 2 * 7);  // no serial
  const MockRequest& retransmit = requests[3];
  EXPECT_EQ(retransmit.name, "RQ_RetransmitLastPacket");
  EXPECT_EQ(retransmit.arrival.encryption, Net::EncryptMode::None);
  EXPECT_EQ(retransmit.arguments, std::to_string(unanswered));
  uint32_t next = 0;
  ASSERT_TRUE(requests[4].Read(next));
  EXPECT_EQ(next, unanswered + 1);

  // An unknown player cannot resume.
  Session stranger(server);
  stranger.client.game.RQ_RestoreConnection(Net::HostID_Server, Reliable(), Net::Guid(), "s");
  stranger.client.Flush();
  EXPECT_EQ(stranger.Next(), "RS_RestoreConnectionError(8)");
}

}  // namespace
