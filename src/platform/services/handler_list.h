#pragma once
/// Subscriptions to a service event: add a handler, get an id, remove it by that id. Services
/// call a snapshot of the handlers, so a handler may subscribe or unsubscribe while it runs.
/// Thread-safe: handlers are added on the game loop and called from a service thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::services {

/// Names one subscription, unique across every list of the process; 0 is never handed out.
using HandlerId = uint64_t;

inline HandlerId NextHandlerId() {
  static std::atomic<HandlerId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  /// An empty handler is not added (returns 0).
  HandlerId Add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    HandlerId id = NextHandlerId();
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  /// Whether the id was subscribed here.
  bool Remove(HandlerId id) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  /// The handlers as they are now, in subscription order.
  std::vector<Handler> Snapshot() const {
    std::lock_guard lock(mutex_);
    std::vector<Handler> out;
    out.reserve(handlers_.size());
    for (auto& [id, h] : handlers_) out.push_back(h);
    return out;
  }
  /// Calls every handler of the snapshot with the same arguments.
  void Call(const Args&... args) const {
    for (auto& h : Snapshot()) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<HandlerId, Handler>> handlers_;
};

}  // namespace platform::services
