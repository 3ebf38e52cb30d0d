#include "engine/FramePacer.h"

#include <utility>

namespace engine {

FramePacer::FramePacer(float frameSeconds, bool realtime, Now now)
    : frame_(frameSeconds), realtime_(realtime), now_(std::move(now)), anchorWall_(now_()) {}

void FramePacer::beforeFrame(bool busy, const Wait& wait) {
  Clock::time_point now = now_();
  // The unpaced frame takes no wall time: a paced one after it is measured from its end.
  const auto unpaced = [&] {
    anchorWall_ = now;
    anchorVirtual_ = virtual_ + frame_;
  };
  const bool first = busy && !busyBefore_;
  busyBefore_ = busy;
  if (!realtime_ && (!busy || first)) return unpaced();
  const auto due = anchorWall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                     virtual_ + frame_ - anchorVirtual_));
  // A frame that ran late moves the anchor: no burst of frames to make up for it.
  if (now > due) {
    anchorWall_ = now - std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(virtual_ + frame_ - anchorVirtual_));
    return;
  }
  while (now < due) {
    const bool arrived =
        wait(std::chrono::duration_cast<std::chrono::milliseconds>(due - now) + std::chrono::milliseconds(1));
    now = now_();
    if (arrived && !realtime_) return unpaced();
  }
}

}  // namespace engine
