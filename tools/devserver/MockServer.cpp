/*
 * Each remote call reaching the loopback server becomes a logged request and a list of actions on
 * its connection. OnMessage, on the server's thread, has the stub decode the bytes into m_reading,
 * picks an answer under m_monitor, runs it outside that lock and queues the actions as a job.
 * Respond, on its own thread, plays queued jobs in order on the transport. Answers append actions
 * directly or through the proxy, whose messages reach the list m_writing points at. Tests follow
 * progress through the log and the two job counters.
 */
#include "devserver/MockServer.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "net/core/ReceivedMessage.h"
#include "protocol/GameReplies.h"
#include "protocol/ProtocolVersion.h"

namespace devserver {
namespace {

constexpr uint8_t kRmi = 1;

// Indexes the table by distance from firstId, so descriptors must lie in id order without gaps.
// With firstId 100 and count 3, id 102 gives messages[2] and id 103 gives null.
const Net::RmiMessageDescriptor* MessageOf(const Net::RmiInterfaceDescriptor& interface,
                                           Net::RmiID id) {
  if (id < interface.firstId || id >= interface.firstId + interface.count) return nullptr;
  return &interface.messages[id - interface.firstId];
}

// Lowest byte first: 0x1234 with size 2 appends 34 12. The size must not exceed 8, the width of
// the value.
void AppendLittleEndian(Bytes& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

namespace answers {

MockAnswer Failure(int32_t code) {
  return [code](MockServer& server, const MockRequest& request, std::vector<MockAction>& out) {
    Bytes failure = server.FailureOf(request, code);
    if (!failure.empty()) out.push_back({MockAction::Kind::Frame, std::move(failure)});
  };
}

MockAnswer Silence() {
  // Adds no action, yet is a callable answer: OnMessage still reports it to OnAnswered and counts
  // a job, unlike for an id without an entry.
  return [](MockServer&, const MockRequest&, std::vector<MockAction>&) {};
}

MockAnswer Raw(Bytes bytes) {
  return [bytes = std::move(bytes)](MockServer&, const MockRequest&, std::vector<MockAction>& out) {
    out.push_back({MockAction::Kind::Raw, bytes});
  };
}

MockAnswer Disconnect() {
  return [](MockServer&, const MockRequest&, std::vector<MockAction>& out) {
    out.push_back({MockAction::Kind::Close, {}});
  };
}

MockAnswer Reset() {
  return [](MockServer&, const MockRequest&, std::vector<MockAction>& out) {
    out.push_back({MockAction::Kind::Reset, {}});
  };
}

MockAnswer Cut(MockAnswer answer) {
  return [answer = std::move(answer)](MockServer& server, const MockRequest& request,
                                      std::vector<MockAction>& out) {
    // Marks where the inner answer's actions begin, so frames put in the list by an earlier answer
    // of a Together still go out.
    const size_t first = out.size();
    answer(server, request, out);
    for (size_t i = first; i < out.size(); ++i) {
      // Withheld messages stay in the list, so OnAnswered sees their bytes although Respond sends
      // nothing for them.
      if (out[i].kind == MockAction::Kind::Frame) out[i].kind = MockAction::Kind::Withheld;
    }
    out.push_back({MockAction::Kind::Reset, {}});
  };
}

// The count is shared by pointer because OnMessage and AnswerOf copy the answer; a count held by
// value would start again in each copy.
MockAnswer Sequence(std::vector<MockAnswer> answers) {
  // Answers run on the server's thread only, so the count needs no lock.
  auto next = std::make_shared<size_t>(0);
  return [answers = std::move(answers), next](MockServer& server, const MockRequest& request,
                                              std::vector<MockAction>& out) {
    if (answers.empty()) return;
    // With three answers, four arrivals use indexes 0, 1, 2 and 2. The empty list has returned
    // already, as size() - 1 would wrap around.
    const size_t index = *next < answers.size() ? (*next)++ : answers.size() - 1;
    answers[index](server, request, out);
  };
}

MockAnswer Together(std::vector<MockAnswer> answers) {
  return [answers = std::move(answers)](MockServer& server, const MockRequest& request,
                                        std::vector<MockAction>& out) {
    for (const MockAnswer& answer : answers) answer(server, request, out);
  };
}

}  // namespace answers

MockServer::MockServer(const Net::RmiInterfaceDescriptor& requests,
                       const Net::RmiInterfaceDescriptor& replies,
                       std::unique_ptr<Net::IRmiStub> stub, std::unique_ptr<Net::IRmiProxy> proxy,
                       const MockServerOptions& options)
    : m_requests(requests),
      m_replies(replies),
      m_host([this](const Bytes& message) {
        // m_writing is set only while Reply runs; a message the proxy writes at another time is
        // dropped.
        if (m_writing != nullptr) m_writing->push_back({MockAction::Kind::Frame, message});
      }),
      m_stub(std::move(stub)),
      m_proxy(std::move(proxy)) {
  m_host.Attach(*m_stub);
  m_host.Attach(*m_proxy);
  LoopbackServerOptions server;
  server.port = options.port;
  server.rsaBits = options.rsaBits;
  server.settings = options.settings;
  server.protocolVersion = protocol::kProtocolVersion;
  server.onOtherArrival = [this](int connection, const Bytes& message,
                                 const MessageArrival& arrival,
                                 std::vector<Bytes>&) { OnMessage(connection, message, arrival); };
  m_server = std::make_unique<LoopbackServer>(server);
  // Started last, because Respond reaches the transport through m_server.
  m_responder = std::thread([this] { Respond(); });
}

MockServer::~MockServer() {
  Stop();
  RmiMessageWriter::Detach(*m_stub);
  RmiMessageWriter::Detach(*m_proxy);
}

// The responder is joined before m_server goes, since it still sends through it. A second call
// does nothing more, which lets a derived destructor call this ahead of the base one.
void MockServer::Stop() {
  m_monitor.Update([&] { m_stopping = true; });
  if (m_responder.joinable()) m_responder.join();
  m_server.reset();
}

void MockServer::SetAnswer(Net::RmiID id, MockAnswer answer) {
  m_monitor.Update([&] { m_table[id] = std::move(answer); });
}

void MockServer::SetAnswer(const std::string& requestName, MockAnswer answer) {
  const Net::RmiMessageDescriptor* request = protocol::FindMessage(m_requests, requestName);
  if (request == nullptr) throw std::invalid_argument("no request " + requestName);
  SetAnswer(request->id, std::move(answer));
}

MockAnswer MockServer::AnswerOf(Net::RmiID id) {
  return m_monitor.Get([&]() -> MockAnswer {
    const auto found = m_table.find(id);
    return found == m_table.end() ? MockAnswer() : found->second;
  });
}

void MockServer::CutOnce(Net::RmiID id, MockCut cut) {
  m_monitor.Update([&] { m_cutsPlanned[id].push_back(cut); });
}

std::vector<MockCutMade> MockServer::CutsMade() {
  return m_monitor.Get([&] { return m_cutsMade; });
}

std::vector<MockRequest> MockServer::RequestsFrom(size_t first) {
  return m_monitor.Get([&] {
    // Clamping makes a start past the end give an empty list: with five requests logged, 3 returns
    // the last two and 9 returns none.
    return std::vector<MockRequest>(m_log.begin() + std::ptrdiff_t(std::min(first, m_log.size())), m_log.end());
  });
}

size_t MockServer::RequestCount() {
  return m_monitor.Get([&] { return m_log.size(); });
}

bool MockServer::WaitRequests(size_t count) {
  return m_monitor.WaitUntil([&] { return m_log.size() >= count; });
}

bool MockServer::WaitAnswered() {
  // An empty m_jobs would not be enough, because Respond empties it before it carries the jobs
  // out. A request whose answer is still being built is in neither count.
  return m_monitor.WaitUntil([&] { return m_jobsDone == m_jobsBuilt; });
}

int64_t MockServer::ServerTime() {
  return m_monitor.Get(
      [&] { return m_timeSet ? m_serverTime : static_cast<int64_t>(std::time(nullptr)); });
}

void MockServer::SetServerTime(int64_t seconds) {
  m_monitor.Update([&] {
    // A flag of its own lets 0 be a set time too. Once set, the clock stands still until the next
    // call.
    m_timeSet = true;
    m_serverTime = seconds;
  });
}

Bytes MockServer::FailureOf(const MockRequest& request, int32_t code) const {
  const Net::RmiMessageDescriptor* message = MessageOf(m_requests, request.id);
  const Net::RmiMessageDescriptor* failure =
      message ? protocol::RepliesOf(*message, m_replies).failure : nullptr;
  if (failure == nullptr) return {};
  Bytes bytes{kRmi};
  AppendLittleEndian(bytes, failure->id, 2);
  for (int i = 0; i < failure->argumentCount; ++i) {
    const std::string_view type = failure->arguments[i].type;
    const int size = type == "int32" || type == "uint32" ? 4 : 1;
    // The first argument carries the code, the others zeros. For failure id 0x1234, code 5 and
    // arguments int32 and uint8, the message is 01 34 12 05 00 00 00 00.
    AppendLittleEndian(bytes, i == 0 ? static_cast<uint32_t>(code) : 0, size);
  }
  return bytes;
}

// Runs inside OnMessage's call to ProcessReceivedMessage, so m_reading is the request being
// decoded. If the stub never reports, the name stays empty and OnMessage looks up no answer.
void MockServer::OnNotified(Net::RmiID id, const std::string& name, const std::string& arguments) {
  m_reading.id = id;
  m_reading.name = name;
  m_reading.arguments = arguments;
}

void MockServer::OnRefused() { m_reading.refused = true; }

void MockServer::OnMessage(int connection, const Bytes& bytes, const MessageArrival& arrival) {
  if (bytes.empty() || bytes[0] != kRmi) return;
  m_reading = MockRequest();
  m_reading.connection = connection;
  m_reading.sender = arrival.sender;
  m_reading.bytes = bytes;
  m_reading.arrival = arrival;
  // Taken from the bytes themselves, so a request the stub refuses or does not know is still
  // logged under its id, and a planned cut can match it.
  if (bytes.size() >= 3) m_reading.id = static_cast<Net::RmiID>(bytes[1] | bytes[2] << 8);

  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  // Skips the type byte, so the stub starts reading at the id.
  received.message.SetReadOffset(1);
  received.remoteHostId = m_reading.sender;
  received.encryptMode = static_cast<int32_t>(arrival.encryption);
  m_stub->ProcessReceivedMessage(received, nullptr);

  const MockRequest request = m_reading;
  MockAnswer answer;
  // Logging and choosing share one update, so m_log.size() - 1 is this request's index. The answer
  // is only copied here and runs after the lock is released, since answers may call methods that
  // take the same monitor, such as ServerTime.
  m_monitor.Update([&] {
    m_log.push_back(request);
    if (!request.name.empty() && !request.refused) {
      const auto found = m_table.find(request.id);
      if (found != m_table.end()) answer = found->second;
    }
    const auto planned = m_cutsPlanned.find(request.id);
    if (planned == m_cutsPlanned.end()) return;
    const MockCut cut = planned->second.front();
    planned->second.pop_front();
    // Erasing an emptied queue keeps the front() above valid: an id present in the map has at
    // least one cut left.
    if (planned->second.empty()) m_cutsPlanned.erase(planned);
    m_cutsMade.push_back({request.id, request.name, m_log.size() - 1, cut});
    if (!answer || cut == MockCut::RequestLost) answer = answers::Silence();
    // AfterReply yields the answer's actions, then Close; ReplyLost yields them with frames
    // withheld, then Reset; RequestLost yields Reset alone.
    answer = cut == MockCut::AfterReply
                 ? answers::Together({std::move(answer), answers::Disconnect()})
                 : answers::Cut(std::move(answer));
  });
  if (!answer) return;
  Job job{connection, {}};
  answer(*this, request, job.actions);
  // Comes before the job is queued, so a derived mock has recorded the answer before the client
  // can react to it.
  OnAnswered(request, job.actions);
  m_monitor.Update([&] {
    m_jobs.push_back(std::move(job));
    ++m_jobsBuilt;
  });
}

void MockServer::Respond() {
  for (;;) {
    std::vector<Job> jobs;
    bool stopping = false;
    // The wait may also end by running out of time; the swap then takes an empty list and the loop
    // goes round again.
    m_monitor.WaitUntil([&] { return m_stopping || !m_jobs.empty(); }, kGenerousWait);
    m_monitor.Update([&] {
      // Takes the whole batch under the lock and sends without it, so the server's thread can go
      // on queuing. Reading m_stopping in the same update means jobs queued before the stop are
      // still carried out.
      jobs.swap(m_jobs);
      stopping = m_stopping;
    });
    for (const Job& job : jobs) {
      LoopbackTcpPeer& transport = m_server->Transport();
      for (const MockAction& action : job.actions) {
        switch (action.kind) {
          case MockAction::Kind::Frame:
            transport.SendFrame(job.connection, action.bytes);
            break;
          case MockAction::Kind::Withheld:
            break;
          case MockAction::Kind::Raw:
            transport.SendRaw(job.connection, action.bytes);
            break;
          case MockAction::Kind::Close:
            transport.Close(job.connection);
            break;
          case MockAction::Kind::Reset:
            transport.Reset(job.connection);
            break;
        }
      }
    }
    // Counted only after the whole batch: three jobs raise m_jobsDone by 3 once the last has been
    // carried out.
    m_monitor.Update([&] { m_jobsDone += jobs.size(); });
    if (stopping) return;
  }
}

}  // namespace devserver
