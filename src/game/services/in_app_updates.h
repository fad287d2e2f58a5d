#pragma once
/// The in-app update check, once per scene start, on the installed update service
/// (Services::Updates()): asks whether a newer version is on the store, shows the answer in
/// the status line, then starts the immediate update flow with that answer. The flow's outcome
/// is the service's business and is not looked at.
///
/// Main thread only: the service's operations are polled once per frame by timed sequences
/// hosted here, so nothing arrives from another thread. The sequences end with the object.

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "platform/services/update_service.h"

class InAppUpdates : public engine::Component {
 public:
  /// Scene status line; may stay null (status() keeps the text either way).
  engine::UIText* inAppStatusText = nullptr;
  /// The update service, taken when the scene starts; null without one.
  platform::services::AppUpdateService* appUpdateManager = nullptr;

  /// The last status shown; empty until a check succeeded.
  const std::string& status() const { return status_; }

  void OnStart() override;

 private:
  engine::Sequence CheckForUpdate();
  engine::Sequence StartImmediateUpdate(platform::services::AppUpdateInfo info);

  std::string status_;
};
