/*
 * Sends each request twice, first through a lambda that calls the proxy directly and then through
 * the typed call, and compares what the mock server recorded. Sent carries both paths: it sends,
 * waits for the record and releases the request lock, so that the next send is not refused. Game
 * messages hold a serial that has to be evened out before comparing, while account messages are
 * compared as they are. The last two tests cover refusal and queueing under the lock, and a
 * session replaced behind a reference that a caller kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "net/FastMap.h"
#include "session/NetworkMgr.h"
#include "session/Session.h"

// A request made by the typed call (a proxy method and its arguments) against the same request
// written by hand as a call of the proxy: the mock servers record both, and the messages must
// be the same byte for byte (the game server's serial aside, which is one more each time).
namespace {

using devserver::MockAccountServer;
using devserver::MockGameServer;
using devserver::MockRequest;
namespace answers = devserver::answers;

constexpr size_t kSerialAt = 3;  // after the message type (1 byte) and the RMI id (2 bytes)
const Net::Guid kOther{Net::PNGUID{0x11223344, 0x5566, 0x7788, {9, 10, 11, 12, 13, 14, 15, 16}}};

// The first value needs all 64 bits and has eight different bytes, so a narrowing or a swapped
// byte order on one path would show in the comparison. Both sides of a case call this function,
// which gives them maps filled with the same entries in the same order.
Net::CFastMap<unsigned short, unsigned long long> Formation() {
  Net::CFastMap<unsigned short, unsigned long long> formation;
  formation.Add(0, 0x0102030405060708ull);
  formation.Add(4, 77);
  return formation;
}

Net::CFastMap<unsigned short, _sUserCommand> Commands() {
  Net::CFastMap<unsigned short, _sUserCommand> commands;
  commands.Add(0, _sUserCommand{1, 0, 1, 3, 0});
  commands.Add(1, _sUserCommand{2, 1, 0, 255, 2});
  return commands;
}

_sBattleCommandSlotInfoList Slots() {
  _sBattleCommandSlotInfoList slots;
  slots.Entries[1].LearnedLevels[2] = true;
  slots.Entries[3].LearnedLevels[0] = true;
  return slots;
}

// The name does three jobs: it selects the silent answer on the server, labels failures and is
// compared with the recorded name, so it must match the server's name for the call. The
// hand-written side is given host, context and serial as parameters, while the typed side sees
// only the session.
struct GameCase {
  const char* name;
  ISession::GameRequest byHand;
  std::function<void(ISession&)> typed;
};

// Arguments given in other types than the method's (int for a byte, a short) are converted as
// a call of the method converts them.
const std::vector<GameCase>& GameCases() {
  static const std::vector<GameCase> cases = {
      {"RQ_UserBasicInfo",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_UserBasicInfo(h, c, s);
       },
       [](ISession& session) { session.SendRequest(&C2GS::Proxy::RQ_UserBasicInfo); }},
      {"RQ_CheckAllReward",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_CheckAllReward(h, c, s, 1'700'000'123, 3);
       },
       [](ISession& session) {
         // The lock is free when this runs, because Sent released it after the hand-written
         // request. Whether the call leaves at once or on a later frame makes no difference, since
         // Sent waits for the record.
         session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_CheckAllReward, int64_t{1'700'000'123},
                                         3);
       }},
      {"RQ_StartJointOperation",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_StartJointOperation(h, c, s, 1);
       },
       [](ISession& session) { session.SendRequest(&C2GS::Proxy::RQ_StartJointOperation, 1); }},
      {"RQ_BuildingDevelopment",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_BuildingDevelopment(h, c, s, 0x0A0B, 2);
       },
       [](ISession& session) {
         // One argument is a named const variable and the other a temporary, so the typed call has
         // to accept both kinds and still send two plain 16-bit values.
         const uint16_t building = 0x0A0B;
         session.SendRequest(&C2GS::Proxy::RQ_BuildingDevelopment, building, uint16_t{2});
       }},
      {"RQ_LogInGS",  // travels encrypted
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         // The test reads the serial at the usual offset for this request too, so it relies on the
         // server recording the message in decrypted form.
         p.RQ_LogInGS(h, c, s, kOther, "another-session", 1);
       },
       [](ISession& session) {
         session.SendRequest(&C2GS::Proxy::RQ_LogInGS, kOther,
                             std::string("another-session"), 1);
       }},
      {"RQ_FirstContactOOB",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_FirstContactOOB(h, c, s, 2, Formation(), true, 9, Slots());
       },
       [](ISession& session) {
         session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_FirstContactOOB, uint8_t{2}, Formation(),
                                         true, uint8_t{9}, Slots());
       }},
      {"RQ_PhaseRun",
       [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
         p.RQ_PhaseRun(h, c, s, Commands());
       },
       [](ISession& session) {
         const auto commands = Commands();
         session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_PhaseRun, commands);
       }},
  };
  return cases;
}

class TypedRequestTest : public SessionFixture {
 protected:
  // The request `send` makes, as the server recorded it (the lock's frames pump the client
  // meanwhile); the lock it held is then released, the server staying silent.
  template <class Server>
  MockRequest Sent(Server& server, const std::function<void()>& send) {
    // Taken before sending, so the result is the first request recorded after this point. With 4
    // requests already recorded, count is 5 and requests[4] is returned, even if more arrive
    // later.
    const size_t count = server.Requests().size() + 1;
    send();
    // A fatal assertion cannot be used in a function that returns a value, so a timeout is only
    // noted here and an empty MockRequest is returned below.
    EXPECT_TRUE(Settle([&] { return server.Requests().size() >= count; }));
    // The silent server sends no reply that would release the lock. Without this line the next
    // direct request would be refused.
    session->UnLock();
    const std::vector<MockRequest> requests = server.Requests();
    return requests.size() >= count ? requests[count - 1] : MockRequest{};
  }
  // Offset 3 is not aligned for a uint32_t, so the value is copied out rather than read through a
  // cast pointer. A message shorter than 7 bytes gives 0.
  static uint32_t SerialOf(const MockRequest& request) {
    uint32_t serial = 0;
    if (request.bytes.size() >= kSerialAt + sizeof serial) {
      std::memcpy(&serial, request.bytes.data() + kSerialAt, sizeof serial);
    }
    return serial;
  }
};

TEST_F(TypedRequestTest, AGameRequestGoesOutAsTheSameBytesAsItsCallWrittenByHand) {
  MockGameServer server;
  SignIn(server);
  for (const GameCase& c : GameCases()) server.SetAnswer(c.name, answers::Silence());
  for (const GameCase& c : GameCases()) {
    SCOPED_TRACE(c.name);
    const MockRequest byHand =
        Sent(server, [&] { EXPECT_TRUE(session->RequestGS(c.byHand)); });
    MockRequest typed = Sent(server, [&] { c.typed(*session); });
    EXPECT_EQ(typed.name, c.name);
    EXPECT_FALSE(typed.refused);
    // These two checks guard the memcpy below, which touches bytes 3 to 6 of both messages.
    ASSERT_GE(byHand.bytes.size(), kSerialAt + sizeof(uint32_t));
    ASSERT_GE(typed.bytes.size(), kSerialAt + sizeof(uint32_t));
    // The hand-written request goes first, so the typed one must carry the next serial. Swapping
    // the two sends would break this line.
    EXPECT_EQ(SerialOf(typed), SerialOf(byHand) + 1);
    // With the step of one already checked, the typed serial is overwritten by the other, so that
    // the rest can be compared as one block.
    std::memcpy(typed.bytes.data() + kSerialAt, byHand.bytes.data() + kSerialAt, sizeof(uint32_t));
    EXPECT_EQ(typed.bytes, byHand.bytes);
  }
}

TEST_F(TypedRequestTest, AnAccountRequestGoesOutAsTheSameBytesAsItsCallWrittenByHand) {
  struct AccountCase {
    const char* name;
    ISession::AccountRequest byHand;
    std::function<bool(ISession&)> typed;
  };
  const AccountCase cases[] = {
      {"RQ_LogInAS",  // travels encrypted
       [](C2AS::Proxy& p, Net::HostID h, Net::RmiContext& c) {
         p.RQ_LogInAS(h, c, "account-1", 3, std::string());
       },
       [](ISession& session) {
         return session.SendRequest(&C2AS::Proxy::RQ_LogInAS, "account-1", 3, std::string());
       }},
      {"RQ_GSAddress",
       [](C2AS::Proxy& p, Net::HostID h, Net::RmiContext& c) { p.RQ_GSAddress(h, c); },
       [](ISession& session) { return session.SendRequest(&C2AS::Proxy::RQ_GSAddress); }},
  };
  MockAccountServer server;
  for (const AccountCase& c : cases) server.SetAnswer(c.name, answers::Silence());
  // A fatal failure inside a helper ends only the helper. This wrapper ends the test as well, so
  // no request is sent without a joined server.
  ASSERT_NO_FATAL_FAILURE(JoinAccountServer(server));
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MockRequest byHand =
        Sent(server, [&] { EXPECT_TRUE(session->RequestAS(c.byHand)); });
    const MockRequest typed = Sent(server, [&] { EXPECT_TRUE(c.typed(*session)); });
    EXPECT_EQ(typed.name, c.name);
    // Without this, two empty records would count as equal.
    EXPECT_FALSE(typed.bytes.empty());
    EXPECT_EQ(typed.bytes, byHand.bytes);
  }
}

TEST_F(TypedRequestTest, ATypedRequestIsRefusedUnderTheLockAndQueuedOneWaitsForItsRelease) {
  MockGameServer server;
  SignIn(server);
  server.SetAnswer("RQ_UserBasicInfo", answers::Silence());
  server.SetAnswer("RQ_NotifyInfo", answers::Silence());
  const MockRequest first = Sent(server, [&] {
    EXPECT_TRUE(session->SendRequest(&C2GS::Proxy::RQ_UserBasicInfo));
    // The first request holds the lock, so the same direct call is turned down, while the one made
    // by SendRequestWhenUnlocked is kept in the queue.
    EXPECT_FALSE(session->SendRequest(&C2GS::Proxy::RQ_UserBasicInfo)) << "held: nothing sent";
    session->SendRequestWhenUnlocked(&C2GS::Proxy::RQ_NotifyInfo);
    EXPECT_EQ(session->QueuedRequestCount(), 1u);
  });
  EXPECT_EQ(first.name, "RQ_UserBasicInfo");
  // Nothing is sent here directly. The release at the end of the previous Sent frees the queue,
  // and the frames run by Settle drain it. Sent takes its count first, so the queued request must
  // not have been recorded before this point.
  const MockRequest queued = Sent(server, [&] {
    EXPECT_TRUE(Settle([&] { return session->QueuedRequestCount() == 0; }));
  });
  EXPECT_EQ(queued.name, "RQ_NotifyInfo");
  // The step is one, not two, so the refused request used up no serial.
  EXPECT_EQ(SerialOf(queued), SerialOf(first) + 1);
}

// A restart deletes the program's session and makes a new one; a caller that kept the face
// reaches the new one.
TEST_F(TypedRequestTest, TheProgramsFaceFollowsTheSessionAcrossARestart) {
  ISession& face = ServerSession();
  singleton<CNetworkMgr>::InstancePtr()->Lock();
  EXPECT_TRUE(face.IsLock());
  singleton<CNetworkMgr>::DestroyInstance();
  // This call reaches a new session, which starts unlocked. The lock taken above went with the old
  // one.
  EXPECT_FALSE(face.IsLock());
  EXPECT_NE(singleton<CNetworkMgr>::s_Instance, nullptr) << "made again when reached";
  EXPECT_EQ(&face, &ServerSession());
  // Removes the session made by the calls above, so it does not outlive the test.
  singleton<CNetworkMgr>::DestroyInstance();
}

}  // namespace
