// The shipped content: its files load and validate, broken files are refused with a message
// naming the file and the field, and the scene built from them keeps the scene contract the
// gameplay finds by name, tag and reference.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/boundry_trigger.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/net.h"
#include "game/gameplay/patrol.h"
#include "game/gameplay/player.h"
#include "game/gameplay/ring.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/spin.h"
#include "game/rewards/in_app_purchase.h"
#include "game/scene/art.h"
#include "game/scene/asset_loader.h"
#include "game/scene/scene_builder.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace {

using content::AssetDocs;
using content::AssetSet;
using engine::GameObject;
using nlohmann::json;

const std::string kDir = HOOPFALL_ASSET_DIR;

const AssetDocs& ShippedDocs() {
  static const AssetDocs docs = [] {
    AssetDocs d;
    std::string error;
    EXPECT_TRUE(content::ReadAssetDocs(kDir, &d, &error)) << error;
    return d;
  }();
  return docs;
}

const AssetSet& Shipped() {
  static const AssetSet set = [] {
    AssetSet s;
    std::string error;
    EXPECT_TRUE(content::ParseAssets(ShippedDocs(), kDir, &s, &error)) << error;
    return s;
  }();
  return set;
}

void ForEachObstacle(const std::vector<content::ObstacleData>& list,
                     const std::function<void(const content::ObstacleData&)>& f) {
  for (const auto& o : list) {
    f(o);
    ForEachObstacle(o.children, f);
  }
}

void ForEachObject(GameObject& g, const std::function<void(GameObject&)>& f) {
  f(g);
  for (const auto& c : g.children()) ForEachObject(*c, f);
}

GameObject* FindDeep(GameObject& g, const std::string& name) {
  if (g.name() == name) return &g;
  for (const auto& c : g.children())
    if (GameObject* hit = FindDeep(*c, name)) return hit;
  return nullptr;
}

template <class T>
std::vector<T*> All(GameObject& g) {
  std::vector<T*> out;
  for (const auto& c : g.components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

/// Height of a trigger in world units, as Box2D will see it.
float WorldDepth(engine::Collider2D& c) {
  const engine::Affine m = c.gameObject().transform().LocalToWorld();
  const float sy = std::hypot(m.cy.x, m.cy.y), sx = std::hypot(m.cx.x, m.cx.y);
  if (auto* box = dynamic_cast<engine::BoxCollider2D*>(&c)) return box->size().y * sy;
  if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(&c))
    return 2 * circle->radius() * std::max(sx, sy);
  return 0;
}

// ---- the files ------------------------------------------------------------------------------

TEST(Content, ShippedPoolIsLargeDistinctAndRampsUp) {
  const AssetSet& a = Shipped();
  ASSERT_GE(a.sublevels.size(), 30u);
  std::set<std::string> names;
  for (const auto& s : a.sublevels) EXPECT_TRUE(names.insert(s.name).second) << s.name;

  // The tiers follow the level stream's draw ranges, and each tier is harder than the last:
  // more moving parts and faster motion on average.
  struct Tally {
    int sublevels = 0, parts = 0;
    float speed = 0;
    int moving = 0;
  };
  std::map<content::Tier, Tally> tally;
  for (size_t i = 0; i < a.sublevels.size(); ++i) {
    const auto& s = a.sublevels[i];
    const content::Tier want = i < 11   ? content::Tier::Easy
                               : i < 20 ? content::Tier::Medium
                                        : content::Tier::Hard;
    EXPECT_EQ(s.tier, want) << s.name << " at " << i;
    Tally& t = tally[s.tier];
    ++t.sublevels;
    ForEachObstacle(s.obstacles, [&](const content::ObstacleData& o) {
      if (o.shape != content::ShapeKind::None) ++t.parts;
      if (o.motion == content::MotionKind::Rotator || o.motion == content::MotionKind::Spin) {
        t.speed += std::fabs(o.speed);
        ++t.moving;
      }
    });
  }
  auto partsPer = [&](content::Tier t) { return float(tally[t].parts) / tally[t].sublevels; };
  auto turnSpeed = [&](content::Tier t) { return tally[t].speed / tally[t].moving; };
  EXPECT_LT(partsPer(content::Tier::Easy), partsPer(content::Tier::Medium));
  EXPECT_LT(partsPer(content::Tier::Medium), partsPer(content::Tier::Hard));
  EXPECT_LT(turnSpeed(content::Tier::Easy), turnSpeed(content::Tier::Medium));
  EXPECT_LT(turnSpeed(content::Tier::Medium), turnSpeed(content::Tier::Hard));
}

TEST(Content, EveryMotionKindIsUsedAndSeveralSublevelsCombineThem) {
  std::set<content::MotionKind> used;
  int combined = 0;
  for (const auto& s : Shipped().sublevels) {
    std::set<content::MotionKind> here;
    ForEachObstacle(s.obstacles, [&](const content::ObstacleData& o) {
      if (o.motion != content::MotionKind::None) here.insert(o.motion);
    });
    used.insert(here.begin(), here.end());
    if (here.size() >= 2) ++combined;
  }
  EXPECT_TRUE(used.contains(content::MotionKind::Rotator));
  EXPECT_TRUE(used.contains(content::MotionKind::Spin));
  EXPECT_TRUE(used.contains(content::MotionKind::Patrol));
  EXPECT_GE(combined, 5);
}

TEST(Content, BallsAreManyFreeFirstAndPricedFromData) {
  const auto& balls = Shipped().balls.balls;
  ASSERT_GE(balls.size(), 10u);
  EXPECT_EQ(balls[0].price, 0);
  std::set<content::BallPattern> patterns;
  for (const auto& b : balls) EXPECT_TRUE(patterns.insert(b.look.pattern).second) << b.name;
  EXPECT_GE(Shipped().themes.backgrounds.size(), 4u);
}

TEST(Content, BallPicturesDifferInShapeNotOnlyInColour) {
  // Compares the balls' pictures as grey levels, each normalised to its own mean and spread:
  // two balls told apart only by hue would come out alike.
  const auto& balls = Shipped().balls.balls;
  const int n = 48;
  std::vector<std::vector<float>> shapes;
  for (const auto& b : balls) {
    engine::SpriteHandle h = content::DrawBall("test.ball." + b.name, b.look, n);
    const engine::Texture* t = engine::Textures::Get(h);
    ASSERT_NE(t, nullptr);
    std::vector<float> grey;
    for (uint32_t px : engine::Textures::Pixels(h)) {
      const float r = (px & 0xff) / 255.0f, g = ((px >> 8) & 0xff) / 255.0f,
                  bl = ((px >> 16) & 0xff) / 255.0f, a = (px >> 24) / 255.0f;
      grey.push_back((0.299f * r + 0.587f * g + 0.114f * bl) * a);
    }
    float mean = 0, var = 0;
    for (float v : grey) mean += v;
    mean /= grey.size();
    for (float v : grey) var += (v - mean) * (v - mean);
    const float sd = std::sqrt(var / grey.size());
    for (float& v : grey) v = (v - mean) / (sd > 1e-4f ? sd : 1.0f);
    shapes.push_back(std::move(grey));
  }
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      float d = 0;
      for (size_t k = 0; k < shapes[i].size(); ++k) d += std::fabs(shapes[i][k] - shapes[j][k]);
      EXPECT_GT(d / shapes[i].size(), 0.15f) << balls[i].name << " vs " << balls[j].name;
    }
}

/// The message the loader refuses the shipped content with once `breakIt` changed it.
std::string Refusal(const std::function<void(AssetDocs&)>& breakIt, const char* what) {
  AssetDocs docs = ShippedDocs();
  breakIt(docs);
  AssetSet out;
  std::string error;
  EXPECT_FALSE(content::ParseAssets(docs, kDir, &out, &error)) << what;
  return error;
}

TEST(Content, BrokenFilesAreRefusedNamingTheFileAndField) {
  struct Case {
    const char* what;
    std::function<void(AssetDocs&)> breakIt;
    std::vector<std::string> expected;  // substrings of the message
  };
  const std::vector<Case> cases = {
      {"a missing required child",
       [](AssetDocs& d) { d.sublevels["sublevels"][3]["parts"].erase("Coin"); },
       {"sublevels.json: sublevels[3].parts", "\"Coin\""}},
      {"a duplicate sublevel name",
       [](AssetDocs& d) {
         d.sublevels["sublevels"][5]["name"] = d.sublevels["sublevels"][2]["name"];
       },
       {"sublevels.json: sublevels[5].name", "sublevels[2]"}},
      {"a pool of 25",
       [](AssetDocs& d) {
         auto& list = d.sublevels["sublevels"];
         list.erase(list.begin() + 25, list.end());
       },
       {"sublevels.json: sublevels:", "25", "26"}},
      {"a string where a number belongs",
       [](AssetDocs& d) { d.sublevels["sublevels"][12]["obstacles"][0]["speed"] = "fast"; },
       {"sublevels.json: sublevels[12].obstacles[0].speed: expected a number"}},
      {"a negative size",
       [](AssetDocs& d) {
         d.sublevels["sublevels"][0]["obstacles"][0]["size"] = {-3.0, 0.3};
       },
       {"sublevels.json: sublevels[0].obstacles[0].size", "greater than 0"}},
      {"an unknown motion kind",
       [](AssetDocs& d) { d.sublevels["sublevels"][1]["obstacles"][0]["motion"] = "wobble"; },
       {"sublevels.json: sublevels[1].obstacles[0].motion", "unknown motion kind \"wobble\""}},
      {"a misspelt field",
       [](AssetDocs& d) { d.sublevels["sublevels"][4]["obstacles"][0]["sped"] = 3; },
       {"sublevels.json: sublevels[4].obstacles[0].sped: unknown field"}},
      {"an obstacle swinging out of its band",
       [](AssetDocs& d) {
         auto& o = d.sublevels["sublevels"][0]["obstacles"][0];
         o["shape"] = "bar";
         o["size"] = {3.0, 0.3};  // turning, it reaches 1.5 above its pivot
         o["motion"] = "rotator";
         o["at"] = {0.0, 4.2};
       },
       {"sublevels.json: sublevels[0].obstacles[0]", "above the obstacle band"}},
      {"a hard sublevel among the easy ones",
       [](AssetDocs& d) { d.sublevels["sublevels"][0]["tier"] = "hard"; },
       {"sublevels.json: sublevels[0].tier", "easy"}},
      {"a scoring zone one step deep",
       [](AssetDocs& d) {
         d.sublevels["layout"]["ring"]["zoneSize"] = {1.3, 0.2};
       },
       {"sublevels.json: layout.ring.zoneSize", "deeper than 0.24"}},
      {"a ball 0 that costs coins",
       [](AssetDocs& d) { d.balls["balls"][0]["price"] = 50; },
       {"balls.json: balls[0].price", "free"}},
      {"a patrol distance that is not whole",
       [](AssetDocs& d) {
         auto& o = d.sublevels["sublevels"][1]["obstacles"][0];
         o["distance"] = 2.5;
       },
       {"sublevels.json: sublevels[1].obstacles[0].distance: expected a whole number"}},
      {"an obstacle named like a required part",
       [](AssetDocs& d) { d.sublevels["sublevels"][2]["obstacles"][1]["name"] = "Coin"; },
       {"sublevels.json: sublevels[2].obstacles[1].name", "required part"}},
      {"a single background theme",
       [](AssetDocs& d) {
         auto& list = d.themes["backgrounds"];
         list.erase(list.begin() + 1, list.end());
       },
       {"themes.json: backgrounds", "two"}},
      {"a camera size given as text",
       [](AssetDocs& d) { d.scene["camera"]["orthographicSize"] = "8"; },
       {"scene.json: camera.orthographicSize: expected a number"}},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.breakIt, c.what);
    for (const std::string& part : c.expected)
      EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
  }
}

// Numbers a float cannot hold (1e39 becomes infinity) or that make no sense for the physics are
// refused by name before anything is built from them.
TEST(Content, NumbersOutsideTheirRangeAreRefusedNamingTheFileAndField) {
  struct Case {
    const char* what;
    std::function<void(AssetDocs&)> breakIt;
    const char* expected;
  };
  auto obstacle = [](AssetDocs& d, int sublevel, int i) -> json& {
    return d.sublevels["sublevels"][sublevel]["obstacles"][i];
  };
  const std::vector<Case> cases = {
      {"manager position beyond float range",
       [](AssetDocs& d) { d.scene["manager"]["position"] = {0.0, 1e39}; },
       "scene.json: manager.position: both numbers must lie between"},
      {"wall inner x beyond float range", [](AssetDocs& d) { d.scene["walls"]["innerX"] = 1e39; },
       "scene.json: walls.innerX: must lie between"},
      {"wall height beyond float range", [](AssetDocs& d) { d.scene["walls"]["height"] = 1e39; },
       "scene.json: walls.height: must lie between"},
      {"wall bounciness that adds energy",
       [](AssetDocs& d) { d.scene["walls"]["bounciness"] = 3; },
       "scene.json: walls.bounciness: must lie between 0 and 1"},
      {"gravity beyond float range",
       [](AssetDocs& d) { d.scene["physics"]["gravity"] = {0.0, -1e39}; },
       "scene.json: physics.gravity: both numbers must lie between"},
      {"gravity fifty times Earth's",
       [](AssetDocs& d) { d.scene["physics"]["gravity"] = {0.0, -500.0}; },
       "scene.json: physics.gravity: both numbers must lie between -50 and 50"},
      {"camera position beyond float range",
       [](AssetDocs& d) { d.scene["camera"]["position"] = {1e39, 0.0}; },
       "scene.json: camera.position: both numbers must lie between"},
      {"camera size beyond float range",
       [](AssetDocs& d) { d.scene["camera"]["orthographicSize"] = 1e39; },
       "scene.json: camera.orthographicSize: must lie between"},
      {"ball damping beyond float range",
       [](AssetDocs& d) { d.balls["physics"]["linearDamping"] = 1e39; },
       "balls.json: physics.linearDamping: must lie between"},
      {"ball mass beyond float range", [](AssetDocs& d) { d.balls["physics"]["mass"] = 1e39; },
       "balls.json: physics.mass: must lie between"},
      {"ball mass too small to move", [](AssetDocs& d) { d.balls["physics"]["mass"] = 1e-30; },
       "balls.json: physics.mass: must lie between"},
      {"kick beyond float range",
       [](AssetDocs& d) { d.balls["physics"]["kick"] = {2.5, 1e39}; },
       "balls.json: physics.kick: both numbers must lie between"},
      {"ball start beyond float range",
       [](AssetDocs& d) { d.balls["start"] = {1e39, 0.0}; },
       "balls.json: start: both numbers must lie between"},
      {"a price past 32 bits that wrapped to 0",
       [](AssetDocs& d) { d.balls["balls"][1]["price"] = 4294967296LL; },
       "balls.json: balls[1].price: must lie between"},
      {"ads beyond float range", [](AssetDocs& d) { d.balls["balls"][2]["ads"] = 1e39; },
       "balls.json: balls[2].ads: must lie between"},
      {"obstacle speed beyond float range",
       [&](AssetDocs& d) { obstacle(d, 0, 0)["speed"] = 1e39; },
       "sublevels.json: sublevels[0].obstacles[0].speed: must lie between"},
      {"patrol pace beyond its range",
       [&](AssetDocs& d) { obstacle(d, 1, 0)["speed"] = 100; },
       "sublevels.json: sublevels[1].obstacles[0].speed: must lie between 0 and 10"},
      {"obstacle angle beyond float range",
       [&](AssetDocs& d) { obstacle(d, 0, 0)["angle"] = -1e39; },
       "sublevels.json: sublevels[0].obstacles[0].angle: must lie between"},
      {"obstacle thinner than a hair",
       [&](AssetDocs& d) { obstacle(d, 0, 0)["size"] = {3.0, 1e-30}; },
       "sublevels.json: sublevels[0].obstacles[0].size: both numbers must lie between"},
      {"patrol distance past 64 bits",
       [&](AssetDocs& d) { obstacle(d, 1, 0)["distance"] = 9223372036854775807LL; },
       "sublevels.json: sublevels[1].obstacles[0].distance: must lie between"},
      {"a part placed beyond float range",
       [](AssetDocs& d) { d.sublevels["sublevels"][4]["parts"]["Burst"]["at"] = {1e39, 0.0}; },
       "sublevels.json: sublevels[4].parts.Burst.at: both numbers must lie between"},
      {"score offset beyond float range",
       [](AssetDocs& d) { d.sublevels["layout"]["scoreOffset"] = {0.0, 1e39}; },
       "sublevels.json: layout.scoreOffset: both numbers must lie between"},
      {"scoring zone offset beyond float range",
       [](AssetDocs& d) { d.sublevels["layout"]["ring"]["zoneOffset"] = {0.0, 1e39}; },
       "sublevels.json: layout.ring.zoneOffset: both numbers must lie between"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.breakIt, c.what);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Content, ObstacleReachCoversItsMotion) {
  content::ObstacleData bar;
  bar.shape = content::ShapeKind::Bar;
  bar.size = {4, 0.2f};
  bar.at = {1, 2};
  struct Case {
    content::MotionKind motion;
    int distance;
    bool vertical;
    content::Reach want;
  } cases[] = {
      {content::MotionKind::None, 0, false, {-1, 1.9f, 3, 2.1f}},
      // A turning bar sweeps the circle through its ends.
      {content::MotionKind::Rotator,
       0,
       false,
       {1 - 2.0025f, 2 - 2.0025f, 1 + 2.0025f, 2 + 2.0025f}},
      // Spinning about its up axis only narrows it.
      {content::MotionKind::Spin, 0, false, {-1, 1.9f, 3, 2.1f}},
      {content::MotionKind::Patrol, -3, false, {-4, 1.9f, 3, 2.1f}},
      {content::MotionKind::Patrol, 2, true, {-1, 1.9f, 3, 4.1f}},
  };
  for (const Case& c : cases) {
    content::ObstacleData o = bar;
    o.motion = c.motion;
    o.distance = c.distance;
    o.vertical = c.vertical;
    const content::Reach r = content::ObstacleReach(o);
    EXPECT_NEAR(r.minX, c.want.minX, 1e-3f) << content::ToString(c.motion);
    EXPECT_NEAR(r.minY, c.want.minY, 1e-3f) << content::ToString(c.motion);
    EXPECT_NEAR(r.maxX, c.want.maxX, 1e-3f) << content::ToString(c.motion);
    EXPECT_NEAR(r.maxY, c.want.maxY, 1e-3f) << content::ToString(c.motion);
  }
  // A child carried by a turning pivot counts with its farthest corner.
  content::ObstacleData pivot;
  pivot.shape = content::ShapeKind::None;
  pivot.motion = content::MotionKind::Rotator;
  pivot.children.push_back(bar);
  pivot.children.back().at = {2, 0};
  const content::Reach r = content::ObstacleReach(pivot);
  EXPECT_NEAR(r.maxX, std::hypot(4.0f, 0.1f), 1e-3f);
}

// ---- corners a ball can be kicked into for good ------------------------------------------

/// A solid piece of the playfield: a convex polygon (counter-clockwise) or a circle.
struct Solid {
  std::string name;
  std::vector<engine::Vec2> poly;
  engine::Vec2 centre{0, 0};
  float radius = 0;
};

float Cross(engine::Vec2 a, engine::Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float Dot(engine::Vec2 a, engine::Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

Solid Polygon(std::string name, std::vector<engine::Vec2> points) {
  float area = 0;
  for (size_t i = 0; i < points.size(); ++i)
    area += Cross(points[i], points[(i + 1) % points.size()]);
  if (area < 0) std::reverse(points.begin(), points.end());
  return {std::move(name), std::move(points)};
}

bool Inside(const Solid& s, engine::Vec2 p) {
  if (s.poly.empty()) return (p - s.centre).Length() < s.radius;
  for (size_t i = 0; i < s.poly.size(); ++i) {
    const engine::Vec2 a = s.poly[i], b = s.poly[(i + 1) % s.poly.size()];
    if (Cross(b - a, p - a) <= 0) return false;
  }
  return true;
}

/// The point of the piece's outline nearest to `p`, for `p` outside it.
engine::Vec2 Nearest(const Solid& s, engine::Vec2 p) {
  if (s.poly.empty()) {
    const engine::Vec2 d = p - s.centre;
    return s.centre + d * (s.radius / d.Length());
  }
  engine::Vec2 best = s.poly[0];
  for (size_t i = 0; i < s.poly.size(); ++i) {
    const engine::Vec2 a = s.poly[i], ab = s.poly[(i + 1) % s.poly.size()] - a;
    const engine::Vec2 q = a + ab * std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    if ((p - q).Length() < (p - best).Length()) best = q;
  }
  return best;
}

/// How far `p` is from the piece (0 inside it).
float Distance(const Solid& s, engine::Vec2 p) {
  if (Inside(s, p)) return 0;
  return (p - Nearest(s, p)).Length();
}

/// Where the outlines of the pieces meet or turn: every polygon corner, every crossing of two
/// edges and every crossing of an edge with a circle.
std::vector<engine::Vec2> CornerCandidates(const std::vector<Solid>& solids) {
  std::vector<engine::Vec2> out;
  auto edges = [](const Solid& s) {
    std::vector<std::pair<engine::Vec2, engine::Vec2>> e;
    for (size_t i = 0; i < s.poly.size(); ++i)
      e.push_back({s.poly[i], s.poly[(i + 1) % s.poly.size()]});
    return e;
  };
  for (const Solid& s : solids) out.insert(out.end(), s.poly.begin(), s.poly.end());
  for (size_t i = 0; i < solids.size(); ++i)
    for (size_t j = i + 1; j < solids.size(); ++j) {
      const Solid& A = solids[i];
      const Solid& B = solids[j];
      if (!A.poly.empty() && !B.poly.empty()) {
        for (auto [a, b] : edges(A))
          for (auto [c, d] : edges(B)) {
            const float den = Cross(b - a, d - c);
            if (std::fabs(den) < 1e-9f) continue;
            const float t = Cross(c - a, d - c) / den, u = Cross(c - a, b - a) / den;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) out.push_back(a + (b - a) * t);
          }
        continue;
      }
      const Solid& circle = A.poly.empty() ? A : B;
      const Solid& poly = A.poly.empty() ? B : A;
      if (poly.poly.empty()) continue;
      for (auto [a, b] : edges(poly)) {
        // |a + (b - a) t - centre| = radius
        const engine::Vec2 d = b - a, f = a - circle.centre;
        const float qa = Dot(d, d), qb = 2 * Dot(f, d),
                    qc = Dot(f, f) - circle.radius * circle.radius;
        const float disc = qb * qb - 4 * qa * qc;
        if (disc < 0) continue;
        for (float sign : {-1.0f, 1.0f}) {
          const float t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
          if (t >= 0 && t <= 1) out.push_back(a + d * t);
        }
      }
    }
  return out;
}

/// The corners of the free space between `solids` that a ball of `radius` fits into and that
/// both kicks (`kick` and its mirror, always upwards) drive it deeper into: there, a ball
/// that is kicked whenever it comes to rest is held for good. Gravity alone would let it go,
/// but the ball only rests because it is pinned, and a pinned ball gets kicked. Each found
/// corner as "(x, y) between A and B".
std::vector<std::string> KickTraps(const std::vector<Solid>& solids, float radius,
                                   engine::Vec2 kick) {
  constexpr int kSamples = 720;
  constexpr float kProbe = 0.02f, kTouch = 0.01f;
  // A kick that misses a corner's edge by less than this still counts as held: it would only
  // creep out, and friction takes that up.
  const float kMarginRad = 3 * engine::kDegToRad;
  auto dir = [](float a) { return engine::Vec2{std::cos(a), std::sin(a)}; };
  const float up = std::atan2(kick.y, std::fabs(kick.x));
  const float kicks[2] = {up, engine::kPi - up};
  auto solidAt = [&](engine::Vec2 p) -> const Solid* {
    for (const Solid& s : solids)
      if (Inside(s, p)) return &s;
    return nullptr;
  };
  auto clear = [&](engine::Vec2 c) {
    for (const Solid& s : solids)
      if (Distance(s, c) < radius - kTouch * 0.5f) return false;
    return true;
  };
  // Whether a push along angle `a` is taken up by the contacts (normals into the ball): it is
  // when -a lies between two of them, i.e. `a` between two of the reversed normals.
  auto blocked = [&](const std::vector<engine::Vec2>& normals, float a) {
    for (size_t i = 0; i < normals.size(); ++i)
      for (size_t j = 0; j < normals.size(); ++j) {
        const engine::Vec2 p{-normals[i].x, -normals[i].y}, q{-normals[j].x, -normals[j].y};
        if (Cross(p, q) <= 0) continue;  // p to q counter-clockwise, under half a turn
        // Widened by the margin on both sides.
        const float ap = std::atan2(p.y, p.x) - kMarginRad, aq = std::atan2(q.y, q.x) + kMarginRad;
        if (Cross(dir(ap), dir(a)) >= 0 && Cross(dir(a), dir(aq)) >= 0) return true;
      }
    return false;
  };
  std::vector<std::string> found;
  std::set<std::pair<long, long>> seen, reported;
  for (const engine::Vec2 p : CornerCandidates(solids)) {
    if (!seen.insert({std::lround(p.x * 100), std::lround(p.y * 100)}).second) continue;
    // Walk a small circle about the point: the free arcs are the corners meeting there.
    std::vector<bool> free(kSamples);
    int freeCount = 0;
    for (int k = 0; k < kSamples; ++k) {
      free[k] = solidAt(p + dir(2 * engine::kPi * k / kSamples) * kProbe) == nullptr;
      freeCount += free[k];
    }
    if (freeCount == 0 || freeCount == kSamples) continue;
    for (int first = 0; first < kSamples; ++first) {
      if (!free[first] || free[(first + kSamples - 1) % kSamples]) continue;
      int width = 0;
      while (free[(first + width) % kSamples]) ++width;
      const float a0 = 2 * engine::kPi * (first - 0.5f) / kSamples;
      const float opening = 2 * engine::kPi * width / kSamples;
      if (opening >= engine::kPi * 0.98f) continue;  // flat or open: nothing to be held in
      // Push the ball down the middle of the corner as far as it goes.
      const engine::Vec2 middle = dir(a0 + opening / 2);
      float lo = 0, hi = 2 * radius / std::sin(opening / 2) + 0.1f;
      if (!clear(p + middle * hi)) continue;  // no room for the ball there
      for (int it = 0; it < 40; ++it) {
        const float m = (lo + hi) / 2;
        (clear(p + middle * m) ? hi : lo) = m;
      }
      const engine::Vec2 ball = p + middle * hi;
      std::vector<engine::Vec2> normals;
      std::string names;
      for (const Solid& s : solids) {
        if (Distance(s, ball) > radius + kTouch) continue;
        const engine::Vec2 n = ball - Nearest(s, ball);
        normals.push_back(n * (1 / n.Length()));
        names += (names.empty() ? "" : " and ") + s.name;
      }
      if (!blocked(normals, kicks[0]) || !blocked(normals, kicks[1])) continue;
      if (!reported.insert({std::lround(ball.x * 20), std::lround(ball.y * 20)}).second) continue;
      char line[200];
      std::snprintf(line, sizeof line, "ball held at (%.2f, %.2f) between %s, %.0f degrees", ball.x,
                    ball.y, names.c_str(), opening * engine::kRadToDeg);
      found.push_back(line);
    }
  }
  return found;
}

/// The still, solid pieces of a sublevel as a ball meets them: the walls beside it and every
/// collider under it that is neither a trigger nor an obstacle (touching one of those ends the
/// run), the lid among them. `skip`: names of objects left out.
std::vector<Solid> StillPieces(GameObject& sublevel, float wallX,
                               const std::set<std::string>& skip = {}) {
  const float y = sublevel.transform().position().y;
  std::vector<Solid> out{
      Polygon("LeftWall",
              {{-wallX - 1, y - 30}, {-wallX, y - 30}, {-wallX, y + 30}, {-wallX - 1, y + 30}}),
      Polygon("RightWall",
              {{wallX, y - 30}, {wallX + 1, y - 30}, {wallX + 1, y + 30}, {wallX, y + 30}})};
  ForEachObject(sublevel, [&](GameObject& g) {
    if (g.tag() == "Enemy" || skip.count(g.name())) return;
    const engine::Affine m = g.transform().LocalToWorld();
    auto at = [&](engine::Vec2 p) {
      const engine::Vec3 w = m.Point({p.x, p.y, 0});
      return engine::Vec2{w.x, w.y};
    };
    for (auto* c : All<engine::Collider2D>(g)) {
      if (c->isTrigger()) continue;
      const engine::Vec2 o = c->offset();
      if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
        const engine::Vec2 h = box->size() * 0.5f;
        out.push_back(
            Polygon(g.name(), {at(o + engine::Vec2{-h.x, -h.y}), at(o + engine::Vec2{h.x, -h.y}),
                               at(o + h), at(o + engine::Vec2{-h.x, h.y})}));
      } else if (auto* poly = dynamic_cast<engine::PolygonCollider2D*>(c)) {
        std::vector<engine::Vec2> pts;
        for (const engine::Vec2& q : poly->points()) pts.push_back(at(o + q));
        out.push_back(Polygon(g.name(), pts));
      } else if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(c)) {
        Solid s{g.name(), {}, at(o), circle->radius() * std::hypot(m.cx.x, m.cx.y)};
        out.push_back(s);
      }
    }
  });
  return out;
}

// ---- the built scene ----------------------------------------------------------------------

class ContentScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Install(&prefs_);
    engine::Random::Seed(99);
    engine::Time::SetTimeScale(1.0f);
    GameManager::ResetSession();
    scene_ = std::make_unique<engine::Scene>();
    std::string error;
    ASSERT_TRUE(content::BuildGameScene(*scene_, Shipped(), &error, &report_)) << error;
    gpm_ = scene_->Find("GamePlayManager")->GetComponent<GamePlayManager>();
    gf_ = scene_->Find("Managers/GeneralFunctions")->GetComponent<GeneralFunctions>();
  }
  void TearDown() override {
    scene_.reset();
    GameManager::ResetSession();
    engine::Prefs::Install(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->Frame(engine::InputState{}, 1.0 / 60.0);
  }
  void Press(const char* command) {
    for (engine::UIButton* b : engine::FindButtons(*scene_, command))
      if (engine::IsVisibleAndInteractable(*b)) {
        engine::Click(*b);
        return;
      }
    ADD_FAILURE() << "no visible button " << command;
  }

  engine::MemoryPrefStore prefs_;
  std::unique_ptr<engine::Scene> scene_;
  content::BuildReport report_;
  GamePlayManager* gpm_ = nullptr;
  GeneralFunctions* gf_ = nullptr;
};

TEST_F(ContentScene, EverySublevelHasItsRequiredPartsByExactName) {
  EXPECT_EQ(content::CheckSceneContract(*scene_), "");
  ASSERT_GE(gpm_->subLevels.size(), 30u);
  std::set<std::string> names;
  for (GameObject* s : gpm_->subLevels) {
    SCOPED_TRACE(s->name());
    EXPECT_TRUE(names.insert(s->name()).second);
    EXPECT_FALSE(s->activeSelf());
    for (const char* part : content::kSublevelParts) ASSERT_NE(s->Find(part), nullptr) << part;

    GameObject* ring = s->Find("Ring");
    ASSERT_NE(ring->GetComponent<Ring>(), nullptr);
    int zones = 0, rims = 0;
    for (auto* c : All<engine::Collider2D>(*ring)) (c->isTrigger() ? zones : rims)++;
    EXPECT_EQ(zones, 1);
    EXPECT_EQ(rims, 2);
    GameObject* net = ring->Find("Net");
    ASSERT_NE(net, nullptr);
    EXPECT_NE(net->GetComponent<Net>(), nullptr);
    auto* anim = net->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_NE(anim->FindClip(anim->defaultClip), nullptr);

    GameObject* coin = s->Find("Coin");
    EXPECT_NE(coin->GetComponent<Coin>(), nullptr);
    EXPECT_NE(coin->GetComponent<engine::SpriteRenderer>(), nullptr);
    auto* coinBox = coin->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(coinBox, nullptr);
    EXPECT_TRUE(coinBox->isTrigger());
    EXPECT_FLOAT_EQ(coin->transform().localScale().x, 0.2f);

    EXPECT_NE(s->Find("Burst")->GetComponent<engine::ParticleEffect>(), nullptr);
    EXPECT_NE(s->Find("HeartBurst")->GetComponent<engine::ParticleEffect>(), nullptr);
    GameObject* lid = s->Find("Boundry (1)");
    EXPECT_FALSE(lid->activeSelf());
    ASSERT_NE(lid->GetComponent<engine::Collider2D>(), nullptr);
    EXPECT_FALSE(lid->GetComponent<engine::Collider2D>()->isTrigger());
    GameObject* funnel = s->Find("Boundry");
    EXPECT_EQ(funnel->children().size(), 2u);
    for (const auto& plank : funnel->children())
      EXPECT_FALSE(plank->GetComponent<engine::Collider2D>()->isTrigger());
    GameObject* show = s->Find("GoalScoreShow");
    EXPECT_FALSE(show->activeSelf());
    EXPECT_NE(show->GetComponentInChildren<engine::TextMesh>(), nullptr);
    GameObject* heart = s->Find("Heart");
    EXPECT_FALSE(heart->activeSelf());
    ASSERT_NE(heart->GetComponent<engine::Collider2D>(), nullptr);
    EXPECT_TRUE(heart->GetComponent<engine::Collider2D>()->isTrigger());
    GameObject* zone = s->Find("BoundryTrigger");
    EXPECT_NE(zone->GetComponent<BoundryTrigger>(), nullptr);
    EXPECT_TRUE(zone->GetComponent<engine::Collider2D>()->isTrigger());

    // Every obstacle part with a collider is a solid "Enemy".
    int enemies = 0;
    ForEachObject(*s, [&](GameObject& g) {
      if (g.tag() != "Enemy") return;
      for (auto* c : All<engine::Collider2D>(g)) {
        EXPECT_FALSE(c->isTrigger()) << g.Path();
        ++enemies;
      }
    });
    EXPECT_GT(enemies, 0);
  }
}

TEST_F(ContentScene, EveryTriggerIsDeeperThanOneStepAtTheSpeedCap) {
  int triggers = 0;
  for (GameObject* s : gpm_->subLevels)
    ForEachObject(*s, [&](GameObject& g) {
      for (auto* c : All<engine::Collider2D>(g)) {
        if (!c->isTrigger()) continue;
        ++triggers;
        EXPECT_GT(WorldDepth(*c), 0.24f) << g.Path();
      }
    });
  // Ring zone, coin, heart and boundary zone in every sublevel.
  EXPECT_EQ(triggers, 4 * static_cast<int>(gpm_->subLevels.size()));
}

TEST_F(ContentScene, AllThreeMotionComponentsMoveObstacles) {
  int rotators = 0, spins = 0, patrols = 0;
  for (GameObject* s : gpm_->subLevels)
    ForEachObject(*s, [&](GameObject& g) {
      rotators += g.GetComponent<Rotator>() != nullptr;
      spins += g.GetComponent<Spin>() != nullptr;
      patrols += g.GetComponent<Patrol>() != nullptr;
      if (g.GetComponent<Rotator>() || g.GetComponent<Spin>() || g.GetComponent<Patrol>()) {
        EXPECT_EQ(g.tag(), "Enemy") << g.Path();
      }
    });
  EXPECT_GT(rotators, 0);
  EXPECT_GT(spins, 0);
  EXPECT_GT(patrols, 0);
}

TEST_F(ContentScene, BallsCarryWhatThePlayerNeedsAndMatchTheShopLists) {
  const auto& data = Shipped().balls;
  ASSERT_EQ(gpm_->Balls.size(), data.balls.size());
  auto* shop = scene_->Find("Managers/InAppPurchase")->GetComponent<InAppPurchase>();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->ballPriceList.size(), data.balls.size());
  ASSERT_EQ(shop->ballAdsList.size(), data.balls.size());
  EXPECT_EQ(shop->ballPriceList[0], 0);
  for (size_t i = 0; i < gpm_->Balls.size(); ++i) {
    GameObject* b = gpm_->Balls[i];
    SCOPED_TRACE(b->name());
    EXPECT_EQ(shop->ballPriceList[i], data.balls[i].price);
    EXPECT_EQ(shop->ballAdsList[i], data.balls[i].ads);
    EXPECT_EQ(b->tag(), "Player");
    EXPECT_FALSE(b->activeSelf());
    auto* rb = b->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), engine::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(rb->mass(), data.physics.mass);
    auto* circle = b->GetComponent<engine::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->isTrigger());
    EXPECT_FLOAT_EQ(circle->radius(), data.physics.radius);
    auto* sprite = b->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->sprite);
    auto* player = b->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->forceValueX, data.physics.kick.x);
    GameObject* blast = b->Find("BlastParticle");
    ASSERT_NE(blast, nullptr);
    EXPECT_NE(blast->GetComponent<engine::ParticleEffect>(), nullptr);
    const engine::Vec3 p = b->transform().position();
    EXPECT_FLOAT_EQ(p.x, data.start.x);
    EXPECT_FLOAT_EQ(p.y, data.start.y);
  }
  // Different balls, different pictures.
  std::set<uint32_t> sprites;
  for (GameObject* b : gpm_->Balls)
    sprites.insert(b->GetComponent<engine::SpriteRenderer>()->sprite.id);
  EXPECT_EQ(sprites.size(), gpm_->Balls.size());
}

TEST_F(ContentScene, ScreensThemesAndCameraAreWired) {
  ASSERT_EQ(gf_->popUp.size(), 16u);
  std::set<GameObject*> distinct(gf_->popUp.begin(), gf_->popUp.end());
  EXPECT_EQ(distinct.size(), 16u);
  for (GameObject* p : gf_->popUp) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), scene_->Find("Canvas"));
    EXPECT_FALSE(p->activeSelf());
  }
  auto button = [&](int popup, const char* command) {
    for (engine::UIButton* b : engine::FindButtons(*scene_, command)) {
      for (GameObject* g = &b->gameObject(); g; g = g->parent())
        if (g == gf_->popUp[popup]) return true;
    }
    return false;
  };
  EXPECT_TRUE(button(0, "TapToPlayButton"));
  EXPECT_TRUE(button(0, "PauseButton"));
  EXPECT_TRUE(button(1, "PlayButton"));
  EXPECT_TRUE(button(2, "ResumeButton"));
  EXPECT_TRUE(button(3, "RestartButton"));
  EXPECT_TRUE(button(3, "HomeButton"));
  for (const char* label : {"ScoreText", "CoinsText", "LevelText"})
    EXPECT_NE(FindDeep(*gf_->popUp[0], label), nullptr) << label;
  GameObject* fill = FindDeep(*gf_->popUp[8], "LoadingFill");
  ASSERT_NE(fill, nullptr);
  EXPECT_NE(fill->GetComponent<engine::UIImage>(), nullptr);
  ASSERT_NE(gf_->tapToPlay, nullptr);
  EXPECT_EQ(gf_->tapToPlay->name(), "TapToPlayButton");

  ASSERT_NE(gf_->scoreIcon, nullptr);
  EXPECT_EQ(gf_->scoreIcon->parent(), scene_->Find("Main Camera"));
  ASSERT_GE(gf_->bgThemeObjects.size(), 4u);
  for (GameObject* t : gf_->bgThemeObjects)
    EXPECT_NE(t->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_FALSE(gf_->diffPopBgImagesList.empty());
  ASSERT_EQ(gf_->leftRightWallObject.size(), 2u);
  ASSERT_EQ(gf_->leftRightWallSprite.size(), 4u);
  std::set<uint32_t> wallSprites;
  for (auto s : gf_->leftRightWallSprite) wallSprites.insert(s.id);
  EXPECT_EQ(wallSprites.size(), 4u);
  EXPECT_NE(gf_->startBurst, nullptr);
  ASSERT_NE(gf_->bestScoreObject, nullptr);
  EXPECT_NE(gf_->bestScoreObject->GetComponent<engine::Animator>(), nullptr);

  auto* follow = scene_->Find("Main Camera")->GetComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_FLOAT_EQ(follow->dirUp, Shipped().scene.camera.dirUp);
  EXPECT_FLOAT_EQ(follow->dirDown, Shipped().scene.camera.dirDown);
  EXPECT_FLOAT_EQ(scene_->Find("Main Camera")->GetComponent<engine::Camera>()->orthographicSize,
                  8.0f);
}

TEST_F(ContentScene, ARunStartsFromTheButtonsWithTheColumnLaidOut) {
  scene_->Begin();
  Frames(2);
  EXPECT_TRUE(gf_->popUp[8]->activeSelf());
  Frames(250);  // the loading bar counts for about four seconds
  ASSERT_TRUE(gf_->popUp[1]->activeSelf());
  Press("PlayButton");
  Frames(1);
  EXPECT_TRUE(gf_->popUp[0]->activeSelf());
  Press("TapToPlayButton");
  Frames(1);
  // The scene hides the prompt it was pressed on, so no second tap lays the column out again.
  EXPECT_FALSE(gf_->tapToPlay->activeSelf());
  ASSERT_EQ(gpm_->Level.size(), 4u);
  for (size_t i = 0; i < gpm_->Level.size(); ++i) {
    EXPECT_TRUE(gpm_->Level[i]->activeInHierarchy());
    EXPECT_NEAR(gpm_->Level[i]->transform().position().y,
                Shipped().scene.managerPosition.y - 10.413f * i, 1e-3f);
  }
  GameObject* ball = CameraFollow::Instance->Player;
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball, gpm_->Balls[0]);
  // The first activation lifts the ball by 3 and centres it.
  EXPECT_NEAR(ball->transform().position().y, Shipped().balls.start.y + 3, 1e-4f);
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-4f);
  // Exactly one background theme shows, and the walls wear the first design.
  int shown = 0;
  for (GameObject* t : gf_->bgThemeObjects) shown += t->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(gf_->leftRightWallObject[0]->GetComponent<engine::SpriteRenderer>()->sprite,
            gf_->leftRightWallSprite[0]);
}

TEST(Content, KickTrapsAreFoundInAWedgeAndNotUnderAShelf) {
  // A wall with a plank sloping down from it at 40 degrees: under the plank, wall and underside
  // make a 50-degree corner both kicks drive into. A level shelf makes a square corner a kick
  // away from the wall slides out of, and a plank that slopes less than a kick (under about
  // 26 degrees) lets that kick slide the ball down its underside and away.
  const float r = 0.35f;
  const engine::Vec2 kick{2.5f, 5.0f};
  auto wall = Polygon("Wall", {{-5, -10}, {-4, -10}, {-4, 10}, {-5, 10}});
  auto plank = [](float degrees) {
    const float a = degrees * engine::kDegToRad;
    const engine::Vec2 d{std::cos(a), -std::sin(a)}, n{std::sin(a), std::cos(a)};
    const engine::Vec2 from{-4.5f, 0}, to = from + d * 4;
    return Polygon("Plank", {from - n * 0.3f, to - n * 0.3f, to, from});
  };
  EXPECT_EQ(KickTraps({wall, plank(40)}, r, kick).size(), 1u);
  EXPECT_TRUE(KickTraps({wall, plank(0)}, r, kick).empty());
  EXPECT_TRUE(KickTraps({wall, plank(20)}, r, kick).empty());
  // The wedge filled down to the plank's low corner: a flat ceiling, square to the wall.
  auto brace = Polygon("Brace", {{-4.5f, 0}, {-4.5f, -2.8f}, {-1.63f, -2.8f}});
  EXPECT_TRUE(KickTraps({wall, plank(40), brace}, r, kick).empty());
}

// Every sublevel's still pieces (walls, funnel, braces, lid, rims) against the kicks of the
// shipped ball, so that a new layout cannot bring back a corner a ball is held in.
TEST_F(ContentScene, NoSublevelHasACornerABallIsKickedIntoForGood) {
  const AssetSet& a = Shipped();
  const float r = a.balls.physics.radius, wallX = a.scene.walls.innerX;
  std::string traps, bare;
  for (GameObject* s : gpm_->subLevels) {
    for (const std::string& t : KickTraps(StillPieces(*s, wallX), r, a.balls.physics.kick))
      traps += "\n  " + s->name() + ": " + t;
    // Without its braces, the wedge where the attract mode's ball once stayed for good.
    if (s->name() == "TwinTurnstiles")
      for (const std::string& t :
           KickTraps(StillPieces(*s, wallX, {"Brace"}), r, a.balls.physics.kick))
        bare += t + "\n";
  }
  EXPECT_EQ(traps, "");
  EXPECT_NE(bare.find("between LeftWall and FunnelLeft"), std::string::npos) << bare;
}

TEST(Content, BoundaryZonesHandOverWithoutAGap) {
  // Sublevel-local heights. The ball (radius r) leaves the zone of sublevel k-1 through its
  // bottom; the lid of k-1 then holds it. It must never be in the zone of sublevel k while it can
  // still climb back (before that lid), and always be in it after.
  const content::LayoutData& l = Shipped().layout;
  const float r = Shipped().balls.physics.radius, skin = 0.01f;  // Box2D's polygon skin
  const float lidBottom = l.lidY - l.lidThickness / 2;
  const float nextTop = l.zoneTop - l.spacing;  // zone k's top, seen from sublevel k-1
  // Still in zone k-1 means its top is above the zone's bottom: its bottom stays above zone k.
  EXPECT_GT(l.zoneBottom - 2 * r, nextTop + skin);
  // Under the lid its bottom is at most lidBottom - 2r: inside zone k.
  EXPECT_LT(lidBottom - 2 * r, nextTop - skin);
  // When the lid goes up it overlaps the ball by less than a step's travel.
  EXPECT_LE(l.zoneBottom - lidBottom, 0.24f);
  EXPECT_GT(l.zoneBottom, lidBottom);
}

TEST(Content, ARevivedBallIsLiftedClearOfTheLidAboveIt) {
  // A run is lost only on an obstacle, so the ball's centre is at most its radius above the
  // obstacle band. The revive lifts it 3 units: it must still be wholly below the lid above
  // (the previous sublevel's), or the solver would push it out on top of that lid, where
  // nothing can bring it down again.
  const content::LayoutData& l = Shipped().layout;
  const float r = Shipped().balls.physics.radius, lift = 3.0f;
  const float aboveLidBottom = l.spacing + l.lidY - l.lidThickness / 2;
  EXPECT_LT(l.bandTop + r + lift + r, aboveLidBottom - 0.1f);
}

TEST_F(ContentScene, TheBallNeverEndsUpAboveALidOrOutOfItsZone) {
  // A column without obstacles, so the ball can be kicked around anywhere for a long time:
  // whatever the taps, a lid only ever goes up above the ball.
  AssetSet bare = Shipped();
  for (auto& sub : bare.sublevels) sub.obstacles.clear();
  scene_.reset();
  GameManager::ResetSession();
  scene_ = std::make_unique<engine::Scene>();
  std::string error;
  ASSERT_TRUE(content::BuildGameScene(*scene_, bare, &error)) << error;
  gpm_ = scene_->Find("GamePlayManager")->GetComponent<GamePlayManager>();
  gf_ = scene_->Find("Managers/GeneralFunctions")->GetComponent<GeneralFunctions>();
  scene_->Begin();
  Frames(260);
  Press("PlayButton");
  Frames(1);
  Press("TapToPlayButton");
  Frames(1);
  GameObject* ball = CameraFollow::Instance->Player;
  ASSERT_NE(ball, nullptr);
  const float r = bare.balls.physics.radius;
  const float ceiling =
      scene_->Find("ColumnTop")->transform().position().y - bare.layout.lidThickness / 2;

  engine::Rng taps(7);
  int rings = 0, lastLevel = GameManager::LevelCount;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    engine::InputState in;
    // Bursts of quick taps (climbing back up) and pauses (dropping), at random.
    const bool burst = (frame / 90) % 3 == 1;
    in.pointerDown = in.pointerHeld = in.keyTap = taps.Range(0, burst ? 8 : 40) == 0;
    scene_->Frame(in, 1.0 / 60.0);
    const float y = ball->transform().position().y;
    ASSERT_LT(y + r, ceiling + 0.02f) << "frame " << frame;
    for (GameObject* sub : gpm_->Level) {
      GameObject* lid = sub->Find("Boundry (1)");
      if (!lid->activeInHierarchy()) continue;
      const float lidBottom = lid->transform().position().y - bare.layout.lidThickness / 2;
      ASSERT_LT(y + r, lidBottom + 0.1f) << sub->name() << ", frame " << frame;
    }
    rings += GameManager::LevelCount - lastLevel;
    lastLevel = GameManager::LevelCount;
  }
  // The taps did move the ball down the column.
  EXPECT_GE(rings, 2);
}

TEST_F(ContentScene, StartUpDrawsEveryPictureItUses) {
  EXPECT_EQ(report_.sublevels, static_cast<int>(Shipped().sublevels.size()));
  EXPECT_GT(report_.textures, 50);
  int missing = 0;
  std::function<void(GameObject&)> visit = [&](GameObject& g) {
    if (auto* sr = g.GetComponent<engine::SpriteRenderer>()) missing += !sr->sprite;
    for (const auto& c : g.children()) visit(*c);
  };
  for (const auto& root : scene_->roots()) visit(*root);
  EXPECT_EQ(missing, 0);
}

// ---- the program ------------------------------------------------------------------------

struct ProgramResult {
  int status = -1;
  std::string err;
};

/// Runs the program on `docs` written out as its content: one frame, or `extra` arguments.
ProgramResult RunOnContent(const AssetDocs& docs, const std::string& extra = "--frames 1") {
  namespace fs = std::filesystem;
  char dir[] = "/tmp/hoopfall-content-XXXXXX";
  if (!mkdtemp(dir)) return {};
  const fs::path assets = fs::path(dir) / "assets";
  fs::create_directories(assets);
  std::ofstream(assets / content::kSceneFile) << docs.scene.dump(2);
  std::ofstream(assets / content::kSublevelsFile) << docs.sublevels.dump(2);
  std::ofstream(assets / content::kBallsFile) << docs.balls.dump(2);
  std::ofstream(assets / content::kThemesFile) << docs.themes.dump(2);
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                          HOOPFALL_BIN + "' --headless -q --data-dir " + dir + "/data " + extra +
                          " --set assets.dir=" + assets.string() + " 2>" + dir + "/err.txt";
  ProgramResult r;
  r.status = std::system(cmd.c_str());
  std::ifstream in(std::string(dir) + "/err.txt");
  r.err.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return r;
}

TEST(Content, TheProgramExitsWithCode2OnBrokenContent) {
  struct Case {
    std::function<void(AssetDocs&)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {[](AssetDocs& d) { d.sublevels["sublevels"][12]["obstacles"][1]["speed"] = "fast"; },
       "sublevels.json: sublevels[12].obstacles[1].speed: expected a number"},
      // Became infinity as a float and aborted inside the physics.
      {[](AssetDocs& d) { d.scene["manager"]["position"] = {0.0, 1e39}; },
       "scene.json: manager.position: both numbers must lie between"},
      {[](AssetDocs& d) { d.balls["physics"]["linearDamping"] = 1e39; },
       "balls.json: physics.linearDamping: must lie between"},
  };
  for (const Case& c : cases) {
    AssetDocs docs = ShippedDocs();
    c.breakIt(docs);
    const ProgramResult r = RunOnContent(docs);
    ASSERT_TRUE(WIFEXITED(r.status)) << c.expected << ": " << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
}

// The edges of the ranges are safe: content at a limit either plays (the bot runs the game for
// fifteen seconds) or is refused by a check that names the field, never aborts in the physics.
TEST(Content, ContentAtTheEdgeOfEveryRangePlaysOrIsRefused) {
  struct Case {
    const char* what;
    std::function<void(AssetDocs&)> set;
  };
  auto obstacle = [](AssetDocs& d, int sublevel) -> json& {
    return d.sublevels["sublevels"][sublevel]["obstacles"][0];
  };
  const std::vector<Case> cases = {
      {"the camera at its limits",
       [](AssetDocs& d) {
         d.scene["camera"]["orthographicSize"] = 1;
         d.scene["camera"]["dirUp"] = d.scene["camera"]["dirDown"] = 100;
         d.scene["camera"]["position"] = {-1000, 1000};
       }},
      {"strongest sideways gravity", [](AssetDocs& d) { d.scene["physics"]["gravity"] = {50, -50}; }},
      {"upward gravity", [](AssetDocs& d) { d.scene["physics"]["gravity"] = {-50, 50}; }},
      {"no gravity", [](AssetDocs& d) { d.scene["physics"]["gravity"] = {0, 0}; }},
      {"widest, thinnest, bounciest and stickiest walls",
       [](AssetDocs& d) {
         d.scene["walls"]["innerX"] = 50;
         d.scene["walls"]["thickness"] = 0.01;
         d.scene["walls"]["height"] = 1000;
         d.scene["walls"]["bounciness"] = 1;
         d.scene["walls"]["friction"] = 2;
       }},
      {"lightest, tiniest ball with the strongest kick",
       [](AssetDocs& d) {
         d.balls["physics"]["mass"] = 0.01;
         d.balls["physics"]["radius"] = 0.01;
         d.balls["physics"]["kick"] = {-50, 50};
       }},
      {"heaviest, most damped ball from far away",
       [](AssetDocs& d) {
         d.balls["physics"]["mass"] = 100;
         d.balls["physics"]["linearDamping"] = 10;
         d.balls["physics"]["gravityScale"] = 10;
         d.balls["start"] = {50, 50};
       }},
      {"fastest, thinnest obstacles",
       [&](AssetDocs& d) {
         obstacle(d, 0)["speed"] = 1440;
         obstacle(d, 0)["size"] = {0.01, 0.01};
         obstacle(d, 3)["speed"] = -1440;
         obstacle(d, 1)["speed"] = 10;
       }},
      {"hair-thin lid and funnel, tiny rims, far effects and scoring zone",
       [](AssetDocs& d) {
         d.sublevels["layout"]["lid"]["thickness"] = 0.01;
         d.sublevels["layout"]["funnel"]["thickness"] = 0.01;
         d.sublevels["layout"]["ring"]["rimRadius"] = 0.01;
         d.sublevels["sublevels"][0]["parts"]["Burst"]["at"] = {50, -50};
         d.sublevels["layout"]["scoreOffset"] = {50, 50};
         d.sublevels["layout"]["ring"]["zoneOffset"] = {-50, -50};
         d.sublevels["layout"]["ring"]["zoneSize"] = {50, 50};
       }},
  };

  for (const Case& c : cases) {
    AssetDocs docs = ShippedDocs();
    c.set(docs);
    const ProgramResult r = RunOnContent(docs, "--autoplay --frames 900");
    ASSERT_TRUE(WIFEXITED(r.status)) << c.what << ": " << r.err;
    const int code = WEXITSTATUS(r.status);
    EXPECT_TRUE(code == 0 || (code == 2 && r.err.find(".json: ") != std::string::npos))
        << c.what << ": exit " << code << ": " << r.err;
  }
}

}  // namespace
