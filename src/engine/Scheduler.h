#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Timing.h"

namespace engine {

class Ref;

// Per-frame updates and interval timers of engine objects, driven by the director once per
// frame after the actions. Targets are not retained: an object unschedules itself when it is
// cleaned up or destroyed; while one of its callbacks runs it is kept alive. Everything may be
// scheduled, unscheduled, paused or destroyed from inside a callback; what is scheduled during
// a frame first runs in the next frame.
class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `callback` runs every frame with the frame time; lower priorities run first, equal ones in
  // the order they were scheduled. A target has at most one update; scheduling it again
  // changes nothing.
  void scheduleUpdate(Ref* target, Callback callback, int priority, bool paused);
  void unscheduleUpdate(Ref* target);

  // A timer named `key`: first fires once `delay` seconds have passed (or, without a delay,
  // `interval` seconds), then every `interval` seconds, `repeat` more times (kRepeatForever:
  // until unscheduled). It fires on the first frame at which its time is reached, is passed the
  // time since it was scheduled or last fired, and counts afresh from that frame. Scheduling an
  // existing key only changes its interval. `paused` applies when the target has nothing
  // scheduled yet; otherwise the target's present state holds.
  void schedule(Ref* target, const std::string& key, Callback callback, float interval,
                unsigned repeat, float delay, bool paused);
  void unschedule(Ref* target, const std::string& key);
  bool isScheduled(const Ref* target, const std::string& key) const;

  void unscheduleAllForTarget(Ref* target);

  // A paused target's updates and timers do not run and its timers do not count time.
  void pauseTarget(Ref* target);
  void resumeTarget(Ref* target);

  void update(float dt);

  // The updates and timers scheduled now (those of the current frame's removals not counted).
  size_t scheduledCount() const;

 private:
  struct TargetState;
  struct UpdateEntry;
  struct Timer;

  TargetState& stateFor(Ref* target, bool paused);
  void dropStateIfEmpty(const Ref* target);
  void removeUpdate(UpdateEntry* entry);
  void removeTimer(Timer* timer);
  void insertUpdate(std::unique_ptr<UpdateEntry> entry);
  void compact();

  std::unordered_map<const Ref*, TargetState> targets_;
  std::vector<std::unique_ptr<UpdateEntry>> updates_;  // by priority, then order of scheduling
  std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
  std::vector<std::unique_ptr<Timer>> timers_;  // in order of scheduling
  bool updating_ = false;
  bool hasDead_ = false;
};

}  // namespace engine
