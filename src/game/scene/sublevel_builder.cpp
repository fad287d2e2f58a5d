#include "game/scene/sublevel_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/texture.h"
#include "game/gameplay/boundry_trigger.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/net.h"
#include "game/gameplay/patrol.h"
#include "game/gameplay/ring.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/spin.h"
#include "game/state/constants.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using U = Constants::Utility;

namespace {

Quat TurnZ(float degrees) {
  return Quat::AxisAngle({0, 0, 1}, degrees);
}

/// Size of a sprite in world units when drawn at kPixelsPerUnit.
Vec2 UnitsOf(engine::SpriteHandle sprite) {
  const engine::Texture* t = engine::Textures::Get(sprite);
  return t ? Vec2{t->width / kPixelsPerUnit, t->height / kPixelsPerUnit} : Vec2{1, 1};
}

engine::AnimationTrack Track(engine::TrackProperty property,
                             std::initializer_list<engine::Keyframe> keys,
                             std::string target = {}) {
  engine::AnimationTrack t;
  t.property = property;
  t.target = std::move(target);
  t.keys = keys;
  return t;
}

/// One funnel plank whose top face runs from `from` to `to` (sublevel-local), thickness `t`,
/// with its brace: the plank's underside meets its wall at an acute angle, a narrow wedge
/// opening downwards, and every kick is upwards, so a ball that got under the funnel (a ring
/// it fell through without scoring) was kicked further into that wedge and stayed there for
/// good. The brace fills the space between the underside and the wall down to the plank's low
/// corner: what a ball meets from below is a flat ceiling, square to the wall, ending at that
/// corner, and a kick away from the wall slides it off.
void Plank(engine::Scene& scene, GameObject& parent, const char* name, Vec2 from, Vec2 to, float t,
           ArtFactory& art) {
  const Vec2 d = to - from;
  const float len = d.Length(), angle = std::atan2(d.y, d.x) * engine::kRadToDeg;
  // Centre of the box: the middle of the top face, half the thickness below it.
  const Vec2 n{-d.y / len, d.x / len};  // left normal; for a left-to-right plank it points up
  const Vec2 up = n.y >= 0 ? n : Vec2{-n.x, -n.y};
  const Vec2 c = (from + to) * 0.5f - up * (t * 0.5f);
  GameObject& g = scene.CreateObject(name, &parent);
  g.transform().SetLocalPosition({c.x, c.y, 0});
  g.transform().SetLocalRotation(TurnZ(angle));
  auto& box = g.AddComponent<engine::BoxCollider2D>();
  box.SetSize({len, t});
  box.SetFriction(0.3f);
  WorldPicture(g, art.Funnel(len), {len, t}, order::kFunnel);

  // The brace, sublevel-local: the wall end is the one farther from the middle. Its top runs
  // along the plank's middle line (inside the plank, so no seam shows), its bottom is level
  // with the plank's lowest corner, and its wall side is tucked into the wall with the plank.
  const bool wallFirst = std::fabs(from.x) > std::fabs(to.x);
  const Vec2 wall = wallFirst ? from : to, rim = wallFirst ? to : from;
  const Vec2 wallMid = wall - up * (t * 0.5f), rimMid = rim - up * (t * 0.5f);
  const Vec2 rimLow = rim - up * t, corner{wall.x, rimLow.y};
  // Counter-clockwise.
  std::vector<Vec2> outline = wall.x < rim.x ? std::vector<Vec2>{wallMid, corner, rimLow, rimMid}
                                             : std::vector<Vec2>{rimMid, rimLow, corner, wallMid};
  Vec2 lo = outline[0], hi = outline[0];
  for (const Vec2& p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const Vec2 mid = (lo + hi) * 0.5f, size = hi - lo;
  for (Vec2& p : outline) p = p - mid;
  // A child of the plank, turned back upright: the brace's own frame is the sublevel's.
  GameObject& brace = scene.CreateObject("Brace", &g);
  const float back = -angle * engine::kDegToRad;
  const Vec2 q = mid - c;
  brace.transform().SetLocalPosition({q.x * std::cos(back) - q.y * std::sin(back),
                                      q.x * std::sin(back) + q.y * std::cos(back), 0});
  brace.transform().SetLocalRotation(TurnZ(-angle));
  auto& fill = brace.AddComponent<engine::PolygonCollider2D>();
  fill.SetPoints(outline);
  fill.SetFriction(0.3f);
  WorldPicture(brace, art.FunnelBrace(outline, size), size, order::kFunnelBrace);
}

void AddMotion(GameObject& g, const ObstacleData& o) {
  switch (o.motion) {
    case MotionKind::None:
      break;
    case MotionKind::Rotator:
      g.AddComponent<Rotator>().rotateSpeed = o.speed;
      break;
    case MotionKind::Spin:
      g.AddComponent<Spin>().speed = o.speed;
      break;
    case MotionKind::Patrol: {
      auto& p = g.AddComponent<Patrol>();
      p.Speed = o.speed;
      p.Distance = o.distance;
      p.isVertical = o.vertical;
      break;
    }
  }
}

}  // namespace

// The world's bursts, side by side: a ring scored, a heart taken and a ball burst.
namespace {

engine::ParticleBurst RingBurst(const Palette& pal, engine::SpriteHandle star) {
  return {.count = 30,
          .lifetimeMin = 0.45f,
          .lifetimeMax = 0.85f,
          .speedMin = 2.5f,
          .speedMax = 5.5f,
          .direction = 90,
          .spread = 200,
          .gravity = {0, -7},
          .startSize = 0.3f,
          .endSize = 0.05f,
          .startColor = pal.coin,
          .endColor = pal.ring.WithAlpha(0),
          .spinMax = 360,
          .sprite = star};
}

engine::ParticleBurst HeartBurst(const Palette& pal, engine::SpriteHandle heart) {
  return {.count = 18,
          .lifetimeMin = 0.5f,
          .lifetimeMax = 0.9f,
          .speedMin = 1.5f,
          .speedMax = 3.5f,
          .spread = 360,
          .gravity = {0, 2},
          .drag = 1.5f,
          .startSize = 0.3f,
          .endSize = 0.08f,
          .startColor = pal.heart,
          .endColor = {1, 1, 1, 0},
          .sprite = heart};
}

}  // namespace

engine::ParticleBurst BallBlast(const BallLook& look, engine::SpriteHandle shard) {
  return {.count = 40,
          .lifetimeMin = 0.5f,
          .lifetimeMax = 1.1f,
          .speedMin = 2.0f,
          .speedMax = 7.0f,
          .spread = 360,
          .gravity = {0, -9},
          .drag = 0.6f,
          .startSize = 0.26f,
          .endSize = 0.02f,
          .startColor = look.base,
          .endColor = look.ink.WithAlpha(0),
          .spinMax = 180,
          .sprite = shard};
}

engine::SpriteRenderer& WorldPicture(GameObject& g, engine::SpriteHandle sprite, Vec2 size,
                                     int order, Color color) {
  auto& sr = g.AddComponent<engine::SpriteRenderer>();
  sr.sprite = sprite;
  sr.size = size;
  sr.sortingOrder = order;
  sr.color = color;
  return sr;
}

GameObject& BurstChild(engine::Scene& scene, GameObject& parent, std::string name, Vec2 at,
                       const engine::ParticleBurst& burst) {
  GameObject& g = scene.CreateObject(std::move(name), &parent);
  g.transform().SetLocalPosition({at.x, at.y, 0});
  auto& fx = g.AddComponent<engine::ParticleEffect>();
  fx.burst = burst;
  fx.sortingOrder = order::kParticles;
  return g;
}

GameObject& BuildObstacle(engine::Scene& scene, GameObject* parent, const ObstacleData& o,
                          ArtFactory& art) {
  GameObject& g = scene.CreateObject(o.name, parent);
  g.SetTag(std::string(U::ENEMY));
  g.transform().SetLocalPosition({o.at.x, o.at.y, 0});
  g.transform().SetLocalRotation(TurnZ(o.angle));
  const float L = o.size.x, t = o.size.y;
  switch (o.shape) {
    case ShapeKind::None:
      break;
    case ShapeKind::Bar:
      g.AddComponent<engine::BoxCollider2D>().SetSize({L, t});
      break;
    case ShapeKind::Cross:
      g.AddComponent<engine::BoxCollider2D>().SetSize({L, t});
      g.AddComponent<engine::BoxCollider2D>().SetSize({t, L});
      break;
    case ShapeKind::Blades:
      for (int i = 0; i < o.count; ++i) {
        const float a = 360.0f * i / o.count * engine::kDegToRad;
        const Vec2 u{std::cos(a), std::sin(a)}, n{-u.y, u.x};
        const float h = t * 0.5f;
        // Counter-clockwise: near-right, far-right, far-left, near-left of the blade.
        g.AddComponent<engine::PolygonCollider2D>().SetPoints(
            {n * -h, u * L - n * h, u * L + n * h, n * h});
      }
      break;
    case ShapeKind::Circle:
      g.AddComponent<engine::CircleCollider2D>().SetRadius(L);
      break;
    case ShapeKind::Saw:
      // The teeth's tips are drawn past the collider: grazing a tip is forgiven.
      g.AddComponent<engine::CircleCollider2D>().SetRadius(L * 0.86f);
      break;
  }
  if (o.shape != ShapeKind::None) {
    const engine::SpriteHandle sprite = art.Obstacle(o);
    Vec2 size = UnitsOf(sprite);
    if (o.shape == ShapeKind::Bar) size = {L, t};
    if (o.shape == ShapeKind::Cross) size = {L, L};
    if (o.shape == ShapeKind::Circle || o.shape == ShapeKind::Saw) size = {2 * L, 2 * L};
    WorldPicture(g, sprite, size, order::kObstacle);
  }
  AddMotion(g, o);
  for (const ObstacleData& child : o.children) BuildObstacle(scene, &g, child, art);
  return g;
}

GameObject& BuildSublevel(engine::Scene& scene, GameObject* parent, const SublevelData& s,
                          const AssetSet& assets, ArtFactory& art) {
  const LayoutData& l = assets.layout;
  const Palette& pal = assets.themes.palette;
  const Art& pics = art.art();
  const float wallX = assets.scene.walls.innerX;
  const float span = 2 * wallX + 1.0f;  // wall to wall, tucked into both walls

  GameObject& root = scene.CreateObject(s.name, parent);
  root.SetActive(false);

  // Obstacles first so the ring and the pickups draw over their pivots' children in creation
  // order ties; sorting orders decide the rest.
  for (const ObstacleData& o : s.obstacles) BuildObstacle(scene, &root, o, art);

  {
    GameObject& ring = scene.CreateObject(std::string(U::RING), &root);
    ring.transform().SetLocalPosition({s.ring.x, s.ring.y, 0});
    WorldPicture(ring, pics.ringBack, UnitsOf(pics.ringBack), order::kRingBack);
    auto& zone = ring.AddComponent<engine::BoxCollider2D>();
    zone.SetTrigger(true);
    zone.SetSize(l.ringZoneSize);
    zone.SetOffset(l.ringZoneOffset);
    for (float side : {-1.0f, 1.0f}) {
      auto& rim = ring.AddComponent<engine::CircleCollider2D>();
      rim.SetRadius(l.rimRadius);
      rim.SetOffset({side * l.rimHalfGap, 0});
      rim.SetBounciness(0.35f);
    }
    ring.AddComponent<Ring>();

    GameObject& net = scene.CreateObject(std::string(U::NET), &ring);
    net.AddComponent<Net>();
    GameObject& mesh = scene.CreateObject("NetMesh", &net);
    const Vec2 netSize = UnitsOf(pics.net);
    mesh.transform().SetLocalPosition({0, -netSize.y * 0.5f + 0.04f, 0});
    WorldPicture(mesh, pics.net, netSize, order::kNet);
    // The swish: the net stretches down and springs back, ending at rest before the ring
    // switches the animator off 0.2 s after a pass.
    auto& anim = net.AddComponent<engine::Animator>();
    engine::AnimationClip swish;
    swish.name = "Swish";
    swish.duration = 0.18f;
    swish.tracks.push_back(
        Track(engine::TrackProperty::ScaleY, {{0, 1, engine::Ease::Out},
                                              {0.07f, 1.35f, engine::Ease::InOut},
                                              {0.13f, 0.9f, engine::Ease::InOut},
                                              {0.18f, 1}}));
    swish.tracks.push_back(
        Track(engine::TrackProperty::ScaleX,
              {{0, 1, engine::Ease::Out}, {0.07f, 0.88f, engine::Ease::InOut}, {0.18f, 1}}));
    anim.AddClip(std::move(swish));
    anim.defaultClip = "Swish";
    anim.SetEnabled(false);

    GameObject& front = scene.CreateObject("RingFront", &ring);
    WorldPicture(front, pics.ringFront, UnitsOf(pics.ringFront), order::kRingFront);
  }
  {
    GameObject& coin = scene.CreateObject(std::string(U::COIN), &root);
    coin.transform().SetLocalPosition({s.coin.x, s.coin.y, 0});
    coin.transform().SetLocalScale({kCoinScale, kCoinScale, kCoinScale});
    const float local = l.coinSize / kCoinScale;
    auto& box = coin.AddComponent<engine::BoxCollider2D>();
    box.SetTrigger(true);
    box.SetSize({local, local});
    WorldPicture(coin, pics.coin, {local, local}, order::kPickup);
    coin.AddComponent<Coin>();
  }
  BurstChild(scene, root, std::string(U::BURST), s.burst, RingBurst(pal, pics.star));
  {
    GameObject& funnel = scene.CreateObject(std::string(U::BOUNDRY), &root);
    const float t = l.funnelThickness, tuck = 0.5f;
    const float slope = (l.funnelWallY - l.ringAt.y);
    const float leftRun = s.ring.x - l.rimHalfGap + wallX,
                rightRun = wallX - s.ring.x - l.rimHalfGap;
    // Both planks start inside their wall on the line through the wall corner and the rim, so
    // no gap opens at the wall.
    const Vec2 leftRim{s.ring.x - l.rimHalfGap, s.ring.y},
        rightRim{s.ring.x + l.rimHalfGap, s.ring.y};
    const Vec2 leftWall{-wallX - tuck, l.funnelWallY + slope * tuck / leftRun};
    const Vec2 rightWall{wallX + tuck, l.funnelWallY + slope * tuck / rightRun};
    Plank(scene, funnel, "FunnelLeft", leftWall, leftRim, t, art);
    Plank(scene, funnel, "FunnelRight", rightRim, rightWall, t, art);
  }
  {
    GameObject& lid = scene.CreateObject(std::string(U::BOUNDRY_1), &root);
    lid.transform().SetLocalPosition({0, l.lidY, 0});
    lid.AddComponent<engine::BoxCollider2D>().SetSize({span, l.lidThickness});
    WorldPicture(lid, pics.lid, {span, l.lidThickness}, order::kLid);
    lid.SetActive(false);
  }
  {
    GameObject& show = scene.CreateObject(std::string(U::GOALSCORESHOW), &root);
    show.transform().SetLocalPosition({s.goalScore.x, s.goalScore.y, 0});
    auto& text = show.AddComponent<engine::TextMesh>();
    text.characterSize = 0.95f;
    text.bold = true;
    text.color = pal.text;
    text.sortingOrder = order::kText;
    auto& anim = show.AddComponent<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = "Pop";
    pop.duration = 0.6f;
    pop.tracks.push_back(Track(
        engine::TrackProperty::Scale,
        {{0, 0.4f, engine::Ease::OutCubic}, {0.18f, 1.25f, engine::Ease::InOut}, {0.32f, 1.0f}}));
    pop.tracks.push_back(
        Track(engine::TrackProperty::PositionY, {{0, 0, engine::Ease::Out}, {0.6f, 0.5f}}));
    // The points are read at a glance and then get out of the way (they stay up, unseen,
    // until the ring is armed again).
    pop.tracks.push_back(Track(engine::TrackProperty::Alpha,
                               {{0, 1}, {0.35f, 1, engine::Ease::In}, {0.6f, 0}}));
    anim.AddClip(std::move(pop));
    anim.defaultClip = "Pop";
    show.SetActive(false);
  }
  {
    GameObject& heart = scene.CreateObject(std::string(U::HEART), &root);
    heart.transform().SetLocalPosition({s.heart.x, s.heart.y, 0});
    auto& c = heart.AddComponent<engine::CircleCollider2D>();
    c.SetTrigger(true);
    c.SetRadius(l.heartSize * 0.5f);
    // The beat scales only the picture, so the trigger keeps its shape.
    GameObject& pic = scene.CreateObject("HeartPicture", &heart);
    WorldPicture(pic, pics.heart, {l.heartSize * 1.15f, l.heartSize * 1.15f}, order::kPickup);
    auto& anim = pic.AddComponent<engine::Animator>();
    engine::AnimationClip beat;
    beat.name = "Beat";
    beat.duration = 0.9f;
    beat.loop = true;
    beat.tracks.push_back(Track(engine::TrackProperty::Scale, {{0, 1, engine::Ease::Out},
                                                               {0.12f, 1.16f, engine::Ease::InOut},
                                                               {0.3f, 1.0f, engine::Ease::Out},
                                                               {0.42f, 1.1f, engine::Ease::InOut},
                                                               {0.6f, 1.0f},
                                                               {0.9f, 1.0f}}));
    anim.AddClip(std::move(beat));
    anim.defaultClip = "Beat";
    heart.SetActive(false);
  }
  BurstChild(scene, root, std::string(U::HEART_BURST), s.heartBurst,
             HeartBurst(pal, pics.smallHeart));
  {
    GameObject& zone = scene.CreateObject("BoundryTrigger", &root);
    zone.transform().SetLocalPosition({0, (l.zoneTop + l.zoneBottom) * 0.5f, 0});
    auto& box = zone.AddComponent<engine::BoxCollider2D>();
    box.SetTrigger(true);
    box.SetSize({span, l.zoneTop - l.zoneBottom});
    zone.AddComponent<BoundryTrigger>();
  }
  return root;
}

}  // namespace content
