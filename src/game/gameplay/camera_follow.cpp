/*
 * Follows the ball in the physics step: its screen height decides whether the camera moves, and
 * its world height plus or minus an offset gives the target. Steps do nothing until OnStart has
 * found the camera and Player is set; ResetPosition clears Player and so ends the following.
 */
#include "game/gameplay/camera_follow.h"

#include "engine/time.h"

namespace {
constexpr float kUpperBand = 0.88f;
constexpr float kLowerBand = 0.5f;
constexpr float kEasePerSecond = 3.0f;
constexpr float kCameraZ = -10.0f;
constexpr engine::Vec3 kBallParking{0.0f, 2.87f, 0.0f};
}  // namespace

CameraFollow::~CameraFollow() {
  if (Instance == this) Instance = nullptr;
}

void CameraFollow::OnCreate() {
  Instance = this;
}

void CameraFollow::OnStart() {
  MainCamera = gameObject().GetComponent<engine::Camera>();
  Position.z = kCameraZ;
}

void CameraFollow::OnPhysicsStep() {
  if (!Player || !MainCamera) return;
  engine::Vec3 ball = Player->transform().position();
  positionY = ball.y;
  float s = MainCamera->WorldToScreenPoint(ball).y;
  float h = MainCamera->pixelHeight();
  float targetY;
  if (s > kUpperBand * h)
    targetY = positionY + dirUp;
  else if (s < kLowerBand * h)
    targetY = positionY - dirDown;
  else
    return;  // inside the band the camera holds still, even mid-ease
  Position.y = targetY;
  engine::Vec3 at = transform().position();
  // At a step of 0.02 s, t is 0.06, so each step closes 6 % of the remaining gap; the clamp stops
  // a long step from overshooting.
  float t = engine::Clamp01(kEasePerSecond * engine::Time::fixedDeltaTime);
  transform().SetPosition(at + (Position - at) * t);
}

void CameraFollow::ResetPosition() {
  if (!Player) return;
  transform().SetPosition({0.0f, 0.0f, kCameraZ});
  Player->transform().SetPosition(kBallParking);
  Player->SetActive(false);
  Player = nullptr;
}
