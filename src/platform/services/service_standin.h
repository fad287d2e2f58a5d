#pragma once
/// Common clockwork of the local stand-in services: their own service time, timers that fire
/// on the game loop as that time passes, and a callback thread that delivers listener calls.
///
/// Service time moves only when the game loop calls Advance (the overlay host does, once per
/// frame, by the unscaled frame time; tests call Tick). So a load "takes 300 ms" of frames, not
/// of wall-clock time, and a headless run at full speed behaves exactly like a windowed one.
///
/// Threads: everything here is main-thread only except what runs on the callback thread, which
/// is listener code alone. A stand-in's own state is therefore never shared with another
/// thread; listeners get copies of what they are told.
///
/// Ownership: a derived stand-in must call StopCallbacks() first thing in its destructor, so
/// that no callback runs while its members go away.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/services/callback_thread.h"

namespace platform::services {

class ServiceStandin {
 public:
  explicit ServiceStandin(std::string name);
  virtual ~ServiceStandin();
  ServiceStandin(const ServiceStandin&) = delete;
  ServiceStandin& operator=(const ServiceStandin&) = delete;

  /// Main thread. Moves service time on by `ms`, runs the timers that came due (in due order,
  /// ties in the order they were set), lets the stand-in update its overlay, and releases the
  /// callbacks gathered so far to the callback thread. Does not wait for them.
  void Advance(double ms);
  /// Main thread. Waits until the released callbacks have run.
  void Settle() { callbacks_.WaitIdle(); }
  /// Advance then Settle: after it, every callback that was due has been delivered.
  void Tick(double ms) {
    Advance(ms);
    Settle();
  }
  /// Service time in milliseconds since construction.
  double nowMs() const { return nowMs_; }
  /// Timers not yet fired.
  size_t pendingTimers() const { return timers_.size(); }
  /// The thread listeners hear this stand-in on.
  const CallbackThread& callbackThread() const { return callbacks_; }
  const std::string& name() const { return name_; }

 protected:
  using TimerId = uint64_t;
  /// Runs `fn` on the game loop, in the Advance that reaches now + `delayMs` (0: the next one).
  TimerId After(double delayMs, std::function<void()> fn);
  void Cancel(TimerId id);
  /// Calls listener code on the callback thread at the next release. `fn` must not capture
  /// this stand-in.
  void Deliver(std::function<void()> fn) { callbacks_.Post(std::move(fn)); }
  /// Per-frame overlay work after the timers (countdowns, view sync). `ms` as in Advance.
  virtual void OnAdvance(double /*ms*/) {}
  void StopCallbacks() { callbacks_.Stop(); }

 private:
  std::string name_;
  double nowMs_ = 0;
  uint64_t nextTimer_ = 1;
  // Keyed by (due time, id): due order with ties broken by the order they were set.
  std::map<std::pair<double, TimerId>, std::function<void()>> timers_;
  CallbackThread callbacks_;
};

}  // namespace platform::services
