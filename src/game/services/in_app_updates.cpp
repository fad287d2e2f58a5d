/*
 * Chains two sequences: the first polls the info request once per frame and turns its result into
 * the status text, the second passes that same result to the update flow and waits until the flow
 * is done. A failed request ends the chain early, leaving the status text as it was and starting
 * no flow.
 */
#include "game/services/in_app_updates.h"

#include "engine/log.h"
#include "platform/services/service_registry.h"

namespace ps = platform::services;

void InAppUpdates::OnStart() {
  appUpdateManager = ps::Services::Updates();
  if (!appUpdateManager) {
    engine::Log::Info("InAppUpdates: no update service is connected");
    return;
  }
  StartSequence(CheckForUpdate());
}

engine::Sequence InAppUpdates::CheckForUpdate() {
  std::shared_ptr<ps::AppUpdateInfoOperation> request = appUpdateManager->RequestUpdateInfo();
  while (request && !request->IsDone()) co_await engine::NextFrame();
  // A null request counts as a failure too; with no operation to ask, its error is reported as
  // ErrorUnknown.
  if (!request || !request->IsSuccessful()) {
    const ps::UpdateErrorCode error =
        request ? request->Error() : ps::UpdateErrorCode::ErrorUnknown;
    engine::Log::Info(std::string("App Update error : ") + ps::UpdateErrorCodeName(error));
    co_return;
  }
  const ps::AppUpdateInfo info = request->GetResult();
  status_ = info.availability == ps::UpdateAvailability::UpdateAvailable ? "UpdateAvailable"
                                                                         : "No Updates Available";
  if (inAppStatusText) inAppStatusText->SetText(status_);
  // Whatever the answer: the service decides whether there is a flow to run.
  StartSequence(StartImmediateUpdate(info));
}

engine::Sequence InAppUpdates::StartImmediateUpdate(ps::AppUpdateInfo info) {
  std::shared_ptr<ps::AppUpdateFlowOperation> flow =
      appUpdateManager->StartUpdate(info, ps::AppUpdateOptions::ImmediateAppUpdateOptions(false));
  while (flow && !flow->IsDone()) co_await engine::NextFrame();
}
