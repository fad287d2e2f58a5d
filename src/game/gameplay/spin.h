#pragma once
/// Turns its object about its own vertical axis, so a flat picture narrows to an edge and
/// widens again. Attached by the scene; keeps no state beyond its field.

#include "engine/object.h"

class Spin : public engine::Component {
 public:
  /// Degrees per second of scaled game time.
  float speed = 40.0f;

  void OnFrame() override;
};
