#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "devserver/RmiMessageWriter.h"
#include "net/Message.h"
#include "net/RmiDescriptor.h"
#include "net/core/RmiMarshal.h"
#include "net/RmiStub.h"

// The frame of the game's mock servers: a LoopbackServer (real handshake, the engine's
// layers unwrapped) whose remote calls go to the generated server half of one request
// interface; its other messages are left alone. Every call is recorded, then a well-formed
// request is answered from a table by request id; one without an entry, one cut short and an id
// outside the interface get no answer. Answers are built on the server's thread, one at a
// time, and carried out in order by a thread of the mock's own, so that they may close or
// reset the connection.
namespace devserver {

// One request as the mock received it.
struct MockRequest {
  int connection = 0;
  Net::HostID sender = Net::HostID_None;
  Net::RmiID id = 0;
  std::string name;       // empty for an id outside the interface
  std::string arguments;  // the stub's printed form, ", " between arguments
  Bytes bytes;            // the message as unwrapped: type 1, the id, the arguments
  MessageArrival arrival;
  bool refused = false;  // cut short or malformed: recorded, never answered

  // Reads the arguments in their declared types; false when they are cut short.
  template <class... Args>
  bool Read(Args&... args) const {
    if (bytes.size() < 3) return false;
    Net::CMessage message;
    message.UseInternalBuffer();
    message.Write_NoTestSplitter(bytes.data() + 3, static_cast<int>(bytes.size()) - 3);
    return Net::RmiReadArguments(message, args...);
  }
};

// What an answer does, in order, on the request's connection.
struct MockAction {
  enum class Kind { Frame, Withheld, Raw, Close, Reset };
  Kind kind = Kind::Frame;
  Bytes bytes;  // Frame: one message, framed; Withheld: one message kept back; Raw: as it is
};

class MockServer;

// Builds the actions for one request. The server's proxy (of the reply interface) writes into
// `out` while the answer runs.
using MockAnswer = std::function<void(MockServer& server, const MockRequest& request,
                                      std::vector<MockAction>& out)>;

// The table entries every mock knows.
namespace answers {
// The failure reply of the request (by the naming rule) with the code, its other arguments 0;
// nothing for a request without one.
MockAnswer Failure(int32_t code);
MockAnswer Silence();
MockAnswer Raw(Bytes bytes);
MockAnswer Disconnect();  // an orderly close once what went before has left
MockAnswer Reset();       // an abortive close
// The answer's messages kept back (the game server sends them again on a retransmit request),
// then an abortive close: the reply lost in a cut connection.
MockAnswer Cut(MockAnswer answer);
// Successive arrivals of the id get the answers in turn; the last one stays.
MockAnswer Sequence(std::vector<MockAnswer> answers);
// Every answer, one after another, for one arrival.
MockAnswer Together(std::vector<MockAnswer> answers);
}  // namespace answers

// Where a planned cut drops the client's link, at the transport (the client sees a real dropped
// connection): after the request's reply has gone out (an orderly close: the link is gone before
// the next request), with the reply lost (the request answered, its messages kept back for a
// retransmit, then an abortive close), or with the request lost (dropped unanswered, as if it
// never came, then an abortive close).
enum class MockCut { AfterReply, ReplyLost, RequestLost };

// A planned cut that has happened: the request it followed, and that request's place in
// Requests().
struct MockCutMade {
  Net::RmiID id = 0;
  std::string request;
  size_t index = 0;
  MockCut cut = MockCut::AfterReply;
};

struct MockServerOptions {
  uint16_t port = 0;  // 0: a free port
  int rsaBits = 1024;
  Net::CNetSettings settings;  // encrypted messaging on, a 512-bit fast key, unless changed
  MockServerOptions() {
    settings.enableEncryptedMessaging = true;
    settings.fastEncryptedMessageKeyLength = 512;
  }
};

class MockServer {
 public:
  virtual ~MockServer();
  MockServer(const MockServer&) = delete;
  MockServer& operator=(const MockServer&) = delete;

  uint16_t GetPort() const { return m_server->GetPort(); }
  LoopbackServer& Loopback() { return *m_server; }

  // Replaces the answer of a request id (an entry of the default table too).
  void SetAnswer(Net::RmiID id, MockAnswer answer);
  void SetAnswer(const std::string& requestName, MockAnswer answer);
  // The id's answer now (empty without one), to wrap in another.
  MockAnswer AnswerOf(Net::RmiID id);
  // The next arrival of the id (answered or not) cuts the link there; plans for one id go to its
  // arrivals in turn.
  void CutOnce(Net::RmiID id, MockCut cut);
  // The planned cuts made so far, in order.
  std::vector<MockCutMade> CutsMade();

  // Every request so far, in arrival order; those from the first'th on (a frame's look at the
  // new ones copies only them); their count; and a bounded wait for the count.
  std::vector<MockRequest> Requests() { return RequestsFrom(0); }
  std::vector<MockRequest> RequestsFrom(size_t first);
  size_t RequestCount();
  bool WaitRequests(size_t count);
  // Bounded wait until the answers built so far have been carried out.
  bool WaitAnswered();

  // The server's clock, in seconds since 1970 UTC: the system's unless set.
  int64_t ServerTime();
  void SetServerTime(int64_t seconds);

  const Net::RmiInterfaceDescriptor& RequestInterface() const { return m_requests; }
  const Net::RmiInterfaceDescriptor& ReplyInterface() const { return m_replies; }

  // For answers: the failure reply's bytes for the request (empty when it has none).
  Bytes FailureOf(const MockRequest& request, int32_t code) const;
  // For answers: runs call(proxy, context) on the reply interface's proxy (Proxy, the generated
  // class) and appends the messages it wrote as frames.
  template <class Proxy, class Call>
  void Reply(std::vector<MockAction>& out, Call call) {
    m_writing = &out;
    Net::RmiContext context = Net::RmiContext::ReliableSend;
    call(static_cast<Proxy&>(*m_proxy), context);
    m_writing = nullptr;
  }

 protected:
  // The stub and the proxy are the generated server halves of the interfaces; the mock keeps
  // them attached to its own host.
  MockServer(const Net::RmiInterfaceDescriptor& requests,
             const Net::RmiInterfaceDescriptor& replies, std::unique_ptr<Net::IRmiStub> stub,
             std::unique_ptr<Net::IRmiProxy> proxy, const MockServerOptions& options);

  // Stops the server and the answers: the derived mock's destructor calls it first, before its
  // own state goes.
  void Stop();

  // Answers run one at a time on the server's thread; state they share with the test's thread
  // goes under this monitor.
  Monitor& State() { return m_state; }

  // What the generated stub reports back; the derived mock's stub forwards it here.
  void OnNotified(Net::RmiID id, const std::string& name, const std::string& arguments);
  void OnRefused();
  // Told of every answer built, on the server's thread, before it is carried out.
  virtual void OnAnswered(const MockRequest&, const std::vector<MockAction>&) {}

  template <class Stub>
  class Recorder final : public Stub {
   public:
    explicit Recorder(MockServer& owner) : m_owner(owner) { this->notifyCallEnabled = true; }
    void NotifyCallFromStub(Net::HostID, Net::RmiID id, const std::string& name,
                            const std::string& arguments) override {
      m_owner.OnNotified(id, name, arguments);
    }
    void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal) override { m_owner.OnRefused(); }

   private:
    MockServer& m_owner;
  };

 private:
  struct Job {
    int connection = 0;
    std::vector<MockAction> actions;
  };

  void OnMessage(int connection, const Bytes& message, const MessageArrival& arrival);
  void Respond();

  const Net::RmiInterfaceDescriptor& m_requests;
  const Net::RmiInterfaceDescriptor& m_replies;
  RmiMessageWriter m_host;
  std::unique_ptr<Net::IRmiStub> m_stub;
  std::unique_ptr<Net::IRmiProxy> m_proxy;
  std::vector<MockAction>* m_writing = nullptr;  // where the proxy's calls go

  MockRequest m_reading;  // the request the stub is reading (server's thread only)
  Monitor m_state;

  Monitor m_monitor;  // guards everything below
  std::map<Net::RmiID, MockAnswer> m_table;
  std::map<Net::RmiID, std::deque<MockCut>> m_cutsPlanned;
  std::vector<MockCutMade> m_cutsMade;
  std::vector<MockRequest> m_log;
  std::vector<Job> m_jobs;
  size_t m_jobsBuilt = 0;
  size_t m_jobsDone = 0;
  bool m_stopping = false;
  bool m_timeSet = false;
  int64_t m_serverTime = 0;

  std::unique_ptr<LoopbackServer> m_server;
  std::thread m_responder;
};

}  // namespace devserver
