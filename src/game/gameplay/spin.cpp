/*
 * Advances the angle by elapsed time, so the frame rate does not change the speed.
 */
#include "game/gameplay/spin.h"

#include "engine/time.h"

void Spin::OnFrame() {
  transform().RotateLocalY(speed * engine::Time::deltaTime());
}
