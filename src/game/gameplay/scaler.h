#pragma once
/// Probes along its object's up direction with a ray every frame and writes what it hits to
/// the diagnostic log. It changes nothing in the scene; a debugging aid the scene may attach.

#include "engine/object.h"

class Scaler : public engine::Component {
 public:
  void OnFrame() override;
};
