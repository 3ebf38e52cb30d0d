/*
 * Feeds reply messages to client stubs and checks which handler runs, which refusal is reported
 * and how far the message was read. The server proxy writes a reply into the loopback host, Sent
 * returns it without the message type, and Deliver hands those bytes, whole, cut or lengthened, to
 * the client stub under a chosen sender. Sent shows the host's latest message, so a test that
 * needs an earlier one copies it first. GameReplies gathers the outcomes in lists that grow until
 * cleared, which matters wherever a test counts per delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "protocol/AS2C.h"
#include "protocol/GS2C.h"
#include "support/RmiLoopbackHost.h"

namespace {

using Bytes = std::vector<uint8_t>;
using test_support::RmiLoopbackHost;

struct Refusal {
  Net::HostID remote;
  Net::RmiID rmiId;
  Net::RmiRefusal reason;
};

// Notes the handlers that ran and every refusal.
class GameReplies : public GS2C::Stub {
 public:
  // The overrides note their name and, where it helps, a value that proves the arguments were
  // read. A reply without an override here goes to the stub's default handler, which
  // RecordsHaveNoArgumentText relies on.
  bool RS_LogInGS(Net::HostID, Net::RmiContext&, const long long& serverTime) override {
    handled.push_back("RS_LogInGS " + std::to_string(serverTime));
    return true;
  }
  bool RS_RetransmitLastPacket(Net::HostID, Net::RmiContext&) override {
    handled.push_back("RS_RetransmitLastPacket");
    return true;
  }
  bool RS_UserUnitList(Net::HostID, Net::RmiContext&,
                       const Net::CFastMap<unsigned long long, _sDBUnitInfo>& units) override {
    handled.push_back("RS_UserUnitList " + std::to_string(units.size()));
    return true;
  }
  bool RS_UserDetailInfo(Net::HostID, Net::RmiContext&, const _sUserDetailInfo&) override {
    handled.push_back("RS_UserDetailInfo");
    return true;
  }
  bool RS_UserBaseCampInfo(Net::HostID, Net::RmiContext&, const _sUserBaseCampInfo&) override {
    handled.push_back("RS_UserBaseCampInfo");
    return true;
  }
  bool RS_CheckAllReward(Net::HostID, Net::RmiContext&, const bool&, const bool&,
                         const unsigned char&, const unsigned char&, const long long&, const bool&,
                         const unsigned char&,
                         const Net::CFastMap<unsigned short, unsigned int>& stamps) override {
    // The map is the last argument, so its size shows that reading got through all the scalars
    // before it.
    handled.push_back("RS_CheckAllReward " + std::to_string(stamps.size()));
    return true;
  }
  void OnRmiRefused(Net::HostID remote, Net::RmiID rmiId, Net::RmiRefusal reason) override {
    refusals.push_back({remote, rmiId, reason});
  }
  void NotifyCallFromStub(Net::HostID, Net::RmiID, const std::string& rmiName,
                          const std::string& arguments) override {
    notified.push_back(rmiName + "(" + arguments + ")");
  }

  std::vector<std::string> notified;
  std::vector<std::string> handled;
  std::vector<Refusal> refusals;
};

class StubDispatch : public testing::Test {
 protected:
  // One host serves both ends: the proxy sends into it, and errors and unimplemented calls of the
  // stub are gathered there too.
  StubDispatch() {
    host.AttachProxy(&server);
    host.AttachStub(&client);
  }

  // Hands the bytes after the message type to the client's stub as received from the sender.
  bool Deliver(const Bytes& content, Net::HostID from = Net::HostID_Server, bool relayed = false) {
    // The message is a member so that tests can look at its read position afterwards; starting
    // from a new one drops the bytes and position of the last delivery.
    received = Net::CReceivedMessage();
    received.message.UseInternalBuffer();
    // The data pointer of an empty vector may be null, so an empty message skips the write.
    if (!content.empty()) {
      received.message.Write_NoTestSplitter(content.data(), static_cast<int>(content.size()));
    }
    received.remoteHostId = from;
    received.relayed = relayed;
    // True means that the stub took the message, whether it ran a handler or refused it; false
    // leaves it for another stub.
    return client.ProcessReceivedMessage(received, nullptr);
  }
  // What the server's half sent last, without the message type.
  Bytes Sent() const { return Bytes(host.sent.begin() + 1, host.sent.end()); }

  // Expects that no handler ran since the list was last cleared, so a test with an accepted call
  // before this must clear `handled` itself.
  void ExpectRefusedOnce(Net::RmiID rmiId, Net::RmiRefusal reason) {
    EXPECT_TRUE(client.handled.empty());
    // A failure here returns from this helper only: the refusals stay uncleared and the calling
    // test goes on.
    ASSERT_EQ(client.refusals.size(), 1u);
    EXPECT_EQ(client.refusals[0].rmiId, rmiId);
    EXPECT_EQ(client.refusals[0].reason, reason);
    // A refused message still has to be read to its end, so nothing of it is left over.
    EXPECT_EQ(received.message.GetRemainingLength(), 0);
    client.refusals.clear();
  }

  GS2C::Proxy server;
  GameReplies client;
  RmiLoopbackHost host;
  Net::CReceivedMessage received;
};

// 25298 is one past the id of RS_RetransmitLastPacket, which is delivered below and accepted; the
// other two ids lie under the range.
TEST_F(StubDispatch, IdsOutsideTheInterfaceAreLeftForTheNextStub) {
  for (const Net::RmiID id : {25000, 25298, 24999}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Deliver({static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0x01}));
    // The stub has read the id to compare it, so it must put the position back to 0 for the next
    // stub to read it again.
    EXPECT_EQ(received.message.GetReadOffset(), 0);
  }
  // An id takes two bytes. Without one there is nothing to name in a refusal, so the message is
  // left untouched as well.
  EXPECT_FALSE(Deliver({0xD1}));  // one byte: no id
  EXPECT_EQ(received.message.GetReadOffset(), 0);
  EXPECT_TRUE(client.handled.empty());
  EXPECT_TRUE(client.refusals.empty());

  ASSERT_TRUE(server.RS_LogInGS(1, Net::RmiContext::ReliableSend, 1700000000));
  EXPECT_TRUE(Deliver(Sent()));
  ASSERT_TRUE(server.RS_RetransmitLastPacket(1, Net::RmiContext::ReliableSend));
  // The reply has no arguments, so the id alone is sent: 25297 is 0x62D1, low byte first.
  EXPECT_EQ(Sent(), (Bytes{0xD1, 0x62}));  // 25297
  EXPECT_TRUE(Deliver(Sent()));
  EXPECT_EQ(client.handled,
            (std::vector<std::string>{"RS_LogInGS 1700000000", "RS_RetransmitLastPacket"}));
}

TEST_F(StubDispatch, CallsCutAnywhereAreRefusedOnce) {
  Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
  units.Add(11, _sDBUnitInfo{});
  units.Add(12, _sDBUnitInfo{});
  ASSERT_TRUE(server.RS_UserUnitList(1, Net::RmiContext::ReliableSend, units));
  const Bytes unitList = Sent();
  Net::CFastMap<unsigned short, unsigned int> stamps;
  // The stamp 14 and the 1, 28 and 10 below are the highest values their ranges allow, so the cut
  // messages are refused for their length and not for a value.
  stamps.Add(3, 14);
  ASSERT_TRUE(server.RS_CheckAllReward(1, Net::RmiContext::ReliableSend, true, true, 1, 28,
                                       -5, true, 10, stamps));
  const Bytes reward = Sent();
  for (const Bytes& full : {unitList, reward}) {
    // Puts the id together from its low and high byte, as the refusal must still report it.
    const Net::RmiID id = static_cast<Net::RmiID>(full[0] | full[1] << 8);
    // The first cut leaves just the id; a shorter one would have no id and would not be taken at
    // all. The last cut lacks a single byte.
    for (size_t cut = 2; cut < full.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_TRUE(Deliver(Bytes(full.begin(), full.begin() + cut)));
      ExpectRefusedOnce(id, Net::RmiRefusal::Malformed);
    }
    // Bytes after the last argument are accepted.
    Bytes longer = full;
    longer.push_back(0xEE);
    EXPECT_TRUE(Deliver(longer));
    EXPECT_EQ(client.handled.size(), 1u);
    EXPECT_TRUE(client.refusals.empty());
    client.handled.clear();
  }
  // Each cut reports one error to the host. Cuts run from 2 to size - 1, so a reply of 10 bytes
  // gives 8, and the lengthened messages add none.
  EXPECT_EQ(host.errors.size(), unitList.size() - 2 + reward.size() - 2);
}

TEST_F(StubDispatch, RepliesAreTakenOnlyFromTheServerItself) {
  // Sent once and delivered four times with the same bytes, so the sender and the relayed flag are
  // the only possible cause of the refusals.
  ASSERT_TRUE(server.RS_LogInGS(1, Net::RmiContext::ReliableSend, 7));
  const struct {
    const char* what;
    Net::HostID from;
    bool relayed;
  } senders[] = {{"no host", Net::HostID_None, false},
                 {"a peer", 5, false},
                 {"relayed by the server", Net::HostID_Server, true},
                 {"relayed from a peer", 5, true}};
  for (const auto& sender : senders) {
    SCOPED_TRACE(sender.what);
    EXPECT_TRUE(Deliver(Sent(), sender.from, sender.relayed));
    ASSERT_EQ(client.refusals.size(), 1u);
    // The remote is checked here because ExpectRefusedOnce does not look at it and clears the list
    // when done.
    EXPECT_EQ(client.refusals[0].remote, sender.from);
    ExpectRefusedOnce(GS2C::Rmi_RS_LogInGS, Net::RmiRefusal::NotFromServer);
  }

  AS2C::Proxy accountServer;
  host.AttachProxy(&accountServer);
  struct AccountReplies : AS2C::Stub {
    // The comma operator counts the call and then returns true.
    bool RS_LogInAS(Net::HostID, Net::RmiContext&) override { return ++calls, true; }
    void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal reason) override {
      refused.push_back(reason);
    }
    int calls = 0;
    std::vector<Net::RmiRefusal> refused;
  } account;
  ASSERT_TRUE(accountServer.RS_LogInAS(1, Net::RmiContext::ReliableSend));
  received = Net::CReceivedMessage();
  // The same reply arrives twice, from peer 5 and then from the server; the first is refused and
  // the second handled, giving one refusal and one call.
  host.Receive(received, 5);
  EXPECT_TRUE(account.ProcessReceivedMessage(received, nullptr));
  host.Receive(received, Net::HostID_Server);
  EXPECT_TRUE(account.ProcessReceivedMessage(received, nullptr));
  EXPECT_EQ(account.calls, 1);
  EXPECT_EQ(account.refused, std::vector<Net::RmiRefusal>{Net::RmiRefusal::NotFromServer});
  // This proxy is a local and dies before the fixture's host, so it has to be detached while it
  // still exists.
  host.DetachProxy(&accountServer);
}

// The call notification prints the arguments; records print as nothing.
TEST_F(StubDispatch, RecordsHaveNoArgumentText) {
  client.notifyCallEnabled = true;
  Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
  units.Add(11, _sDBUnitInfo{});
  ASSERT_TRUE(server.RS_UserUnitList(1, Net::RmiContext::ReliableSend, units));
  EXPECT_TRUE(Deliver(Sent()));
  ASSERT_TRUE(server.RS_UserBasicInfo(1, Net::RmiContext::ReliableSend, _sUserBasicInfo{}));
  EXPECT_TRUE(Deliver(Sent()));
  // The key 11 is printed with nothing after its comma, where the record would stand; a reply
  // whose only argument is a record prints empty brackets.
  EXPECT_EQ(client.notified, (std::vector<std::string>{"RS_UserUnitList(FastMap(Size=1){(11,)})",
                                                       "RS_UserBasicInfo()"}));
  // RS_UserBasicInfo keeps its default handler: not implemented, yet taken.
  EXPECT_EQ(host.notImplemented, std::vector<std::string>{"RS_UserBasicInfo"});
}

// Each declared range at its limit reaches the handler; one past it is refused.
TEST_F(StubDispatch, ReplyValuesOutsideTheirRangesAreRefused) {
  // Calling `send` with 0 and then 1 makes the same reply twice, differing only in the value under
  // test, so the refusal can be put down to that value.
  struct RangeCase {
    const char* what;
    std::function<void(int past)> send;  // past is 0 at the limit, 1 beyond it
    Net::RmiID rmiId;
  };
  auto reward = [&](uint8_t set, uint8_t count28, uint8_t count10, unsigned stamp) {
    Net::CFastMap<unsigned short, unsigned int> stamps;
    // The first stamp is valid in each case, so a stub that checked only the first map entry would
    // let 15 through in the second.
    stamps.Add(1, 0);
    stamps.Add(2, stamp);
    return server.RS_CheckAllReward(1, Net::RmiContext::ReliableSend, false, true, set, count28,
                                    0, true, count10, stamps);
  };
  const RangeCase cases[] = {
      {"28-day reward set", [&](int past) { reward(1 + past, 0, 0, 0); },
       GS2C::Rmi_RS_CheckAllReward},
      {"28-day count", [&](int past) { reward(0, 28 + past, 0, 0); },
       GS2C::Rmi_RS_CheckAllReward},
      {"10-day count", [&](int past) { reward(0, 0, 10 + past, 0); },
       GS2C::Rmi_RS_CheckAllReward},
      {"stamp number", [&](int past) { reward(0, 0, 0, 14 + past); },
       GS2C::Rmi_RS_CheckAllReward},
      {"reserved upgrade slot",
       [&](int past) {
         Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
         _sDBUnitInfo unit;
         units.Add(1, unit);
         // Again the second entry carries the tested value, 9 or 10, behind a unit with default
         // contents.
         unit.ReservedUpgradeSlot = static_cast<uint8_t>(9 + past);
         units.Add(2, unit);
         server.RS_UserUnitList(1, Net::RmiContext::ReliableSend, units);
       },
       GS2C::Rmi_RS_UserUnitList},
      {"development under way",
       [&](int past) {
         _sUserBaseCampInfo camp;
         camp.Developments[1].BuildingIndex = 200;  // only the first slot names a building
         // With 200 in slot 1, the reply is accepted when slot 0 holds 8 and refused when it holds
         // 9.
         camp.Developments[0].BuildingIndex = static_cast<uint8_t>(8 + past);
         server.RS_UserBaseCampInfo(1, Net::RmiContext::ReliableSend, camp);
       },
       GS2C::Rmi_RS_UserBaseCampInfo},
      {"last deck of kind 1",
       [&](int past) {
         _sUserDetailInfo detail;
         // Counters 0 and 3 hold 200 and the reply is still accepted at the limit, so the range
         // belongs to single counters, not to the whole array.
         detail.Counters[0] = 200;
         detail.Counters[3] = 200;
         detail.Counters[1] = static_cast<uint8_t>(3 + past);
         server.RS_UserDetailInfo(1, Net::RmiContext::ReliableSend, detail);
       },
       GS2C::Rmi_RS_UserDetailInfo},
      {"last deck of kind 0",
       [&](int past) {
         _sUserDetailInfo detail;
         detail.Counters[2] = static_cast<uint8_t>(3 + past);
         server.RS_UserDetailInfo(1, Net::RmiContext::ReliableSend, detail);
       },
       GS2C::Rmi_RS_UserDetailInfo},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.send(0);
    EXPECT_TRUE(Deliver(Sent()));
    EXPECT_EQ(client.handled.size(), 1u);
    EXPECT_TRUE(client.refusals.empty());
    // ExpectRefusedOnce wants an empty list, so the accepted call is removed before the value one
    // past the limit is sent.
    client.handled.clear();
    c.send(1);
    EXPECT_TRUE(Deliver(Sent()));
    ExpectRefusedOnce(c.rmiId, Net::RmiRefusal::OutOfRange);
  }
}

}  // namespace
