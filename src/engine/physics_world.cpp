// The physics world: transform sync, stepping, contact buffering and dispatch, ray casts.
#include <algorithm>
#include <cmath>

#include "engine/physics_impl.h"
#include "engine/scene.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Room for the events and touching pairs of a busy step; the vectors keep their capacity, so
// a steady state allocates nothing.
constexpr size_t kEventCapacity = 256;
constexpr size_t kBodyCapacity = 256;
// Handlers may end contacts while events are delivered (deactivating an object in a trigger);
// those are delivered in further rounds, up to this many, the rest at the next dispatch.
constexpr int kDispatchRounds = 8;

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Quat Conjugate(const Quat& q) {
  return {q.w, -q.x, -q.y, -q.z};
}

bool InMask(const Collider2D& c, uint32_t mask) {
  const uint32_t layer = static_cast<uint32_t>(c.gameObject().layer()) & 31u;
  return (mask >> layer) & 1u;
}

}  // namespace

Affine BodyRelativeLinear(const Affine& world, float angleDeg) {
  const float a = angleDeg * kDegToRad;
  return BodyRelativeLinear(world, std::cos(a), std::sin(a));
}

Affine BodyRelativeLinear(const Affine& world, float cosA, float sinA) {
  // Turned back by the body's angle.
  const float c = cosA, s = -sinA;
  Affine r;
  r.cx = {c * world.cx.x - s * world.cx.y, s * world.cx.x + c * world.cx.y, 0};
  r.cy = {c * world.cy.x - s * world.cy.y, s * world.cy.x + c * world.cy.y, 0};
  return r;
}

bool SameLinear(const Affine& a, const Affine& b) {
  // A body turning writes its angle back into the transform, which leaves float noise in the
  // body-relative part; only a real change of scale or tilt may rebuild (and end contacts).
  const float m =
      std::max({1.0f, std::fabs(a.cx.x), std::fabs(a.cx.y), std::fabs(a.cy.x), std::fabs(a.cy.y)});
  const float tol = 1e-4f * m;
  return std::fabs(a.cx.x - b.cx.x) <= tol && std::fabs(a.cx.y - b.cx.y) <= tol &&
         std::fabs(a.cy.x - b.cy.x) <= tol && std::fabs(a.cy.y - b.cy.y) <= tol;
}

// ---- PhysicsWorldImpl: bodies ---------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(Scene& s) : scene(s), world(b2Vec2(0.0f, -9.81f)) {
  world.SetContactListener(this);
  // Sleeping bodies do not notice static colliders that are moved or switched on around them
  // (pooled level pieces do both all the time), so every body stays awake.
  world.SetAllowSleeping(false);
  bodies.reserve(kBodyCapacity);
  recordStore.reserve(kBodyCapacity);
  freeRecords.reserve(kBodyCapacity);
  unattached.reserve(64);
  touching.reserve(kEventCapacity);
  pending.reserve(kEventCapacity);
  dispatchingEvents.reserve(kEventCapacity);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  world.SetContactListener(nullptr);
}

PhysicsWorldImpl& PhysicsWorldImpl::Of(const Component& c) {
  return *c.gameObject().scene().physics().impl_;
}

BodyRecord& PhysicsWorldImpl::AcquireRecord(GameObject& object, Rigidbody2D* rigidbody,
                                            const b2BodyDef& def) {
  BodyRecord* r;
  if (!freeRecords.empty()) {
    r = freeRecords.back();
    freeRecords.pop_back();
    *r = BodyRecord{};
  } else {
    recordStore.push_back(std::make_unique<BodyRecord>());
    r = recordStore.back().get();
  }
  b2BodyDef d = def;
  d.userData.pointer = reinterpret_cast<uintptr_t>(r);
  r->object = &object;
  r->rigidbody = rigidbody;
  r->body = world.CreateBody(&d);
  r->bodyPosition = r->body->GetPosition();
  r->bodyAngle = r->body->GetAngle();
  r->index = static_cast<int>(bodies.size());
  bodies.push_back(r);
  syncedAtStamp = ~0ull;  // the new body is pushed on the next sync
  if (rigidbody) {
    r->drivenIndex = static_cast<int>(driven.size());
    driven.push_back(r);
  }
  return *r;
}

void PhysicsWorldImpl::ReleaseRecord(BodyRecord& r) {
  world.DestroyBody(r.body);
  const int i = r.index;
  bodies[i] = bodies.back();
  bodies[i]->index = i;
  bodies.pop_back();
  if (const int d = r.drivenIndex; d >= 0) {
    driven[d] = driven.back();
    driven[d]->drivenIndex = d;
    driven.pop_back();
  }
  r = BodyRecord{};
  freeRecords.push_back(&r);
}

// ---- PhysicsWorldImpl: colliders ------------------------------------------------------------

void PhysicsWorldImpl::Register(Collider2D& c) {
  if (c.registered_) return;
  c.registered_ = true;
  AttachToObjectBody(c, true);
}

void PhysicsWorldImpl::Unregister(Collider2D& c) {
  if (!c.registered_) return;
  if (c.body_) Detach(c, false);
  EndLingering(&c);  // a pair kept over a rebuild still waiting for its next step
  auto it = std::find(unattached.begin(), unattached.end(), &c);
  if (it != unattached.end()) unattached.erase(it);
  c.registered_ = false;
}

void PhysicsWorldImpl::AttachToObjectBody(Collider2D& c, bool mayWait) {
  GameObject& object = c.gameObject();
  if (Rigidbody2D* rb = object.GetComponent<Rigidbody2D>()) {
    if (rb->body_) {
      Attach(c, *RecordOf(rb->body_));
      return;
    }
    if (mayWait && rb->enabled() && object.activeInHierarchy()) {
      // The object is being switched on and its Rigidbody2D comes later in the component
      // list: it collects us in its OnEnable. If it never does, the next sync attaches us.
      if (std::find(unattached.begin(), unattached.end(), &c) == unattached.end())
        unattached.push_back(&c);
      return;
    }
  }
  for (const auto& comp : object.components()) {
    auto* other = dynamic_cast<Collider2D*>(comp.get());
    if (other && other != &c && other->body_) {
      BodyRecord* r = RecordOf(other->body_);
      if (!r->rigidbody) {
        Attach(c, *r);
        return;
      }
    }
  }
  const Transform& t = object.transform();
  const Vec3 p = t.LocalToWorld().t;
  const float angle = t.rotation().ZAngleDegrees();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(p.x, p.y);
  def.angle = angle * kDegToRad;
  BodyRecord& r = AcquireRecord(object, nullptr, def);
  r.syncedPosition = p.xy();
  r.syncedAngle = angle;
  Attach(c, r);
}

void PhysicsWorldImpl::Attach(Collider2D& c, BodyRecord& r) {
  auto it = std::find(unattached.begin(), unattached.end(), &c);
  if (it != unattached.end()) unattached.erase(it);
  c.body_ = r.body;
  c.nextOnBody_ = r.colliders;
  r.colliders = &c;
  Build(c);
}

void PhysicsWorldImpl::Detach(Collider2D& c, bool keepContacts) {
  BodyRecord* r = RecordOf(c.body_);
  DestroyFixtures(c, keepContacts);
  for (Collider2D** link = &r->colliders; *link; link = &(*link)->nextOnBody_) {
    if (*link == &c) {
      *link = c.nextOnBody_;
      break;
    }
  }
  c.nextOnBody_ = nullptr;
  c.body_ = nullptr;
  if (c.registered_ && std::find(unattached.begin(), unattached.end(), &c) == unattached.end())
    unattached.push_back(&c);
  if (r->rigidbody)
    r->rigidbody->ApplyMass();
  else if (!r->colliders)
    ReleaseRecord(*r);
}

void PhysicsWorldImpl::DestroyFixtures(Collider2D& c, bool keepContacts) {
  if (c.fixtures_.empty()) return;
  // Box2D reports the end of every touching contact of these fixtures through EndContact.
  Collider2D* const outer = rebuilding;
  if (keepContacts) rebuilding = &c;
  for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
  rebuilding = outer;
  c.fixtures_.clear();
}

void PhysicsWorldImpl::Build(Collider2D& c, bool keepContacts) {
  const BodyRecord* r = RecordOf(c.body_);
  // Bodies always sit on their own object's pose, so only the linear part differs.
  Build(c, BodyRelativeLinear(c.gameObject().transform().LocalToWorld(), r->syncedAngle),
        keepContacts);
}

void PhysicsWorldImpl::Build(Collider2D& c, const Affine& toBody, bool keepContacts) {
  DestroyFixtures(c, keepContacts);
  c.builtWith_ = toBody;
  c.BuildShapes(c.body_, toBody);
  if (Rigidbody2D* rb = RecordOf(c.body_)->rigidbody) rb->ApplyMass();
}

void PhysicsWorldImpl::EndLingering(Collider2D* c) {
  if (!anyLingering) return;
  bool left = false;
  for (size_t i = 0; i < touching.size();) {
    TouchingPair& p = touching[i];
    if (!p.lingering) {
      ++i;
      continue;
    }
    if (p.contacts > 0) {  // touched again: carries on as one contact
      p.lingering = false;
      ++i;
      continue;
    }
    if (c && p.a != c && p.b != c) {
      left = true;
      ++i;
      continue;
    }
    if (p.trigger)
      pending.push_back({ContactKind::TriggerEnd, p.a, p.b, p.a->generation_, p.b->generation_});
    touching[i] = touching.back();
    touching.pop_back();
  }
  anyLingering = left;
}

// ---- PhysicsWorldImpl: steps ----------------------------------------------------------------

void PhysicsWorldImpl::Sync() {
  const uint64_t latest = Transform::latestStamp();
  if (latest == syncedAtStamp && unattached.empty()) return;
  // Colliders whose object's Rigidbody2D did not come up after all.
  while (!unattached.empty()) AttachToObjectBody(*unattached.back(), false);
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyRecord& r = *bodies[i];
    const Transform& t = r.object->transform();
    const uint64_t stamp = t.worldStamp();
    if (stamp == r.syncedStamp) continue;
    r.syncedStamp = stamp;
    ++counts.changed;
    const Affine m = t.LocalToWorld();
    const Vec2 p = m.t.xy();
    const Quat& q = t.rotation();
    const Vec2 cx = m.cx.xy(), cy = m.cy.xy();
    bool reshaped = false;
    float a = r.syncedAngle;
    if (!(r.linearKnown && q == r.syncedRotation && cx == r.syncedCx && cy == r.syncedCy)) {
      ++counts.turnedOrScaled;
      // The angle of the body is that of the object's x axis seen from above; its cosine
      // and sine come with it, without another trip through the trig functions.
      const Vec3 xAxis = q.Rotate({1, 0, 0});
      a = std::atan2(xAxis.y, xAxis.x) * kRadToDeg;
      const float h = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);  // hypot is slow
      const bool turned = a != r.syncedAngle && std::isfinite(a);
      if (r.colliders) {
        const Affine toBody = turned && h > 1e-12f
                                  ? BodyRelativeLinear(m, xAxis.x / h, xAxis.y / h)
                                  : BodyRelativeLinear(m, r.syncedAngle);
        // Bodies that nothing pushes (static, kinematic) change shape in place: a spinning
        // bar narrows every step, and rebuilding its fixtures each time costs more than the
        // step.
        const bool inPlace = r.body->GetType() != b2_dynamicBody;
        for (Collider2D* c = r.colliders; c; c = c->nextOnBody_) {
          if (SameLinear(toBody, c->builtWith_)) continue;
          if (inPlace && c->ReshapeInPlace(toBody)) {
            c->builtWith_ = toBody;
            reshaped = true;
            ++counts.reshaped;
          } else {
            Build(*c, toBody);
            ++counts.rebuilt;
          }
        }
      }
      r.syncedRotation = q;
      r.syncedCx = cx;
      r.syncedCy = cy;
      r.linearKnown = true;
    }
    const bool moved = (p != r.syncedPosition || a != r.syncedAngle) && std::isfinite(p.x) &&
                       std::isfinite(p.y) && std::isfinite(a);
    // One pose update moves the body and refreshes the reshaped fixtures' bounds together.
    if (moved) {
      ++counts.moved;
      r.body->SetTransform(b2Vec2(p.x, p.y), a * kDegToRad);
      r.syncedPosition = p;
      r.syncedAngle = a;
      r.bodyPosition = r.body->GetPosition();
      r.bodyAngle = r.body->GetAngle();
      r.teleported = true;
      if (r.rigidbody) r.rigidbody->interpolatable_ = false;
    } else if (reshaped) {
      r.body->SetTransform(r.body->GetPosition(), r.body->GetAngle());
    }
  }
  // Anything this pass changed itself has a newer stamp, so the next one looks again.
  syncedAtStamp = latest;
}

void PhysicsWorldImpl::Pull() {
  for (BodyRecord* rp : driven) {
    BodyRecord& r = *rp;
    Rigidbody2D* rb = r.rigidbody;
    b2Body& b = *r.body;
    if (rb->frozen()) {
      // Held still: whatever the solver did to it is undone.
      if (b.GetType() == b2_dynamicBody &&
          (b.GetPosition() != r.bodyPosition || b.GetAngle() != r.bodyAngle))
        b.SetTransform(r.bodyPosition, r.bodyAngle);
      b.SetLinearVelocity(b2Vec2(0, 0));
      b.SetAngularVelocity(0);
    } else if (b.GetType() != b2_staticBody &&
               (b.GetPosition() != r.bodyPosition || b.GetAngle() != r.bodyAngle)) {
      Transform& t = r.object->transform();
      const b2Vec2 bp = b.GetPosition();
      const float z = t.LocalToWorld().t.z;
      t.SetPosition({bp.x, bp.y, z});
      float delta = b.GetAngle() * kRadToDeg - r.syncedAngle;
      delta -= 360.0f * std::nearbyint(delta / 360.0f);  // into [-180, 180], cheaper than remainder
      if (std::fabs(delta) > 1e-6f) {
        // Turn about the world z axis so tilts about x and y survive.
        Quat world = Quat::AxisAngle({0, 0, 1}, delta) * t.rotation();
        Transform* parent = t.parent();
        t.SetLocalRotation(parent ? Conjugate(parent->rotation()) * world : world);
        r.syncedAngle = t.rotation().ZAngleDegrees();
        r.linearKnown = false;
      }
      // Not turned: the angle read at the last sync still describes the transform, and so
      // do the rotation and linear part that sync saw (a move leaves them alone).
      r.syncedPosition = t.LocalToWorld().t.xy();
      r.syncedStamp = t.worldStamp();
      r.bodyPosition = bp;
      r.bodyAngle = b.GetAngle();
    }
    const Vec2 pos{b.GetPosition().x, b.GetPosition().y};
    const float angle = b.GetAngle() * kRadToDeg;
    if (r.teleported) {
      rb->previousPosition_ = pos;
      rb->previousAngle_ = angle;
      rb->interpolatable_ = false;
    } else {
      rb->previousPosition_ = rb->currentPosition_;
      rb->previousAngle_ = rb->currentAngle_;
      rb->interpolatable_ = true;
    }
    rb->currentPosition_ = pos;
    rb->currentAngle_ = angle;
  }
  for (BodyRecord* rp : driven) rp->teleported = false;  // only Pull reads it
}

void PhysicsWorldImpl::Dispatch() {
  if (dispatching) return;
  dispatching = true;
  for (int round = 0; round < kDispatchRounds && !pending.empty(); ++round) {
    // Handlers may add events (fixtures leaving the world); they go to the other buffer, so
    // this one is never reallocated under the loop.
    dispatchingEvents.swap(pending);
    for (cursor = 0; cursor < dispatchingEvents.size(); ++cursor) {
      const ContactEvent e = dispatchingEvents[cursor];
      switch (e.kind) {
        case ContactKind::None:
          break;
        case ContactKind::SolidBegin:
        case ContactKind::TriggerBegin: {
          auto valid = [](const Collider2D* c, uint32_t gen) {
            return c->registered_ && c->generation_ == gen && c->gameObject().activeInHierarchy();
          };
          if (!valid(e.a, e.genA) || !valid(e.b, e.genB)) break;
          // The second side is told even when the first side's handler switched the pair off:
          // it did touch (SendX skips objects that are no longer live).
          if (e.kind == ContactKind::SolidBegin) {
            e.a->gameObject().SendContactBegin(*e.b);
            e.b->gameObject().SendContactBegin(*e.a);
          } else {
            e.a->gameObject().SendTriggerBegin(*e.b);
            e.b->gameObject().SendTriggerBegin(*e.a);
          }
          break;
        }
        case ContactKind::TriggerEnd:
          // To whichever side is still live: a deactivated ball tells the trigger it left.
          e.a->gameObject().SendTriggerEnd(*e.b);
          e.b->gameObject().SendTriggerEnd(*e.a);
          break;
      }
    }
    dispatchingEvents.clear();
  }
  cursor = 0;
  dispatching = false;
}

void PhysicsWorldImpl::Scrub(Collider2D& c) {
  for (auto* events : {&pending, &dispatchingEvents})
    for (ContactEvent& e : *events)
      if (e.a == &c || e.b == &c) e.kind = ContactKind::None;
  touching.erase(std::remove_if(touching.begin(), touching.end(),
                                [&c](const TouchingPair& p) { return p.a == &c || p.b == &c; }),
                 touching.end());
  auto it = std::find(unattached.begin(), unattached.end(), &c);
  if (it != unattached.end()) unattached.erase(it);
}

// ---- PhysicsWorldImpl: contact listener -----------------------------------------------------

void PhysicsWorldImpl::BeginContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  for (TouchingPair& p : touching) {
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
      ++p.contacts;  // another segment, or a rebuilt shape touching again
      return;
    }
  }
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  touching.push_back({a, b, 1, trigger});
  pending.push_back({trigger ? ContactKind::TriggerBegin : ContactKind::SolidBegin, a, b,
                     a->generation_, b->generation_});
}

void PhysicsWorldImpl::EndContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  for (size_t i = 0; i < touching.size(); ++i) {
    TouchingPair& p = touching[i];
    if (!((p.a == a && p.b == b) || (p.a == b && p.b == a))) continue;
    if (--p.contacts > 0) return;
    if (rebuilding && (a == rebuilding || b == rebuilding)) {
      p.lingering = true;
      anyLingering = true;
      return;
    }
    const bool trigger = p.trigger;
    touching[i] = touching.back();
    touching.pop_back();
    // A begin nobody has heard yet ends silently: no lone end for a contact never announced.
    if (CancelPendingBegin(a, b) || !trigger) return;
    pending.push_back({ContactKind::TriggerEnd, a, b, a->generation_, b->generation_});
    return;
  }
}

bool PhysicsWorldImpl::CancelPendingBegin(Collider2D* a, Collider2D* b) {
  auto cancel = [a, b](std::vector<ContactEvent>& events, size_t from) {
    for (size_t i = from; i < events.size(); ++i) {
      ContactEvent& e = events[i];
      if ((e.kind == ContactKind::SolidBegin || e.kind == ContactKind::TriggerBegin) &&
          ((e.a == a && e.b == b) || (e.a == b && e.b == a))) {
        e.kind = ContactKind::None;
        return true;
      }
    }
    return false;
  };
  if (dispatching && cancel(dispatchingEvents, cursor + 1)) return true;
  return cancel(pending, 0);
}

// ---- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<PhysicsWorldImpl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::Step(float dt) {
  impl_->Sync();
  impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
  impl_->EndLingering(nullptr);  // rebuilt shapes had their step to touch again
  impl_->Pull();
  impl_->Dispatch();
}

void PhysicsWorld::DispatchPending() {
  impl_->Dispatch();
}

const PhysicsWorld::SyncCounts& PhysicsWorld::syncCounts() const {
  return impl_->counts;
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

namespace {
class ClosestHit final : public b2RayCastCallback {
 public:
  explicit ClosestHit(uint32_t mask) : mask_(mask) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    Collider2D* c = ColliderOf(fixture);
    if (!c || !InMask(*c, mask_)) return -1;  // ignore and go on
    if (fraction < best_) {
      best_ = fraction;
      hit_ = c;
      point_ = point;
      normal_ = normal;
    }
    return fraction;  // only closer hits from here on
  }
  Collider2D* hit_ = nullptr;
  b2Vec2 point_{0, 0}, normal_{0, 0};
  float best_ = 2;

 private:
  uint32_t mask_;
};

class FirstContaining final : public b2QueryCallback {
 public:
  FirstContaining(b2Vec2 p, uint32_t mask) : p_(p), mask_(mask) {}
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = ColliderOf(fixture);
    if (!c || !InMask(*c, mask_) || !fixture->TestPoint(p_)) return true;
    found_ = c;
    return false;
  }
  Collider2D* found_ = nullptr;

 private:
  b2Vec2 p_;
  uint32_t mask_;
};
}  // namespace

Collider2D* PhysicsWorldImpl::QueryPoint(b2Vec2 p, uint32_t layerMask) {
  b2AABB box;
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  FirstContaining q(p, layerMask);
  world.QueryAABB(&q, box);
  return q.found_;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  SyncTransforms();
  return impl_->QueryPoint(b2Vec2(point.x, point.y), layerMask);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t layerMask) {
  const float len = direction.Length();
  if (!(len > 1e-12f) || !(distance > 0) || !std::isfinite(len) || !std::isfinite(distance) ||
      !std::isfinite(origin.x) || !std::isfinite(origin.y))
    return std::nullopt;
  SyncTransforms();
  const Vec2 d = direction * (1.0f / len);
  const b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * distance, origin.y + d.y * distance);
  if ((p2 - p1).LengthSquared() <= 0) return std::nullopt;
  // Box2D's ray cast does not see the shape it starts in; that shape is the closest hit.
  if (Collider2D* inside = impl_->QueryPoint(p1, layerMask)) {
    RaycastHit hit;
    hit.collider = inside;
    hit.point = origin;
    hit.normal = d * -1.0f;
    hit.distance = 0;
    return hit;
  }
  ClosestHit cb(layerMask);
  impl_->world.RayCast(&cb, p1, p2);
  if (!cb.hit_) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.hit_;
  hit.point = {cb.point_.x, cb.point_.y};
  hit.normal = {cb.normal_.x, cb.normal_.y};
  hit.distance = cb.best_ * distance;
  return hit;
}

b2World& PhysicsWorld::world() {
  return impl_->world;
}

int PhysicsWorld::bodyCount() const {
  return impl_->world.GetBodyCount();
}

}  // namespace engine
