#include "game/scene/scene_components.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/scene.h"

namespace content {

void FollowCameraDraw::Follow() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // Centred on the viewport, not on the camera's frame: the picture fills the whole screen.
  const engine::Vec2 at = camera->DrawPosition(gameObject().scene().interpolationAlpha()) +
                          camera->ViewportCentreOffset();
  transform().SetPosition({at.x, at.y, 0});
}

void WallStrip::Place() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !(period > 0)) return;
  const float y = std::round(camera->transform().position().y / period) * period;
  const engine::Vec3 now = transform().position();
  // Only a real move touches the transform: an unchanged pose keeps the wall's body asleep.
  if (now.x != x || now.y != y) transform().SetPosition({x, y, 0});
}

}  // namespace content
