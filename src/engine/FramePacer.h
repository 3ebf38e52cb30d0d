#pragma once

#include <chrono>
#include <functional>

namespace engine {

// The frame clock of a loop that drives the director itself (the headless client). Virtual
// time runs flat out unless the loop is real-time or something outstanding (a lock, a
// connect, a transfer) waits on the world: then a frame starts once wall time has caught up
// with its end, so that while nothing arrives virtual time never runs ahead of wall time and
// time-outs counted in virtual seconds keep their meaning. An arrival (a reply, a finished
// transfer) ends the wait at once, outside real time: the frame that takes it is not paced,
// and the next paced one is measured from it. Virtual time may lag behind wall time (a
// slow frame); it does not rush to catch up.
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
};

}  // namespace engine
