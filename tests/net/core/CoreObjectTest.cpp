/*
 * Checks how a core treats its attached proxies and stubs, its event callbacks and its timer
 * ticks. The CoreObject fixture plugs a RecordingSink into a FakeCoreOwner. Function objects write
 * into that same sink through Note, so one event list shows the order between the two kinds of
 * callback. Ticks are driven by direct Run_OnTick calls, except in the last test, where the tick
 * poster runs them on the worker pool.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestUtil.h"
#include "devserver/Monitor.h"
#include "net/core/RmiRegistry.h"

namespace {

using core_test::RecordingSink;
using core_test::TestStub;
using test_support::FakeCoreOwner;

// Gives a call that does not throw a text of its own, so both outcomes can be compared as strings.
// Exceptions other than Net::Exception pass through and fail the test.
std::string ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Net::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

class CoreObject : public testing::Test {
 protected:
  CoreObject() { core.sink = &sink; }

  // Declared before the core, which holds a pointer to it, so the sink is destroyed after the
  // core.
  RecordingSink sink;
  FakeCoreOwner core;
};

// After Connect both attaching and detaching a proxy throw, while a stub may still be attached.
// The cleanup works even then and clears the back pointers of proxies and stubs alike.
TEST_F(CoreObject, ProxiesAttachOnlyBeforeCallbacksMayOccur) {
  TestStub stub({20001});
  struct Proxy : Net::IRmiProxy {
    const Net::RmiID* GetRmiIDList() const override { return ids; }
    int GetRmiIDListCount() const override { return 1; }
    Net::RmiID ids[1] = {20001};
  } early, late;
  core.AttachProxy(&early);
  EXPECT_EQ(early.core, &core);
  core.Connect();
  EXPECT_EQ(ThrownText([&] { core.AttachProxy(&late); }), Net::AsyncCallbackMayOccurErrorText);
  EXPECT_EQ(ThrownText([&] { core.DetachProxy(&early); }), Net::AsyncCallbackMayOccurErrorText);
  core.AttachStub(&stub);
  EXPECT_EQ(stub.core, &core);
  core.CleanupEveryProxyAndStub();
  EXPECT_EQ(early.core, nullptr);
  EXPECT_EQ(stub.core, nullptr);
}

TEST_F(CoreObject, PostCheckReadMessageRefusesOnlyAMessageWithoutBuffer) {
  Net::CMessage none;
  EXPECT_EQ(ThrownText([&] { core.PostCheckReadMessage(none, "Call"); }),
            "error: ArrayPtr is null!");
  Net::CMessage unread;
  unread.UseInternalBuffer();
  unread << 5;
  EXPECT_EQ(ThrownText([&] { core.PostCheckReadMessage(unread, "Call"); }), "(no exception)");
}

TEST_F(CoreObject, EventsCallTheFunctionObjectBeforeTheSink) {
  core.functions.OnError = [&](Net::ErrorInfo* info) {
    sink.Note("function OnError " + (info ? info->comment : std::string("(null)")));
  };
  core.ShowError_NOCSLOCK(Net::ErrorInfo::From(Net::ErrorType::Unexpected, 0, "first"));
  core.ShowError_NOCSLOCK(nullptr);
  EXPECT_EQ(sink.Events(),
            (std::vector<std::string>{"function OnError first", "sink OnError first",
                                      "function OnError (null)", "sink OnError (null)"}));
}

// The order is not mirrored: the sink comes first at the end of the work as well as at the
// beginning. DoUserTask is called directly, so the item runs on the test's own thread.
TEST_F(CoreObject, UserWorkIsFramedByTheSinkBeforeTheFunctionObject) {
  core.functions.OnUserWorkerThreadCallbackBegin = [&](auto*) { sink.Note("function Begin"); };
  core.functions.OnUserWorkerThreadCallbackEnd = [&](auto*) { sink.Note("function End"); };
  core.Connect();
  auto host = core.AddAuthedHost(7);
  ASSERT_TRUE(core.RunAsync(7, [&] { sink.Note("item"); }));
  core.DoUserTask(Net::ThreadPoolProcessParam{}, nullptr);
  EXPECT_EQ(sink.Events(), (std::vector<std::string>{"sink Begin", "function Begin", "item",
                                                     "sink End", "function End"}));
}

TEST_F(CoreObject, TimerParallelCountIsCheckedOnlyWithAnInterval) {
  int context = 0;
  EXPECT_EQ(ThrownText([&] { core.SetTimerCallbackParameter(0, 0, nullptr); }), "(no exception)");
  EXPECT_EQ(ThrownText([&] { core.SetTimerCallbackParameter(1000, 0, &context); }),
            "timerCallbackParallelMaxCount must be >0!");
  // The refused values stay: with a maximum of 0 no tick runs.
  core.Run_OnTick();
  EXPECT_TRUE(sink.Events().empty());

  void* seen = nullptr;
  core.functions.OnTick = [&](void* value) {
    seen = value;
    sink.Note("function OnTick");
  };
  core.SetTimerCallbackParameter(1000, 1, &context);
  core.Run_OnTick();
  EXPECT_EQ(seen, &context);
  EXPECT_EQ(sink.Events(), (std::vector<std::string>{"function OnTick", "sink OnTick"}));
}

TEST_F(CoreObject, ATickWhileTheMaximumRunsIsSkipped) {
  core.SetTimerCallbackParameter(1000, 1, nullptr);
  devserver::Gate gate;
  std::atomic<int> ticks{0};
  sink.onTick = [&] {
    // Only the first tick waits at the gate, which holds the single allowed slot while the main
    // thread tries a second tick. That call returns without ticking, so the count stays 1 until
    // the gate opens.
    if (ticks.fetch_add(1) == 0) gate.Pass();
  };
  std::thread first([&] { core.Run_OnTick(); });
  ASSERT_TRUE(gate.WaitArrived());
  core.Run_OnTick();  // the first still runs
  EXPECT_EQ(ticks.load(), 1);
  gate.Open();
  first.join();
  core.Run_OnTick();
  EXPECT_EQ(ticks.load(), 2);
}

// The exception reaches the caller, yet the slot of the failed tick must be given back. With a
// maximum of 1, a lost slot would make the second call skip its tick and leave the count at 1.
TEST_F(CoreObject, AThrowingTickDoesNotStopTheTicks) {
  core.SetTimerCallbackParameter(1000, 1, nullptr);
  int ticks = 0;
  core.functions.OnTick = [&](void*) {
    if (++ticks == 1) throw std::runtime_error("tick");
  };
  EXPECT_THROW(core.Run_OnTick(), std::runtime_error);
  core.Run_OnTick();
  EXPECT_EQ(ticks, 2);
}

TEST_F(CoreObject, TheTickPosterDrivesOnTickOnTheUserWorkerPool) {
  devserver::Monitor monitor;
  int ticks = 0;
  // The callback runs on a pool thread while the test waits on the count, so both go through the
  // monitor. It refers to locals of this test, so the ticking has to end before they go out of
  // scope.
  sink.onTick = [&] { monitor.Update([&] { ++ticks; }); };
  core.SetTimerCallbackParameter(5, 1, nullptr);
  core.Connect(1);
  core.StartTickPoster();
  EXPECT_TRUE(monitor.WaitUntil([&] { return ticks >= 3; }));
  core.Disconnect();
}

}  // namespace
