/*
 * Sends calls through a proxy and a loopback host to a stub, and checks which of them reach the
 * handler. The argument ranges and the hand-written Check_Pair can each stop a call, and both
 * report it as OutOfRange.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/CheckedSample.h"
#include "support/RmiLoopbackHost.h"

bool CheckedSample::Check_Pair(const unsigned char& low, const unsigned char& high) {
  return low <= high;
}

namespace {

// A hand-written check runs after the ranges and before the handler.
TEST(CheckedCall, HandWrittenCheckRefusesBeforeTheHandler) {
  struct Replies : CheckedSample::Stub {
    bool Pair(Net::HostID, Net::RmiContext&, const unsigned char&, const unsigned char&) override {
      return ++handled, true;
    }
    void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal reason) override {
      refused.push_back(reason);
    }
    int handled = 0;
    std::vector<Net::RmiRefusal> refused;
  } client;
  CheckedSample::Proxy server;
  test_support::RmiLoopbackHost host;
  host.AttachProxy(&server);
  host.AttachStub(&client);
  host.deliverTo = &client;

  const struct {
    unsigned char low;
    unsigned char high;
    // The pair 4, 3 is refused by Check_Pair, as low exceeds high. The pair 10, 200 satisfies it
    // and is refused by the range of low, where 9 still passes.
    bool taken;
  } cases[] = {{3, 3, true}, {9, 200, true}, {4, 3, false}, {10, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.low));
    const int before = client.handled;
    client.refused.clear();
    // Sending succeeds for refused pairs too, since the refusal happens on the receiving side.
    ASSERT_TRUE(server.Pair(1, Net::RmiContext::ReliableSend, c.low, c.high));
    EXPECT_EQ(client.handled - before, c.taken ? 1 : 0);
    EXPECT_EQ(client.refused, c.taken ? std::vector<Net::RmiRefusal>{}
                                      : std::vector<Net::RmiRefusal>{Net::RmiRefusal::OutOfRange});
  }
}

}  // namespace
