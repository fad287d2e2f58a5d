#include "game/screens/camera_shake.h"

#include "engine/random.h"
#include "engine/time.h"

CameraShake::~CameraShake() {
  // The camera is a component of the same object and may already be gone: leave it alone.
  if (instance == this) instance = nullptr;
}

void CameraShake::OnCreate() {
  instance = this;
}

void CameraShake::OnStart() {
  camera_ = gameObject().GetComponent<engine::Camera>();
}

void CameraShake::Shake(float seconds, float strength) {
  duration_ = seconds > 0 ? seconds : 0.0f;
  strength_ = strength > 0 ? strength : 0.0f;
  remaining_ = duration_;
  ++shakes_;
}

void CameraShake::OnFrame() {
  if (!camera_) return;
  if (remaining_ <= 0.0f) {
    camera_->drawOffset = {};
    return;
  }
  // Real time: a hit during a paused or slowed game still shakes for its full length.
  remaining_ -= engine::Time::unscaledDeltaTime();
  const float strength =
      remaining_ > 0 && duration_ > 0 ? amplitude * strength_ * remaining_ / duration_ : 0;
  engine::Rng& rng = engine::Random::Cosmetic();
  camera_->drawOffset = {rng.Range(-1.0f, 1.0f) * strength, rng.Range(-1.0f, 1.0f) * strength};
}

void CameraShake::OnDisable() {
  if (camera_) camera_->drawOffset = {};
  remaining_ = 0.0f;
}
