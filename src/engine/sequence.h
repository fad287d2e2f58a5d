#pragma once
/// Timed sequences: C++20 coroutines resumed by the frame loop after the frame hooks.
///
///   Sequence Blink(...) {
///     co_await WaitSeconds(0.2f);      // scaled game time; stands still while timeScale is 0
///     co_await WaitRealSeconds(0.5f);  // real time
///     co_await NextFrame();
///     co_await OtherSequence();        // runs the child to its end on the same host
///   }
///   component.StartSequence(Blink(...));
///
/// Timing: a wait ends on the first frame whose clock has reached its deadline. The deadline
/// counts from the moment the previous wait was due, not from the frame that noticed it, so
/// chained waits do not drift: 100 chained 0.04 s waits end exactly 4 s after the start.
/// A sequence runs synchronously up to its first wait when started. Ending a sequence
/// (host deactivated) destroys its frame: locals are destroyed, nothing after the wait runs.
/// Coroutine frames come from a free-list pool, so starting sequences in steady play does not
/// touch the heap once the pool is warm.

#include "engine/coroutine.h"
#include <cstddef>
#include <vector>

namespace engine {

class Component;

enum class WaitKind { None, Scaled, Real, NextFrame, Child };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    std::coroutine_handle<promise_type> child{};   // sequence this one waits for
    std::coroutine_handle<promise_type> parent{};  // sequence waiting for this one
    bool done = false;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  /// Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a Sequence runs it as a child on the same host.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  Handle handle_{};
};

struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

/// Owns the running sequences of one scene. The Scene drives it; components reach it through
/// Component::StartSequence.
class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  void Start(Component& host, Sequence sequence);
  /// Resumes every sequence whose wait is over (frame step 4, after the frame hooks).
  void ResumeDue();
  /// Ends the sequences hosted by `host`; safe to call from inside one of them.
  void StopHostedBy(Component& host);
  void StopAll();
  size_t running() const { return entries_.size(); }

  /// The scheduler currently resuming or starting a sequence (used by the awaitables).
  static SequenceScheduler* Current();

 private:
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct NextFrame;
  friend class Sequence;

  struct Entry {
    Sequence::Handle root;  // top-level coroutine (owns the chain of children)
    Sequence::Handle leaf;  // innermost coroutine, the one that waits
    Component* host;
    bool cancelled = false;
    bool running = false;
    long long frameQueued = 0;  // NextFrame: the frame it was queued in
  };
  void RunUntilSuspended(size_t entryIndex, Sequence::Handle h);
  void Destroy(Entry& e);
  void Compact();

  std::vector<Entry> entries_;
  // Clock the waits count from: the due time of the wait being resumed, or now.
  double baseScaled_ = 0, baseReal_ = 0;
  Entry* current_ = nullptr;
  int depth_ = 0;
};

}  // namespace engine
