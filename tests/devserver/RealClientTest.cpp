/*
 * Plays whole sessions of the network client against in-process mock servers and compares three
 * views of them: the reply texts the client's stubs took, the values those stubs stored, and the
 * server's own record of what arrived. Most game requests go through Client::Send, which adds the
 * next serial and pumps until one reply is in, so requests and replies stay paired in order.
 * Requests without a serial, and one whose reply is meant to be lost, go straight through a proxy.
 * The first case signs up through the account server, the second loses a reply and fetches it
 * again, and the fixture's case starts from a signed-in player.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RealClient.h"
#include "devserver/MockAccountServer.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"

// The network client itself against the mock servers: Connect with the game's protocol version,
// the mocks' real handshake with encryption on, requests through the generated proxies, replies
// taken by the client's stubs inside FrameMove.
namespace {

using devserver::MockAccountServer;
using devserver::MockGameServer;
using devserver::MockRequest;
using real_client::Client;
namespace answers = devserver::answers;
using P = C2GS::Proxy;
using C = Net::RmiContext;
using Formation = Net::CFastMap<unsigned short, unsigned long long>;
constexpr Net::HostID kServer = Net::HostID_Server;

// The player id for the cases that put the player on the game server themselves; the first case
// gets its id from the account server instead.
const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
// Set as the mock's clock, so the sign-in replies that print the time have a fixed text, such as
// RS_LogInGS(1700000000).
constexpr int64_t kServerTime = 1700000000;
// In decimal 78187493530. Cut to 32 bits it would arrive as 878082202, and the comparison of the
// recorded arguments would fail.
constexpr int64_t kLocalClock = 0x123456789A;  // above 32 bits

// The requests that never leave in clear, as the game's interfaces declare them.
const std::set<std::string> kSecure = {
    "RQ_LogInAS", "RQ_IntegrateAS", "RQ_LogInGS", "RQ_IntegrateGS", "RQ_RestoreConnection",
    "RQ_UseCoupon", "RQ_IABPurchaseItem", "RQ_IABPurchaseItemForBBM"};

// Serials from 1 on, and exactly the secure requests encrypted, in a server's record.
void ExpectSerialsAndEncryption(const std::vector<MockRequest>& requests, bool serials) {
  // Expects the record to begin with the first request that took a serial and to have no gaps,
  // since entry i must carry serial i + 1.
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].name);
    EXPECT_FALSE(requests[i].refused);
    // Checked in both directions: a listed request sent in clear fails, and so does an unlisted
    // one sent encrypted.
    EXPECT_EQ(requests[i].arrival.encryption, kSecure.count(requests[i].name)
                                                  ? Net::EncryptMode::Secure
                                                  : Net::EncryptMode::None);
    if (serials) {
      uint32_t serial = 0;
      // The serial is the first argument on the wire. A failed ASSERT leaves only this helper; the
      // calling test goes on.
      ASSERT_TRUE(requests[i].Read(serial));
      EXPECT_EQ(serial, i + 1);
    }
  }
}


// The two servers are linked by the port in the account options and by the user id and session
// text the client carries from one to the other.
TEST(RealClientTest, FreshInstallCreatesThePlayerAndLoadsEveryBlock) {
  MockGameServer gameServer;
  gameServer.SetServerTime(kServerTime);
  devserver::MockAccountServerOptions accountOptions;
  // The game server has to exist before this line, as its port is what the account server will
  // hand out in RS_GSAddress.
  accountOptions.gameServerPort = gameServer.GetPort();
  MockAccountServer accountServer(accountOptions);
  Client client;

  // The account server: a guest account, its sign-in, the game server's address.
  ASSERT_TRUE(client.Connect("127.0.0.1", accountServer.GetPort()));
  // Account requests carry no serial, so they are sent on the proxy directly and their replies are
  // read with NextAccount.
  ASSERT_TRUE(client.accountProxy.RQ_CreateAccount(kServer, C::ReliableSend));
  // rfind(prefix, 0) yields 0 just when the text starts with the prefix. The id that follows is
  // made by the server, so its value is not compared here.
  EXPECT_EQ(client.NextAccount().rfind("RS_CreateAccount(", 0), 0u);
  // Filled by the RS_CreateAccount stub while NextAccount pumped, so it can be read only after
  // that reply.
  const std::string accountId = client.account.account.ToString();
  ASSERT_TRUE(client.accountProxy.RQ_LogInAS(kServer, C::ReliableSend, accountId, 1, ""));
  EXPECT_EQ(client.NextAccount(), "RS_LogInAS()");
  ASSERT_TRUE(client.accountProxy.RQ_GSAddress(kServer, C::ReliableSend));
  EXPECT_EQ(client.NextAccount().rfind("RS_GSAddress(", 0), 0u);
  EXPECT_EQ(client.account.gamePort, gameServer.GetPort());
  // at() throws for an id the server doesn't know, which fails the test before the comparisons
  // below.
  const MockAccountServer::Session session = accountServer.Accounts().at(accountId);
  EXPECT_EQ(client.account.userId, session.userId);
  EXPECT_EQ(client.account.session, session.text);
  // The same client object goes on to the game server. Its next Connect waits for the join count
  // to rise above the present one, so the join made here can't be mistaken for the new one.
  client.Disconnect();

  // The game server named there: an unknown player, created; the rest of the login, the base
  // camp's loading pass (flags 0 to 18; no clan, so no join status), the event settings, then
  // the blocks the panels ask for.
  ASSERT_TRUE(client.Connect(client.account.gameHost, client.account.gamePort));
  const Net::Guid user = client.account.userId;
  const std::string text = client.account.session;
  // The account server knows this user but the game server doesn't yet, hence error 9. The failed
  // sign-in still uses up serial 1, and the creation takes serial 2.
  EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) { p.RQ_LogInGS(kServer, c, s, user, text, 1); }),
            "RS_LogInGSError(9)");
  EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) { p.RQ_CreateNewUser(kServer, c, s); }),
            "RS_CreateNewUser(1700000000)");
  // The order matters: the reward check must stay at index 18, because its recorded arguments are
  // looked up by that position further down.
  const std::vector<std::function<void(P&, C&, unsigned)>> blocks = {
      [](P& p, C& c, unsigned s) { p.RQ_UserDailyQuestInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_NotifyInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_GameServerSettingInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserBasicInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserDetailInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserBattleClearInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserResourceInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserUnitUpgradeResourceInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserInventoryInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserBaseCampInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserUnitList(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserOOBInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserRankingInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserBattleCommandInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserBattleCommandSlotInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserOperationAreaInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserVipSystemInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserTutorialInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_CheckAllReward(kServer, c, s, kLocalClock, 3); },
      [](P& p, C& c, unsigned s) { p.RQ_ItemPurchaseInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserEventInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserJointOperationRankingInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_EventSettingInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserMuseumInfo(kServer, c, s); },
      [](P& p, C& c, unsigned s) { p.RQ_UserAchievementInfo(kServer, c, s); },
  };
  // Both checks are needed: a reply that never came is an empty string, which contains no "Error"
  // either.
  for (const auto& block : blocks) {
    const std::string reply = client.Send(block);
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(reply.find("Error"), std::string::npos) << reply;
  }
  // The stubs gathered the blocks in replies.got as the answers came in; they must now equal the
  // player the server holds. ASSERT guards the dereference on the next line.
  ASSERT_TRUE(gameServer.PlayerOf(user).has_value());
  ExpectSameBlocks(client.replies.got, *gameServer.PlayerOf(user));
  EXPECT_EQ(client.replies.settings.PlayerLevelCap, 60);
  // A reply the client's stub refused would be listed in the first, and a message no stub handled
  // in the second.
  EXPECT_TRUE(client.replies.refused.empty());
  EXPECT_TRUE(client.sink.unprocessed.empty());

  // The requests in the order sent, serials from 1, only the sign-ins encrypted, the reward
  // check with the whole 64-bit clock.
  std::vector<std::string> names;
  for (const MockRequest& r : accountServer.Requests()) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"RQ_CreateAccount", "RQ_LogInAS", "RQ_GSAddress"}));
  // Without serials: for the account server only the encryption and the refusals are checked.
  ExpectSerialsAndEncryption(accountServer.Requests(), false);
  const std::vector<MockRequest> requests = gameServer.Requests();
  // Sign-in and creation come before the 25 blocks, 27 requests in all. ASSERT, because fixed
  // positions are read below.
  ASSERT_EQ(requests.size(), 2 + blocks.size());
  EXPECT_EQ(requests[0].name, "RQ_LogInGS");
  EXPECT_EQ(requests[1].name, "RQ_CreateNewUser");
  // Two requests precede the list, so its entry 18 is record 20 and carries serial 21.
  EXPECT_EQ(requests[2 + 18].arguments, "21, " + std::to_string(kLocalClock) + ", 3");
  EXPECT_EQ(requests.back().name, "RQ_UserAchievementInfo");
  ExpectSerialsAndEncryption(requests, true);
}

// Sign-in takes serial 1 and the unit list serial 2, whose reply is lost with the connection.
// After reconnecting, the client restores the session and asks for serial 2 again, then goes on
// with serial 3.
TEST(RealClientTest, RestorePairAfterACutSendsTheWithheldReplyFirst) {
  MockGameServer server;
  server.SetServerTime(kServerTime);
  // With the player already on the server, the sign-in succeeds at once and no creation is needed.
  server.AddPlayer(devserver::NewPlayer(kUser, kServerTime));
  Client client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
  EXPECT_EQ(
      client.Send([](P& p, C& c, unsigned s) { p.RQ_LogInGS(kServer, c, s, kUser, "session", 1); }),
      "RS_LogInGS(1700000000)");

  // The unit list's reply is kept back and the connection reset.
  server.SetAnswer(C2GS::Rmi_RQ_UserUnitList,
                   answers::Cut(server.AnswerOf(C2GS::Rmi_RQ_UserUnitList)));
  const size_t before = client.replies.calls.size();
  // Not through Send, which would wait out its whole time limit for a reply that isn't coming. The
  // serial is still counted up, so later requests follow on from it.
  client.game.RQ_UserUnitList(kServer, C::ReliableSend, ++client.serial);
  // The cut shows up as a leave event, taken while pumping. A new client has had none before, so
  // the count must be exactly 1.
  ASSERT_TRUE(client.PumpUntil([&] { return client.sink.leaves == 1; }));
  EXPECT_EQ(client.replies.calls.size(), before);
  const unsigned unanswered = client.serial;
  client.Disconnect();

  ASSERT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
  // Takes the user id and session text but no serial, and leaves client.serial untouched.
  client.game.RQ_RestoreConnection(kServer, C::ReliableSend, kUser, "session");
  EXPECT_EQ(client.Next(), "RS_RestoreConnection()");
  // One request that brings two replies, the withheld one and then its own, so Next is called
  // twice.
  client.game.RQ_RetransmitLastPacket(kServer, C::ReliableSend, unanswered);
  EXPECT_EQ(client.Next().rfind("RS_UserUnitList(FastMap(Size=3)", 0), 0u);
  EXPECT_EQ(client.Next(), "RS_RetransmitLastPacket()");
  EXPECT_EQ(client.replies.got.units.size(), 3u);
  EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) { p.RQ_UserBasicInfo(kServer, c, s); }),
            "RS_UserBasicInfo()");

  const std::vector<MockRequest> requests = server.Requests();
  // Sign-in, unit list, restore, retransmission and basic info. The unit list counts as well: the
  // request arrived, just its reply was kept back.
  ASSERT_EQ(requests.size(), 5u);
  const MockRequest& restore = requests[2];
  EXPECT_EQ(restore.name, "RQ_RestoreConnection");
  // Connections are counted from 1 across the server's life, so the one made after the cut is the
  // second.
  EXPECT_EQ(restore.connection, 2);
  EXPECT_EQ(restore.arrival.encryption, Net::EncryptMode::Secure);
  // 34 bytes in all, of which 16 are the user id and 2 * 7 the characters of "session" at two
  // bytes each.
  EXPECT_EQ(restore.bytes.size(), 3u + 16 + 1 + 2 * 7);  // the id, the text: no serial
  EXPECT_EQ(requests[3].name, "RQ_RetransmitLastPacket");
  EXPECT_EQ(requests[3].arguments, std::to_string(unanswered));
  EXPECT_EQ(requests[3].arrival.encryption, Net::EncryptMode::None);
  // Restoring and retransmitting use up no serial, so the request after them carries 3, one more
  // than the unanswered 2.
  uint32_t next = 0;
  ASSERT_TRUE(requests[4].Read(next));
  EXPECT_EQ(next, unanswered + 1);
}

// A signed-in new player on the game server.
class RealClientPlay : public testing::Test {
 protected:
  // The checks are EXPECTs because gtest's ASSERT macros return from the function and can't be
  // used in a constructor. The sign-in here takes serial 1 of the test's count.
  RealClientPlay() {
    server.SetServerTime(kServerTime);
    devserver::MockPlayer player = devserver::NewPlayer(kUser, kServerTime);
    // Added on top of a new player's credit, so that creating the clan in the test can be paid
    // for.
    player.resources.Amounts[_sUserResourceInfo::kCredit] += devserver::kMockClanCreationCredit;  // a clan's
    server.AddPlayer(player);
    EXPECT_TRUE(client.Connect("127.0.0.1", server.GetPort()));
    EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) {
      p.RQ_LogInGS(kServer, c, s, kUser, "session", 1);
    }),
              "RS_LogInGS(1700000000)");
  }

  // Declared before the client and so destroyed after it: the client's destructor disconnects
  // while the server is still there.
  MockGameServer server;
  Client client;
};

TEST_F(RealClientPlay, BattlesOfEachKindPostsAndPurchases) {
  // A clan of the player's and the alliance war's enemy clan, for the fourth kind.
  EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) {
    p.RQ_ClanCreate(kServer, c, s, "Iron", "Hello", "Notice", _sClanMarkInfo{{1, 2, 3}},
                    _sClanJoinConditionInfo{1, 5});
  }).rfind("RS_ClanCreate(", 0),
            0u);
  // The reply text is ignored; what counts is the list its stub leaves in replies.enemies. front()
  // on an empty list would be undefined, hence the ASSERT.
  client.Send([](P& p, C& c, unsigned s) { p.RQ_ClanATW_OpponentInfo(kServer, c, s); });
  ASSERT_FALSE(client.replies.enemies.empty());
  const Net::Guid opponent = client.replies.enemies.front();

  // Paired by index with the reply names in started, so both arrays need the same length and
  // order.
  const std::function<void(P&, C&, unsigned)> starts[] = {
      [](P& p, C& c, unsigned s) { p.RQ_StartPVEBattle(kServer, c, s, 0, 1, 2); },
      [](P& p, C& c, unsigned s) {
        p.RQ_StartPVPBattle(kServer, c, s, _sOperationAreaIndex{23, 20});
      },
      [](P& p, C& c, unsigned s) { p.RQ_StartJointOperation(kServer, c, s, 1); },
      [&](P& p, C& c, unsigned s) { p.RQ_StartATWBattle(kServer, c, s, opponent, 1); },
  };
  // The opening bracket is part of the prefix, so a reply with a longer name, such as one ending
  // in Error, doesn't match.
  const char* const started[] = {"RS_StartPVEBattle(", "RS_StartPVPBattle(",
                                 "RS_StartJointOperation(", "RS_StartATWBattle("};
  // deck fills two keys, while nine fills 0 to 8 and keeps the same values at keys 0 and 4.
  const Formation deck{{0, 1}, {4, 2}};
  const Formation nine{{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 999}, {6, 0}, {7, 0}, {8, 3}};
  const Net::CFastMap<unsigned short, _sUserCommand> commands{{0, _sUserCommand{1, 0, 1, 3, 0}}};
  // Seven requests for each kind, 28 in all. The same RQ_PhaseRun is answered false the first time
  // and true the second, so the battle lasts two phases and the result is asked for after the
  // second.
  for (size_t kind = 0; kind < std::size(starts); ++kind) {
    SCOPED_TRACE(started[kind]);
    EXPECT_EQ(client.Send(starts[kind]).rfind(started[kind], 0), 0u);
    EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) { p.RQ_SaveOOB(kServer, c, s, 0, deck); }),
              "RS_SaveOOB()");
    EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) {
      p.RQ_FirstContactOOB(kServer, c, s, 0, nine, true, 5, _sBattleCommandSlotInfoList{});
    }),
              "RS_FirstContactOOB()");
    EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseRun(kServer, c, s, commands); }),
              "RS_PhaseRun(false)");
    EXPECT_EQ(
        client.Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseStartOOB(kServer, c, s, deck); }),
        "RS_PhaseStartOOB(0, 0)");
    EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseRun(kServer, c, s, commands); }),
              "RS_PhaseRun(true)");
    EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) { p.RQ_BattleResult(kServer, c, s); }),
              "RS_BattleResult(true)");
  }

  // The post box received all: each post's reply leads to the next, credit 100 growing by 2.
  client.Send([](P& p, C& c, unsigned s) { p.RQ_PostList(kServer, c, s); });
  // Copied, because the next list reply clears replies.posts.
  const std::vector<Net::Guid> posts = client.replies.posts;
  // Must match the length of totals, which is indexed in step with the posts.
  ASSERT_EQ(posts.size(), 3u);
  const std::string totals[] = {"102", "104", "106"};
  for (size_t i = 0; i < posts.size(); ++i) {
    EXPECT_EQ(client.Send([&](P& p, C& c, unsigned s) { p.RQ_PostOpen(kServer, c, s, posts[i]); }),
              "RS_PostOpen(2, " + totals[i] + ", 0, FastMap(Size=0){})");
  }
  // The old three ids stay in replies.posts until a new list arrives, so finding it empty proves
  // both that the reply came and that it held no posts.
  client.Send([](P& p, C& c, unsigned s) { p.RQ_PostList(kServer, c, s); });
  EXPECT_TRUE(client.replies.posts.empty());

  // A coupon and a store purchase: their codes and receipts never leave in clear.
  EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) {
    p.RQ_UseCoupon(kServer, c, s, "WELCOME2026");
  }),
            "RS_UseCoupon('100 gold')");
  EXPECT_EQ(client.Send([](P& p, C& c, unsigned s) {
    p.RQ_IABPurchaseItem(kServer, c, s, 3, "receipt", "signature", 1);
  }).rfind("RS_IABPurchaseItem(", 0),
            0u);

  EXPECT_TRUE(client.replies.refused.empty());
  EXPECT_TRUE(client.sink.unprocessed.empty());
  const std::vector<MockRequest> requests = server.Requests();
  // Holds because this case sends everything with Send: sign-in, 2 for the clan, 28 for the
  // battles, 5 for the posts and 2 purchases make 38.
  EXPECT_EQ(requests.size(), client.serial);
  ExpectSerialsAndEncryption(requests, true);
  // The check above passes even if a secure request was never sent; this set shows which ones
  // really went out encrypted.
  std::set<std::string> encrypted;
  for (const MockRequest& r : requests) {
    if (r.arrival.encryption == Net::EncryptMode::Secure) encrypted.insert(r.name);
  }
  EXPECT_EQ(encrypted, (std::set<std::string>{"RQ_LogInGS", "RQ_UseCoupon", "RQ_IABPurchaseItem"}));
}

}  // namespace
