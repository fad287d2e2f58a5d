// The 2D physics layer driven through a real scene: events, transform sync, ray casts, body
// states and shapes that follow their object's scale.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

namespace {

using engine::BodyType;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Constraints;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

enum class Ev { ContactBegin, TriggerBegin, TriggerEnd };

struct Seen {
  Ev kind;
  std::string other;
  float y;  // this object's world y when told
  bool operator==(const Seen& o) const { return kind == o.kind && other == o.other; }
};

/// Writes down every contact hook it receives.
class Recorder : public engine::Component {
 public:
  std::vector<Seen> seen;
  void OnContactBegin(Collider2D& other) override { Add(Ev::ContactBegin, other); }
  void OnTriggerBegin(Collider2D& other) override { Add(Ev::TriggerBegin, other); }
  void OnTriggerEnd(Collider2D& other) override { Add(Ev::TriggerEnd, other); }
  int Count(Ev k) const {
    int n = 0;
    for (const Seen& s : seen) n += s.kind == k;
    return n;
  }

 private:
  void Add(Ev k, Collider2D& other) {
    seen.push_back({k, other.gameObject().name(), transform().position().y});
  }
};

void Simulate(Scene& scene, double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) scene.Frame(engine::InputState{}, 1.0 / 60);
}

GameObject& Ball(Scene& scene, const char* name, Vec3 at, float radius = 0.25f) {
  GameObject& g = scene.CreateObject(name);
  g.transform().SetPosition(at);
  g.AddComponent<Rigidbody2D>();
  g.AddComponent<CircleCollider2D>().SetRadius(radius);
  g.AddComponent<Recorder>();
  return g;
}

GameObject& Box(Scene& scene, const char* name, Vec3 at, Vec2 size, bool trigger = false) {
  GameObject& g = scene.CreateObject(name);
  g.transform().SetPosition(at);
  auto& box = g.AddComponent<BoxCollider2D>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  g.AddComponent<Recorder>();
  return g;
}

const std::vector<Seen>& SeenBy(GameObject& g) {
  return g.GetComponent<Recorder>()->seen;
}
Rigidbody2D& Body(GameObject& g) {
  return *g.GetComponent<Rigidbody2D>();
}

std::optional<engine::RaycastHit> CastDown(Scene& scene, float x,
                                           uint32_t mask = engine::kDefaultRayMask) {
  return scene.physics().Raycast({x, 10}, {0, -3}, 20, mask);
}

// ---- events ------------------------------------------------------------------------------

TEST(PhysicsEvents, BallFallingOntoABoxTellsBothObjectsOnce) {
  struct Case {
    bool trigger;
    std::vector<Seen> expected;  // for the ball; the box sees the same kinds naming the ball
  };
  const Case cases[] = {
      {true, {{Ev::TriggerBegin, "Box", 0}, {Ev::TriggerEnd, "Box", 0}}},
      {false, {{Ev::ContactBegin, "Box", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger ? "sensor box" : "solid box");
    Scene scene;
    GameObject& ball = Ball(scene, "Ball", {0, 3, 0});
    GameObject& box = Box(scene, "Box", {0, 0, 0}, {4, 1}, c.trigger);
    scene.Begin();
    Simulate(scene, 2.0);

    EXPECT_EQ(SeenBy(ball), c.expected);
    std::vector<Seen> forBox = c.expected;
    for (Seen& s : forBox) s.other = "Ball";
    EXPECT_EQ(SeenBy(box), forBox);
    ASSERT_FALSE(SeenBy(ball).empty());
    // Told when it got there: Box2D tests overlaps at the start of a step and the event
    // comes after it, so the ball is at most two steps (at ~8 u/s) past the box's face.
    const float twoSteps = 2 * 8.5f * 0.02f;
    EXPECT_LE(SeenBy(ball)[0].y, 0.75f + 0.01f);  // Box2D's polygon skin
    EXPECT_GE(SeenBy(ball)[0].y, 0.75f - twoSteps);
    if (c.trigger) {
      EXPECT_LE(SeenBy(ball)[1].y, -0.75f);
      EXPECT_GE(SeenBy(ball)[1].y, -0.75f - twoSteps);
      EXPECT_LT(ball.transform().position().y, -3.0f);  // fell on through
    } else {
      EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.02f);  // rests on top
      EXPECT_NEAR(Body(ball).velocity().y, 0.0f, 0.05f);
    }
  }
}

TEST(PhysicsEvents, DeactivatingInsideATriggerEndsItForTheSideStillLive) {
  // Either side may leave: the one still live hears the end; coming back inside begins again.
  for (bool ballLeaves : {true, false}) {
    SCOPED_TRACE(ballLeaves ? "ball deactivated" : "trigger deactivated");
    Scene scene;
    GameObject& ball = Ball(scene, "Ball", {0, 0, 0});
    Body(ball).SetGravityScale(0);
    GameObject& zone = Box(scene, "Zone", {0, 0, 0}, {3, 3}, true);
    scene.Begin();
    Simulate(scene, 0.1);
    ASSERT_EQ(SeenBy(ball), (std::vector<Seen>{{Ev::TriggerBegin, "Zone", 0}}));
    ASSERT_EQ(SeenBy(zone), (std::vector<Seen>{{Ev::TriggerBegin, "Ball", 0}}));

    GameObject& leaving = ballLeaves ? ball : zone;
    GameObject& staying = ballLeaves ? zone : ball;
    const std::string leaverName = leaving.name();
    leaving.SetActive(false);
    Simulate(scene, 0.1);
    EXPECT_EQ(SeenBy(staying).size(), 2u);
    EXPECT_EQ(SeenBy(staying).back(), (Seen{Ev::TriggerEnd, leaverName, 0}));
    EXPECT_EQ(SeenBy(leaving).size(), 1u);  // an inactive object hears nothing

    leaving.SetActive(true);
    Simulate(scene, 0.1);
    EXPECT_EQ(SeenBy(staying).size(), 3u);
    EXPECT_EQ(SeenBy(staying).back(), (Seen{Ev::TriggerBegin, leaverName, 0}));
    EXPECT_EQ(SeenBy(leaving).back(), (Seen{Ev::TriggerBegin, staying.name(), 0}));
  }
}

/// Deactivates whatever enters its trigger, from inside the event dispatch.
class Swallower : public engine::Component {
 public:
  void OnTriggerBegin(Collider2D& other) override { other.gameObject().SetActive(false); }
};

TEST(PhysicsEvents, HandlersMaySwitchObjectsOffDuringDispatch) {
  Scene scene;
  // Several balls enter the pit in the same step; each is switched off by the pit's handler
  // while later events of the same batch still wait.
  std::vector<GameObject*> balls;
  for (int i = 0; i < 4; ++i) {
    std::string name = "Ball" + std::to_string(i);
    GameObject& b = Ball(scene, name.c_str(), {-1.5f + i, 1, 0});
    balls.push_back(&b);
  }
  GameObject& pit = Box(scene, "Pit", {0, 0, 0}, {6, 1}, true);
  pit.AddComponent<Swallower>();
  scene.Begin();
  Simulate(scene, 1.0);

  const Recorder& pitSeen = *pit.GetComponent<Recorder>();
  EXPECT_EQ(pitSeen.Count(Ev::TriggerBegin), 4);
  EXPECT_EQ(pitSeen.Count(Ev::TriggerEnd), 4);  // each swallowed ball also left the pit
  for (GameObject* b : balls) {
    EXPECT_FALSE(b->activeSelf());
    EXPECT_LE(SeenBy(*b).size(), 1u);  // at most its begin, if it was told first
  }
  EXPECT_EQ(scene.physics().bodyCount(), 1);  // only the pit's static body is left
}

/// Switches its rival off when the ball enters it.
class Rival : public engine::Component {
 public:
  GameObject* rival = nullptr;
  void OnTriggerBegin(Collider2D& other) override {
    if (other.gameObject().name() == "Ball") rival->SetActive(false);
  }
};

TEST(PhysicsEvents, ContactEndedBeforeItsBeginWasDeliveredIsNeverHeard) {
  // The ball enters two zones in one step; whichever is told first switches the other off
  // before that one's begin is delivered. The ball hears one begin and no lone end.
  Scene scene;
  GameObject& ball = Ball(scene, "Ball", {0, 0, 0});
  Body(ball).SetGravityScale(0);
  GameObject& left = Box(scene, "Left", {-0.5f, 0, 0}, {2, 2}, true);
  GameObject& right = Box(scene, "Right", {0.5f, 0, 0}, {2, 2}, true);
  left.AddComponent<Rival>().rival = &right;
  right.AddComponent<Rival>().rival = &left;
  scene.Begin();
  Simulate(scene, 0.2);
  ASSERT_EQ(SeenBy(ball).size(), 1u);
  EXPECT_EQ(SeenBy(ball)[0].kind, Ev::TriggerBegin);
  GameObject& winner = SeenBy(ball)[0].other == "Left" ? left : right;
  GameObject& loser = &winner == &left ? right : left;
  EXPECT_FALSE(loser.activeSelf());
  EXPECT_TRUE(SeenBy(loser).empty());
  EXPECT_EQ(SeenBy(winner), (std::vector<Seen>{{Ev::TriggerBegin, "Ball", 0}}));
}

// ---- transform sync and ray casts --------------------------------------------------------

TEST(PhysicsSync, ColliderMovedByItsTransformIsFoundAtItsNewPlace) {
  Scene scene;
  GameObject& shelf = Box(scene, "Shelf", {0, 0, 0}, {1, 1});
  scene.Begin();
  Simulate(scene, 0.1);
  ASSERT_TRUE(CastDown(scene, 0));

  shelf.transform().SetPosition({5, 0, 0});
  auto there = CastDown(scene, 5);
  ASSERT_TRUE(there);
  EXPECT_EQ(there->collider, shelf.GetComponent<Collider2D>());
  EXPECT_NEAR(there->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(there->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(there->normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(CastDown(scene, 0));

  // A ball dropped over the new place lands there; one over the old place falls past.
  GameObject& onNew = Ball(scene, "OnNew", {5, 2, 0});
  GameObject& onOld = Ball(scene, "OnOld", {0, 2, 0});
  Simulate(scene, 1.5);
  EXPECT_NEAR(onNew.transform().position().y, 0.75f, 0.02f);
  EXPECT_NEAR(onNew.transform().position().x, 5.0f, 1e-3f);
  EXPECT_LT(onOld.transform().position().y, -2.0f);
  EXPECT_EQ(SeenBy(shelf), (std::vector<Seen>{{Ev::ContactBegin, "OnNew", 0}}));
}

TEST(PhysicsSync, PointQueriesInARowSeeEveryMoveBetweenThem) {
  Scene scene;
  GameObject& shelf = Box(scene, "Shelf", {0, 0, 0}, {1, 1});
  scene.Begin();
  Collider2D& c = *shelf.GetComponent<Collider2D>();
  // Queries with nothing moved in between, then after each move, with no step between.
  EXPECT_TRUE(c.OverlapPoint({0, 0}));
  EXPECT_TRUE(c.OverlapPoint({0.4f, 0}));
  shelf.transform().SetPosition({5, 0, 0});
  EXPECT_FALSE(c.OverlapPoint({0, 0}));
  EXPECT_TRUE(c.OverlapPoint({5, 0}));
  shelf.transform().SetPosition({0, 0, 0});  // back where it was
  EXPECT_TRUE(c.OverlapPoint({0, 0}));
  shelf.transform().SetLocalScale({3, 1, 1});
  EXPECT_TRUE(c.OverlapPoint({1.2f, 0}));
  // A box that comes after the queries is found where it was made.
  GameObject& late = Box(scene, "Late", {-5, 0, 0}, {1, 1});
  EXPECT_TRUE(late.GetComponent<Collider2D>()->OverlapPoint({-5, 0}));
  EXPECT_EQ(scene.physics().OverlapPoint({-5, 0}), late.GetComponent<Collider2D>());
}

TEST(PhysicsSync, BodiesKeepTheirLastTwoStatesForDrawing) {
  Scene scene;
  GameObject& ball = Ball(scene, "Ball", {0, 5, 2});
  Rigidbody2D& rb = Body(ball);
  scene.Begin();
  Simulate(scene, 0.5);
  EXPECT_TRUE(rb.interpolatable());
  EXPECT_EQ(rb.currentPosition(), ball.transform().position().xy());
  EXPECT_EQ(ball.transform().position().z, 2.0f);  // the step keeps depth
  // One step apart: v * dt with v ~ -9.81 * t.
  const float stepDrop = rb.previousPosition().y - rb.currentPosition().y;
  EXPECT_NEAR(stepDrop, -rb.velocity().y * 0.02f, 1e-3f);

  ball.transform().SetPosition({3, 8, 2});  // a teleport is not smoothed
  // Frames until exactly one step ran (a 1/60 s frame never holds two 0.02 s steps).
  for (const long long steps = scene.physicsSteps(); scene.physicsSteps() == steps;)
    scene.Frame(engine::InputState{}, 1.0 / 60);
  EXPECT_FALSE(rb.interpolatable());
  EXPECT_EQ(rb.previousPosition(), rb.currentPosition());
  EXPECT_NEAR(rb.currentPosition().x, 3.0f, 1e-5f);
  Simulate(scene, 0.05);
  EXPECT_TRUE(rb.interpolatable());
}

TEST(PhysicsRaycast, LayerMaskDecidesWhatTheRaySees) {
  Scene scene;
  // Along the ray from above: a sensor on "ignore rays", then a solid box.
  GameObject& ghost = Box(scene, "Ghost", {0, 3, 0}, {2, 1}, true);
  ghost.SetLayer(engine::kIgnoreRaysLayer);
  Box(scene, "Floor", {0, 0, 0}, {2, 1});
  scene.Begin();

  struct Case {
    uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  const Case cases[] = {
      {engine::kDefaultRayMask, "Floor"},
      {engine::kAllLayers, "Ghost"},  // triggers count
      {1u << engine::kIgnoreRaysLayer, "Ghost"},
      {1u << 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    auto hit = CastDown(scene, 0, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
  }
  // Distance along a direction that is not unit; a zero direction hits nothing.
  auto up = scene.physics().Raycast({0, -5}, {0, 0.1f}, 20, engine::kAllLayers);
  ASSERT_TRUE(up);
  EXPECT_NEAR(up->distance, 4.5f, 1e-3f);
  EXPECT_FALSE(scene.physics().Raycast({0, 10}, {0, 0}, 20, engine::kAllLayers));
  EXPECT_FALSE(scene.physics().Raycast({0, 10}, {0, -1}, 5, engine::kAllLayers));  // too short
}

TEST(PhysicsRaycast, PointsInsideAColliderAreFoundAtOnce) {
  Scene scene;
  GameObject& card = Box(scene, "Card", {2, 0, 0}, {2, 1}, true);
  GameObject& ghost = Box(scene, "Ghost", {-2, 0, 0}, {2, 1});
  ghost.SetLayer(engine::kIgnoreRaysLayer);
  scene.Begin();
  auto* cardCollider = card.GetComponent<Collider2D>();

  auto hit = scene.physics().Raycast({2.5f, 0.2f}, {0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, cardCollider);
  EXPECT_EQ(hit->distance, 0.0f);
  EXPECT_EQ(hit->point, Vec2(2.5f, 0.2f));

  EXPECT_EQ(scene.physics().OverlapPoint({2.9f, -0.4f}), cardCollider);
  EXPECT_EQ(scene.physics().OverlapPoint({3.1f, 0}), nullptr);
  EXPECT_EQ(scene.physics().OverlapPoint({-2, 0}), nullptr);  // ignore-rays layer
  EXPECT_EQ(scene.physics().OverlapPoint({-2, 0}, engine::kAllLayers),
            ghost.GetComponent<Collider2D>());

  card.transform().SetPosition({0, 5, 0});  // seen where it is now, without a step
  EXPECT_FALSE(cardCollider->OverlapPoint({2.5f, 0}));
  EXPECT_TRUE(cardCollider->OverlapPoint({0.5f, 5.2f}));
}

// ---- body states -------------------------------------------------------------------------

TEST(PhysicsRigidbody, FreezeAllHoldsABallThatNoneReleasesFromRest) {
  Scene scene;
  GameObject& ball = Ball(scene, "Ball", {0, 10, 0});
  scene.Begin();
  Simulate(scene, 0.5);
  Rigidbody2D& rb = Body(ball);
  ASSERT_LT(rb.velocity().y, -3.0f);

  rb.SetConstraints(Constraints::FreezeAll);
  const Vec3 held = ball.transform().position();
  Simulate(scene, 1.0);
  EXPECT_EQ(ball.transform().position(), held);
  EXPECT_EQ(rb.velocity(), Vec2(0, 0));
  EXPECT_EQ(rb.bodyType(), BodyType::Dynamic);  // the logical type is kept
  rb.AddImpulse({3, 3});                        // ignored while frozen
  Simulate(scene, 0.2);
  EXPECT_EQ(ball.transform().position(), held);

  rb.SetConstraints(Constraints::None);
  EXPECT_EQ(rb.velocity(), Vec2(0, 0));  // from rest, not with the speed it had
  const long long before = scene.physicsSteps();
  Simulate(scene, 0.5);
  const float fallTime = static_cast<float>(scene.physicsSteps() - before) * 0.02f;
  EXPECT_NEAR(rb.velocity().y, -9.81f * fallTime, 1e-3f);
  EXPECT_LT(ball.transform().position().y, held.y - 1.0f);
}

TEST(PhysicsRigidbody, KinematicAndStaticBodiesIgnoreGravity) {
  for (BodyType type : {BodyType::Kinematic, BodyType::Static}) {
    Scene scene;
    GameObject& ball = Ball(scene, "Ball", {1, 4, 0});
    Body(ball).SetBodyType(type);
    scene.Begin();
    Simulate(scene, 1.0);
    EXPECT_EQ(ball.transform().position(), Vec3(1, 4, 0));
    // Switched to dynamic, it falls.
    Body(ball).SetBodyType(BodyType::Dynamic);
    Simulate(scene, 0.5);
    EXPECT_LT(ball.transform().position().y, 3.0f);
  }
}

/// Kicks its body once in a physics step, then notes the velocity the next step starts with.
class Kicker : public engine::Component {
 public:
  Vec2 impulse;
  Vec2 after{};
  int step = 0;
  void OnPhysicsStep() override {
    Rigidbody2D& rb = *gameObject().GetComponent<Rigidbody2D>();
    if (step == 0) {
      rb.SetVelocity({0, 0});
      rb.AddImpulse(impulse);
    } else if (step == 1) {
      after = rb.velocity();
    }
    ++step;
  }
};

TEST(PhysicsRigidbody, ImpulseChangesVelocityByImpulseOverMass) {
  struct Case {
    float mass;
    bool rigidbodyAfterCollider;
    bool rescaledBeforeKick;  // fixtures rebuilt after the mass was set
  };
  const Case cases[] = {{1, false, false}, {2, true, false}, {0.5f, false, true}, {2, true, true}};
  const float g = 9.81f * 0.02f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mass " << c.mass << " rb after collider " << c.rigidbodyAfterCollider
                 << " rescaled " << c.rescaledBeforeKick);
    Scene scene;
    GameObject& ball = scene.CreateObject("Ball");
    ball.transform().SetPosition({0, 5, 0});
    if (c.rigidbodyAfterCollider) ball.AddComponent<CircleCollider2D>();
    auto& rb = ball.AddComponent<Rigidbody2D>();
    if (!c.rigidbodyAfterCollider) ball.AddComponent<CircleCollider2D>();
    rb.SetMass(c.mass);
    scene.Begin();
    ASSERT_EQ(ball.GetComponent<Collider2D>()->attachedRigidbody(), &rb);
    ASSERT_EQ(scene.physics().bodyCount(), 1);
    if (c.rescaledBeforeKick) {
      ball.transform().SetLocalScale({3, 3, 1});
      scene.physics().SyncTransforms();
    }
    auto& kicker = ball.AddComponent<Kicker>();
    kicker.impulse = {2.5f, 5};
    Simulate(scene, 0.1);
    ASSERT_GE(kicker.step, 2);
    EXPECT_NEAR(kicker.after.x, 2.5f / c.mass, 1e-4f);
    EXPECT_NEAR(kicker.after.y, 5 / c.mass - g, 1e-4f);
    EXPECT_FLOAT_EQ(rb.mass(), c.mass);
  }
}

TEST(PhysicsRigidbody, CollidersFollowTheirObjectsRigidbodyInAndOut) {
  Scene scene;
  GameObject& crate = Box(scene, "Crate", {0, 5, 0}, {1, 1});
  auto& rb = crate.AddComponent<Rigidbody2D>();
  GameObject& floor = Box(scene, "Floor", {0, 0, 0}, {10, 1});
  scene.Begin();
  auto* box = crate.GetComponent<Collider2D>();
  EXPECT_EQ(box->attachedRigidbody(), &rb);
  EXPECT_EQ(scene.physics().bodyCount(), 2);  // the crate's body and the floor's
  Simulate(scene, 0.3);
  const float falling = crate.transform().position().y;
  EXPECT_LT(falling, 5.0f);

  // Without its Rigidbody2D the crate's collider stays, static, where the crate is.
  rb.SetEnabled(false);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_TRUE(box->inWorld());
  EXPECT_EQ(scene.physics().bodyCount(), 2);
  Simulate(scene, 0.3);
  EXPECT_EQ(crate.transform().position().y, falling);
  EXPECT_TRUE(CastDown(scene, 0).has_value());
  EXPECT_EQ(CastDown(scene, 0)->collider, box);

  // Pooled use: on and off many times leaves exactly the bodies of what is active.
  rb.SetEnabled(true);
  for (int i = 0; i < 50; ++i) {
    crate.SetActive(false);
    EXPECT_FALSE(box->inWorld());
    EXPECT_EQ(scene.physics().bodyCount(), 1);
    crate.SetActive(true);
    EXPECT_EQ(box->attachedRigidbody(), &rb);
    Simulate(scene, 1.0 / 60);
  }
  EXPECT_EQ(scene.physics().bodyCount(), 2);
  Simulate(scene, 2.0);
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f);  // came to rest on the floor
  EXPECT_EQ(SeenBy(floor).front(), (Seen{Ev::ContactBegin, "Crate", 0}));
}

// ---- shapes ------------------------------------------------------------------------------

TEST(PhysicsShapes, CollidersFollowTheirObjectsScaleAndTilt) {
  Scene scene;
  GameObject& bar = Box(scene, "Bar", {0, 0, 0}, {2, 1});
  scene.Begin();
  auto* box = bar.GetComponent<Collider2D>();
  ASSERT_TRUE(CastDown(scene, 0.8f));

  bar.transform().SetLocalScale({0.5f, 0.5f, 1});  // 1 x 0.5 now
  EXPECT_FALSE(CastDown(scene, 0.8f));
  auto hit = CastDown(scene, 0.3f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f);

  // Turned about y the bar narrows (cos 60 = half width); edge-on it has no shape at all.
  bar.transform().SetLocalScale({1, 1, 1});
  bar.transform().RotateLocalY(60);
  EXPECT_FALSE(CastDown(scene, 0.8f));
  EXPECT_TRUE(CastDown(scene, 0.3f));
  bar.transform().RotateLocalY(30);
  EXPECT_FALSE(CastDown(scene, 0));
  EXPECT_FALSE(box->inWorld());
  bar.transform().RotateLocalY(-90);
  EXPECT_TRUE(CastDown(scene, 0.8f));

  // Shrunk to nothing, then grown back.
  bar.transform().SetLocalScale({0, 0, 0});
  Simulate(scene, 0.1);
  EXPECT_FALSE(box->inWorld());
  bar.transform().SetLocalScale({1, 1, 1});
  Simulate(scene, 0.1);
  EXPECT_TRUE(box->inWorld());

  // A ball stopped by the full bar falls past once the bar is halved (a coin shrinking).
  GameObject& ball = Ball(scene, "Ball", {0.8f, 2, 0}, 0.1f);
  Simulate(scene, 1.0);
  EXPECT_NEAR(ball.transform().position().y, 0.6f, 0.02f);
  bar.transform().SetLocalScale({0.5f, 0.5f, 1});
  Simulate(scene, 1.0);
  EXPECT_LT(ball.transform().position().y, -1.0f);
}

TEST(PhysicsShapes, ReshapingAColliderKeepsItsContacts) {
  // A pulsing zone around a ball and a pulsing floor under one: their shapes are rebuilt every
  // step, yet each contact begins once, and the zone's ends only when it is really gone.
  Scene scene;
  GameObject& floating = Ball(scene, "Floating", {0, 0, 0});
  Body(floating).SetGravityScale(0);
  GameObject& zone = Box(scene, "Zone", {0, 0, 0}, {2, 2}, true);
  GameObject& resting = Ball(scene, "Resting", {10, 1, 0});
  GameObject& floor = Box(scene, "Floor", {10, 0, 0}, {2, 1});
  scene.Begin();
  for (int i = 0; i < 90; ++i) {
    const float s = 1.0f + 0.3f * std::sin(i * 0.2f);
    zone.transform().SetLocalScale({s, s, 1});
    floor.transform().SetLocalScale({s, 1, 1});
    floor.transform().RotateLocalY(1);
    Simulate(scene, 1.0 / 60);
  }
  EXPECT_EQ(SeenBy(floating), (std::vector<Seen>{{Ev::TriggerBegin, "Zone", 0}}));
  EXPECT_EQ(SeenBy(zone), (std::vector<Seen>{{Ev::TriggerBegin, "Floating", 0}}));
  EXPECT_EQ(SeenBy(resting), (std::vector<Seen>{{Ev::ContactBegin, "Floor", 0}}));
  EXPECT_NEAR(resting.transform().position().y, 0.75f, 0.03f);

  zone.transform().SetLocalScale({0, 0, 0});
  Simulate(scene, 0.1);
  EXPECT_EQ(SeenBy(floating).back(), (Seen{Ev::TriggerEnd, "Zone", 0}));
  EXPECT_EQ(SeenBy(zone).back(), (Seen{Ev::TriggerEnd, "Floating", 0}));
  EXPECT_EQ(SeenBy(zone).size(), 2u);
}

TEST(PhysicsShapes, InvalidPolygonIsSkippedWithOneWarning) {
  Scene scene;
  GameObject& g = scene.CreateObject("Sliver");
  auto& poly = g.AddComponent<engine::PolygonCollider2D>();
  poly.SetPoints({{0, 0}, {1, 0}, {2, 0}});  // collinear
  engine::Log::ClearCaptured();
  scene.Begin();
  g.transform().SetLocalScale({2, 2, 1});
  Simulate(scene, 0.1);  // rebuilt for the new scale: still invalid, not warned again
  EXPECT_FALSE(poly.inWorld());
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1);

  poly.SetPoints({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_TRUE(poly.inWorld());
  EXPECT_TRUE(scene.physics().Raycast({0.25f, 5}, {0, -1}, 10));
}

}  // namespace

// The reach from a point bounds the shape where it is now: just beyond it nothing overlaps in
// any direction, and just within it something does (so it is not a loose guess).
TEST(PhysicsShapes, ReachFromAPointBoundsTheShapeTightly) {
  struct Case {
    const char* what;
    Vec3 at;
    float turnDeg;
    Vec3 scale;
    Vec2 from;
  };
  const Case cases[] = {
      {"box", {0, 0, 0}, 0, {1, 1, 1}, {0, 0}},
      {"box", {2, -1, 0}, 30, {3, 1, 1}, {2, -1}},
      {"box", {2, -1, 0}, 30, {3, 1, 1}, {0, 4}},  // from outside the shape
      {"circle", {1, 1, 0}, 0, {2, 2, 1}, {1, 1}},
      {"triangle", {-3, 0, 0}, 75, {1, 2, 1}, {-3, 0}},
  };
  for (const Case& c : cases) {
    Scene scene;
    GameObject& g = scene.CreateObject(c.what);
    g.transform().SetPosition(c.at);
    g.transform().SetLocalRotation(engine::Quat::AxisAngle({0, 0, 1}, c.turnDeg));
    g.transform().SetLocalScale(c.scale);
    Collider2D* col = nullptr;
    if (std::string(c.what) == "box") {
      auto& box = g.AddComponent<BoxCollider2D>();
      box.SetSize({2, 1});
      box.SetOffset({0.5f, 0});
      col = &box;
    } else if (std::string(c.what) == "circle") {
      auto& circle = g.AddComponent<CircleCollider2D>();
      circle.SetRadius(0.5f);
      circle.SetOffset({1, 0});
      col = &circle;
    } else {
      auto& poly = g.AddComponent<engine::PolygonCollider2D>();
      poly.SetPoints({{0, 0}, {2, 0}, {0, 1}});
      col = &poly;
    }
    scene.Begin();
    const float reach = col->ReachFrom(c.from);
    ASSERT_GT(reach, 0) << c.what;
    bool insideNear = false, insideBeyond = false;
    for (int i = 0; i < 3600; ++i) {
      const float a = i * 0.1f * engine::kDegToRad;
      const Vec2 dir{std::cos(a), std::sin(a)};
      insideNear |= col->OverlapPoint(c.from + dir * (reach * 0.99f));
      insideBeyond |= col->OverlapPoint(c.from + dir * (reach * 1.01f));
    }
    EXPECT_TRUE(insideNear) << c.what << ": the reach overstates the shape";
    EXPECT_FALSE(insideBeyond) << c.what << ": the shape pokes out of its reach";
  }
}

TEST(PhysicsShapes, ReachFollowsAMoveWithoutAStepAndIsZeroOutOfTheWorld) {
  Scene scene;
  GameObject& g = Box(scene, "Shelf", {0, 0, 0}, {2, 2});
  scene.Begin();
  Collider2D& c = *g.GetComponent<Collider2D>();
  EXPECT_NEAR(c.ReachFrom({0, 0}), std::sqrt(2.0f), 0.02f);
  g.transform().SetPosition({10, 0, 0});
  EXPECT_NEAR(c.ReachFrom({10, 0}), std::sqrt(2.0f), 0.02f);
  EXPECT_NEAR(c.ReachFrom({0, 0}), std::hypot(11.0f, 1.0f), 0.02f);
  g.SetActive(false);
  EXPECT_EQ(c.ReachFrom({10, 0}), 0.0f);
}
