#include "game/gameplay/patrol.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

void Patrol::OnStart() {
  position1 = position2 = transform().localPosition();
  if (isVertical)
    position2.y += static_cast<float>(Distance);
  else
    position2.x += static_cast<float>(Distance);
}

void Patrol::OnFrame() {
  // Ping-pong of length 1: rises from 0 to 1 and falls back every 2 units of x.
  double x = engine::Time::time() * 0.5 * Speed;
  double r = std::clamp(x - 2.0 * std::floor(x / 2.0), 0.0, 2.0);
  float p = static_cast<float>(1.0 - std::fabs(r - 1.0));
  transform().SetLocalPosition(position1 + (position2 - position1) * p);
}
