#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SessionFixture.h"
#include "net/client/ServerAddressResolution.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/NameResolution.h"

namespace Net {
namespace {

// A resolver that answers address literals at once and holds every other name until released
// (or a generous wait has passed), then answers nothing.
struct SilentNames {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  int asked = 0;
  int answered = 0;

  int Asked() {
    std::lock_guard<std::mutex> hold(mutex);
    return asked;
  }
  int Answered() {
    std::lock_guard<std::mutex> hold(mutex);
    return answered;
  }
  void Release() {
    std::lock_guard<std::mutex> hold(mutex);
    released = true;
    changed.notify_all();
  }
};

ServerNameResolver SilentResolver(const std::shared_ptr<SilentNames>& names) {
  return [names](const std::string& name, uint16_t port) -> std::optional<AddrPort> {
    if (IsIPv4Literal(name)) return SystemResolve(name, port);
    std::unique_lock<std::mutex> hold(names->mutex);
    ++names->asked;
    names->changed.wait_for(hold, devserver::kGenerousWait, [&] { return names->released; });
    ++names->answered;
    return std::nullopt;
  };
}

class ConnectResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override { CNetConfig::TcpSocketConnectTimeoutMs = 300; }
  void TearDown() override {
    names->Release();
    CNetConfig::TcpSocketConnectTimeoutMs = savedTimeoutMs;
  }
  const int64_t savedTimeoutMs = CNetConfig::TcpSocketConnectTimeoutMs;
  std::shared_ptr<SilentNames> names = std::make_shared<SilentNames>();
};

TEST_F(ConnectResolutionTest, PublicNamesThatAreNeverAnsweredDelayOnlyTheConnect) {
  SessionClient s;
  s.client->SetServerNameResolver(SilentResolver(names));
  CNetConnectionParam param = s.Param(9);
  param.serverIP = "192.0.2.1";  // an IPv4 literal outside loopback: the NAT64 probe is due
  ASSERT_TRUE(s.client->Connect(param));
  // Connect came back while no public name had been answered.
  EXPECT_EQ(names->Answered(), 0);
  EXPECT_TRUE(s.WaitLine("OnJoinServerComplete 3 HC: CFC"));
  EXPECT_GE(names->Asked(), 1);
  EXPECT_EQ(names->Answered(), 0);
  EXPECT_EQ(s.sink.Count("OnJoinServerComplete"), 1);
}

}  // namespace
}  // namespace Net
