#pragma once
/// The one hand-over point between service threads and the game loop: any thread may Post();
/// only the game loop Drains (frame step 2). Holds the program's only lock.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;
  /// Thread-safe. The task runs on the game loop at the next drain, in posting order.
  void Post(Task task);
  /// Game loop only. Runs every task posted before the call; tasks posted while draining wait
  /// for the next drain. Returns the number run.
  int Drain();
  size_t Pending() const;
  /// Game loop only. Drops every waiting task unrun (the objects they were posted for are
  /// gone: the game was torn down to start again). Returns the number dropped.
  size_t Discard();

  /// The queue the running game drains.
  static MainThreadQueue& Main();

 private:
  mutable std::mutex mutex_;
  std::vector<Task> pending_;
  std::vector<Task> running_;
};

}  // namespace engine
