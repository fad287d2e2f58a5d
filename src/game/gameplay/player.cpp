/*
 * Turns taps into sideways kicks of alternating direction and handles what the ball touches.
 * OnFrame only records a tap; OnPhysicsStep caps the speed and spends the tap on a kick, which
 * also makes the body dynamic. An enemy contact starts the manager's game-over sequence, while
 * hearts and coins are counted on trigger entry. The constraint setters move the ball between its
 * restart, game-over, pause and resume states, and SetRestartConstraints must run before another
 * enemy contact can end a run.
 */
#include "game/gameplay/player.h"

#include "engine/input.h"
#include "engine/sprite_renderer.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/sound_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

using Constants::Utility;

namespace {
constexpr float kSpeedCap = 12.0f;
constexpr float kKickCeiling = 8.0f;  // taps wait while the ball is this high in its parent
constexpr float kRestartLift = 3.0f;
}  // namespace

void Player::OnStart() {
  gamePlayManager = GamePlayManager::Instance;
  soundManager = SoundManager::instance;
  ball_Rb = gameObject().GetComponent<engine::Rigidbody2D>();
  particleObject = gameObject().Find(Utility::BLAST_PARTICLE);
  blastParticle = particleObject ? particleObject->GetComponent<engine::ParticleEffect>() : nullptr;
  // This call uses the body and particle pointers found above and leaves the body Static, so
  // Kinematic has to be set after it to last.
  SetRestartConstraints();
  if (ball_Rb) ball_Rb->SetBodyType(engine::BodyType::Kinematic);
}

void Player::SetSpriteShown(bool shown) {
  if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(shown);
}

void Player::SetRestartConstraints() {
  gameOverStarted_ = false;
  SetSpriteShown(true);
  if (particleObject) particleObject->SetActive(false);
  if (ball_Rb) {
    ball_Rb->SetBodyType(engine::BodyType::Static);
    ball_Rb->SetConstraints(engine::Constraints::None);
  }
  engine::Vec3 p = transform().position();
  // The lift starts from the current height, so calls add up: two in a row raise the ball by 6.
  p.y += kRestartLift;
  transform().SetPosition(p);
  p = transform().position();
  p.x = 0.0f;
  transform().SetPosition(p);
}

void Player::SetGameOverConstraints() {
  if (blastParticle) blastParticle->Play();
  if (particleObject) particleObject->SetActive(true);
  SetSpriteShown(false);
  if (ball_Rb) {
    ball_Rb->SetConstraints(engine::Constraints::FreezeAll);
    ball_Rb->SetBodyType(engine::BodyType::Static);
    ball_Rb->SetBodyType(engine::BodyType::Kinematic);
  }
}

void Player::SetPauseConstraints() {
  SetSpriteShown(false);
  if (ball_Rb) ball_Rb->SetConstraints(engine::Constraints::FreezeAll);
}

void Player::SetResumeConstraints() {
  SetSpriteShown(true);
  if (ball_Rb) ball_Rb->SetConstraints(engine::Constraints::None);
}

void Player::OnFrame() {
  // Only the physics step clears the flag, so taps between two steps count as one and a tap
  // made while play is off stays pending.
  if (engine::Input::PointerDown()) isMouseDown = true;
}

void Player::OnPhysicsStep() {
  if (!GameManager::isGameStarted || !ball_Rb) return;
  engine::Vec2 v = ball_Rb->velocity();
  float speed = v.Length();
  // Scaling the whole vector keeps the direction: (9, 12) has length 15 and becomes (7.2, 9.6).
  if (speed > kSpeedCap) ball_Rb->SetVelocity(v * (kSpeedCap / speed));
  if (isMouseDown && transform().localPosition().y < kKickCeiling) {
    // The side flips before the kick, so a toggle of 0 becomes 1 and sends the ball toward +x when
    // forceValueX is positive.
    toggle = 1 - toggle;
    BounceBallLeftAndRight(toggle);
    isMouseDown = false;
  }
}

void Player::BounceBallLeftAndRight(int side) {
  if (soundManager) soundManager->PlaySound(Utility::BALL_TAP);
  // The body is Static after a restart and an impulse moves only a dynamic one, so the type
  // changes first. Clearing the velocity makes a kick equally strong whether the ball was falling
  // or rising.
  ball_Rb->SetBodyType(engine::BodyType::Dynamic);
  ball_Rb->SetVelocity({0.0f, 0.0f});
  ball_Rb->AddImpulse({side != 0 ? forceValueX : -forceValueX, forceValueY});
}

void Player::OnContactBegin(engine::Collider2D& other) {
  // The flag lets one loss start GameOver once; a second enemy contact would otherwise add the
  // run's coins to the wallet again. SetRestartConstraints clears it.
  if (other.gameObject().tag() != Utility::ENEMY || gameOverStarted_) return;
  gameOverStarted_ = true;
  if (soundManager) {
    soundManager->VibrationOnOff();
    soundManager->PlaySound(Utility::DESTROYY);
  }
  // Hosted by the manager so it runs on when the ball is deactivated.
  if (gamePlayManager) gamePlayManager->StartSequence(gamePlayManager->GameOver());
}

void Player::OnTriggerBegin(engine::Collider2D& other) {
  engine::GameObject& obj = other.gameObject();
  if (obj.name() == Utility::HEART)
    PickUpHeart(obj);
  else if (obj.name() == Utility::COIN)
    GameManager::Coins += 1;
}

void Player::PickUpHeart(engine::GameObject& heart) {
  GameManager::SetLives(GameManager::GetLives() + 1);
  if (engine::GameObject* sublevel = heart.parent()) {
    if (engine::GameObject* burstObj = sublevel->Find(Utility::HEART_BURST)) {
      heartBurstObj = &burstObj->transform();
      // Copying the local position puts the burst on the heart only while both hang directly under
      // the same parent.
      heartBurstObj->SetLocalPosition(heart.transform().localPosition());
      heartBurst = burstObj->GetComponent<engine::ParticleEffect>();
      if (heartBurst) heartBurst->Play();
    }
  }
  if (soundManager) soundManager->PlaySound(Utility::HEART_COLLECT);
  heart.SetActive(false);
}
