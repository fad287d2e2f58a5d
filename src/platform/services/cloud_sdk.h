#pragma once
/// The cloud-services SDK: an asynchronous check (and, where it can, repair) of what the SDK
/// needs on the device, and the default app instance once that is available.
///
/// Threads. CheckAndFixDependenciesAsync is called on the game loop; the task's continuation
/// runs on the SDK's own thread. DefaultInstance() may be called from the continuation. A
/// continuation must not touch the game; engine::Log is main-thread only too, so it posts its
/// log line to engine::MainThreadQueue.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};
/// "Available", "UnavailableDisabled", ... as the log shows them.
const char* DependencyStatusName(DependencyStatus s);
/// The setting's spelling ("available", "unavailable_disabled", ...) to a status; nullopt for
/// any other text.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text);

/// The SDK's app object. Its content is not used by the game.
struct CloudApp {
  std::string name;
  std::string projectId;
};

/// The running check. Thread-safe; always held by a shared_ptr.
class DependencyTask {
 public:
  using Continuation = std::function<void(const DependencyTask&)>;
  using Runner = std::function<void(std::function<void()>)>;

  /// `runner` is how the SDK runs continuations (on its thread).
  explicit DependencyTask(Runner runner) : runner_(std::move(runner)) {}

  bool IsCompleted() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  /// The status; meaningful once completed.
  DependencyStatus Result() const {
    std::lock_guard lock(mutex_);
    return status_;
  }
  /// Runs `fn` once the check has finished, on the SDK's thread (at once there, when it
  /// already has). `self` keeps the task alive until then.
  static void ContinueWith(const std::shared_ptr<DependencyTask>& self, Continuation fn);

  // ---- for the SDK ----
  /// Records the result and hands each waiting continuation to the runner. Once only.
  static void Complete(const std::shared_ptr<DependencyTask>& self, DependencyStatus status);

 private:
  mutable std::mutex mutex_;
  bool done_ = false;
  DependencyStatus status_ = DependencyStatus::UnavailableOther;
  std::vector<Continuation> waiting_;
  Runner runner_;
};

class CloudSdk {
 public:
  virtual ~CloudSdk() = default;
  virtual std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync() = 0;
  /// Any thread. The default app; null before a check has found the dependencies available.
  virtual const CloudApp* DefaultInstance() = 0;
};

}  // namespace platform::services
