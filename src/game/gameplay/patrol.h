#pragma once
/// Moves its object back and forth between two points relative to its parent, so a patrol on
/// a sublevel travels with the sublevel. The phase comes from the scaled game clock, not from
/// the object's own start: every patrol with the same speed moves in step, and one that is
/// shown later joins the motion where the clock stands.

#include "engine/math.h"
#include "engine/object.h"

class Patrol : public engine::Component {
 public:
  /// false: the line runs along x; true: along y.
  bool isVertical = false;
  /// Pace: with 1, one full back-and-forth takes 4 s.
  float Speed = 1.0f;
  /// Length of the line in world units; negative runs toward -x (or -y).
  int Distance = 1;
  /// The ends of the line, relative to the parent. Recorded once at start-up; later moves of
  /// the object by other code are overwritten every frame.
  engine::Vec3 position1{};
  engine::Vec3 position2{};

  void OnStart() override;
  void OnFrame() override;
};
