#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The frame clock of a loop that drives the director itself (the headless client). Virtual
// time runs flat out unless the loop is real-time or something outstanding (a lock, a
// connect, a transfer) waits on the world: then a frame starts once wall time has caught up
// with its end, so that time-outs counted in virtual seconds keep their meaning. Outside real
// time two busy frames are not paced: the first of a busy spell (it most often issues what the
// spell waits for) and one whose wait an arrival (a reply, a finished transfer) ended; they are
// all that virtual time gains on wall time, and paced frames after them are measured from
// them. Virtual time may lag behind wall time (a slow frame); it does not rush to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  // Blocks for at most the limit, or less when something arrives; whether something did.
  using Wait = std::function<bool(std::chrono::milliseconds limit)>;

  FramePacer(float frameSeconds, bool realtime, Now now = &Clock::now);

  // Before a frame: returns once the frame may run.
  void beforeFrame(bool busy, const Wait& wait);
  // After it: virtual time moves on by one frame.
  void afterFrame() { virtual_ += frame_; }

  float frameSeconds() const { return frame_; }
  double virtualSeconds() const { return virtual_; }

 private:
  const float frame_;  // seconds
  const bool realtime_;
  const Now now_;
  double virtual_ = 0;  // seconds
  // Wall time matching anchorVirtual_; paced frames are measured from here.
  Clock::time_point anchorWall_;
  double anchorVirtual_ = 0;  // seconds
  bool busyBefore_ = false;  // the frame before was busy
};

}  // namespace engine
