#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/patrol.h"
#include "game/gameplay/player.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/spin.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace app {
namespace {

constexpr float kStep = 0.02f;
constexpr int kHorizonSteps = 70;  // 1.4 s of flight looked at
constexpr int kSampleEvery = 2;    // obstacle checks every other step
constexpr int kSamples = (kHorizonSteps + kSampleEvery - 1) / kSampleEvery;
constexpr float kSpeedCap = 12.0f;
constexpr float kWallInner = 4.2f;  // where the ball's centre meets a side wall
constexpr float kMargin = 0.16f;    // clearance kept from obstacles
constexpr float kLidBounce = 0.25f;  // the ball's bounciness off a lid
// A ball that has not got any deeper for a while is waiting for a gap its caution does not
// see: from kBoldAfter seconds on the clearance shrinks to nothing over kBoldOver seconds, and
// from kDaringAfter on it taps only to dodge what is right ahead, and a held ball is launched;
// from kDropAfter on it lets the ball drop.
constexpr double kBoldAfter = 1.5, kBoldOver = 3.0, kDaringAfter = 6.0, kDropAfter = 8.0;
constexpr int kDodgeSteps = 15;
// At rest: within kStillRadius of one place for kAtRestFor seconds (a ball stopped for a step
// against a lid is not).
constexpr float kStillRadius = 0.05f;
constexpr double kAtRestFor = 0.5;
constexpr float kNearLid = 0.5f;  // a ball this close under a lid is bouncing on it, not resting
constexpr float kNewRunJump = 8.0f;  // in one frame: no flight and no revive does that

struct Plan {
  int tapAt;  // step of the tap, or -1 for none
};

}  // namespace

AutoplayBot::AutoplayBot(engine::Scene& scene, bool driveMenus)
    : scene_(scene), driveMenus_(driveMenus) {
  enemies_.reserve(128);
  foresight_.reserve(128 * kSamples);
  near_.reserve(128);
  columnTop_ = scene.Find("ColumnTop");
}

void AutoplayBot::Reset() {
  cooldown_ = 0;
  menuDelay_ = 0;
  haveLowest_ = false;
}

void AutoplayBot::IndexColliders() {
  if (scene_.componentsVersion() == candidatesVersion_) return;
  candidates_.clear();
  for (engine::Component* c : scene_.components()) {
    auto* col = dynamic_cast<engine::Collider2D*>(c);
    if (!col) continue;
    engine::GameObject& g = col->gameObject();
    // A patrol may carry the obstacle from its parent (a saw riding a track).
    const Patrol* patrol = g.GetComponent<Patrol>();
    if (!patrol && g.parent()) patrol = g.parent()->GetComponent<Patrol>();
    candidates_.push_back({col, g.GetComponent<Rotator>(), patrol, g.GetComponent<Spin>(),
                           dynamic_cast<engine::BoxCollider2D*>(col)});
  }
  candidatesVersion_ = scene_.componentsVersion();
}

void AutoplayBot::CollectEnemies() {
  IndexColliders();
  enemies_.clear();
  for (const Candidate& cand : candidates_) {
    engine::Collider2D* col = cand.collider;
    if (!col->isActiveAndEnabled() || col->isTrigger() || col->gameObject().tag() != "Enemy")
      continue;
    engine::GameObject& g = col->gameObject();
    const engine::Vec3 at = g.transform().position();
    const Rotator* rot = cand.rotator;
    Enemy e{col, {at.x, at.y}, rot ? rot->rotateSpeed : 0.0f, cand.patrol};
    if (cand.spin && cand.box && !rot) {
      const engine::Affine m = g.transform().LocalToWorld();
      const engine::Vec3 sc = g.transform().localScale();
      e.spinning = true;
      e.spinAngle = std::atan2(-m.cx.z, m.cx.x);
      e.spinSpeed = cand.spin->speed * engine::kDegToRad;
      e.halfSize = {cand.box->size().x * 0.5f * std::fabs(sc.x),
                    cand.box->size().y * 0.5f * std::fabs(sc.y)};
      e.reach = e.halfSize.Length();  // it is tested at its full width
    } else {
      e.reach = col->ReachFrom(e.pivot);
    }
    // A patrol carries it at most from one end of its track to the other; the rest covers
    // rounding.
    if (e.patrol) {
      const engine::Vec3 track = e.patrol->position2 - e.patrol->position1;
      e.reach += std::sqrt(track.x * track.x + track.y * track.y);
    }
    e.reach += 0.01f;
    enemies_.push_back(e);
  }
  foresight_.resize(enemies_.size() * kSamples);
  ++planning_;
  planningNow_ = engine::Time::time();
}

namespace {
// Where a patrol stands (relative to its parent) at game time `t`.
engine::Vec3 PatrolAt(const Patrol& p, double t) {
  double x = t * 0.5 * p.Speed;
  double r = std::clamp(x - 2.0 * std::floor(x / 2.0), 0.0, 2.0);
  float k = static_cast<float>(1.0 - std::fabs(r - 1.0));
  return p.position1 + (p.position2 - p.position1) * k;
}
}  // namespace

const AutoplayBot::Foresight& AutoplayBot::ForeseeEnemy(size_t i, int sample) {
  Foresight& f = foresight_[i * kSamples + sample];
  if (f.madeFor == planning_) return f;
  f.madeFor = planning_;
  const Enemy& e = enemies_[i];
  const float ahead = (sample * kSampleEvery + 1) * kStep;
  // Undo its travel and its turn.
  f.shift = {0, 0};
  if (e.patrol) {
    engine::Vec3 a = PatrolAt(*e.patrol, planningNow_),
                 b = PatrolAt(*e.patrol, planningNow_ + ahead);
    f.shift = {b.x - a.x, b.y - a.y};
  }
  if (e.spinning) {
    f.halfWidth = e.halfSize.x * std::fabs(std::cos(e.spinAngle + e.spinSpeed * ahead));
  } else {
    const float turn = -e.degreesPerSecond * ahead * engine::kDegToRad;
    f.cs = std::cos(turn);
    f.sn = std::sin(turn);
  }
  return f;
}

void AutoplayBot::SelectNear(const engine::Vec2* points, int count, float radius) {
  near_.clear();
  if (count == 0) return;
  engine::Vec2 lo = points[0], hi = points[0];
  for (int k = 1; k < count; ++k) {
    lo = {std::min(lo.x, points[k].x), std::min(lo.y, points[k].y)};
    hi = {std::max(hi.x, points[k].x), std::max(hi.y, points[k].y)};
  }
  const float spread = (radius + margin_) * 1.42f;  // as HitsEnemy reaches around a point
  for (size_t i = 0; i < enemies_.size(); ++i) {
    const Enemy& e = enemies_[i];
    const float dx = std::max({lo.x - e.pivot.x, 0.0f, e.pivot.x - hi.x});
    const float dy = std::max({lo.y - e.pivot.y, 0.0f, e.pivot.y - hi.y});
    const float near = e.reach + spread;
    if (dx * dx + dy * dy <= near * near) near_.push_back(i);
  }
}

bool AutoplayBot::HitsEnemy(engine::Vec2 c, float radius, int sample) {
  const float rr = radius + margin_;
  const float d = rr * 0.72f;
  const engine::Vec2 probes[5] = {
      c, {c.x + d, c.y + d}, {c.x - d, c.y + d}, {c.x + d, c.y - d}, {c.x - d, c.y - d}};
  // The probes lie within 1.02 rr of the centre; a spinning bar meets a centre up to rr away
  // on both axes, 1.42 rr at its corners.
  const float spread = rr * 1.42f;
  for (const size_t i : near_) {
    const Enemy& e = enemies_[i];
    const engine::Vec2 off = c - e.pivot;
    const float near = e.reach + spread;
    if (off.x * off.x + off.y * off.y > near * near) continue;  // out of its reach
    const Foresight& f = ForeseeEnemy(i, sample);
    // Move the probe into where the obstacle is now.
    if (e.spinning) {
      const engine::Vec2 q = c - f.shift - e.pivot;
      if (std::fabs(q.x) < f.halfWidth + rr && std::fabs(q.y) < e.halfSize.y + rr) return true;
      continue;
    }
    const float shapeReach = e.reach * e.reach;
    for (const engine::Vec2& q0 : probes) {
      engine::Vec2 q = q0 - f.shift - e.pivot;
      const float qq = q.x * q.x + q.y * q.y;
      if (qq > 36.0f) break;          // nothing of it reaches this far
      if (qq > shapeReach) continue;  // nor its shape
      engine::Vec2 local{q.x * f.cs - q.y * f.sn, q.x * f.sn + q.y * f.cs};
      if (e.collider->OverlapPoint(e.pivot + local)) return true;
    }
  }
  return false;
}

float AutoplayBot::CeilingAbove(float y) const {
  // The underside of the lowest lid that is up above the ball: the previous sublevel's
  // "Boundry (1)", or the column's top for the first one.
  float ceiling = 1e9f;
  auto consider = [&](engine::GameObject* lid) {
    if (!lid || !lid->activeInHierarchy()) return;
    auto* box = lid->GetComponent<engine::BoxCollider2D>();
    if (!box) return;
    const float half = box->size().y * 0.5f * std::fabs(lid->transform().LocalToWorld().cy.y);
    const float underside = lid->transform().position().y - half;
    if (underside > y && underside < ceiling) ceiling = underside;
  };
  if (auto* gm = GamePlayManager::Instance)
    for (engine::GameObject* level : gm->Level)
      if (level) consider(level->Find("Boundry (1)"));
  consider(columnTop_);
  return ceiling;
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
  const double stalled = playClock_ - stalledSince_;
  if ((pos - stillAt_).Length() > kStillRadius) {
    stillAt_ = pos;
    stillSince_ = playClock_;
  }
  const double bold = std::clamp((stalled - kBoldAfter) / kBoldOver, 0.0, 1.0);
  margin_ = kMargin * static_cast<float>(1.0 - bold);
  const bool daring = stalled >= kDaringAfter;
  const engine::Vec2 vel =
      body->bodyType() == engine::BodyType::Dynamic ? body->velocity() : engine::Vec2{0, 0};
  const float radius =
      shape ? shape->radius() * std::fabs(ball.transform().LocalToWorld().cx.x) : 0.35f;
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
  const float ceiling = CeilingAbove(pos.y);

  // Per obstacle check of the flight without a tap: whether it hits (-1: not looked at yet).
  int8_t untappedHits[kSamples];
  std::fill(std::begin(untappedHits), std::end(untappedHits), int8_t{-1});
  // Scores a plan: surviving matters most, then where it crosses the ring's height.
  auto score = [&](const Plan& plan) {
    engine::Vec2 checks[kSamples];
    int checked = 0;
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
        // The lid above turns a climb back down early.
        if (next.y + radius > ceiling && v.y > 0) {
          next.y = ceiling - radius;
          v.y = -v.y * kLidBounce;
        }
        if (haveRing && !crossed && p.y >= ringY && next.y < ringY) {
          crossed = true;
          best = -std::fabs(next.x - ringX);
        }
        p = next;
      }
      // Daring, a hit further ahead than a dodge is left to the obstacles' motion.
      if ((!daring || s < kDodgeSteps) && s % kSampleEvery == 0) checks[checked++] = p;
    }
    // The flight does not depend on what it meets, so the obstacles are looked up after it:
    // the earliest hit counts.
    // Before its tap a plan flies where the plan without one does, so those checks are shared.
    SelectNear(checks, checked, radius);
    for (int k = 0; k < checked; ++k) {
      const bool shared = plan.tapAt < 0 || k * kSampleEvery < plan.tapAt;
      int8_t& memo = untappedHits[k];
      const bool hit = shared && memo >= 0 ? memo != 0 : HitsEnemy(checks[k], radius, k);
      if (shared) memo = hit;
      if (hit) return -1000.0f + k * kSampleEvery;  // later is better
    }
    if (daring) return pos.y - p.y - (plan.tapAt >= 0 ? 0.05f : 0.0f);  // deeper is better
    if (!crossed) {
      // Not there yet: prefer being lower, above the ring and close to its line.
      best = -std::fabs(p.x - ringX) * 0.5f - std::max(0.0f, p.y - ringY) * 0.15f -
             (p.y < ringY ? 5.0f : 0.0f) - 0.5f;
    }
    if (p.y > pos.y + 4.0f) best -= 2.0f;  // climbing out of the section helps nothing
    return best - (plan.tapAt >= 0 ? 0.05f : 0.0f);
  };

  static constexpr Plan kPlans[] = {{0}, {3}, {6}, {10}, {15}, {21}, {28}, {36}, {-1}};
  float bestScore = -1e9f;
  int bestTap = -1;
  // A ball held still waits for its first kick: launch it unless that runs into something.
  if (body->bodyType() != engine::BodyType::Dynamic) return daring || score(Plan{0}) > -500.0f;
  // Daring: a ball that has come to rest (balanced on a rim, say) is kicked off its perch.
  // (Not one held up against the lid above, which only has to fall.)
  if (daring && pos.y + radius > ceiling - kNearLid) return false;
  if (daring && playClock_ - stillSince_ >= kAtRestFor) return true;
  // Still no deeper: stop dodging and drop, as a player who cannot see the gap would; the
  // run goes on below or is lost, but does not hang.
  if (stalled >= kDropAfter) return false;
  for (const Plan& plan : kPlans) {
    float s = score(plan);
    if (s > bestScore + 1e-4f) {
      bestScore = s;
      bestTap = plan.tapAt;
    }
  }
  return bestTap == 0;
}

bool PressButton(engine::Scene& scene, std::string_view command) {
  for (engine::UIButton* b : engine::FindButtons(scene, command))
    if (engine::IsVisibleAndInteractable(*b) && engine::Click(*b)) return true;
  return false;
}

void AutoplayBot::IndexMenuButtons() {
  if (scene_.componentsVersion() == indexedVersion_) return;
  for (auto& buttons : menuButtons_) buttons.clear();
  for (engine::Component* c : scene_.components()) {
    auto* button = dynamic_cast<engine::UIButton*>(c);
    if (!button) continue;
    for (size_t k = 0; k < kMenuCommands.size(); ++k)
      if (button->command == kMenuCommands[k]) menuButtons_[k].push_back(button);
  }
  indexedVersion_ = scene_.componentsVersion();
}

bool AutoplayBot::PressMenu(size_t which) {
  for (engine::UIButton* b : menuButtons_[which])
    if (engine::IsVisibleAndInteractable(*b) && engine::Click(*b)) return true;
  return false;
}

void AutoplayBot::DriveMenus() {
  if (menuDelay_ > 0) {
    --menuDelay_;
    return;
  }
  IndexMenuButtons();
  // The buttons a player would press, through the buttons themselves (they may do more than
  // their command, e.g. the prompt hides itself). A restart's interstitial takes every tap
  // until it is closed, so its close button comes first (it shows after a few seconds).
  // Menus come up over a started run too (the tap-to-play prompt, a restart's interstitial),
  // so every frame asks; with the buttons indexed that is a handful of visibility checks.
  for (size_t k = 0; k < kMenuCommands.size(); ++k) {
    if (PressMenu(k)) {
      if (onPress) onPress(kMenuCommands[k]);
      menuDelay_ = 30;
      return;
    }
  }
}

void AutoplayBot::WatchDepth() {
  auto* follow = CameraFollow::Instance;
  if (!follow || !follow->Player || !follow->Player->activeInHierarchy()) return;
  const float y = follow->Player->transform().position().y;
  // A new run (the level count back down, or the ball put back at the top) starts the watch
  // again; a revive, which lifts the ball 3 units above where the run was lost, does not: the
  // ball still has to get past that point. Every frame, so that no dip is missed.
  const bool newRun =
      haveLowest_ && (GameManager::LevelCount < lastLevel_ || y > lastY_ + kNewRunJump);
  lastY_ = y;
  lastLevel_ = GameManager::LevelCount;
  if (!haveLowest_ || newRun || y < lowest_) {
    lowest_ = y;
    haveLowest_ = true;
    stalledSince_ = playClock_;
  }
}

void AutoplayBot::Think(engine::InputState& input) {
  if (driveMenus_) DriveMenus();
  if (!GameManager::isGameStarted) return;
  playClock_ += engine::Time::deltaTime();
  WatchDepth();
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  // Planning every other frame still sees every physics step or two, at half the cost.
  if (++frame_ % 2 != 0) return;
  if (WantsTap()) {
    input.pointerDown = true;
    input.pointerHeld = true;
    input.keyTap = true;  // a tap of the ball, never of a button
    ++taps_;
    cooldown_ = 2;  // one kick per physics step at most
  }
}

}  // namespace app
