/*
 * Runs actions inside other actions. Sequence, Spawn and Repeat turn their own progress back into
 * seconds, find the parts those seconds reach and give each its own progress from 0 to 1, while
 * RepeatForever passes on frame times because it has no end. They start and stop their parts
 * themselves. A call into a part can stop the composite around it, which clears `target_`, so the
 * loops test that pointer before they go on, and running flags in the first three keep a stop to
 * the parts still under way.
 */
#include "engine/ActionComposite.h"

#include <algorithm>

#include "engine/Timing.h"

namespace engine {
namespace {

std::vector<RefPtr<FiniteTimeAction>> present(const std::vector<FiniteTimeAction*>& actions) {
  std::vector<RefPtr<FiniteTimeAction>> parts;
  for (FiniteTimeAction* action : actions) {
    if (action) parts.emplace_back(action);
  }
  return parts;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
  std::vector<FiniteTimeAction*> copies;
  for (const auto& part : parts) copies.push_back(part->clone());
  return copies;
}

// The reversed parts, or nothing when one part has no reverse.
bool reversed(const std::vector<RefPtr<FiniteTimeAction>>& parts,
              std::vector<FiniteTimeAction*>& out) {
  // On failure `out` may already hold some reversed parts, so callers drop it.
  for (const auto& part : parts) {
    FiniteTimeAction* back = part->reverse();
    if (!back) return false;
    out.push_back(back);
  }
  return true;
}

}  // namespace

// --- DelayTime -------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return finishCreate(new DelayTime(duration), true); }
DelayTime* DelayTime::clone() const { return create(getDuration()); }
DelayTime* DelayTime::reverse() const { return clone(); }
void DelayTime::update(float /*t*/) {}

// --- Sequence --------------------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : actions_(std::move(actions)) {
  // Running sum of the durations: parts of 1, 2 and 0 seconds end at 1, 3 and 3.
  double end = 0;
  for (const auto& part : actions_) {
    end += part->getDuration();
    ends_.push_back(end);
  }
  initWithDuration(static_cast<float>(end));
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto parts = present(actions);
  // This keeps `ends_` from being empty, which `update` relies on when it reads the last end.
  if (parts.empty()) return nullptr;
  return finishCreate(new Sequence(std::move(parts)), true);
}

Sequence* Sequence::clone() const { return create(clones(actions_)); }

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> back;
  if (!reversed(actions_, back)) return nullptr;
  // Undoing has to begin with the part that ran last.
  std::reverse(back.begin(), back.end());
  return create(back);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // `target_` is cleared before the part is stopped, so an `update` loop further up the call stack
  // sees the stop and ends.
  ActionInterval::stop();
  if (currentStarted_ && current_ < actions_.size()) {
    currentStarted_ = false;
    actions_[current_]->stop();
  }
}

void Sequence::update(float t) {
  // At the end the exact sum is used, not the duration rounded to float.
  const double now = t >= 1 ? ends_.back() : t * static_cast<double>(getDuration());
  // Every call out may stop this sequence (a call-back stopping its node): check after each.
  while (target_ && current_ < actions_.size()) {
    FiniteTimeAction* part = actions_[current_].get();
    if (!currentStarted_) {
      // Set before the start call, so that a stop from inside it still reaches this part.
      currentStarted_ = true;
      part->startWithTarget(target_);
      if (!target_) return;
    }
    const double begin = current_ == 0 ? 0 : ends_[current_ - 1];
    const double length = ends_[current_] - begin;
    // Parts of 1 and 2 seconds at t = 0.5 give now = 1.5: the first is finished, and the second
    // gets (1.5 - 1) / 2 = 0.25. At t = 1 every part left is run to its end, whatever rounding did
    // to the times.
    if (t < 1 && now + kTimeTolerance < ends_[current_]) {
      part->update(length > 0 ? static_cast<float>(std::max(0.0, now - begin) / length) : 1);
      return;
    }
    part->update(1);
    // A stop during the update has already stopped the part, so going on would stop it twice.
    if (!target_) return;
    // The part is marked as finished before its `stop`, so a stop of the whole sequence from
    // inside that call does not stop it again.
    currentStarted_ = false;
    ++current_;
    part->stop();
  }
}

// --- Spawn -----------------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : actions_(std::move(actions)) {
  float longest = 0;
  for (const auto& part : actions_) longest = std::max(longest, part->getDuration());
  initWithDuration(longest);
  running_.assign(actions_.size(), false);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto parts = present(actions);
  if (parts.empty()) return nullptr;
  return finishCreate(new Spawn(std::move(parts)), true);
}

Spawn* Spawn::clone() const { return create(clones(actions_)); }

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> back;
  if (!reversed(actions_, back)) return nullptr;
  return create(back);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    // Marked before the start call, so a stop from inside it covers this part but not those not
    // yet started.
    running_[i] = true;
    actions_[i]->startWithTarget(target);
  }
}

void Spawn::stop() {
  ActionInterval::stop();
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (!running_[i]) continue;
    running_[i] = false;
    actions_[i]->stop();
  }
}

void Spawn::update(float t) {
  const double now = t * static_cast<double>(getDuration());
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (!running_[i]) continue;
    FiniteTimeAction* part = actions_[i].get();
    const double length = part->getDuration();
    // Parts of 1 and 4 seconds at t = 0.5 give now = 2: the first ends, the second gets 0.5. A
    // part of no length ends at once and so never divides by zero.
    const bool ends = t >= 1 || now + kTimeTolerance >= length;
    part->update(ends ? 1 : static_cast<float>(now / length));
    // When the target is gone, `stop` has already dealt with the running parts.
    if (!ends || !target_) continue;
    running_[i] = false;
    part->stop();
  }
}

// --- Repeat ----------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : action_(action), times_(times) {
  initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) return nullptr;
  return finishCreate(new Repeat(action, times), true);
}

Repeat* Repeat::clone() const { return create(action_->clone(), times_); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* back = action_->reverse();
  return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  // With zero runs the part is never started, so `stop` must not touch it either.
  innerRunning_ = times_ > 0;
  if (innerRunning_) action_->startWithTarget(target);
}

void Repeat::stop() {
  ActionInterval::stop();
  if (!innerRunning_) return;
  innerRunning_ = false;
  action_->stop();
}

void Repeat::update(float t) {
  const double length = action_->getDuration();
  const double now = t * static_cast<double>(getDuration());
  // One update can finish several runs: a 2-second part run 3 times at t = 0.5 gives now = 3, so
  // the first run ends and the second gets (3 - 2) / 2 = 0.5. With a part of no length, all runs
  // finish in the first update.
  while (target_ && completed_ < times_) {
    const double runEnd = (completed_ + 1) * length;
    if (t < 1 && now + kTimeTolerance < runEnd) {
      action_->update(static_cast<float>((now - completed_ * length) / length));
      return;
    }
    action_->update(1);
    if (!target_) return;
    // Cleared before the part's `stop`, which may stop this action as well.
    innerRunning_ = false;
    ++completed_;
    action_->stop();
    if (completed_ < times_ && target_) {
      innerRunning_ = true;
      action_->startWithTarget(target_);
    }
  }
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  return finishCreate(new RepeatForever(action), true);
}

RepeatForever* RepeatForever::clone() const { return create(action_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  action_->startWithTarget(target);
}

void RepeatForever::stop() {
  Action::stop();
  action_->stop();
}

void RepeatForever::step(float dt) {
  action_->step(dt);
  while (target_ && action_->isDone()) {
    // Read before the restart, which sets the elapsed time back to 0. A 1-second part stepped to
    // 1.25 leaves 0.25 for the next run; a long frame can go round this loop several times.
    double leftOver = action_->getElapsed() - action_->getDuration();
    // What the summed frame times overshoot by rounding is no time at all.
    if (leftOver < kTimeTolerance) leftOver = 0;
    action_->stop();
    if (!target_) return;
    action_->startWithTarget(target_);
    // A part of no length would be done again at once and keep this loop from ending, so its next
    // run waits for the next frame.
    if (!target_ || action_->getDuration() <= kTimeTolerance) return;
    action_->step(static_cast<float>(leftOver));
  }
}

}  // namespace engine
