/*
 * Keeps a service's own clock and its timers: Advance moves time on, fires what has come due, lets
 * the derived class update, then releases the gathered callbacks.
 */
#include "platform/services/service_standin.h"

namespace platform::services {

ServiceStandin::ServiceStandin(std::string name) : name_(name), callbacks_(std::move(name)) {}

ServiceStandin::~ServiceStandin() {
  callbacks_.Stop();
}

void ServiceStandin::Advance(double ms) {
  if (ms > 0) nowMs_ += ms;
  // A timer may set another that is already due; it runs in this same pass.
  while (!timers_.empty() && timers_.begin()->first.first <= nowMs_) {
    // Taken out of the map before it runs, so its function can set or cancel other timers without
    // disturbing this one.
    auto node = timers_.extract(timers_.begin());
    node.mapped()();
  }
  OnAdvance(ms > 0 ? ms : 0);
  callbacks_.Release();
}

ServiceStandin::TimerId ServiceStandin::After(double delayMs, std::function<void()> fn) {
  TimerId id = nextTimer_++;
  timers_.emplace(std::make_pair(nowMs_ + (delayMs > 0 ? delayMs : 0), id), std::move(fn));
  return id;
}

void ServiceStandin::Cancel(TimerId id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
}

}  // namespace platform::services
