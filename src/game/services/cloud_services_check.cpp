#include "game/services/cloud_services_check.h"

#include <string>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "platform/services/service_registry.h"

namespace ps = platform::services;

namespace {

// The continuation of every check. It runs off the game loop, where the registry may not be
// read, so the SDK that ran the check comes bound in.
void OnChecked(ps::CloudSdk* sdk, const ps::DependencyTask& task) {
  const ps::DependencyStatus status = task.Result();
  if (status == ps::DependencyStatus::Available) {
    sdk->DefaultInstance();  // read once the services run; the game uses nothing of it
    engine::MainThreadQueue::Main().Post(
        [] { engine::Log::Info("Cloud services are available and running"); });
    return;
  }
  const std::string line = std::string("Could not resolve all cloud SDK dependencies: ") +
                           ps::DependencyStatusName(status);
  engine::MainThreadQueue::Main().Post([line] { engine::Log::Error(line); });
}

}  // namespace

void CloudServicesCheck::OnStart() {
  ps::CloudSdk* sdk = ps::Services::Cloud();
  if (!sdk) {
    engine::Log::Info("CloudServicesCheck: no cloud SDK is connected");
    return;
  }
  std::shared_ptr<ps::DependencyTask> task = sdk->CheckAndFixDependenciesAsync();
  if (!task) return;
  ps::DependencyTask::ContinueWith(task, [sdk](const ps::DependencyTask& t) { OnChecked(sdk, t); });
}
