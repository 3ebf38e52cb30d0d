/*
 * Drives the shared HTTP client against a loopback server and checks what a callback target
 * receives. A request goes out through get, the transfer runs aside from the frame loop, and a
 * director step hands the finished response to Receiver::onCompleted, which appends a Delivery.
 * Waiting alone delivers nothing, so tests pair waitForResponse with step.
 */
#include <gtest/gtest.h>

#include <thread>

#include "WidgetTestSupport.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/HttpClient.h"

namespace {

using engine::HttpClient;
using engine::HttpResponse;
using test_support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr long kTimeoutMs = 400;

struct Delivery {
  std::thread::id thread;
  std::string tag;
  bool succeeded;
  long code;
  std::string error;
  std::string body;
};

// A completion target that notes each response and whether it has been destroyed.
class Receiver : public engine::Node {
 public:
  static Receiver* create(std::vector<Delivery>* deliveries, bool* destroyed = nullptr) {
    auto* receiver = new Receiver;
    receiver->deliveries_ = deliveries;
    receiver->destroyed_ = destroyed;
    return engine::finishCreate(receiver, receiver->init());
  }
  ~Receiver() override {
    if (destroyed_) *destroyed_ = true;
  }
  void onCompleted(HttpClient*, HttpResponse* response) {
    const std::vector<char>& body = response->getResponseData();
    deliveries_->push_back({std::this_thread::get_id(), response->getHttpRequest()->getTag(),
                            response->isSucceed(), response->getResponseCode(),
                            response->getErrorBuffer(), std::string(body.begin(), body.end())});
    // Runs after the delivery is recorded, so the hook sees a count that includes its own
    // response.
    if (whenCompleted) whenCompleted(response);
  }
  std::function<void(HttpResponse*)> whenCompleted;

 private:
  std::vector<Delivery>* deliveries_ = nullptr;
  bool* destroyed_ = nullptr;
};

class HttpClientTest : public testing::Test, public engine_test::WidgetFixture {
 protected:
  void SetUp() override {
    engine::HttpClientConfig config;
    config.connectTimeoutMs = kTimeoutMs;
    config.transferTimeoutMs = kTimeoutMs;
    client.setConfig(config);
  }
  void TearDown() override {
    // The client is a singleton that outlives the fixture: leftover requests must go before the
    // vector their targets write to is destroyed, and the short timeouts must not reach later
    // tests.
    client.cancelAllRequests();
    client.setConfig(engine::HttpClientConfig());
  }

  void get(Receiver* target, const std::string& url, const std::string& tag) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback(target, engine::httpResponseSelector(&Receiver::onCompleted));
    client.send(request);
  }

  // Steps frames until `count` responses have arrived, waiting for the transfers between them.
  void deliver(size_t count) {
    // A wait that reports no response also ends the loop, so callers check the count themselves.
    while (deliveries.size() < count && client.waitForResponse(std::chrono::seconds(20))) {
      director.step();
    }
  }

  HttpClient& client = HttpClient::getInstance();
  LoopbackHttpServer server;
  std::vector<Delivery> deliveries;
};

struct Outcome {
  const char* name;
  bool refused;  // sent to a port where nothing listens
  Reply reply;
  int status;
  bool succeeded;
  long code;
  // A fragment to find in the error text; empty means the error text must be empty too.
  const char* errorPart;
  const char* body;
};

class HttpClientOutcome : public HttpClientTest, public testing::WithParamInterface<Outcome> {};

TEST_P(HttpClientOutcome, DeliversOneResponseOnTheMainThreadFromTheFrameLoop) {
  const Outcome& o = GetParam();
  // The refused case sets this route as well but never reaches it, since its URL names a closed
  // port.
  server.route("/dsif/10207.xml", {o.reply, o.status, "0123456789"});
  Receiver* target = Receiver::create(&deliveries);
  scene->addChild(target);
  const std::string url =
      o.refused ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x"
                : server.url("/dsif/10207.xml");
  get(target, url, "dsif/10207.xml");

  ASSERT_TRUE(client.waitForResponse(std::chrono::seconds(20)));
  EXPECT_TRUE(deliveries.empty());  // ready, but only a frame delivers it
  director.step();
  // Five further frames would expose a second delivery of the same response.
  director.runFrames(5);
  ASSERT_EQ(deliveries.size(), 1u);
  const Delivery& d = deliveries[0];
  EXPECT_EQ(d.thread, std::this_thread::get_id());
  EXPECT_EQ(d.tag, "dsif/10207.xml");
  EXPECT_EQ(d.succeeded, o.succeeded);
  EXPECT_EQ(d.code, o.code);
  if (*o.errorPart) {
    EXPECT_NE(d.error.find(o.errorPart), std::string::npos) << d.error;
  } else {
    EXPECT_EQ(d.error, "");
  }
  EXPECT_EQ(d.body, o.body);
  EXPECT_EQ(client.pendingRequests(), 0u);
}

// A 404 counts as failed although its body arrives whole. A body cut after five of its ten bytes
// still hands over "01234", and a silent server leaves the code at 0 because no status line came.
// The fragment "onnect" matches with either a capital or a small c.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpClientOutcome,
    testing::Values(
        Outcome{"Success", false, Reply::Body, 200, true, 200, "", "0123456789"},
        Outcome{"NotFound", false, Reply::Body, 404, false, 404, "HTTP status 404", "0123456789"},
        Outcome{"ConnectionRefused", true, Reply::Body, 0, false, 0, "onnect", ""},
        Outcome{"TruncatedBody", false, Reply::Truncated, 200, false, 200, "5 bytes remaining",
                "01234"},
        Outcome{"SlowBodyTimesOut", false, Reply::StalledBody, 200, false, 200, "timed out",
                "01234"},
        Outcome{"SilenceTimesOut", false, Reply::Silence, 200, false, 0, "timed out", ""}),
    [](const testing::TestParamInfo<Outcome>& info) { return info.param.name; });

// The target never joins the scene, so after the step only the pending request can be keeping it
// alive, and delivering the response must let go of it.
TEST_F(HttpClientTest, ReleasedTargetStillGetsItsOneResponseAndThenGoes) {
  server.route("/file", {Reply::Body, 200, "data"});
  bool destroyed = false;
  get(Receiver::create(&deliveries, &destroyed), server.url("/file"), "file");
  director.step();  // the caller's reference is gone with the frame's autorelease pool
  EXPECT_FALSE(destroyed);
  deliver(1);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].body, "data");
  EXPECT_TRUE(destroyed);
}

TEST_F(HttpClientTest, CancelledTargetsGetNothingAndAreLetGo) {
  server.route("/file", {Reply::Body, 200, "data"});
  bool destroyed = false;
  Receiver* gone = Receiver::create(&deliveries, &destroyed);
  get(gone, server.url("/file"), "cancelled");
  // Once the client drops the target, just the frame's autorelease pool still holds it, so the
  // step below destroys it.
  client.cancelRequestsForTarget(gone);
  EXPECT_EQ(client.pendingRequests(), 0u);
  director.step();
  EXPECT_TRUE(destroyed);

  Receiver* kept = Receiver::create(&deliveries);
  scene->addChild(kept);
  get(kept, server.url("/file"), "kept");
  deliver(1);
  // Gives a response to the cancelled request time to turn up, which would make the count two.
  director.runFrames(5);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].tag, "kept");
}

TEST_F(HttpClientTest, AHandlerMaySendTheNextRequest) {
  server.route("/1", {Reply::Body, 200, "one"});
  server.route("/2", {Reply::Body, 404, ""});
  server.route("/3", {Reply::Body, 200, "three"});
  Receiver* updater = Receiver::create(&deliveries);
  scene->addChild(updater);
  updater->whenCompleted = [&](HttpResponse*) {
    // With one delivery recorded the next path is /2, with two it is /3, and the third ends the
    // chain. The 404 in the middle must not stop it.
    if (deliveries.size() < 3) {
      const std::string next = std::to_string(deliveries.size() + 1);
      get(updater, server.url("/" + next), next);
    }
  };
  get(updater, server.url("/1"), "1");
  deliver(3);
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_EQ(deliveries[1].code, 404);
  EXPECT_EQ(deliveries[2].body, "three");
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/1", "/2", "/3"}));
  EXPECT_EQ(client.pendingRequests(), 0u);
}

}  // namespace
