#pragma once
/// The screen shake that stands in for a vibration on a machine without rumble: for a moment
/// the world is drawn from a jittering camera position that settles back to rest. Only the
/// drawn position moves (engine::Camera::drawOffset); the camera's transform, the follower and
/// the physics never see the shake, and the offsets come from the cosmetic random stream, so a
/// shake never changes a run.
///
/// Put one on the camera object (it needs the engine::Camera there when the scene starts).
/// The latest one created is published in `instance` and cleared when destroyed. Main thread
/// only.

#include "engine/camera.h"
#include "engine/object.h"

class CameraShake : public engine::Component {
 public:
  static inline CameraShake* instance = nullptr;

  /// Largest offset at the start of a shake, world units.
  float amplitude = 0.12f;

  ~CameraShake() override;

  /// Starts (or restarts) a shake of `seconds` of real time, at `strength` times `amplitude`.
  void Shake(float seconds = 0.25f, float strength = 1.0f);
  /// Real seconds of shake left.
  float remaining() const { return remaining_; }
  /// Shakes started so far.
  int shakes() const { return shakes_; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  engine::Camera* camera_ = nullptr;
  float duration_ = 0.0f;
  float strength_ = 1.0f;
  float remaining_ = 0.0f;
  int shakes_ = 0;
};
