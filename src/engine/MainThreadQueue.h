#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread by other threads (the app's Java part, platform callbacks).
// `post` is safe from any thread; the director runs what was posted at the start of its next
// frame, in posting order (so each thread's posts keep their own order). A task posted while
// the queue drains runs in the frame after.
class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  static MainThreadQueue& instance();

  void post(Task task);
  // Runs every task posted before the call, on the calling thread; returns how many ran.
  size_t drain();
  size_t pending() const;
  // Drops what is waiting (the director's reset).
  void clear();

 private:
  MainThreadQueue() = default;

  mutable std::mutex mutex_;
  std::vector<Task> tasks_;
  std::vector<Task> running_;  // swapped with tasks_ by drain, kept to reuse its storage
};

}  // namespace engine
