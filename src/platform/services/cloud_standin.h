#pragma once
/// The cloud-services SDK, played locally. A dependency check takes cloud.latency_ms and
/// finishes with the status named by cloud.status (read when the check starts; an unknown name
/// is warned about and counts as available). Continuations run on the stand-in's callback
/// thread. Once a check found the dependencies available, DefaultInstance() returns the app.
///
/// Main thread only, except DefaultInstance() (any thread).

#include <atomic>
#include <memory>

#include "platform/services/cloud_sdk.h"
#include "platform/services/service_standin.h"

namespace platform::services {

class CloudStandin final : public ServiceStandin, public CloudSdk {
 public:
  CloudStandin();
  ~CloudStandin() override;

  std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync() override;
  const CloudApp* DefaultInstance() override;

  int checks() const { return checks_; }
  /// Times DefaultInstance() was read (from any thread).
  int defaultInstanceReads() const { return reads_.load(); }

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  const CloudApp app_{"[DEFAULT]", "hoopfall-local"};
  std::atomic<bool> available_{false};
  std::atomic<int> reads_{0};
  int checks_ = 0;
};

}  // namespace platform::services
