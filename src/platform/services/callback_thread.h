#pragma once
/// The thread a stand-in service calls its listeners on, the way a real SDK calls back from a
/// thread of its own.
///
/// Tasks are held until the game loop releases them (once per frame, from the stand-in's
/// Advance); the worker then runs them in posting order while the rest of the frame goes on,
/// and the game loop waits for them before the frame ends (Settle). So a callback always
/// reaches the main-thread queue before the next frame's drain: runs stay reproducible frame
/// for frame, yet listener code really runs off the game loop, where ThreadSanitizer can see a
/// listener that touches game state instead of posting to the queue.
///
/// Ownership: the owner joins the thread in Stop() or the destructor. Tasks still held then are
/// dropped unrun. Tasks must not capture the owning stand-in itself (it may be mid-destruction
/// when a task would run); they capture copies of what they deliver.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::services {

class CallbackThread {
 public:
  using Task = std::function<void()>;

  explicit CallbackThread(std::string name);
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  /// Any thread. Keeps the task until the next Release().
  void Post(Task task);
  /// Main thread. Hands every held task to the worker, which starts on them at once.
  void Release();
  /// Main thread, never from a task. Returns once every released task has run.
  void WaitIdle();
  /// Release() then WaitIdle().
  void Flush() {
    Release();
    WaitIdle();
  }
  /// Drops held tasks, lets the running one finish and joins. Later posts are ignored.
  void Stop();

  /// Whether the caller is this worker.
  bool OnWorker() const { return std::this_thread::get_id() == workerId_; }
  std::thread::id workerId() const { return workerId_; }
  /// Tasks posted but not yet released.
  size_t held() const;
  const std::string& name() const { return name_; }

 private:
  void Loop();
  /// The thread-free build: runs the released tasks here and now.
  void RunInline();

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // worker: released work or stop
  std::condition_variable idle_;  // game loop: released work done
  std::vector<Task> held_;
  std::deque<Task> released_;
  // Mirrors of held_.size() and of the released tasks not yet run to the end, so that the
  // game loop's once-a-frame Release and WaitIdle cost no lock while a service is quiet.
  std::atomic<size_t> heldCount_{0};
  std::atomic<size_t> unfinished_{0};
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id workerId_;
};

}  // namespace platform::services
