#include "game/screens/run_juice.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/ring.h"
#include "game/screens/camera_shake.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

namespace {
using U = Constants::Utility;

// 0 -> 1 -> 0 over t in [0, 1]: the shape of a pop.
float Bump(float t) {
  return t <= 0 || t >= 1 ? 0.0f : std::sin(t * 3.14159265f);
}

void SetScale(engine::GameObject* g, float s) {
  if (g) g->transform().SetLocalScale({s, s, 1});
}
}  // namespace

void RunJuice::OnStart() {
  watches_.clear();
  if (GamePlayManager* gm = GamePlayManager::Instance) {
    watches_.reserve(gm->subLevels.size());
    for (engine::GameObject* s : gm->subLevels) {
      if (!s) continue;
      Watch w;
      w.show = s->Find(U::GOALSCORESHOW);
      w.ring = s->Find(U::RING);
      w.rule = w.ring ? w.ring->GetComponent<Ring>() : nullptr;
      if (w.show) watches_.push_back(w);
    }
  }
  lastScore_ = GameManager::Score;
  lastCoins_ = GameManager::Coins;
  if (hitFlash) hitFlash->SetActive(false);
  if (callout) callout->SetActive(false);
}

void RunJuice::Pop(engine::GameObject* g, float t, float amount) {
  SetScale(g, 1.0f + amount * Bump(t));
}

void RunJuice::Passed(const Watch& w, bool clean) {
  ++passes_;
  if (hoopFlash && w.ring) {
    const engine::Vec3 at = w.ring->transform().position();
    hoopFlash->transform().SetPosition({at.x, at.y, 0});
    hoopFlash->SetActive(true);
    if (auto* anim = hoopFlash->GetComponent<engine::Animator>()) anim->Play("Flash");
  }
  streak_ = clean ? streak_ + 1 : 0;
  if (streak_ == 0 || !callout) return;
  // A short text (within the small-string buffer): no allocation even here.
  calloutText_ = "PERFECT";
  if (streak_ >= 2) calloutText_ = "x" + std::to_string(streak_);
  if (auto* text = callout->GetComponent<engine::UIText>()) text->SetText(calloutText_);
  callout->SetActive(true);
  calloutT_ = 0;
}

void RunJuice::Died(Player& ball) {
  if (CameraShake* shake = CameraShake::instance)
    shake->Shake(kDeathShakeSeconds, kDeathShakeStrength);
  if (hitFlash) hitFlash->SetActive(true);
  hitT_ = 0;
  dying_ = &ball;
  slowT_ = 0;
  streak_ = 0;
}

void RunJuice::OnFrame() {
  const float dt = engine::Time::unscaledDeltaTime();

  for (Watch& w : watches_) {
    const bool shown = w.show->activeSelf();
    // The ring cleared its rim touch when it scored: the touch seen a frame before tells.
    if (shown && !w.shown) Passed(w, w.touch == 0);
    w.shown = shown;
    w.touch = w.rule ? w.rule->touchCount : 0;
  }
  if (!GameManager::isGameStarted && GameManager::Score == 0) streak_ = 0;

  if (GameManager::Score != lastScore_) {
    if (GameManager::Score > lastScore_) scoreT_ = 0;
    lastScore_ = GameManager::Score;
  }
  if (GameManager::Coins != lastCoins_) {
    if (GameManager::Coins > lastCoins_) coinT_ = 0;
    lastCoins_ = GameManager::Coins;
  }
  if (scoreT_ >= 0) {
    scoreT_ += dt;
    Pop(scoreLabel, scoreT_ / kPopSeconds, 0.35f);
    if (scoreT_ >= kPopSeconds) scoreT_ = -1;
  }
  if (coinT_ >= 0) {
    coinT_ += dt;
    Pop(coinPill, coinT_ / kPopSeconds, 0.18f);
    if (coinT_ >= kPopSeconds) coinT_ = -1;
  }
  if (calloutT_ >= 0 && callout) {
    calloutT_ += dt;
    const float t = calloutT_ / kCalloutSeconds;
    // In with a spring, a moment held, then away.
    const float in = std::min(1.0f, calloutT_ / 0.16f);
    SetScale(callout, 0.6f + 0.4f * in + 0.25f * Bump(in));
    if (auto* text = callout->GetComponent<engine::UIText>())
      text->color.a = t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
    if (t >= 1) {
      calloutT_ = -1;
      callout->SetActive(false);
    }
  }

  // The fatal hit, once per ball and run.
  // The followed ball changes only when a run is laid out: its Player is looked up then, not
  // every frame (the balls are scene objects, they live as long as this component).
  engine::GameObject* followed = CameraFollow::Instance ? CameraFollow::Instance->Player : nullptr;
  if (followed != followed_) {
    followed_ = followed;
    followedBall_ = followed ? followed->GetComponent<Player>() : nullptr;
  }
  Player* ball = followedBall_;
  const bool over = ball && ball->gameOverStarted();
  if (over && !wasOver_) Died(*ball);
  wasOver_ = over;

  if (hitT_ >= 0 && hitFlash) {
    hitT_ += dt;
    if (auto* img = hitFlash->GetComponent<engine::UIImage>())
      img->color.a = 0.6f * std::max(0.0f, 1.0f - hitT_ / kHitFlashSeconds);
    if (hitT_ >= kHitFlashSeconds) {
      hitT_ = -1;
      hitFlash->SetActive(false);
    }
  }
  if (slowT_ >= 0) {
    slowT_ += dt;
    engine::ParticleEffect* blast = dying_ ? dying_->blastParticle : nullptr;
    const float t = std::min(1.0f, slowT_ / kSlowBurstSeconds);
    // The burst blooms slowly, then catches up with the game.
    if (blast) blast->speed = 0.2f + 0.8f * t * t;
    if (t >= 1) slowT_ = -1, dying_ = nullptr;
  }
}
