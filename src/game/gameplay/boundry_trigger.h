#pragma once
/// Puts up the sublevel's lid "Boundry (1)" once the ball has left this trigger zone through
/// its bottom edge, so the ball cannot climb back into the sublevel it dropped out of. The ring
/// takes the lid down again when the sublevel is laid out anew.
///
/// Only a ball that is wholly below the zone closes the lid: the zone also "ends" when the ball
/// goes out through its top, or when the ball's body is held still for a game over or a revive
/// (a held ball touches no trigger), and a lid put up then would sit in front of the ball for
/// good. The zone's bottom edge lies just above the lid's underside (the scene builder sees to
/// it), so a lid that goes up is always behind the ball.
///
/// Lives on a child of a sublevel that carries a trigger collider; the lid is a sibling found
/// by name when the scene starts (not owned).

#include "engine/object.h"

namespace engine {
class Collider2D;
}

class BoundryTrigger : public engine::Component {
 public:
  engine::GameObject* boundry1 = nullptr;

  void OnStart() override;
  void OnTriggerEnd(engine::Collider2D& other) override;

  /// Whether `ball` lies wholly below this object's trigger zone, where it stands now.
  bool IsBelowZone(const engine::Collider2D& ball) const;
  /// Takes the lid down again when `ball` is no longer wholly below the zone (a revive lifted it
  /// back above the lid): a lid stays up only behind the ball.
  void ReopenUnlessBelow(const engine::Collider2D& ball);
};
