/*
 * Multiplies speed by frame time: 30 degrees per second over 0.02 s turns 0.6 degrees.
 */
#include "game/gameplay/rotator.h"

#include "engine/time.h"

void Rotator::OnFrame() {
  transform().RotateLocalZ(rotateSpeed * engine::Time::deltaTime());
}
