#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PeerClientProcess.h"
#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "devserver/NetNamespaceLab.h"

// Two clients, each a process inside a namespace behind a NAT made of nftables masquerading,
// and the test server in the "public" namespace that introduces and relays them: the punch to
// the server and to the peer through the NATs as they really map ports.
namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::NatMapping;
using devserver::NetNamespaceLab;

constexpr int kGroup = 100;

struct Member {
  std::unique_ptr<PeerClientProcess> process;
  int nat = 0;
  int host = 0;
  std::string publicAddress;  // as the server saw its connection
};

class NatPunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lab.Error().empty()) GTEST_SKIP() << "no network namespaces here: " << lab.Error();
  }

  // One client behind each NAT of natOfClient (client i behind NAT natOfClient[i]), joined with
  // UDP to the server and put in one group.
  void Build(const std::vector<NatMapping>& nats, const std::vector<int>& natOfClient) {
    for (NatMapping mapping : nats) ASSERT_GE(lab.AddNat(mapping), 0) << lab.Error();
    for (int nat : natOfClient) ASSERT_GE(lab.AddClient(nat), 0) << lab.Error();
    ASSERT_TRUE(NetNamespaceLab::RunIn(lab.PublicNamespace(), [&] {
      devserver::LoopbackServerOptions options;
      options.host = NetNamespaceLab::kServerAddress;
      options.serverUdp = true;
      server = std::make_unique<LoopbackServer>(options);
    }));
    for (size_t i = 0; i < natOfClient.size(); ++i) {
      Member& m = members.emplace_back();
      m.nat = natOfClient[i];
      m.process = std::make_unique<PeerClientProcess>(lab.ClientNamespace(static_cast<int>(i)));
      ASSERT_TRUE(m.process->Started());
      // One at a time, so that the server's connection i + 1 is client i.
      m.process->Command("connect " + std::string(NetNamespaceLab::kServerAddress) + " " +
                         std::to_string(server->GetPort()));
      std::istringstream host(m.process->WaitLine("host ").substr(5));
      host >> m.host >> m.publicAddress;
      ASSERT_NE(m.host, 0) << Dump(m);
    }
    for (size_t i = 0; i < members.size(); ++i) {
      server->OfferUdpSocket(static_cast<int>(i + 1));
      EXPECT_FALSE(members[i].process->WaitLine("OnChangeServerUdpState 0").empty())
          << Dump(members[i]);
    }
    server->MakeGroup(kGroup, {1, 2});
    for (size_t i = 0; i < 2; ++i) {
      const std::string join = "OnP2PMemberJoin " + std::to_string(Other(i).host) + " ";
      ASSERT_FALSE(members[i].process->WaitLine(join).empty()) << Dump(members[i]);
    }
  }

  void TearDown() override {
    for (Member& m : members) EXPECT_TRUE(m.process->Quit()) << Dump(m);
  }

  Member& Other(size_t i) { return members[1 - i]; }
  static std::string Dump(Member& m) {
    std::string text;
    for (const std::string& line : m.process->Lines()) text += "\n  " + line;
    return text;
  }

  // Reliable messages first..first+count-1 both ways; waits until each side has all so far.
  void ExchangeReliable(int first, int count) {
    for (size_t i = 0; i < 2; ++i) {
      members[i].process->Command("send " + std::to_string(Other(i).host) + " " +
                                  std::to_string(first) + " " + std::to_string(count) + " r");
    }
    for (size_t i = 0; i < 2; ++i) {
      const std::string echo = "echo " + std::to_string(Other(i).host) + " ";
      ASSERT_TRUE(members[i].process->Wait([&](const std::vector<std::string>& lines) {
        return Numbers(lines, echo, 0, first + count).size() >= static_cast<size_t>(first + count);
      })) << Dump(members[i]);
    }
  }
  // The numbers in [low, high) received from the prefix's sender, in arrival order.
  static std::vector<int> Numbers(const std::vector<std::string>& lines, const std::string& echo,
                                  int low, int high) {
    std::vector<int> numbers;
    for (const std::string& line : lines) {
      if (line.rfind(echo, 0) != 0) continue;
      const int number = std::stoi(line.substr(echo.size()));
      if (number >= low && number < high) numbers.push_back(number);
    }
    return numbers;
  }
  // Every reliable message 0..count-1 from the other, once and in order.
  void ExpectInOrder(size_t i, int count) {
    const std::vector<int> numbers = Numbers(members[i].process->Lines(),
                                             "echo " + std::to_string(Other(i).host) + " ", 0,
                                             count);
    std::vector<int> expected;
    for (int n = 0; n < count; ++n) expected.push_back(n);
    EXPECT_EQ(numbers, expected) << Dump(members[i]);
  }
  bool WaitDirect(size_t i) {
    return !members[i].process->WaitLine(
        "OnChangeP2PRelayState " + std::to_string(Other(i).host) + " 0").empty();
  }
  // Asks until the client's "info" on its peer holds the text; false when it did not in time.
  bool WaitInfo(size_t i, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (members[i].process->Info(Other(i).host).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The client's "info" fields for its peer, by name.
  std::string Field(size_t i, const std::string& name) {
    std::istringstream in(members[i].process->Info(Other(i).host));
    for (std::string word; in >> word;) {
      if (word == name && in >> word) return word;
    }
    return "";
  }

  NetNamespaceLab lab;
  std::unique_ptr<LoopbackServer> server;
  std::vector<Member> members;  // after the server: the clients leave while it still runs
};

TEST_F(NatPunchTest, BehindEndpointIndependentNatsThePairGoesDirect) {
  ASSERT_NO_FATAL_FAILURE(
      Build({NatMapping::EndpointIndependent, NatMapping::EndpointIndependent}, {0, 1}));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(members[i].publicAddress, lab.NatAddress(members[i].nat));
    // The server punch came through the NAT: its source is the NAT's address.
    EXPECT_EQ(server->UdpRecord(static_cast<int>(i + 1)).clientHost,
              lab.NatAddress(members[i].nat));
  }
  ExchangeReliable(0, 5);  // relayed, and it asks for a direct path
  ASSERT_TRUE(WaitDirect(0)) << Dump(members[0]);
  ASSERT_TRUE(WaitDirect(1)) << Dump(members[1]);
  const devserver::PeerRecord before = server->Peers();
  EXPECT_GE(before.successes, 1);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Field(i, "relayed"), "0");
    EXPECT_EQ(Field(i, "send"), lab.NatAddress(Other(i).nat));
    EXPECT_EQ(Field(i, "receive"), lab.NatAddress(Other(i).nat));
  }
  ExchangeReliable(5, 25);
  members[0].process->Command("send " + std::to_string(members[1].host) + " 100 10 u");
  ASSERT_TRUE(members[1].process->Wait([&](const std::vector<std::string>& lines) {
    return !Numbers(lines, "echo " + std::to_string(members[0].host) + " ", 100, 110).empty();
  }));
  for (size_t i = 0; i < 2; ++i) ExpectInOrder(i, 30);
  const std::vector<int> unreliable = Numbers(
      members[1].process->Lines(), "echo " + std::to_string(members[0].host) + " ", 100, 110);
  EXPECT_EQ(std::set<int>(unreliable.begin(), unreliable.end()).size(), unreliable.size());
  // Nothing more went through the server.
  const devserver::PeerRecord after = server->Peers();
  EXPECT_EQ(after.delivered30, before.delivered30);
  EXPECT_EQ(after.delivered31, before.delivered31);
}

TEST_F(NatPunchTest, BehindASymmetricNatThePunchFailsAndTheRelayCarriesOn) {
  ASSERT_NO_FATAL_FAILURE(Build({NatMapping::EndpointIndependent, NatMapping::Symmetric}, {0, 1}));
  ExchangeReliable(0, 5);
  // Both sides made their peer socket and ran their trial to its end.
  for (size_t i = 0; i < 2; ++i) ASSERT_TRUE(WaitInfo(i, "socket 1 trial 0")) << Dump(members[i]);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Field(i, "relayed"), "1");
    EXPECT_EQ(members[i].process->Count("OnChangeP2PRelayState"), 0) << Dump(members[i]);
  }
  EXPECT_EQ(server->Peers().successes, 0);
  EXPECT_GE(server->Peers().holepunchRequests, 2);
  ExchangeReliable(5, 20);
  for (size_t i = 0; i < 2; ++i) ExpectInOrder(i, 25);
}

TEST_F(NatPunchTest, TwoClientsBehindOneNatFindEachOtherByTheirInsideAddresses) {
  ASSERT_NO_FATAL_FAILURE(Build({NatMapping::EndpointIndependent}, {0, 0}));
  EXPECT_EQ(members[0].publicAddress, lab.NatAddress(0));
  EXPECT_EQ(members[1].publicAddress, lab.NatAddress(0));
  ExchangeReliable(0, 5);
  ASSERT_TRUE(WaitDirect(0)) << Dump(members[0]);
  ASSERT_TRUE(WaitDirect(1)) << Dump(members[1]);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Field(i, "send"), lab.ClientAddress(static_cast<int>(1 - i)));
  }
  ExchangeReliable(5, 20);
  for (size_t i = 0; i < 2; ++i) ExpectInOrder(i, 25);
}

}  // namespace
}  // namespace Net
