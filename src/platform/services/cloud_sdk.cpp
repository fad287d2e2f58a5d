/*
 * Translates dependency statuses to and from text through one table, and hands a finished check's
 * result to its continuations. ContinueWith and Complete meet under the task's mutex, so a
 * continuation is either queued before the result or sent straight to the runner after it.
 */
#include "platform/services/cloud_sdk.h"

namespace platform::services {

namespace {
struct StatusName {
  DependencyStatus status;
  const char* name;     // as logged
  const char* setting;  // as configured
};
// A status without a row here logs as UnavailableOther and cannot be configured.
constexpr StatusName kStatuses[] = {
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "unavailable_disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "unavailable_invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "unavailable_missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "unavailable_permission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "unavailable_updating"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired",
     "unavailable_update_required"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "unavailable_other"},
};
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  for (const StatusName& n : kStatuses)
    if (n.status == s) return n.name;
  return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text) {
  for (const StatusName& n : kStatuses)
    if (text == n.setting) return n.status;
  return std::nullopt;
}

void DependencyTask::ContinueWith(const std::shared_ptr<DependencyTask>& self, Continuation fn) {
  if (!self || !fn) return;
  Runner runner;
  {
    std::lock_guard lock(self->mutex_);
    if (!self->done_) {
      self->waiting_.push_back(std::move(fn));
      return;
    }
    runner = self->runner_;
  }
  // The runner is called after unlocking, because one that runs the continuation inline would
  // deadlock when that calls Result() or IsCompleted().
  if (runner) runner([self, fn] { fn(*self); });
}

void DependencyTask::Complete(const std::shared_ptr<DependencyTask>& self,
                              DependencyStatus status) {
  std::vector<Continuation> waiting;
  Runner runner;
  {
    std::lock_guard lock(self->mutex_);
    // A second completion changes nothing; the first status stands.
    if (self->done_) return;
    self->done_ = true;
    self->status_ = status;
    waiting.swap(self->waiting_);
    runner = self->runner_;
  }
  // Without a runner the result is kept but the queued continuations are dropped.
  if (!runner) return;
  for (auto& fn : waiting) runner([self, fn] { fn(*self); });
}

}  // namespace platform::services
