#pragma once
/// The start-up check of the cloud-services SDK (Services::Cloud()): once per scene start it
/// asks the SDK to check and fix what it needs on the device and logs the outcome. Nothing in
/// the game depends on it.
///
/// The continuation runs on the SDK's thread whenever the check finishes, possibly after the
/// scene is gone: it touches no game state and no component, only the SDK (which must outlive
/// its tasks) and the main-thread queue, to which it posts its one log line.

#include "engine/object.h"

class CloudServicesCheck : public engine::Component {
 public:
  void OnStart() override;
};
