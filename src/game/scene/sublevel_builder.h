#pragma once
/// Turns one SublevelData into its object tree: the parts the ring, the ball and the level
/// stream find by name ("Ring" with its rim, scoring zone and "Net", "Coin", "Burst",
/// "Boundry", "Boundry (1)", "GoalScoreShow", "Heart", "HeartBurst", "BoundryTrigger") and the
/// "Enemy" obstacles with their Rotator / Spin / Patrol motion.
///
/// The sublevel is created inactive at the origin; the level stream moves and activates it.
/// The objects belong to the scene; the factory only lends pictures.

#include <string>

#include "engine/object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "game/scene/art.h"
#include "game/scene/asset_types.h"

namespace content {

/// Sorting orders of the world's layers, back to front.
namespace order {
inline constexpr int kBackground = -100;
inline constexpr int kFunnelBrace = 1;
inline constexpr int kFunnel = 2;
inline constexpr int kLid = 3;
inline constexpr int kRingBack = 4;
inline constexpr int kObstacle = 6;
inline constexpr int kPickup = 7;
inline constexpr int kBall = 10;
inline constexpr int kNet = 11;
inline constexpr int kRingFront = 12;
inline constexpr int kText = 14;
inline constexpr int kParticles = 16;
inline constexpr int kWalls = 20;
}  // namespace order

/// Scale of a waiting coin (the Coin component restores it).
inline constexpr float kCoinScale = 0.2f;

/// The world's pictures and bursts, shared by the sublevels and the rest of the scene.
/// A picture on `g`: `sprite` drawn `size` world units large at sorting order `order`.
engine::SpriteRenderer& WorldPicture(engine::GameObject& g, engine::SpriteHandle sprite,
                                     engine::Vec2 size, int order,
                                     engine::Color color = {1, 1, 1, 1});
/// A child `name` of `parent` at local `at` that plays `burst` in front of the world.
engine::GameObject& BurstChild(engine::Scene& scene, engine::GameObject& parent, std::string name,
                               engine::Vec2 at, const engine::ParticleBurst& burst);
/// The burst of a ball that hits an obstacle, in the ball's colours.
engine::ParticleBurst BallBlast(const BallLook& look, engine::SpriteHandle shard);

engine::GameObject& BuildSublevel(engine::Scene& scene, engine::GameObject* parent,
                                  const SublevelData& data, const AssetSet& assets,
                                  ArtFactory& art);

/// One obstacle (and its children) under `parent`, tagged "Enemy".
engine::GameObject& BuildObstacle(engine::Scene& scene, engine::GameObject* parent,
                                  const ObstacleData& data, ArtFactory& art);

}  // namespace content
