#pragma once
/// Turns its object in the plane of the game, counter-clockwise for positive speeds.
/// Attached by the scene to sublevel obstacles; keeps no state beyond its field.

#include "engine/object.h"

class Rotator : public engine::Component {
 public:
  /// Degrees per second of scaled game time.
  float rotateSpeed = 30.0f;

  void OnFrame() override;
};
