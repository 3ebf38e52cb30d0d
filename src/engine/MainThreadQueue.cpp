#include "engine/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
  // Never destroyed: threads of the platform may still post while the process exits.
  static MainThreadQueue* queue = new MainThreadQueue;
  return *queue;
}

void MainThreadQueue::post(Task task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty()) return 0;
    running_.swap(tasks_);
  }
  // Outside the lock: a task may post again.
  const size_t count = running_.size();
  for (Task& task : running_) task();
  running_.clear();
  return count;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

void MainThreadQueue::clear() {
  std::vector<Task> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(tasks_);
  }
}

}  // namespace engine
