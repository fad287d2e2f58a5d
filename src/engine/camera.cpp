/*
 * Converts between world and screen points, smooths the drawn camera position and tracks which
 * cameras are live. OnPhysicsStep records the pose before the step moves the camera, and
 * DrawPosition blends from it to the current one. Enabling the camera or calling SnapInterpolation
 * discards that pose.
 */
#include "engine/camera.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Live cameras in the order they went live; Camera::main() is the first.
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
void Forget(Camera* c) {
  auto& v = LiveCameras();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

Camera::~Camera() {
  Forget(this);
}

void Camera::SetPixelSize(float width, float height) {
  // Each axis is checked alone, and a rejected size keeps the old value, so the divisors in the
  // projections never become zero through this call.
  if (width >= 1.0f) pixelWidth_ = width;
  if (height >= 1.0f) pixelHeight_ = height;
}

Vec2 Camera::FrameCentre() const {
  return {pixelWidth_ * (frame.left + frame.right) * 0.5f,
          pixelHeight_ * (frame.bottom + frame.top) * 0.5f};
}

Vec2 Camera::ViewportCentreOffset() const {
  const Vec2 c = FrameCentre();
  const float ppu = pixelsPerUnit();
  // For a 1080 by 1920 viewport, size 8 and a frame from 0.25 to 1 in height, the frame centre is
  // at y = 1200 and the offset (960 - 1200) / 120 = -2 units.
  return {(pixelWidth_ * 0.5f - c.x) / ppu, (pixelHeight_ * 0.5f - c.y) / ppu};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 cam = transform().position();
  float ppu = pixelsPerUnit();
  return {(world.x - cam.x) * ppu + pixelWidth() * 0.5f,
          (world.y - cam.y) * ppu + pixelHeight() * 0.5f, world.z - cam.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 cam = transform().position();
  float ppu = pixelsPerUnit();
  return {(screen.x - pixelWidth() * 0.5f) / ppu + cam.x,
          (screen.y - pixelHeight() * 0.5f) / ppu + cam.y, cam.z + screen.z};
}

Vec2 Camera::DrawPosition(float alpha) const {
  Vec2 now = transform().position().xy();
  if (!interpolate || !haveStepStart_) return now + drawOffset;
  Vec2 d = now - stepStart_;
  // The whole step is measured, not the blended part, so a long jump is never drawn halfway.
  if (d.Length() > interpolationLimit) return now + drawOffset;
  return stepStart_ + d * Clamp01(alpha) + drawOffset;
}

void Camera::SnapInterpolation() {
  haveStepStart_ = false;
}

Camera* Camera::main() {
  auto& v = LiveCameras();
  return v.empty() ? nullptr : v.front();
}

void Camera::OnEnable() {
  // Removing first prevents a double entry; a camera enabled again goes to the back of the queue
  // for main().
  Forget(this);
  LiveCameras().push_back(this);
  haveStepStart_ = false;
}

void Camera::OnDisable() {
  Forget(this);
}

void Camera::OnPhysicsStep() {
  // Runs before the components that move the camera in this step (see the header), so this is
  // the pose the previous step left.
  stepStart_ = transform().position().xy();
  haveStepStart_ = true;
}

}  // namespace engine
