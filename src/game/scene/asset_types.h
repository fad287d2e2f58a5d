#pragma once
/// The game's content as plain values, read from the JSON files under assets/ by
/// asset_loader.h and turned into scene objects by scene_builder.h. Everything here is a copy:
/// nothing points into the JSON documents, so a loaded set can outlive them and be edited by
/// tests before it is built.

#include <array>
#include <string>
#include <vector>

#include "engine/math.h"

namespace content {

// ---- scene.json -------------------------------------------------------------------------

struct CameraData {
  float orthographicSize = 8.0f;
  engine::Color background = engine::Color::RGB(0x101820);
  /// CameraFollow aims this far above / below the ball when it leaves the screen's band.
  float dirUp = 2.0f;
  float dirDown = 4.0f;
  engine::Vec3 position{0, 0, -10};
};

struct WallData {
  /// x of the walls' inner faces (the playfield runs from -innerX to +innerX).
  float innerX = 4.2f;
  float thickness = 1.0f;
  /// Height of each wall segment; the segments ride with the camera.
  float height = 40.0f;
  float friction = 0.2f;
  float bounciness = 0.3f;
};

struct SceneData {
  CameraData camera;
  engine::Vec2 gravity{0, -9.81f};
  /// Where the manager stands: the top of the column, where the first sublevel is laid out.
  engine::Vec2 managerPosition{0, 0};
  WallData walls;
};

// ---- sublevels.json -----------------------------------------------------------------------

enum class ShapeKind {
  None,    ///< an empty pivot that only carries children
  Bar,     ///< box `size` (length, thickness)
  Cross,   ///< two bars `size` crossing at the centre
  Blades,  ///< `count` bars of `size` from the centre outwards (a windmill)
  Circle,  ///< solid disc, radius `size.x`
  Saw,     ///< toothed disc, radius `size.x` to the tips
};

enum class MotionKind { None, Rotator, Spin, Patrol };

struct ObstacleData {
  std::string name;
  ShapeKind shape = ShapeKind::Bar;
  engine::Vec2 size{1, 0.3f};
  int count = 3;  ///< blades
  engine::Vec2 at{};
  float angle = 0;  ///< degrees, counter-clockwise
  MotionKind motion = MotionKind::None;
  /// Rotator / Spin: degrees per second; Patrol: pace (1 = one back-and-forth in 4 s).
  float speed = 0;
  int distance = 0;       ///< Patrol: length of the line in whole units (sign = direction)
  bool vertical = false;  ///< Patrol: along y instead of x
  std::vector<ObstacleData> children;
};

/// Shared geometry of every sublevel, in sublevel-local units (y up, origin at the sublevel).
struct LayoutData {
  float spacing = 10.413f;
  /// Every obstacle, through all of its motion, stays inside this band of y.
  float bandBottom = -0.1f, bandTop = 5.0f;
  engine::Vec2 ringAt{0, -3.9f};
  float rimHalfGap = 0.78f;  ///< ring centre to a rim collider's centre
  float rimRadius = 0.1f;
  engine::Vec2 ringZoneSize{1.3f, 0.7f};
  engine::Vec2 ringZoneOffset{0, -0.25f};
  /// The funnel "Boundry": two slanted boxes from the walls at this height down to the rim.
  float funnelWallY = -1.6f;
  float funnelThickness = 0.3f;
  /// The lid "Boundry (1)".
  float lidY = -0.9f;
  float lidThickness = 0.2f;
  /// The BoundryTrigger zone: the ball leaving it through its bottom puts the lid up. Derived
  /// from the lid and the ball (DeriveBoundaryZone), not read.
  float zoneBottom = -0.92f, zoneTop = 8.75f;
  float coinSize = 0.6f;
  float heartSize = 0.7f;
  engine::Vec2 scoreOffset{1.5f, 1.0f};  ///< GoalScoreShow relative to the ring
};

enum class Tier { Easy, Medium, Hard };

/// One sublevel: its required parts (positions; geometry comes from LayoutData) and obstacles.
struct SublevelData {
  std::string name;
  Tier tier = Tier::Easy;
  engine::Vec2 ring{};
  engine::Vec2 coin{};
  engine::Vec2 heart{};
  engine::Vec2 goalScore{};
  engine::Vec2 burst{};
  engine::Vec2 heartBurst{};
  std::vector<ObstacleData> obstacles;
};

/// The direct children every sublevel must have, by exact object name.
inline constexpr std::array<const char*, 9> kSublevelParts = {
    "Ring",          "Coin",  "Burst",      "Boundry",       "Boundry (1)",
    "GoalScoreShow", "Heart", "HeartBurst", "BoundryTrigger"};

/// Pool ranges the level stream draws from: 0-10, 0-19, then 20 onward; each needs six.
inline constexpr int kEasyEnd = 11;    ///< first index that is not easy
inline constexpr int kMediumEnd = 20;  ///< first index that is hard
inline constexpr int kMinPool = 26;

// ---- balls.json ---------------------------------------------------------------------------

enum class BallPattern {
  Basketball,
  Stripes,
  Dots,
  Star,
  Smile,
  EightBall,
  Soccer,
  Checker,
  Heart,
  Swirl,
  Target,
  Zigzag,
  Moon,
  Beach
};

struct BallLook {
  BallPattern pattern = BallPattern::Basketball;
  engine::Color base = engine::Color::RGB(0xf28c28);
  engine::Color ink = engine::Color::RGB(0x2b1406);
};

struct BallData {
  std::string name;
  int price = 0;
  int ads = 0;
  BallLook look;
};

struct BallPhysics {
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float radius = 0.35f;
  float friction = 0.4f;
  float bounciness = 0.25f;
  float linearDamping = 0.0f;
  engine::Vec2 kick{2.5f, 5.0f};
};

struct BallSet {
  BallPhysics physics;
  /// First-activation position of every ball (the start-up lifts it by 3 and centres x).
  engine::Vec2 start{0, 2.87f};
  std::vector<BallData> balls;
};

// ---- themes.json --------------------------------------------------------------------------

enum class BackgroundDecor { Stars, Bubbles, Hills, Grid, Confetti, Waves };

struct BackgroundData {
  std::string name;
  engine::Color top, bottom, accent;
  BackgroundDecor decor = BackgroundDecor::Stars;
};

enum class WallStyle { Bricks, Neon, Stripes, Panels };

struct WallDesign {
  std::string name;
  WallStyle style = WallStyle::Bricks;
  engine::Color base, accent;
};

struct Palette {
  engine::Color ring = engine::Color::RGB(0xff6b1a);
  engine::Color net = engine::Color::RGB(0xf4f4f4);
  engine::Color obstacle = engine::Color::RGB(0xe63946);
  engine::Color obstacleStripe = engine::Color::RGB(0x1d1d1f);
  engine::Color funnel = engine::Color::RGB(0x3a506b);
  engine::Color lid = engine::Color::RGB(0x5bc0be);
  engine::Color coin = engine::Color::RGB(0xffc83d);
  engine::Color heart = engine::Color::RGB(0xff4d6d);
  engine::Color text = engine::Color::RGB(0xffffff);
  engine::Color panel = engine::Color::RGB(0x1b2838);
  engine::Color button = engine::Color::RGB(0x2ec4b6);
  engine::Color buttonText = engine::Color::RGB(0x0b1320);
};

struct ThemeSet {
  std::vector<BackgroundData> backgrounds;
  std::array<WallDesign, 2> walls;
  Palette palette;
};

// ---- everything -----------------------------------------------------------------------------

struct AssetSet {
  SceneData scene;
  LayoutData layout;
  std::vector<SublevelData> sublevels;
  BallSet balls;
  ThemeSet themes;
};

const char* ToString(MotionKind kind);
const char* ToString(ShapeKind kind);
const char* ToString(Tier tier);

}  // namespace content
