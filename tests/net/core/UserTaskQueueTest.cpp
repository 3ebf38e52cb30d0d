/*
 * Checks how a core queues user work per host and runs it. The fixture hands a fake core owner
 * three kinds of work, namely user functions, received messages and local events, and then calls
 * DoUserTask on the test's own thread, so the order of callbacks is fixed and can be compared
 * exactly. Results show up in three places: the `ran` list, the recording sink, and the owner's
 * own records of delivered events and failed allocations. The last test replaces this single
 * thread with a pool of workers and several producers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestUtil.h"
#include "devserver/Monitor.h"
#include "net/core/SpinLock.h"

namespace {

using core_test::Bytes;
using core_test::ReceivedOf;
using core_test::RecordingSink;
using core_test::TestStub;
using test_support::FakeCoreOwner;

constexpr Net::HostID kHostA = 10;
constexpr Net::HostID kHostB = 11;

// The item stays open to change until it is pushed; tests set the relay flag, the modes or the
// read offset on its unsafeMessage first.
Net::CFinalUserWorkItemPtr MessageItem(Net::FinalUserWorkItemType type, const Bytes& content,
                                       Net::HostID sender) {
  auto item = std::make_shared<Net::CFinalUserWorkItem>(type, ReceivedOf(content, sender));
  return item;
}

class UserTask : public testing::Test {
 protected:
  // The sink is in place before the core connects, and both hosts are authenticated, which
  // RunAsync demands. Each test therefore starts with two idle hosts and empty queues.
  UserTask() {
    core.sink = &sink;
    core.Connect();
    hostA = core.AddAuthedHost(kHostA);
    hostB = core.AddAuthedHost(kHostB);
  }

  // Queues a user function that notes its name when it runs.
  void Queue(Net::HostID host, const std::string& name) {
    // The name is captured by value because the function runs later, in Run(), when the caller's
    // string may be gone. A failed ASSERT here leaves only this helper, so the test itself goes
    // on.
    ASSERT_TRUE(core.RunAsync(host, [this, name] { ran.push_back(name); }));
  }
  void Push(const Net::RefCount<test_support::FakeHost>& host,
            const Net::CFinalUserWorkItemPtr& item) {
    ASSERT_TRUE(core.EnqueUserWorkItem(host, item));
  }
  // One call works through all that is queued, including items added by callbacks during the pass,
  // and returns the counts for that pass alone.
  Net::CWorkResult Run(bool allowUserCallback = true) {
    Net::ThreadPoolProcessParam param;
    param.m_allowUserCallback = allowUserCallback;
    Net::CWorkResult result;
    core.DoUserTask(param, &result);
    return result;
  }

  // Members are destroyed in reverse order, so the sink, declared first, outlives the core that
  // holds a bare pointer to it.
  RecordingSink sink;
  // Before the core, which detaches them when it goes.
  TestStub first{{20001, 20002}};
  // Shares id 20002 with the first stub, so that one call can have two takers.
  TestStub second{{20010}, {20002}};
  FakeCoreOwner core;
  Net::RefCount<test_support::FakeHost> hostA;
  Net::RefCount<test_support::FakeHost> hostB;
  std::vector<std::string> ran;
};

TEST_F(UserTask, HostsAreServedInTurnOneItemEach) {
  Queue(kHostA, "A1");
  Queue(kHostA, "A2");
  Queue(kHostA, "A3");
  Queue(kHostB, "B1");
  Run();
  // After A1 host A still has items and goes behind host B. B1 empties B, which leaves A alone in
  // the turn for A2 and A3.
  EXPECT_EQ(ran, (std::vector<std::string>{"A1", "B1", "A2", "A3"}));
  EXPECT_EQ(hostA->taskState, Net::UserTaskState::Idle);
  EXPECT_EQ(hostB->taskState, Net::UserTaskState::Idle);
  EXPECT_TRUE(hostA->CanBeDeleted());
}

// A host that gets new work while it runs must not be served again at once: B is already waiting
// when A2 arrives, so B1 comes first. During its own callback the host reads as Running.
TEST_F(UserTask, AnItemQueuedWhileItsHostRunsWaitsForTheOtherHosts) {
  ASSERT_TRUE(core.RunAsync(kHostA, [this] {
    ran.push_back("A1");
    EXPECT_EQ(hostA->taskState, Net::UserTaskState::Running);
    Queue(kHostA, "A2");
  }));
  Queue(kHostB, "B1");
  Run();
  EXPECT_EQ(ran, (std::vector<std::string>{"A1", "B1", "A2"}));
}

// Two separate refusals: host 99 was never added, and host A is known but the heart is gone. The
// Run() afterwards proves that a refused function was not queued either.
TEST_F(UserTask, RunAsyncNeedsAnAuthenticatedHostAndTheHeart) {
  EXPECT_FALSE(core.RunAsync(99, [this] { ran.push_back("x"); }));
  core.Disconnect();  // releases the referrer heart
  EXPECT_FALSE(core.RunAsync(kHostA, [this] { ran.push_back("x"); }));
  Run();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(hostA->CanBeDeleted());
}

// Dropped means removed, not postponed: nothing is called, nothing is counted, and both hosts
// become deletable because their queues are empty.
TEST_F(UserTask, APassWithoutUserCallbacksDropsTheItems) {
  Queue(kHostA, "A1");
  Push(hostB, MessageItem(Net::FinalUserWorkItemType::UserMessage, {1, 2}, kHostB));
  const Net::CWorkResult result = Run(false);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(sink.Events().empty());
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_TRUE(hostA->CanBeDeleted());
  EXPECT_TRUE(hostB->CanBeDeleted());
}

// The first two content bytes are the call id, low byte first: 0x21 0x4E is 0x4E21, or 20001. The
// message count grows by one for each stub that takes the call, so 20002 gives 2. An id without a
// taker counts as an event and is reported to the sink, while content too short for an id gives
// neither count nor report, only the Begin and End pair.
TEST_F(UserTask, ACallIsOfferedToEveryStubAndCountedOnceTaken) {
  core.AttachStub(&first);
  core.AttachStub(&second);
  struct Case {
    const char* name;
    Bytes content;
    int firstCalls, secondCalls;
    std::vector<std::string> events;
    int eventCount, messageCount;
  } cases[] = {
      {"one stub takes it", {0x21, 0x4E}, 1, 0, {"sink Begin", "sink End"}, 0, 1},
      {"both take it", {0x22, 0x4E}, 1, 1, {"sink Begin", "sink End"}, 0, 2},
      {"none takes it",
       {0x23, 0x4E},
       0,
       0,
       {"sink Begin", "sink OnNoRmiProcessed 20003", "sink End"},
       1,
       0},
      {"shorter than an id", {0x21}, 0, 0, {"sink Begin", "sink End"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stubs and sink live through all the cases, so their records must be cleared or a case would
    // see the calls of the one before.
    first.calls = second.calls = 0;
    sink.events.clear();
    Push(hostA, MessageItem(Net::FinalUserWorkItemType::Rmi, c.content, kHostA));
    const Net::CWorkResult result = Run();
    EXPECT_EQ(first.calls, c.firstCalls);
    EXPECT_EQ(second.calls, c.secondCalls);
    EXPECT_EQ(sink.Events(), c.events);
    EXPECT_EQ(result.m_processedEventCount, c.eventCount);
    EXPECT_EQ(result.m_processedMessageCount, c.messageCount);
  }
}

// The call to 20002 is being offered when the first stub adds twenty more. The walk over the stubs
// must survive the list growing under it and still reach the second stub, exactly once.
TEST_F(UserTask, AHandlerMayAttachStubsWhileItsCallIsOffered) {
  std::vector<std::unique_ptr<TestStub>> late;
  first.onCall = [&](Net::CReceivedMessage&) {
    for (int i = 0; i < 20; ++i) {  // enough to move the stub list
      late.push_back(
          std::make_unique<TestStub>(std::vector<Net::RmiID>{static_cast<Net::RmiID>(30000 + i)}));
      core.AttachStub(late.back().get());
    }
  };
  core.AttachStub(&first);
  core.AttachStub(&second);
  Push(hostA, MessageItem(Net::FinalUserWorkItemType::Rmi, {0x22, 0x4E}, kHostA));
  Run();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  // The late stubs are locals and die when the test body ends, before the fixture's core does, so
  // they are detached here while they still exist.
  core.CleanupEveryProxyAndStub();
}

// The report must identify the failing call by id, sender and stub object, and the failure must
// cost only that item: "next", queued on the same host, runs in the same pass.
TEST_F(UserTask, CaughtExceptionsAreReportedWithTheCallAndTheNextItemRuns) {
  TestStub& stub = first;
  core.AttachStub(&stub);
  struct Case {
    const char* name;
    std::function<void()> raise;
  } cases[] = {
      {"engine exception", [] { throw Net::Exception("handler failed"); }},
      {"standard exception", [] { throw std::runtime_error("handler failed"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.exceptions.clear();
    ran.clear();
    // Capturing the case by reference is fine because Run() below finishes before the iteration
    // ends.
    stub.onCall = [&](Net::CReceivedMessage&) { c.raise(); };
    Push(hostA, MessageItem(Net::FinalUserWorkItemType::Rmi, {0x21, 0x4E}, kHostA));
    Queue(kHostA, "next");
    Run();
    ASSERT_EQ(sink.exceptions.size(), 1u);
    EXPECT_EQ(sink.exceptions[0].userCallbackName, "RMI (ID=20001)");
    EXPECT_EQ(sink.exceptions[0].remote, kHostA);
    EXPECT_EQ(sink.exceptions[0].userObject, &stub);
    EXPECT_STREQ(sink.exceptions[0].what(), "handler failed");
    EXPECT_EQ(ran, std::vector<std::string>{"next"});
  }
}

// A bad_alloc takes another road than other exceptions: it reaches the owner's record with host
// and callback name, and the sink hears nothing.
TEST_F(UserTask, OutOfMemoryInACallbackGoesToTheOwner) {
  ASSERT_TRUE(core.RunAsync(kHostA, [] { throw std::bad_alloc(); }));
  Run();
  ASSERT_EQ(core.badAllocs.size(), 1u);
  EXPECT_EQ(core.badAllocs[0].remote, kHostA);
  EXPECT_EQ(core.badAllocs[0].userCallbackName, "RunAsync");
  EXPECT_TRUE(sink.exceptions.empty());
}

TEST_F(UserTask, UserFunctionsAreGuardedEvenWithoutCatching) {
  core.SetCatchUserExceptions(false);
  // RunAsync accepts an empty function, so the failure comes only when the item is run. It is
  // still reported to the sink although catching is switched off.
  ASSERT_TRUE(core.RunAsync(kHostA, std::function<void()>()));  // throws bad_function_call
  Run();
  ASSERT_EQ(sink.exceptions.size(), 1u);
  EXPECT_EQ(sink.exceptions[0].userCallbackName, "RunAsync");
  EXPECT_EQ(sink.exceptions[0].remote, kHostA);
}

// With catching off, a local event handler's exception travels out of DoUserTask. The host must be
// put back to Waiting on the way out; if it stayed Running, no later pass would pick it up and
// "after" would never run.
TEST_F(UserTask, AnUncaughtExceptionLeavesThePassButNotTheHostStuck) {
  core.SetCatchUserExceptions(false);
  core.onLocalEvent = [](const Net::LocalEvent&) { throw std::runtime_error("event handler"); };
  Net::LocalEvent event;
  event.kind = Net::LocalEventKind::ErrorReport;
  core.EnqueLocalEvent(event, hostA);
  Queue(kHostA, "after");
  EXPECT_THROW(Run(), std::runtime_error);
  EXPECT_EQ(hostA->taskState, Net::UserTaskState::Waiting);
  core.onLocalEvent = nullptr;
  Run();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
}

TEST_F(UserTask, LocalEventsReachTheOwnerWhoNamesTheCallback) {
  Net::LocalEvent event;
  event.kind = Net::LocalEventKind::MemberJoined;
  event.memberHostId = kHostB;
  event.replyBytes.UseInternalBuffer();
  event.replyBytes->Add(5);
  core.EnqueLocalEvent(event, hostA);
  event.replyBytes->Add(6);  // the queued copy is the producer's no longer
  // The handler throws so that the callback name appears in the exception report. The event is
  // still recorded as delivered and counted as processed.
  core.onLocalEvent = [](const Net::LocalEvent&) { throw Net::Exception("event handler"); };

  const Net::CWorkResult result = Run();
  ASSERT_EQ(core.deliveredEvents.size(), 1u);
  EXPECT_EQ(core.deliveredEvents[0].kind, Net::LocalEventKind::MemberJoined);
  EXPECT_EQ(core.deliveredEvents[0].memberHostId, kHostB);
  EXPECT_EQ(core.deliveredEvents[0].replyBytes->GetCount(), 1);
  EXPECT_EQ(result.m_processedEventCount, 1);
  ASSERT_EQ(sink.exceptions.size(), 1u);
  EXPECT_EQ(sink.exceptions[0].userCallbackName, "OnLocalEvent");
}

// Once disconnected, the core discards a local event instead of leaving it on the host, where it
// would keep the host from being deleted.
TEST_F(UserTask, LocalEventsNeedTheNetworkerPool) {
  core.Disconnect();
  core.EnqueLocalEvent(Net::LocalEvent{}, hostA);
  EXPECT_TRUE(hostA->userWorkItems.empty());
}

// The raw arrival fields must come out translated in the context: encrypt mode 2 as Fast, compress
// mode 1 as Compress. For the host tag only the pointer is compared.
TEST_F(UserTask, AUserMessageReachesTheSinkWithItsArrival) {
  auto item = MessageItem(Net::FinalUserWorkItemType::UserMessage, {0xAB, 0xCD}, kHostA);
  item->unsafeMessage.relayed = true;
  item->unsafeMessage.encryptMode = 2;
  item->unsafeMessage.compressMode = 1;
  int tag = 0;
  hostA->hostTag = &tag;
  Push(hostA, item);
  const Net::CWorkResult result = Run();
  ASSERT_EQ(sink.userMessages.size(), 1u);
  const auto& message = sink.userMessages[0];
  EXPECT_EQ(message.sender, kHostA);
  EXPECT_EQ(message.payload, (Bytes{0xAB, 0xCD}));
  EXPECT_TRUE(message.context.cameViaRelay);
  EXPECT_EQ(message.context.senderHostId, kHostA);
  EXPECT_EQ(message.context.hostTag, &tag);
  EXPECT_EQ(message.context.encryptMode, Net::EncryptMode::Fast);
  EXPECT_EQ(message.context.compressMode, Net::CompressMode::Compress);
  EXPECT_EQ(result.m_processedMessageCount, 1);
}

// A message must reach the final step with its read offset at 0. Moving it to 1 makes each of the
// three kinds raise a HackSuspected event, whose comment names the step that noticed it.
TEST_F(UserTask, AMessageNotReadFromItsStartIsSuspected) {
  struct Case {
    Net::FinalUserWorkItemType type;
    const char* comment;
  } cases[] = {
      {Net::FinalUserWorkItemType::Rmi, "UserWork_FinalReceiveRmi"},
      {Net::FinalUserWorkItemType::UserMessage, "UserWork_FinalReceiveUserMessage"},
      {Net::FinalUserWorkItemType::Hla, "UserWork_FinalReceiveHla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    core.deliveredEvents.clear();
    auto item = MessageItem(c.type, {0x21, 0x4E, 0x00}, kHostA);
    item->unsafeMessage.message.SetReadOffset(1);
    Push(hostA, item);
    Run();
    ASSERT_EQ(core.deliveredEvents.size(), 1u);
    const Net::LocalEvent& event = core.deliveredEvents[0];
    EXPECT_EQ(event.kind, Net::LocalEventKind::HackSuspected);
    EXPECT_EQ(event.hackType, Net::HackType::PacketRig);
    EXPECT_EQ(event.remoteHostId, kHostA);
    ASSERT_NE(event.errorInfo, nullptr);
    EXPECT_EQ(event.errorInfo->comment, c.comment);
  }
}

// Host A is now in both the authenticated and the garbaged collection. Its two items must be
// counted once, giving 2 + 1 = 3 and not 5.
TEST_F(UserTask, TheItemCountCountsEveryHostOnce) {
  Queue(kHostA, "A1");
  Queue(kHostA, "A2");
  Queue(kHostB, "B1");
  core.AddGarbagedHost(hostA);  // garbaged, still authenticated
  Net::CriticalSectionLock lock(core.mainLock, true);
  EXPECT_EQ(core.GetFinalUserWotkItemCount(), 3);
}

// Only the values 1 to 3 in the first byte name a type; other values and an empty message give
// None. With {1, 9} and the offset at 1, a reader that followed the offset would see 9 and answer
// None instead of Rmi.
TEST(UserTaskItems, WorkTypeComesFromTheFirstByte) {
  struct Case {
    Bytes content;
    Net::FinalUserWorkItemType type;
  } cases[] = {
      {{1, 9}, Net::FinalUserWorkItemType::Rmi}, {{2}, Net::FinalUserWorkItemType::UserMessage},
      {{3}, Net::FinalUserWorkItemType::Hla},    {{4}, Net::FinalUserWorkItemType::None},
      {{0}, Net::FinalUserWorkItemType::None},   {{}, Net::FinalUserWorkItemType::None},
  };
  for (const Case& c : cases) {
    Net::CReceivedMessage received = ReceivedOf(c.content);
    if (!c.content.empty()) received.message.SetReadOffset(1);  // not where it looks
    EXPECT_EQ(Net::GetWorkTypeFromMessageHeader(received.message), c.type);
  }
  EXPECT_EQ(Net::GetWorkTypeFromMessageHeader(Net::CMessage()), Net::FinalUserWorkItemType::None);
}

// The counter is a plain integer, so two holders at once could lose an increment and the sum would
// fall short of 4 * 2000 = 8000. The lock's own count must match, one per acquisition.
TEST(UserTaskThreads, TheQueueLockExcludesAndCountsItsHolders) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  Net::CSpinLock lock;
  int64_t inside = 0;  // guarded by lock only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        Net::CSpinLockGuard guard(lock);
        ++inside;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(inside, kThreads * kRounds);
  EXPECT_EQ(lock.GetLockCount(), kThreads * kRounds);
}

// Several producers queue numbered items on several hosts while a pool of user-worker threads
// runs them: each host's items run one at a time and in the order each producer queued them.
TEST(UserTaskThreads, EachHostRunsOneItemAtATimeInOrder) {
  constexpr int kHosts = 6;
  constexpr int kProducers = 3;
  constexpr int kItemsPerProducer = 300;

  FakeCoreOwner core;
  std::vector<Net::RefCount<test_support::FakeHost>> hosts;
  for (int h = 0; h < kHosts; ++h) hosts.push_back(core.AddAuthedHost(20 + h));

  // Only `running` is atomic. The other fields rely on the very rule under test, that a host's
  // items never overlap.
  struct HostLog {
    std::atomic<bool> running{false};
    bool overlapped = false;
    std::vector<int> lastPerProducer = std::vector<int>(kProducers, -1);
    bool outOfOrder = false;
  };
  // Built at full size because a HostLog holds an atomic and cannot be moved by a growing vector.
  std::vector<HostLog> logs(kHosts);
  devserver::Monitor monitor;
  int done = 0;

  core.Connect(4);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kItemsPerProducer; ++i) {
        // Since 7 % 6 is 1, each producer steps through the hosts in turn, starting at host p.
        // Every host gets 50 items from each producer.
        const int h = (i * 7 + p) % kHosts;
        const bool queued = core.RunAsync(20 + h, [&, p, h, i] {
          HostLog& log = logs[h];
          // exchange returns the old value, so true means another item of this host is still
          // between here and the store below.
          if (log.running.exchange(true)) log.overlapped = true;
          // For one host and producer, i rises by 6 each time (0, 6, 12 and so on), so a value not
          // above the last one means the order was broken. The start value -1 lets item 0 pass.
          if (log.lastPerProducer[p] >= i) log.outOfOrder = true;
          log.lastPerProducer[p] = i;
          log.running.store(false);
          monitor.Update([&] { ++done; });
        });
        EXPECT_TRUE(queued);
      }
    });
  }
  for (std::thread& producer : producers) producer.join();
  // All 900 items must have run before the core disconnects and the logs are read.
  EXPECT_TRUE(monitor.WaitUntil([&] { return done == kProducers * kItemsPerProducer; }));
  core.Disconnect();
  for (const HostLog& log : logs) {
    EXPECT_FALSE(log.overlapped);
    EXPECT_FALSE(log.outOfOrder);
  }
  for (const auto& host : hosts) EXPECT_TRUE(host->CanBeDeleted());
}

}  // namespace
