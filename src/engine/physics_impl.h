#pragma once
/// Inside of the physics layer (physics_world.cpp, rigidbody.cpp, colliders.cpp): the Box2D
/// world, the records of its bodies and the contact event buffers. Nothing outside
/// src/engine/physics*.cpp includes this.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics.h"

namespace engine {

/// One Box2D body and the colliders attached to it. A body belongs to exactly one object: it
/// is that object's Rigidbody2D body, or the static body shared by the colliders of an object
/// without a live Rigidbody2D. Pooled by the world; b2Body user data points here.
struct BodyRecord {
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // null: the object's shared static body
  Collider2D* colliders = nullptr;   // list through Collider2D::nextOnBody_
  /// The object's world pose as read at the last sync or pull (degrees): a transform that
  /// differs from it was moved by code.
  Vec2 syncedPosition{};
  float syncedAngle = 0;
  /// The body's pose right after that sync or pull, to skip writing back bodies that did not
  /// move and to hold frozen bodies.
  b2Vec2 bodyPosition{0, 0};
  float bodyAngle = 0;      // radians, Box2D's unwrapped angle
  bool teleported = false;  // moved by the last sync
  /// Transform::worldStamp() when the pose was last compared: an unchanged stamp means the
  /// object did not move and the step can skip it.
  uint64_t syncedStamp = ~0ull;
  /// The world rotation and the 2D linear part (scale and turn) seen at the last sync: when
  /// neither changed, only the position can have, and the sync skips the angle and the
  /// collider shapes (a patrolling bar, the walls riding on the camera).
  Quat syncedRotation{};
  Vec2 syncedCx{}, syncedCy{};
  bool linearKnown = false;
  int index = -1;           // in PhysicsWorldImpl::bodies
  int drivenIndex = -1;     // in PhysicsWorldImpl::driven, for Rigidbody2D bodies
};

enum class ContactKind : uint8_t { None, SolidBegin, TriggerBegin, TriggerEnd };

struct ContactEvent {
  ContactKind kind = ContactKind::None;
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  uint32_t genA = 0, genB = 0;  // generations when buffered, to drop stale begins
};

/// A pair of colliders with at least one touching Box2D contact (an edge collider has one
/// fixture per segment; events are per collider pair, not per fixture pair).
/// A pair whose last contact ended because one side's fixtures were rebuilt (scale, tilt,
/// another body) lingers until the next step: if the new fixtures touch again it just goes
/// on, without an end and a second begin; otherwise it ends then.
struct TouchingPair {
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  int contacts = 0;
  bool trigger = false;
  bool lingering = false;
};

struct PhysicsWorldImpl final : b2ContactListener {
  explicit PhysicsWorldImpl(Scene& s);
  ~PhysicsWorldImpl() override;

  static PhysicsWorldImpl& Of(const Component& c);
  static BodyRecord* RecordOf(b2Body* body) {
    return body ? reinterpret_cast<BodyRecord*>(body->GetUserData().pointer) : nullptr;
  }

  // Bodies.
  BodyRecord& AcquireRecord(GameObject& object, Rigidbody2D* rigidbody, const b2BodyDef& def);
  void ReleaseRecord(BodyRecord& record);  // destroys the body; no collider may be on it

  // Colliders.
  void Register(Collider2D& c);    // live: find a body, build fixtures
  void Unregister(Collider2D& c);  // not live: fixtures out, detach
  /// Onto the object's live Rigidbody2D body, else the object's shared static body (made if
  /// needed). With `mayWait`, a collider whose Rigidbody2D is about to come up waits for it.
  void AttachToObjectBody(Collider2D& c, bool mayWait);
  void Attach(Collider2D& c, BodyRecord& record);
  /// Takes the collider off its body (fixtures out); a registered collider waits in
  /// `unattached` for a body. Destroys a shared static body left empty. `keepContacts`: the
  /// collider goes straight onto another body, its touching pairs linger.
  void Detach(Collider2D& c, bool keepContacts);
  void DestroyFixtures(Collider2D& c, bool keepContacts);
  /// Rebuilds the fixtures from the object's current world transform.
  void Build(Collider2D& c, bool keepContacts = true);
  void Build(Collider2D& c, const Affine& toBody, bool keepContacts = true);
  /// Ends the lingering pairs of `c` (or all of them, for null) now.
  void EndLingering(Collider2D* c);

  // Steps.
  /// Pushes moved transforms to their bodies. Free when no transform changed and no body
  /// came since the last one (point queries sync before they look, many times a frame).
  void Sync();
  uint64_t syncedAtStamp = ~0ull;  ///< Transform::latestStamp() when Sync last went through
  void Pull();
  void Dispatch();
  void Scrub(Collider2D& c);  // forget a collider that is going away

  // b2ContactListener (called inside Step and by fixture removal; buffers only).
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool CancelPendingBegin(Collider2D* a, Collider2D* b);

  /// A collider in `layerMask` whose shape contains `p` (no sync).
  Collider2D* QueryPoint(b2Vec2 p, uint32_t layerMask);

  Scene& scene;
  b2World world;
  PhysicsWorld::SyncCounts counts;
  std::vector<BodyRecord*> bodies;  // live records
  std::vector<BodyRecord*> driven;  // the live records of Rigidbody2D bodies: what Pull reads
  std::vector<std::unique_ptr<BodyRecord>> recordStore;
  std::vector<BodyRecord*> freeRecords;
  std::vector<Collider2D*> unattached;  // registered colliders waiting for a body
  std::vector<TouchingPair> touching;
  std::vector<ContactEvent> pending, dispatchingEvents;
  Collider2D* rebuilding = nullptr;  // whose fixtures are being replaced, contacts kept
  bool anyLingering = false;
  size_t cursor = 0;  // index in dispatchingEvents of the event being delivered
  bool dispatching = false;
};

/// The 2D linear part of `world` (an object's world transform) seen from a body at angle
/// `angleDeg` on the same object: collider-local 2D point -> body-local 2D point.
Affine BodyRelativeLinear(const Affine& world, float angleDeg);
/// The same for a body whose angle has cosine `c` and sine `s`.
Affine BodyRelativeLinear(const Affine& world, float c, float s);
bool SameLinear(const Affine& a, const Affine& b);

}  // namespace engine
