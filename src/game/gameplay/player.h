#pragma once
/// The ball controller, one on every ball object of GamePlayManager::Balls (only the chosen
/// ball is active). Taps become alternating kicks up-right and up-left; the speed is capped;
/// touching an "Enemy" starts the game-over sequence on the manager; "Heart" and "Coin"
/// triggers are picked up. It also switches the ball's body and visibility between the states
/// of a run (waiting, flying, paused, burst).
///
/// The ball object must carry the tag "Player", a Rigidbody2D, a solid collider, a
/// SpriteRenderer and a child "BlastParticle" with a ParticleEffect. References to other
/// components are not owned; they are taken from the singletons at the ball's start-up.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/physics.h"

class GamePlayManager;
class SoundManager;

class Player : public engine::Component {
 public:
  /// Horizontal impulse of a kick.
  float forceValueX = 2.5f;
  /// Upward impulse of a kick.
  float forceValueY = 5.0f;
  /// A tap is pending, not yet turned into a kick. Set by frames, cleared by the kick only.
  bool isMouseDown = false;
  /// Side of the last kick: 1 right, 0 left. Never reset, so runs continue the alternation.
  int toggle = 0;
  engine::Rigidbody2D* ball_Rb = nullptr;
  engine::ParticleEffect* blastParticle = nullptr;
  /// The heart burst played last, and its object.
  engine::ParticleEffect* heartBurst = nullptr;
  engine::Transform* heartBurstObj = nullptr;
  /// The child "BlastParticle".
  engine::GameObject* particleObject = nullptr;
  GamePlayManager* gamePlayManager = nullptr;
  SoundManager* soundManager = nullptr;

  /// Shows the ball, hides the burst, holds the body still (static), lifts the ball by 3 and
  /// centres it on x = 0. Also re-arms the obstacle check for the next lost run.
  void SetRestartConstraints();
  /// Bursts and hides the ball and freezes it in place (kinematic, freeze all).
  void SetGameOverConstraints();
  /// Hides the ball and freezes it; the body type is kept.
  void SetPauseConstraints();
  /// Shows the ball and lifts the freeze.
  void SetResumeConstraints();

  /// True from the first obstacle contact of a lost run until SetRestartConstraints().
  bool gameOverStarted() const { return gameOverStarted_; }

  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnContactBegin(engine::Collider2D& other) override;
  void OnTriggerBegin(engine::Collider2D& other) override;

 private:
  void BounceBallLeftAndRight(int toggle);
  void PickUpHeart(engine::GameObject& heart);
  void SetSpriteShown(bool shown);

  // Contacts reported after the first one, before the ball is frozen, must not start a second
  // game-over sequence (that would bank the run's coins twice).
  bool gameOverStarted_ = false;
};
