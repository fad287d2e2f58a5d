/*
 * Runs a coin's pickup from touch to hiding. Enabling the coin re-arms its trigger, sets the
 * waiting scale and looks up the score icon; a touch by the ball disarms the trigger and starts
 * CoinAnim. That sequence moves and shrinks the coin in passes, and once it is small enough puts
 * it back and deactivates it.
 */
#include "game/gameplay/coin.h"

#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/state/constants.h"

using Constants::Utility;

namespace {
constexpr float kWaitingScale = 0.2f;
constexpr float kMovePerSecond = 10.0f;
constexpr float kShrinkPerSecond = 5.0f;
constexpr float kArrivalDistance = 1.0f;
constexpr float kHideBelowScale = 0.075f;

constexpr engine::Vec3 Uniform(float s) {
  return {s, s, s};
}
}  // namespace

void Coin::OnCreate() {
  soundManager = SoundManager::instance;
  coinTrigger = gameObject().GetComponent<engine::BoxCollider2D>();
  pos = transform().localPosition();
}

void Coin::OnEnable() {
  generalFunctions = GeneralFunctions::instance;
  scoreIcon = generalFunctions && generalFunctions->scoreIcon
                  ? &generalFunctions->scoreIcon->transform()
                  : nullptr;
  if (coinTrigger) coinTrigger->SetEnabled(true);
  transform().SetLocalScale(Uniform(kWaitingScale));
}

void Coin::OnTriggerBegin(engine::Collider2D& other) {
  if (other.gameObject().tag() != Utility::PLAYER) return;
  if (soundManager) soundManager->PlaySound(Utility::COIN_COLLECT);
  if (coinTrigger) coinTrigger->SetEnabled(false);
  StartSequence(CoinAnim());
}

engine::Sequence Coin::CoinAnim() {
  if (!scoreIcon) co_return;
  // The distance test compares the coin's parent-relative position with the icon's world
  // position; the flight itself runs in world space.
  while (engine::Vec3::Distance(transform().localPosition(), scoreIcon->position()) >
         kArrivalDistance) {
    const float dt = engine::Time::deltaTime();
    engine::Vec3 at = transform().position();
    // The clamp lands the coin exactly on the icon when a frame lasts 0.1 s or more, instead of
    // carrying it past.
    transform().SetPosition(
        engine::Lerp(at, scoreIcon->position(), engine::Clamp01(kMovePerSecond * dt)));
    engine::Vec3 scale = transform().localScale();
    // Each pass removes a share of what is left: with dt at 0.02 s the scale keeps 90 %, so 0.2
    // drops below 0.075 on the tenth pass.
    transform().SetLocalScale(scale - scale * engine::Clamp01(kShrinkPerSecond * dt));
    if (transform().localScale().x < kHideBelowScale) {
      if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>())
        sprite->SetEnabled(false);
      transform().SetLocalScale(Uniform(kWaitingScale));
      // OnEnable resets the scale but not the place, so the recorded position has to be restored
      // here.
      transform().SetLocalPosition(pos);
      gameObject().SetActive(false);  // ends this sequence
      co_return;
    }
    co_await engine::WaitSeconds(dt);
  }
}
