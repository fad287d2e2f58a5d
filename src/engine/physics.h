#pragma once
/// 2D physics on Box2D 2.4.1: rigid bodies, colliders, contact and trigger events, ray casts.
///
/// Mapping:
///  - A Rigidbody2D owns a b2Body for its object while the component is live. Colliders attach
///    to the Rigidbody2D of their own object; colliders on an object without one attach to a
///    static body that the collider set of that object shares.
///  - The object's transform is the truth between steps: before each b2World::Step every body
///    whose object's world pose changed since the last sync is moved there (so code that sets
///    transforms moves bodies, and their fixtures, at the next step or ray cast). After the
///    step dynamic and kinematic bodies that moved are written back to their transforms (z
///    and tilts about x and y are kept).
///  - Collider shapes are built in world scale (the 2D part of the object's world transform,
///    including rotations about y that narrow a picture); a change of scale rebuilds them.
///    A shape squeezed to nothing has no fixture until it grows again; an authored shape Box2D
///    cannot take (polygon of more than 8 points, collinear points) is left out with one
///    warning in the log.
///  - Contact and trigger events are buffered by the Box2D listener and dispatched after the
///    step, to every live component of both objects (never inside the listener). Events are
///    per collider pair (an edge collider's segments touching one collider make one begin).
///    A fixture leaving the world (object deactivated, collider disabled) ends its trigger
///    contacts: the end events are dispatched at the next dispatch point, to whichever side is
///    still active. A begin whose pair ended before it was delivered is dropped with its end.
///    Rebuilding a shape (scale, tilt, offset, size) keeps its contacts: a pair that touches
///    again at the next step goes on without a new begin.
///  - Constraints FreezeAll hold a body still (no motion, no rotation) whatever its type. A
///    frozen dynamic body stays dynamic for Box2D, so it keeps its contacts (a paused ball
///    stays in its trigger); velocity, impulses and forces are ignored while frozen, and
///    releasing it starts it from rest. Changing the body type makes Box2D drop the body's
///    contacts (kinematic and static bodies never touch each other): trigger ends follow.
///  - Ray casts and point queries filter on the collider's object's layer at the time of the
///    query (Box2D's 16 category bits cannot hold 32 layers, so fixtures carry only layers
///    0..15 as categories and every layer collides with every other).
///  - Bodies never sleep: a resting body must notice level pieces moved or switched on
///    around it.
/// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

constexpr int kIgnoreRaysLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer except "ignore rays": the default mask of ray casts.
constexpr uint32_t kDefaultRayMask = kAllLayers & ~(1u << kIgnoreRaysLayer);

enum class BodyType { Dynamic, Kinematic, Static };
enum class Constraints { None, FreezeAll };

class Collider2D;
class Rigidbody2D;
class Scene;
struct PhysicsWorldImpl;

class Rigidbody2D : public Component {
 public:
  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType t);
  Constraints constraints() const { return constraints_; }
  void SetConstraints(Constraints c);

  /// Set before the component is live, the values apply when its body is made; a body going
  /// away (object deactivated) leaves its motion here for the next time.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSecond);
  /// An instant change of momentum at the centre of mass (only dynamic bodies react). Before
  /// the body exists it adds impulse / mass to the pending velocity.
  void AddImpulse(Vec2 impulse);
  /// Over the next step only (Box2D clears forces after each step).
  void AddForce(Vec2 force);
  float mass() const { return mass_; }
  /// The body's mass whatever its shapes (the centre of mass stays the shapes' centre).
  void SetMass(float m);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float d);
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool f);
  /// Continuous collision for fast bodies.
  void SetBullet(bool b);

  /// Pose of the last two physics states, for drawing between steps.
  Vec2 previousPosition() const { return previousPosition_; }
  Vec2 currentPosition() const { return currentPosition_; }
  float previousAngle() const { return previousAngle_; }
  float currentAngle() const { return currentAngle_; }
  /// False after code moved the body (a teleport is not smoothed).
  bool interpolatable() const { return interpolatable_; }

  b2Body* body() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody2D() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  friend struct PhysicsWorldImpl;
  void ApplyType();
  /// Re-applies mass_ over the fixture-derived mass data (Box2D resets it on fixture changes).
  void ApplyMass();
  bool frozen() const { return constraints_ == Constraints::FreezeAll; }

  BodyType type_ = BodyType::Dynamic;
  Constraints constraints_ = Constraints::None;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float linearDamping_ = 0.0f;
  bool fixedRotation_ = false;
  bool bullet_ = false;
  Vec2 pendingVelocity_{};
  float pendingAngular_ = 0;
  b2Body* body_ = nullptr;
  Vec2 previousPosition_{}, currentPosition_{};
  float previousAngle_ = 0, currentAngle_ = 0;
  bool interpolatable_ = false;
};

class Collider2D : public Component {
 public:
  Collider2D();
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool t);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  /// The body this collider's fixtures are on, if any (nullptr while not in the world).
  Rigidbody2D* attachedRigidbody() const;
  bool inWorld() const { return !fixtures_.empty(); }
  /// Whether this collider's shape, where its transform is now, contains the world point.
  bool OverlapPoint(Vec2 point) const;
  /// The farthest any point of this collider's shape, where its transform is now, lies from
  /// the world point `from` (0 while it has no shape in the world). A point farther away than
  /// that cannot overlap it, however the shape is turned about `from`.
  float ReachFrom(Vec2 from) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Collider2D() override;

 protected:
  /// Builds this collider's fixtures on `body`, with shape points mapped by `toBody`
  /// (collider-local 2D point -> body-local 2D point).
  virtual void BuildShapes(b2Body* body, const Affine& toBody) = 0;
  /// Changes the existing fixtures' shapes in place to `toBody` (a turning or scaling
  /// obstacle on a body that is not dynamic), keeping fixtures, proxies and contacts. False
  /// when that is not possible (then the fixtures are rebuilt).
  virtual bool ReshapeInPlace(const Affine& /*toBody*/) { return false; }
  void AddFixture(b2Body* body, const void* b2shape);
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  void Rebuild();
  /// Logs once per collider that its authored shape cannot become a Box2D shape.
  void WarnInvalidShape(const char* what);

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend struct PhysicsWorldImpl;
  void RemoveFromWorld();
  void AddToWorld();

  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  std::vector<b2Fixture*> fixtures_;
  b2Body* body_ = nullptr;            // attached to (holds none of our fixtures while degenerate)
  Collider2D* nextOnBody_ = nullptr;  // the body's collider list
  uint32_t generation_ = 0;           // bumped on each entry into the world
  bool registered_ = false;           // live in the world (attached or waiting for a body)
  bool warned_ = false;               // invalid authored shape already reported
  Affine builtWith_{};                // body-relative linear part the shapes were built with
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildShapes(b2Body* body, const Affine& toBody) override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);

 protected:
  void BuildShapes(b2Body* body, const Affine& toBody) override;
  bool ReshapeInPlace(const Affine& toBody) override;

 private:
  Vec2 size_{1, 1};
};

/// Convex polygon, 3 to 8 points, counter-clockwise.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> pts);

 protected:
  void BuildShapes(b2Body* body, const Affine& toBody) override;
  bool ReshapeInPlace(const Affine& toBody) override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// Open polyline of segments (two or more points).
class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> pts);

 protected:
  void BuildShapes(b2Body* body, const Affine& toBody) override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

struct RaycastHit {
  Collider2D* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;
};

/// The scene's physics world. Created by the Scene; components reach it through
/// gameObject().scene().physics().
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  /// One fixed step: sync moved transforms, b2World::Step, pull dynamic bodies, dispatch the
  /// buffered events.
  void Step(float dt);
  /// Dispatches events buffered outside a step (fixtures that left the world).
  void DispatchPending();
  /// Pushes transforms that code changed to their bodies (done by Step and by Raycast).
  void SyncTransforms();

  /// Closest hit along the ray from `origin` toward `direction` within `distance`, against
  /// colliders whose object's layer is in `layerMask`. Triggers count. A ray starting inside
  /// a collider hits it at distance 0 (point `origin`, normal against `direction`).
  std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f,
                                    uint32_t layerMask = kDefaultRayMask);

  /// A collider (layer in `layerMask`, triggers included) whose shape contains `point`.
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kDefaultRayMask);

  b2World& world();
  int bodyCount() const;

  /// What the syncs so far had to do (running totals, for benchmarks and tests): bodies whose
  /// transform had changed, of those the ones whose turn or scale changed, bodies moved, and
  /// collider shapes changed in place or rebuilt.
  struct SyncCounts {
    long long changed = 0, turnedOrScaled = 0, moved = 0, reshaped = 0, rebuilt = 0;
  };
  const SyncCounts& syncCounts() const;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend struct PhysicsWorldImpl;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
