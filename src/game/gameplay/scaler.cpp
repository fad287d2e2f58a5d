#include "game/gameplay/scaler.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"

void Scaler::OnFrame() {
  engine::Vec3 origin = transform().localPosition();
  engine::Vec3 dir = transform().up() * 100.0f;
  // The engine's default reach (a million units) stands in for an unlimited ray.
  auto hit = gameObject().scene().physics().Raycast(origin.xy(), dir.xy());
  if (!hit || !hit->collider) return;
  // Formatted on the stack: this runs every frame.
  char line[160];
  const std::string& name = hit->collider->gameObject().name();
  int n = std::snprintf(line, sizeof line, "Scaler ray hit %.*s", static_cast<int>(name.size()),
                        name.data());
  if (n > 0) engine::Log::Info(std::string_view(line, std::min<size_t>(n, sizeof line - 1)));
}
