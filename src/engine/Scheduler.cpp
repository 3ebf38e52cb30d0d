/*
 * Runs per-frame updates and keyed timers for targets it does not own. Each target has one
 * TargetState, holding its paused flag and pointers to its live entries, while updates_,
 * pendingUpdates_ and timers_ own the entries. Unscheduling only marks an entry dead and unlinks
 * it from its state; compact frees it later, so callbacks may schedule and unschedule freely while
 * update is walking the lists. A dead entry's state pointer may dangle, so the dead flag must be
 * tested before the state is read.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/RefPtr.h"

namespace engine {

// Exists only while the target has an update or a timer. The pointers do not own, and entries
// point back here, so targets_ must keep its elements at fixed addresses.
struct Scheduler::TargetState {
  bool paused = false;
  UpdateEntry* update = nullptr;
  std::vector<Timer*> timers;
};

struct Scheduler::UpdateEntry {
  Ref* target;
  Callback callback;
  int priority;
  TargetState* state;
  bool dead = false;
};

// useDelay is true until the first call of a timer that was given a delay; elapsed counts from the
// last call, or from scheduling.
struct Scheduler::Timer {
  Ref* target;
  std::string key;
  Callback callback;
  float interval;
  unsigned repeat;
  float delay;
  bool useDelay;
  TargetState* state;
  double elapsed = 0;
  unsigned timesFired = 0;
  bool dead = false;
};

// Defined here because the owned entry types are complete only in this file.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState& Scheduler::stateFor(Ref* target, bool paused) {
  auto [it, inserted] = targets_.try_emplace(target);
  // The paused argument counts only for a target that has nothing scheduled yet; otherwise its
  // present state stands.
  if (inserted) it->second.paused = paused;
  return it->second;
}

void Scheduler::dropStateIfEmpty(const Ref* target) {
  // The paused flag goes with the state, so a target scheduled again later starts from the paused
  // argument it is given then.
  auto it = targets_.find(target);
  if (it != targets_.end() && !it->second.update && it->second.timers.empty()) targets_.erase(it);
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
  // Lower priorities run first, and an equal one goes behind those already there: adding 0 to 0,
  // 0, 5 places it third.
  auto at = std::upper_bound(
      updates_.begin(), updates_.end(), entry->priority,
      [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
  updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, Callback callback, int priority, bool paused) {
  TargetState& state = stateFor(target, paused);
  if (state.update) return;
  auto entry =
      std::make_unique<UpdateEntry>(UpdateEntry{target, std::move(callback), priority, &state});
  state.update = entry.get();
  // Inserting by priority would shift the entries under the loop in update, so an update scheduled
  // during the pass waits and first runs on the next one.
  if (updating_) {
    pendingUpdates_.push_back(std::move(entry));
  } else {
    insertUpdate(std::move(entry));
  }
}

void Scheduler::removeUpdate(UpdateEntry* entry) {
  entry->dead = true;
  hasDead_ = true;
  entry->state->update = nullptr;
  dropStateIfEmpty(entry->target);
}

void Scheduler::unscheduleUpdate(Ref* target) {
  auto it = targets_.find(target);
  if (it == targets_.end() || !it->second.update) return;
  removeUpdate(it->second.update);
  if (!updating_) compact();
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
  TargetState& state = stateFor(target, paused);
  for (Timer* timer : state.timers) {
    if (timer->key == key) {
      // For a key already scheduled only the interval changes. The running callback, repeat count,
      // delay and elapsed time stay, and the callback passed in is dropped.
      timer->interval = interval;
      return;
    }
  }
  auto timer = std::make_unique<Timer>(
      Timer{target, key, std::move(callback), interval, repeat, delay, delay > 0, &state});
  state.timers.push_back(timer.get());
  timers_.push_back(std::move(timer));
}

void Scheduler::removeTimer(Timer* timer) {
  timer->dead = true;
  hasDead_ = true;
  auto& timers = timer->state->timers;
  timers.erase(std::find(timers.begin(), timers.end(), timer));
  dropStateIfEmpty(timer->target);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  for (Timer* timer : it->second.timers) {
    if (timer->key == key) {
      // The search must stop after this call: it erases from the list being walked and may destroy
      // the state that holds the list.
      removeTimer(timer);
      break;
    }
  }
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
  auto it = targets_.find(target);
  if (it == targets_.end()) return false;
  // Timers are unlinked from the state as they die, so no dead flag is tested. During its last
  // call a finished timer already counts as not scheduled.
  return std::any_of(it->second.timers.begin(), it->second.timers.end(),
                     [&](const Timer* t) { return t->key == key; });
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  if (it->second.update) {
    // Entries are marked before the state is erased, because their state pointers dangle from then
    // on.
    it->second.update->dead = true;
    it->second.update = nullptr;
  }
  for (Timer* timer : it->second.timers) timer->dead = true;
  targets_.erase(it);
  hasDead_ = true;
  if (!updating_) compact();
}

void Scheduler::pauseTarget(Ref* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

void Scheduler::compact() {
  if (!hasDead_) return;
  hasDead_ = false;
  // Callbacks are destroyed only once the tables are whole again: one may hold the last
  // reference to a node, whose destruction comes back here.
  std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
  std::vector<std::unique_ptr<Timer>> deadTimers;
  auto takeDead = [](auto& from, auto& into) {
    // Live entries slide down over the gaps in their old order. For A, dead B, C: A stays, B moves
    // out, C goes to slot 1 and the emptied slot 2 is erased.
    size_t kept = 0;
    for (size_t i = 0; i < from.size(); ++i) {
      if (from[i]->dead) {
        into.push_back(std::move(from[i]));
      } else if (kept++ != i) {
        from[kept - 1] = std::move(from[i]);
      }
    }
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(kept), from.end());
  };
  takeDead(updates_, deadUpdates);
  takeDead(pendingUpdates_, deadUpdates);
  takeDead(timers_, deadTimers);
}

void Scheduler::update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry* entry = updates_[i].get();
    if (entry->dead || entry->state->paused) continue;
    // The callback may drop the last outside reference to its target; this one holds the target
    // until the call has returned.
    RefPtr<Ref> keepAlive(entry->target);
    entry->callback(dt);
  }
  // Timers added by callbacks are appended behind this count and start with the next pass. The
  // list may reallocate meanwhile, which is why it is walked by index.
  const size_t timerCount = timers_.size();
  for (size_t i = 0; i < timerCount; ++i) {
    Timer* timer = timers_[i].get();
    if (timer->dead || timer->state->paused) continue;
    timer->elapsed += dt;
    const double due = timer->useDelay ? timer->delay : timer->interval;
    // The tolerance lets a sum of steps that falls just short through rounding count as due.
    if (timer->elapsed + kTimeTolerance < due) continue;
    const float passed = static_cast<float>(timer->elapsed);
    // The overshoot is not carried over, and a timer fires at most once per pass: with an interval
    // of 0.5 and steps of 0.3 it fires at 0.6, is passed 0.6 and starts again from 0.
    timer->elapsed = 0;
    timer->useDelay = false;
    ++timer->timesFired;
    RefPtr<Ref> keepAlive(timer->target);
    // A finished timer is gone before its last call, so the call may schedule the key anew.
    if (timer->repeat != kRepeatForever && timer->timesFired > timer->repeat) removeTimer(timer);
    timer->callback(passed);
  }
  updating_ = false;
  // Waiting updates join in the order they were scheduled, which keeps equal priorities in that
  // order; those unscheduled in the meantime are left out.
  for (auto& entry : pendingUpdates_) {
    if (!entry->dead) insertUpdate(std::move(entry));
  }
  pendingUpdates_.clear();
  compact();
}

size_t Scheduler::scheduledCount() const {
  // Dead entries can still be in the lists during a pass, so they are skipped.
  const auto live = [](const auto& entries) {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                             [](const auto& entry) { return !entry->dead; }));
  };
  return live(updates_) + live(pendingUpdates_) + live(timers_);
}

}  // namespace engine
