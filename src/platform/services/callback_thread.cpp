#include "platform/services/callback_thread.h"

#include "engine/threads.h"

namespace platform::services {

CallbackThread::CallbackThread(std::string name) : name_(std::move(name)) {
  // Without threads the game loop itself is the "worker": released tasks run inline in
  // Release, in posting order, and still reach the game only through the main-thread queue.
  if (!engine::kHaveThreads) {
    workerId_ = std::this_thread::get_id();
    return;
  }
  thread_ = std::thread([this] { Loop(); });
  workerId_ = thread_.get_id();
}

CallbackThread::~CallbackThread() {
  Stop();
}

void CallbackThread::Post(Task task) {
  std::lock_guard lock(mutex_);
  if (stopping_ || !task) return;
  held_.push_back(std::move(task));
  heldCount_.store(held_.size(), std::memory_order_release);
}

void CallbackThread::Release() {
  // A post racing this check is released next frame, as it would be had it come after the
  // lock below.
  if (heldCount_.load(std::memory_order_acquire) == 0) return;
  {
    std::lock_guard lock(mutex_);
    if (held_.empty()) return;
    unfinished_.fetch_add(held_.size(), std::memory_order_relaxed);
    for (Task& t : held_) released_.push_back(std::move(t));
    held_.clear();
    heldCount_.store(0, std::memory_order_release);
  }
  if (!engine::kHaveThreads) {
    RunInline();
    return;
  }
  wake_.notify_one();
}

void CallbackThread::RunInline() {
  std::unique_lock lock(mutex_);
  while (!released_.empty() && !stopping_) {
    Task task = std::move(released_.front());
    released_.pop_front();
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
    unfinished_.fetch_sub(1, std::memory_order_release);
  }
}

void CallbackThread::WaitIdle() {
  // Only the game loop adds to unfinished_ (in Release), so zero stays zero until it does.
  if (unfinished_.load(std::memory_order_acquire) == 0) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (released_.empty() && !busy_) || stopping_; });
}

void CallbackThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    held_.clear();
    released_.clear();
    heldCount_.store(0, std::memory_order_release);
  }
  wake_.notify_all();
  idle_.notify_all();
  if (thread_.joinable() && std::this_thread::get_id() != workerId_) thread_.join();
}

size_t CallbackThread::held() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

void CallbackThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !released_.empty(); });
    if (stopping_) break;
    Task task = std::move(released_.front());
    released_.pop_front();
    busy_ = true;
    lock.unlock();
    task();
    task = nullptr;  // captured copies go here, off the lock
    lock.lock();
    busy_ = false;
    unfinished_.fetch_sub(1, std::memory_order_release);
    if (released_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace platform::services
