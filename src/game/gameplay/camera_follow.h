#pragma once
/// The follower on the scene's camera: eases the camera vertically toward the active ball
/// whenever the ball leaves the band between half and 88 % of the screen height, and parks the
/// ball and the camera when a run is abandoned.
///
/// One per scene, published in `Instance` when created and cleared when destroyed. `Player`
/// is the ball being followed: written by GamePlayManager when a run is laid out and cleared by
/// ResetPosition(); screens and the game-over sequence reach the ball's Player component
/// through it. The object must also carry an engine::Camera, added before this component so
/// the camera records its step pose before the follower moves it.

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"

class CameraFollow : public engine::Component {
 public:
  static inline CameraFollow* Instance = nullptr;

  /// The ball being followed, or nullptr while idle. Not owned.
  engine::GameObject* Player = nullptr;
  /// How far above the ball the camera aims while the ball is high on the screen.
  float dirUp = 0.0f;
  /// How far below the ball the camera aims while the ball is low on the screen.
  float dirDown = 0.0f;
  /// The camera on this object, found when the scene starts.
  engine::Camera* MainCamera = nullptr;
  /// The ball's world y read in the current physics step.
  float positionY = 0.0f;
  /// The camera's target: x stays 0, z is -10 from scene start.
  engine::Vec3 Position{};

  ~CameraFollow() override;

  /// Puts the camera at (0, 0, -10), parks the ball at (0, 2.87, 0), deactivates it and
  /// forgets it. Does nothing while no ball is followed.
  void ResetPosition();

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
};
