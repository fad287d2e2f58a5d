/*
 * Collects tasks under a mutex and runs them in batches, swapping the waiting list out first so
 * that a running task can call Post without deadlocking.
 */
#include "engine/main_thread_queue.h"

namespace engine {

void MainThreadQueue::Post(Task task) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(task));
}

int MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    running_.swap(pending_);
  }
  int n = 0;
  for (auto& task : running_) {
    task();
    ++n;
  }
  running_.clear();
  return n;
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

size_t MainThreadQueue::Discard() {
  // Declared outside the locked block, so the dropped tasks are destroyed after the mutex is
  // released.
  std::vector<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(pending_);
  }
  return dropped.size();
}

MainThreadQueue& MainThreadQueue::Main() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace engine
