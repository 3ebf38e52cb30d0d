/*
 * Tests the fetcher on its own, with no director or callback targets. A fetch returns an id,
 * finished transfers gather inside the fetcher, waitForResults blocks until there is something to
 * take, and takeResults hands the results over. Limits and timeouts travel with each fetch, and
 * each test builds its own fetcher, so no transfer carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include "devserver/LoopbackHttpServer.h"
#include "engine/HttpFetcher.h"

namespace {

using test_support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Long enough for a loaded machine under sanitizers, short enough to keep the stalls quick.
constexpr long kTimeoutMs = 400;
// Longer than the 400 ms and ten-second transfer limits used where a test waits, so a stuck
// transfer times out before the wait gives up.
constexpr std::chrono::seconds kGenerousWait{20};

engine::HttpClientConfig shortTimeouts() {
  engine::HttpClientConfig config;
  config.connectTimeoutMs = kTimeoutMs;
  config.transferTimeoutMs = kTimeoutMs;
  // Small enough for the 65-byte reply to go over by a single byte.
  config.maxBodyBytes = 64;
  return config;
}

// Gathers results over several waits, since one take may yield fewer than count. The list comes
// back short if a wait runs out and can hold more than count, so callers check its size.
std::vector<engine::HttpFetchResult> waitForAll(engine::HttpFetcher& fetcher, size_t count) {
  std::vector<engine::HttpFetchResult> all;
  while (all.size() < count && fetcher.waitForResults(kGenerousWait)) {
    for (auto& result : fetcher.takeResults()) all.push_back(std::move(result));
  }
  return all;
}

struct FetchCase {
  const char* name;
  LoopbackHttpServer::Route route;
  bool succeeded;
  long responseCode;
  const char* errorPart;  // empty: no error text
  const char* body;       // null: not checked
};

class HttpFetcherOutcome : public testing::TestWithParam<FetchCase> {};

TEST_P(HttpFetcherOutcome, ReportsStatusErrorAndBody) {
  const FetchCase& c = GetParam();
  LoopbackHttpServer server;
  server.route("/file", c.route);
  const engine::HttpClientConfig config = shortTimeouts();
  engine::HttpFetcher fetcher;
  const uint64_t id = fetcher.fetch(server.url("/file"), config);

  const auto results = waitForAll(fetcher, 1);
  ASSERT_EQ(results.size(), 1u);
  const engine::HttpFetchResult& result = results[0];
  EXPECT_EQ(result.id, id);
  EXPECT_EQ(result.succeeded, c.succeeded);
  EXPECT_EQ(result.responseCode, c.responseCode);
  if (*c.errorPart == 0) {
    EXPECT_EQ(result.errorText, "");
  } else {
    EXPECT_NE(result.errorText.find(c.errorPart), std::string::npos) << result.errorText;
  }
  // The oversized case leaves this null, so the test does not fix how much of a rejected body is
  // kept.
  if (c.body) {
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), c.body);
  }
  EXPECT_EQ(fetcher.outstanding(), 0u);
}

// The replies a game server sends are covered through the client; these are the fetcher's own.
INSTANTIATE_TEST_SUITE_P(
    Limits, HttpFetcherOutcome,
    testing::Values(FetchCase{"EmptyBody", {Reply::Body, 204, ""}, true, 204, "", ""},
                    FetchCase{"Oversized",
                              {Reply::Body, 200, std::string(65, 'x')},
                              false,
                              200,
                              "response body exceeds 64 bytes",
                              nullptr}),
    [](const testing::TestParamInfo<FetchCase>& info) { return info.param.name; });

// The refusal arrives as an ordinary failed result, so a caller waits for it as for any other
// transfer.
TEST(HttpFetcherTest, OtherSchemesAreRefused) {
  const engine::HttpClientConfig config = shortTimeouts();
  engine::HttpFetcher fetcher;
  fetcher.fetch("file:///etc/hostname", config);
  const auto results = waitForAll(fetcher, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].succeeded);
  EXPECT_TRUE(results[0].body.empty());
}

TEST(HttpFetcherTest, SilentServerDoesNotHoldBackOtherTransfers) {
  LoopbackHttpServer server;
  server.route("/silent", {Reply::Silence, 200, ""});
  server.route("/quick", {Reply::Body, 200, "ok"});
  engine::HttpClientConfig config = shortTimeouts();
  // Raised so that the silent transfer is still running when the quick one reports; at 400 ms it
  // could time out in the meantime.
  config.transferTimeoutMs = 10'000;
  engine::HttpFetcher fetcher;
  const uint64_t silent = fetcher.fetch(server.url("/silent"), config);
  const uint64_t quick = fetcher.fetch(server.url("/quick"), config);

  const auto results = waitForAll(fetcher, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, quick);
  EXPECT_EQ(fetcher.outstanding(), 1u);
  fetcher.cancel(silent);
  EXPECT_EQ(fetcher.outstanding(), 0u);
}

TEST(HttpFetcherTest, CancelledTransfersNeverReport) {
  LoopbackHttpServer server;
  server.route("/stall", {Reply::StalledBody, 200, "0123456789"});
  server.route("/done", {Reply::Body, 200, "done"});
  const engine::HttpClientConfig config = shortTimeouts();
  engine::HttpFetcher fetcher;

  // Cancelled while running, and cancelled after finishing but before being taken.
  const uint64_t stalled = fetcher.fetch(server.url("/stall"), config);
  const uint64_t finished = fetcher.fetch(server.url("/done"), config);
  // Returns with a result ready but not taken, which is the state the second cancel needs.
  ASSERT_TRUE(fetcher.waitForResults(kGenerousWait));
  fetcher.cancel(stalled);
  fetcher.cancel(finished);
  EXPECT_TRUE(fetcher.takeResults().empty());
  EXPECT_EQ(fetcher.outstanding(), 0u);

  // The fetcher must still work after the cancels, and a single result with the new id shows that
  // neither cancelled transfer surfaced late.
  const uint64_t later = fetcher.fetch(server.url("/done"), config);
  const auto results = waitForAll(fetcher, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, later);
}

TEST(HttpFetcherTest, DestructionAbortsRunningTransfers) {
  LoopbackHttpServer server;
  server.route("/silent", {Reply::Silence, 200, ""});
  engine::HttpClientConfig config = shortTimeouts();
  config.transferTimeoutMs = 60'000;
  {
    // The server is declared outside this block, so it is still up and silent when the fetcher is
    // destroyed with two transfers open.
    engine::HttpFetcher fetcher;
    fetcher.fetch(server.url("/silent"), config);
    fetcher.fetch(server.url("/silent"), config);
  }  // joins the curl thread at once, without waiting for the minute-long limit
}

}  // namespace
