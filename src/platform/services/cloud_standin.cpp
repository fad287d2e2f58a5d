/*
 * Plays the dependency check by creating a task, waiting out a configured delay and then
 * completing it with a configured status. The completion sets the flag that DefaultInstance reads.
 */
#include "platform/services/cloud_standin.h"

#include "engine/log.h"
#include "platform/services/service_settings.h"

namespace platform::services {

CloudStandin::CloudStandin() : ServiceStandin("cloud") {}

CloudStandin::~CloudStandin() {
  StopCallbacks();
}

std::shared_ptr<DependencyTask> CloudStandin::CheckAndFixDependenciesAsync() {
  ++checks_;
  // Continuations attached late still run on the callback thread, while the stand-in lives.
  auto task = std::make_shared<DependencyTask>(
      [this, alive = std::weak_ptr<int>(alive_)](std::function<void()> fn) {
        if (!alive.expired()) Deliver(std::move(fn));
      });
  const std::string name = SettingText("cloud.status", "available");
  DependencyStatus status = DependencyStatus::Available;
  if (auto parsed = ParseDependencyStatus(name)) {
    status = *parsed;
  } else {
    engine::Log::Warning("setting cloud.status '" + name +
                         "' is not a dependency status (available, unavailable_disabled, "
                         "unavailable_invalid, unavailable_missing, unavailable_permission, "
                         "unavailable_updating, unavailable_update_required, "
                         "unavailable_other); using available");
  }
  After(SettingNumber("cloud.latency_ms", 200, 0, 60000), [this, task, status] {
    // Set before completing, so a continuation of an Available check already gets the app; a later
    // check with another status clears it again.
    available_.store(status == DependencyStatus::Available);
    DependencyTask::Complete(task, status);
  });
  return task;
}

const CloudApp* CloudStandin::DefaultInstance() {
  reads_.fetch_add(1);
  return available_.load() ? &app_ : nullptr;
}

}  // namespace platform::services
