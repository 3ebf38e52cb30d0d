#pragma once

#include <chrono>

// The frame clock of a headless run. Virtual time runs flat out unless the run is real-time or
// something outstanding (a lock, a connect, a transfer) waits on the world: then a frame starts
// only once wall time has caught up with it, so time-outs in virtual seconds keep their meaning.
class CFramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  CFramePacer(float frameSeconds, bool realtime) : frame_(frameSeconds), realtime_(realtime) {}

  // Before a frame: returns once the frame may run. wait(limit) blocks for at most limit, or
  // less when something arrives (an HTTP response).
  template <class Wait>
  void BeforeFrame(bool busy, Wait&& wait) {
    const Clock::time_point now = Clock::now();
    if (!realtime_ && !busy) {
      anchorWall_ = now;
      anchorVirtual_ = virtual_;
      return;
    }
    const auto due = anchorWall_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(virtual_ + frame_ - anchorVirtual_));
    for (Clock::time_point t = now; t < due; t = Clock::now()) {
      wait(std::chrono::duration_cast<std::chrono::milliseconds>(due - t) + std::chrono::milliseconds(1));
    }
  }
  void AfterFrame() { virtual_ += frame_; }

  float FrameSeconds() const { return frame_; }
  double VirtualSeconds() const { return virtual_; }

 private:
  const float frame_;  // seconds
  const bool realtime_;
  double virtual_ = 0;  // seconds
  Clock::time_point anchorWall_ = Clock::now();
  double anchorVirtual_ = 0;  // seconds
};
