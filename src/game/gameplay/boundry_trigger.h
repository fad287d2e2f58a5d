#pragma once
/// Puts up the sublevel's lid "Boundry (1)" once the ball leaves this trigger zone, so the
/// ball cannot climb back into the sublevel it dropped out of. The ring takes the lid down
/// again when the sublevel is laid out anew.
///
/// Lives on a child of a sublevel that carries a trigger collider; the lid is a sibling found
/// by name when the scene starts (not owned).

#include "engine/object.h"

class BoundryTrigger : public engine::Component {
 public:
  engine::GameObject* boundry1 = nullptr;

  void OnStart() override;
  void OnTriggerEnd(engine::Collider2D& other) override;
};
