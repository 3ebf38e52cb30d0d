#include <gtest/gtest.h>

#include <atomic>

#include "devserver/Monitor.h"
#include "net/runtime/CriticalSection.h"
#include "support/FakeCoreOwner.h"

namespace {

using test_support::FakeCoreOwner;

// The garbage collector asks a host whether it can go, and the receiver whether it is
// overloaded, under the main lock while user-worker threads run the host's items: both read the
// queue state under the queue's lock, so they never race with the workers, and a host is
// deletable only once its last item has finished.
TEST(CoreHardening, AHostIsAskedWhetherItCanGoWhileItsItemsRun) {
  constexpr int kItems = 50;  // below the overload warning limit
  FakeCoreOwner core;
  auto host = core.AddAuthedHost(30);
  devserver::Monitor monitor;
  int finished = 0;
  core.Connect(2);
  for (int i = 0; i < kItems; ++i) {
    ASSERT_TRUE(core.RunAsync(30, [&] { monitor.Update([&] { ++finished; }); }));
  }
  bool deletableEarly = false;
  for (;;) {
    const bool done = monitor.Get([&] { return finished == kItems; });
    bool deletable;
    {
      Net::CriticalSectionLock lock(core.GetCriticalSection(), true);
      deletable = host->CanBeDeleted();
      EXPECT_FALSE(host->CheckMessageOverloadAmount());
    }
    if (done) break;
    if (deletable && monitor.Get([&] { return finished; }) < kItems - 1) deletableEarly = true;
  }
  core.Disconnect();
  EXPECT_FALSE(deletableEarly);
  EXPECT_TRUE(host->CanBeDeleted());
}

}  // namespace
