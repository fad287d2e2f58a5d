#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/time.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace app {
namespace {

constexpr float kStep = 0.02f;
constexpr int kHorizonSteps = 55;    // 1.1 s of flight looked at
constexpr int kSampleEvery = 2;      // obstacle checks every other step
constexpr float kSpeedCap = 12.0f;
constexpr float kWallInner = 4.2f;   // where the ball's centre meets a side wall
constexpr float kMargin = 0.16f;     // clearance kept from obstacles

struct Plan {
  int tapAt;  // step of the tap, or -1 for none
};

}  // namespace

AutoplayBot::AutoplayBot(engine::Scene& scene, bool driveMenus)
    : scene_(scene), driveMenus_(driveMenus) {
  enemies_.reserve(64);
}

void AutoplayBot::Reset() {
  cooldown_ = 0;
  menuDelay_ = 0;
}

void AutoplayBot::CollectEnemies() {
  enemies_.clear();
  for (engine::Component* c : scene_.components()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* col = dynamic_cast<engine::Collider2D*>(c);
    if (col && !col->isTrigger() && col->gameObject().tag() == "Enemy") enemies_.push_back(col);
  }
}

bool AutoplayBot::WantsTap() {
  auto* follow = CameraFollow::Instance;
  if (!follow || !follow->Player || !follow->Player->activeInHierarchy()) return false;
  engine::GameObject& ball = *follow->Player;
  auto* player = ball.GetComponent<Player>();
  auto* body = ball.GetComponent<engine::Rigidbody2D>();
  auto* shape = ball.GetComponent<engine::CircleCollider2D>();
  if (!player || !body || player->gameOverStarted()) return false;
  if (player->isMouseDown) return false;  // a tap is already on its way

  const engine::Vec3 p3 = ball.transform().position();
  const engine::Vec2 pos{p3.x, p3.y};
  const engine::Vec2 vel = body->bodyType() == engine::BodyType::Dynamic ? body->velocity()
                                                                         : engine::Vec2{0, 0};
  const float radius = shape ? shape->radius() * std::fabs(ball.transform().LocalToWorld().cx.x)
                             : 0.35f;
  const float mass = body->mass() > 0 ? body->mass() : 1.0f;
  const engine::Vec2 g = scene_.physics().gravity() * body->gravityScale();
  const float nextDir = (1 - player->toggle) != 0 ? 1.0f : -1.0f;
  const engine::Vec2 kick{nextDir * player->forceValueX / mass, player->forceValueY / mass};

  // The ring to aim for: the highest armed ring below the ball.
  float ringX = 0, ringY = pos.y - 10.0f;
  bool haveRing = false;
  if (auto* gm = GamePlayManager::Instance) {
    for (engine::GameObject* level : gm->Level) {
      engine::GameObject* ring = level ? level->Find("Ring") : nullptr;
      if (!ring || !ring->activeInHierarchy()) continue;
      engine::Vec3 r = ring->transform().position();
      if (r.y < pos.y - 0.2f && (!haveRing || r.y > ringY)) {
        ringX = r.x;
        ringY = r.y;
        haveRing = true;
      }
    }
  }

  CollectEnemies();
  auto hitsEnemy = [&](engine::Vec2 c) {
    const float rr = radius + kMargin;
    const engine::Vec2 probes[9] = {c,
                                    {c.x + rr, c.y},
                                    {c.x - rr, c.y},
                                    {c.x, c.y + rr},
                                    {c.x, c.y - rr},
                                    {c.x + rr * 0.7f, c.y + rr * 0.7f},
                                    {c.x - rr * 0.7f, c.y + rr * 0.7f},
                                    {c.x + rr * 0.7f, c.y - rr * 0.7f},
                                    {c.x - rr * 0.7f, c.y - rr * 0.7f}};
    for (engine::Collider2D* e : enemies_)
      for (const auto& q : probes)
        if (e->OverlapPoint(q)) return true;
    return false;
  };

  // Scores a plan: surviving matters most, then where it crosses the ring's height.
  auto score = [&](const Plan& plan) {
    engine::Vec2 p = pos, v = vel;
    bool flying = body->bodyType() == engine::BodyType::Dynamic;
    float best = 0;
    bool crossed = false;
    for (int s = 0; s < kHorizonSteps; ++s) {
      if (s == plan.tapAt) {
        v = kick;
        flying = true;
      }
      if (flying) {
        v = v + g * kStep;
        float speed = v.Length();
        if (speed > kSpeedCap) v = v * (kSpeedCap / speed);
        engine::Vec2 next = p + v * kStep;
        if (std::fabs(next.x) > kWallInner) {
          next.x = std::copysign(kWallInner, next.x);
          v.x = -v.x * 0.5f;
        }
        if (haveRing && !crossed && p.y >= ringY && next.y < ringY) {
          crossed = true;
          best = -std::fabs(next.x - ringX);
        }
        p = next;
      }
      if (s % kSampleEvery == 0 && hitsEnemy(p)) return -1000.0f + s;  // later is better
    }
    if (!crossed) {
      // Not there yet: prefer being above the ring and close to its line.
      best = -std::fabs(p.x - ringX) * 0.5f - (p.y < ringY ? 5.0f : 0.0f) - 0.5f;
    }
    if (p.y > pos.y + 4.0f) best -= 2.0f;  // climbing out of the section helps nothing
    return best - (plan.tapAt >= 0 ? 0.05f : 0.0f);
  };

  static constexpr Plan kPlans[] = {{0}, {4}, {8}, {14}, {22}, {32}, {-1}};
  float bestScore = -1e9f;
  int bestTap = -1;
  for (const Plan& plan : kPlans) {
    float s = score(plan);
    if (s > bestScore + 1e-4f) {
      bestScore = s;
      bestTap = plan.tapAt;
    }
  }
  return bestTap == 0;
}

void AutoplayBot::DriveMenus() {
  auto* gf = GeneralFunctions::instance;
  if (!gf) return;
  auto shown = [&](size_t i) {
    return i < gf->popUp.size() && gf->popUp[i] && gf->popUp[i]->activeInHierarchy();
  };
  if (menuDelay_ > 0) {
    --menuDelay_;
    return;
  }
  if (shown(1)) {
    gf->ButtonClick("PlayButton");
    menuDelay_ = 30;
  } else if (shown(0) && gf->tapToPlay && gf->tapToPlay->activeInHierarchy()) {
    gf->ButtonClick("TapToPlayButton");
    menuDelay_ = 30;
  } else if (shown(3)) {
    gf->ButtonClick("RestartButton");
    menuDelay_ = 45;
  }
}

void AutoplayBot::Think(engine::InputState& input) {
  if (driveMenus_) DriveMenus();
  if (!GameManager::isGameStarted) return;
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (WantsTap()) {
    input.pointerDown = true;
    input.pointerHeld = true;
    input.keyTap = true;  // a tap of the ball, never of a button
    ++taps_;
    cooldown_ = 2;  // one kick per physics step at most
  }
}

}  // namespace app
