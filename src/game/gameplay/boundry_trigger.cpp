#include "game/gameplay/boundry_trigger.h"

#include "engine/physics.h"
#include "game/state/constants.h"

void BoundryTrigger::OnStart() {
  engine::GameObject* sublevel = gameObject().parent();
  boundry1 = sublevel ? sublevel->Find(Constants::Utility::BOUNDRY_1) : nullptr;
}

void BoundryTrigger::OnTriggerEnd(engine::Collider2D& other) {
  if (other.gameObject().tag() == Constants::Utility::PLAYER && boundry1) boundry1->SetActive(true);
}
