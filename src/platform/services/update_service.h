#pragma once
/// The store's in-app update service: ask whether a newer version exists, then run the
/// immediate (blocking) update flow with what the answer said.
///
/// Both requests return an operation that finishes later. The game polls it once per frame
/// (IsDone) on the game loop; a handler added with OnCompleted runs instead on the service's
/// own thread (post to engine::MainThreadQueue before touching the game).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

enum class UpdateAvailability {
  Unknown,
  UpdateNotAvailable,
  UpdateAvailable,
  DeveloperTriggeredUpdateInProgress
};
enum class UpdateErrorCode {
  NoError,
  ErrorUnknown,
  ErrorApiNotAvailable,
  ErrorInvalidRequest,
  ErrorUpdateUnavailable,
  ErrorUpdateNotAllowed,
  ErrorDownloadNotPresent,
  ErrorUpdateInProgress,
  ErrorInternalError,
  ErrorUserCanceled,
  ErrorUpdateFailed,
  ErrorPlayStoreNotFound,
  ErrorAppNotOwned,
};
/// "ErrorApiNotAvailable", ... as the log shows them.
const char* UpdateErrorCodeName(UpdateErrorCode code);
const char* UpdateAvailabilityName(UpdateAvailability a);

enum class UpdateType { Immediate, Flexible };

struct AppUpdateOptions {
  UpdateType type = UpdateType::Immediate;
  bool allowAssetPackDeletion = false;
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion) {
    return {UpdateType::Immediate, allowAssetPackDeletion};
  }
};

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
  std::string installedVersion;
  std::string availableVersion;  ///< empty when no update is on the store
};

/// How the update flow ended.
enum class UpdateFlowStatus { Completed, Canceled, Failed };

/// The result of one request, filled in once by the service. Thread-safe. Always held by a
/// shared_ptr (the service makes it with std::make_shared).
template <class T>
class UpdateOperation : public std::enable_shared_from_this<UpdateOperation<T>> {
 public:
  using Handler = std::function<void(const UpdateOperation&)>;

  bool IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  /// Done without an error.
  bool IsSuccessful() const {
    std::lock_guard lock(mutex_);
    return done_ && error_ == UpdateErrorCode::NoError;
  }
  UpdateErrorCode Error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  /// The result; meaningful once IsSuccessful().
  T GetResult() const {
    std::lock_guard lock(mutex_);
    return result_;
  }
  /// `handler` hears the completion on the service's thread (at once there if already done).
  void OnCompleted(Handler handler);

  // ---- for the service ----
  /// Records the outcome and returns the handlers to call (the service decides on which
  /// thread). A second Finish does nothing and returns none.
  std::vector<Handler> Finish(T result, UpdateErrorCode error) {
    std::lock_guard lock(mutex_);
    if (done_) return {};
    done_ = true;
    result_ = std::move(result);
    error_ = error;
    return std::move(handlers_);
  }
  /// How handlers added after completion get called: the service's thread.
  void SetLateHandlerRunner(std::function<void(std::function<void()>)> runner) {
    std::lock_guard lock(mutex_);
    runner_ = std::move(runner);
  }

 private:
  mutable std::mutex mutex_;
  bool done_ = false;
  UpdateErrorCode error_ = UpdateErrorCode::NoError;
  T result_{};
  std::vector<Handler> handlers_;
  std::function<void(std::function<void()>)> runner_;
};

template <class T>
void UpdateOperation<T>::OnCompleted(Handler handler) {
  if (!handler) return;
  std::function<void(std::function<void()>)> runner;
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      handlers_.push_back(std::move(handler));
      return;
    }
    runner = runner_;
  }
  if (!runner) return;
  // Keep the operation alive until the handler ran, even if the caller lets go of it.
  std::shared_ptr<const UpdateOperation> self = this->weak_from_this().lock();
  runner([self, handler, op = this] { handler(*op); });
}

using AppUpdateInfoOperation = UpdateOperation<AppUpdateInfo>;
using AppUpdateFlowOperation = UpdateOperation<UpdateFlowStatus>;

class AppUpdateService {
 public:
  virtual ~AppUpdateService() = default;
  /// Asks the store about a newer version.
  virtual std::shared_ptr<AppUpdateInfoOperation> RequestUpdateInfo() = 0;
  /// Runs the update flow for `info`. An immediate update of an available version takes over
  /// the screen until the player installs or declines it; anything else fails at once
  /// (ErrorUpdateUnavailable).
  virtual std::shared_ptr<AppUpdateFlowOperation> StartUpdate(const AppUpdateInfo& info,
                                                              const AppUpdateOptions& options) = 0;
};

/// Compares dotted version numbers ("1.10.2" > "1.9"; "1.2" == "1.2.0"): <0, 0 or >0.
/// nullopt when either is not digits separated by single dots.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

}  // namespace platform::services
