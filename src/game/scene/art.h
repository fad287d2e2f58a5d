#pragma once
/// The world's pictures, set up at start-up in the texture store and painted with
/// engine::Painter when first drawn (engine::Textures::AddPainted): balls, ring and net, coin,
/// heart, obstacles, funnel and lid, walls, backgrounds and particles (the screens draw their
/// own, screens_art.h). Each picture's recipe holds copies of the assets it reads, so it can
/// paint (again) at any time after the build.
///
/// Sizes follow the screen: the world is drawn at kPixelsPerUnit (1920 pixels for the 16 units
/// the camera shows), so sprites stay sharp at 1080x1920. Obstacle, panel and button pictures
/// depend on their size and are drawn on first request and then reused. An ArtFactory must
/// live only during the build; the sprites it returns are handles into engine::Textures and
/// stay valid for the process. Main thread only.

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/texture.h"
#include "game/scene/asset_types.h"

namespace content {

/// World pixels per unit at the 1080x1920 reference screen.
inline constexpr float kPixelsPerUnit = 120.0f;
/// Size of the ball pictures (a ball shows about 84 pixels wide; the shop shows it larger).
inline constexpr int kBallPixels = 128;
/// Height of one period of the wall pattern, in world units; wall strips move by whole periods.
inline constexpr float kWallPeriod = 2.0f;
/// Height of the wall pictures, in world units.
inline constexpr float kWallPictureHeight = 24.0f;
/// Size of the background pictures, in world units (they cover the camera's view).
inline constexpr float kBackgroundWidth = 10.0f, kBackgroundHeight = 16.0f;

struct Art {
  std::vector<engine::SpriteHandle> balls;  ///< by ball number
  engine::SpriteHandle ringBack, ringFront, net, coin, heart;
  engine::SpriteHandle lid;
  engine::SpriteHandle spark, star, smallHeart, shard;
  std::vector<engine::SpriteHandle> backgrounds;  ///< by theme, as the screens' backdrops show it
  /// By theme, darkened towards the edges by the vignette: what the world draws.
  std::vector<engine::SpriteHandle> worldBackgrounds;
  /// Wall pictures in GeneralFunctions order: design 0 left, design 0 right, design 1 left,
  /// design 1 right.
  std::array<engine::SpriteHandle, 4> walls{};
};

class ArtFactory {
 public:
  explicit ArtFactory(const AssetSet& assets);

  /// Draws every fixed picture (everything in Art). Call once.
  void DrawAll();
  const Art& art() const { return art_; }

  /// A funnel plank about this long (world units; drawn to the nearest quarter unit).
  engine::SpriteHandle Funnel(float length);
  /// The brace under a plank: the polygon `outline` (world units about the middle of its
  /// bounding box, counter-clockwise) filled, in a picture `size` world units large.
  engine::SpriteHandle FunnelBrace(const std::vector<engine::Vec2>& outline, engine::Vec2 size);
  /// The picture of one obstacle shape at its size (for Blades: the whole windmill).
  engine::SpriteHandle Obstacle(const ObstacleData& obstacle);

  /// Pictures set up so far by this factory, and the time spent setting them up (their
  /// painting comes later, when they are first drawn).
  int drawnCount() const { return drawn_; }
  double drawMilliseconds() const { return drawMs_; }

 private:
  void DrawBalls();
  void DrawRing();
  void DrawPickups();
  void DrawBoundaries();
  void DrawParticles();
  void DrawWalls();
  void DrawBackgrounds();

  const AssetSet& assets_;
  Art art_;
  std::map<std::string, engine::SpriteHandle> cache_;
  int drawn_ = 0;
  double drawMs_ = 0;
};

/// The ball picture for one look, `size` pixels square (the shop and the prize panel reuse
/// the balls' sprites; this is exposed for tests of distinct looks).
engine::SpriteHandle DrawBall(const std::string& name, const BallLook& look, int size);

}  // namespace content
