#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/FramePacer.h"

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

constexpr float kFrame = 1.0f / 60;

// A wall clock that moves only when the pacer waits (by the whole limit, or until the arrival
// set for the next wait) or the test says.
struct FakeWall {
  Clock::time_point now{};
  int waits = 0;
  std::optional<milliseconds> arrival;  // into the next wait
  double Seconds(Clock::time_point start) const { return std::chrono::duration<double>(now - start).count(); }
  FramePacer::Now Reader() {
    return [this] { return now; };
  }
  FramePacer::Wait Waiter() {
    return [this](milliseconds limit) {
      ++waits;
      const bool arrives = arrival && *arrival < limit;
      now += arrives ? *arrival : limit;
      arrival.reset();
      return arrives;
    };
  }
};

// While something is outstanding, no frame after the busy spell's first ends ahead of the wall
// clock measured from that first one.
TEST(FramePacerTest, BusyFramesNeverRunAheadOfWallTime) {
  FakeWall wall;
  const Clock::time_point start = wall.now;
  FramePacer pacer(kFrame, false, wall.Reader());
  pacer.beforeFrame(true, wall.Waiter());
  EXPECT_EQ(wall.waits, 0);  // the spell's first frame issues what it waits for
  pacer.afterFrame();
  for (int frame = 1; frame < 120; ++frame) {
    pacer.beforeFrame(true, wall.Waiter());
    EXPECT_LE(pacer.virtualSeconds(), wall.Seconds(start) + 1e-9) << frame;
    pacer.afterFrame();
  }
  EXPECT_GE(wall.Seconds(start), 119 * kFrame - 1e-6);
  EXPECT_LT(wall.Seconds(start), 119 * kFrame + 0.2);  // each wait is at most a millisecond past the frame
}

// With nothing outstanding frames run flat out, unless the loop is real-time; a busy spell
// after flat-out frames runs its first frame at once and then waits for one frame's worth
// only, not for all the virtual time run.
TEST(FramePacerTest, IdleFramesRunFlatOutUnlessRealTime) {
  for (const bool realtime : {false, true}) {
    FakeWall wall;
    const Clock::time_point start = wall.now;
    FramePacer pacer(kFrame, realtime, wall.Reader());
    for (int frame = 0; frame < 600; ++frame) {
      pacer.beforeFrame(false, wall.Waiter());
      pacer.afterFrame();
    }
    EXPECT_NEAR(pacer.virtualSeconds(), 10.0, 1e-3);
    if (realtime) {
      EXPECT_GE(wall.Seconds(start), 10.0);
      continue;
    }
    EXPECT_EQ(wall.waits, 0);
    pacer.beforeFrame(true, wall.Waiter());
    pacer.afterFrame();
    EXPECT_EQ(wall.waits, 0);
    pacer.beforeFrame(true, wall.Waiter());
    EXPECT_GE(wall.Seconds(start), kFrame);
    EXPECT_LT(wall.Seconds(start), kFrame + 0.002);
  }
}

// A frame that took long leaves virtual time behind without a burst of unpaced frames to make
// it up: the next frame runs at once, the one after waits a frame again.
TEST(FramePacerTest, LateFrameIsNotMadeUpByABurst) {
  FakeWall wall;
  FramePacer pacer(kFrame, false, wall.Reader());
  pacer.beforeFrame(true, wall.Waiter());
  pacer.afterFrame();
  wall.now += milliseconds(1000);  // the frame's work took a second
  const int waits = wall.waits;
  pacer.beforeFrame(true, wall.Waiter());
  EXPECT_EQ(wall.waits, waits);
  pacer.afterFrame();
  const Clock::time_point before = wall.now;
  pacer.beforeFrame(true, wall.Waiter());
  EXPECT_GE(wall.Seconds(before), kFrame - 1e-6);
  EXPECT_LT(wall.Seconds(before), kFrame + 0.002);
}

// An arrival ends a busy frame's wait at once, and the paced frame after it is measured from
// that moment; in real time an arrival changes nothing.
TEST(FramePacerTest, ArrivalEndsTheWaitOutsideRealTime) {
  for (const bool realtime : {false, true}) {
    FakeWall wall;
    FramePacer pacer(kFrame, realtime, wall.Reader());
    pacer.beforeFrame(true, wall.Waiter());
    pacer.afterFrame();
    const Clock::time_point before = wall.now;
    wall.arrival = milliseconds(3);
    pacer.beforeFrame(true, wall.Waiter());
    const double waited = wall.Seconds(before);
    if (realtime) {
      EXPECT_GE(waited, kFrame - 1e-6);
      continue;
    }
    EXPECT_NEAR(waited, 0.003, 1e-6);
    pacer.afterFrame();
    const Clock::time_point arrived = wall.now;
    pacer.beforeFrame(true, wall.Waiter());
    EXPECT_GE(wall.Seconds(arrived), kFrame - 1e-6);
    EXPECT_LT(wall.Seconds(arrived), kFrame + 0.002);
  }
}

}  // namespace
