#pragma once
/// The store's in-app update service, played locally. The store's version is the setting
/// update.latest_version (default: this build's version, so no update); an information request
/// takes update.latency_ms and reports "update available" when that version is newer than the
/// app's (dotted numbers), "not available" otherwise, or fails with ErrorApiNotAvailable while
/// update.error is 1. The immediate update flow of an available version shows a short overlay:
/// "Update" runs a brief install and completes; "Not now" cancels (ErrorUserCanceled). Any
/// other flow fails at once with ErrorUpdateUnavailable. Completion handlers run on the
/// stand-in's callback thread; polling IsDone() works as well.
///
/// Main thread only. Works without a view (Accept / Decline stand in for the buttons).

#include <memory>
#include <string>

#include "platform/services/overlay_kit.h"
#include "platform/services/service_standin.h"
#include "platform/services/update_service.h"

namespace platform::services {

struct UpdateView {
  engine::GameObject* root = nullptr;
  engine::UIText* title = nullptr;
  engine::UIText* body = nullptr;
  engine::GameObject* track = nullptr;
  engine::UIImage* progress = nullptr;
  kit::Button update;
  kit::Button notNow;
};

class UpdateStandin final : public ServiceStandin, public AppUpdateService {
 public:
  /// Seconds the install takes, and how long its "done" note stays.
  static constexpr double kInstallSeconds = 1.5, kDoneSeconds = 1.2;

  UpdateStandin();
  ~UpdateStandin() override;

  static UpdateView BuildView(engine::GameObject& overlayRoot);
  void BindView(const UpdateView& view);

  // AppUpdateService
  std::shared_ptr<AppUpdateInfoOperation> RequestUpdateInfo() override;
  std::shared_ptr<AppUpdateFlowOperation> StartUpdate(const AppUpdateInfo& info,
                                                      const AppUpdateOptions& options) override;

  /// The update flow's overlay is up.
  bool flowOpen() const { return stage_ != Stage::None; }
  /// The player chose "Update" / "Not now" (false when the prompt is not up).
  bool Accept();
  bool Decline();
  int infoRequests() const { return infoRequests_; }

 protected:
  void OnAdvance(double ms) override;

 private:
  enum class Stage { None, Prompt, Installing, Done };
  template <class T>
  void Finish(const std::shared_ptr<UpdateOperation<T>>& op, T result, UpdateErrorCode error);
  template <class T>
  void Prepare(const std::shared_ptr<UpdateOperation<T>>& op);
  void EndFlow(UpdateFlowStatus status, UpdateErrorCode error);
  void SyncView();

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int infoRequests_ = 0;
  Stage stage_ = Stage::None;
  double stageMs_ = 0;
  std::string flowVersion_;
  std::shared_ptr<AppUpdateFlowOperation> flow_;
  UpdateView view_;
};

}  // namespace platform::services
