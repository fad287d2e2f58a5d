// Rigidbody2D: the Box2D body of an object, created while the component is live.
#include "engine/physics_impl.h"

namespace engine {

namespace {

b2BodyType ToBox2D(BodyType t) {
  switch (t) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

}  // namespace

// Freezing keeps the Box2D type: a frozen body keeps its contacts (a paused ball stays inside
// its trigger, no end and begin on resume). It gets no gravity, its velocity is zeroed and the
// pose the solver gave it is undone after every step (PhysicsWorldImpl::Pull).

void Rigidbody2D::OnEnable() {
  if (body_) return;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Of(*this);
  GameObject& object = gameObject();
  const Transform& t = object.transform();
  const Vec3 p = t.LocalToWorld().t;
  const float angle = t.rotation().ZAngleDegrees();
  b2BodyDef def;
  def.type = ToBox2D(type_);
  def.position.Set(p.x, p.y);
  def.angle = angle * kDegToRad;
  def.gravityScale = frozen() ? 0.0f : gravityScale_;
  def.linearDamping = linearDamping_;
  def.fixedRotation = fixedRotation_;
  def.bullet = bullet_;
  if (!frozen() && type_ != BodyType::Static) {
    def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
    def.angularVelocity = pendingAngular_ * kDegToRad;
  }
  BodyRecord& r = w.AcquireRecord(object, this, def);
  r.syncedPosition = p.xy();
  r.syncedAngle = angle;
  body_ = r.body;
  ApplyMass();
  previousPosition_ = currentPosition_ = p.xy();
  previousAngle_ = currentAngle_ = angle;
  interpolatable_ = false;
  // Colliders of this object that are already live move from the shared static body (or from
  // waiting) onto ours.
  const auto& comps = object.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* c = dynamic_cast<Collider2D*>(comps[i].get());
    if (!c || !c->registered_ || c->body_ == body_) continue;
    if (c->body_) w.Detach(*c, true);
    w.Attach(*c, r);
  }
}

void Rigidbody2D::OnDisable() {
  if (!body_) return;
  PhysicsWorldImpl& w = PhysicsWorldImpl::Of(*this);
  // The component keeps its motion for the next time it comes up.
  if (!frozen() && body_->GetType() != b2_staticBody) {
    const b2Vec2 v = body_->GetLinearVelocity();
    pendingVelocity_ = {v.x, v.y};
    pendingAngular_ = body_->GetAngularVelocity() * kRadToDeg;
  }
  // Only the Rigidbody2D going away (object still active): its live colliders stay in the
  // world as static ones, and their contacts go on where they still touch.
  GameObject& object = gameObject();
  const bool staying = object.activeInHierarchy();
  BodyRecord& r = *PhysicsWorldImpl::RecordOf(body_);
  while (r.colliders) w.Detach(*r.colliders, staying);
  body_ = nullptr;
  w.ReleaseRecord(r);
  if (!staying) return;  // the colliders' own OnDisable follows
  const auto& comps = object.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* c = dynamic_cast<Collider2D*>(comps[i].get());
    if (c && c->registered_ && !c->body_) w.AttachToObjectBody(*c, false);
  }
}

Rigidbody2D::~Rigidbody2D() {
  if (!body_) return;
  // Object teardown without OnDisable: take the colliders off (they are destroyed next, or
  // already were and unlinked themselves) so no fixture outlives its collider's body link.
  PhysicsWorldImpl& w = PhysicsWorldImpl::Of(*this);
  BodyRecord& r = *PhysicsWorldImpl::RecordOf(body_);
  while (r.colliders) w.Detach(*r.colliders, false);
  body_ = nullptr;
  w.ReleaseRecord(r);
}

void Rigidbody2D::ApplyType() {
  if (!body_) return;
  const b2BodyType bt = ToBox2D(type_);
  // Box2D drops the body's contacts on a type change (a kinematic body does not touch static
  // ones); the ends are delivered like any other.
  if (body_->GetType() != bt) body_->SetType(bt);
  body_->SetGravityScale(frozen() ? 0.0f : gravityScale_);
  if (frozen()) {
    body_->SetLinearVelocity(b2Vec2(0, 0));
    body_->SetAngularVelocity(0);
    BodyRecord& r = *PhysicsWorldImpl::RecordOf(body_);
    r.bodyPosition = body_->GetPosition();
    r.bodyAngle = body_->GetAngle();
  }
  body_->SetAwake(true);
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();  // from the fixtures, so the centre and inertia follow the shapes
  b2MassData md;
  body_->GetMassData(&md);
  const float m = mass_ > 0 ? mass_ : 1.0f;
  const float cc = b2Dot(md.center, md.center);
  const float centreInertia = (md.I - md.mass * cc) * (md.mass > 0 ? m / md.mass : 0.0f);
  // Box2D asserts a positive inertia about the centre; a vanishing one means "does not turn".
  md.I = (centreInertia > 0 && centreInertia > 1e-5f * m * cc) ? centreInertia + m * cc : 0.0f;
  md.mass = m;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(BodyType t) {
  if (t == type_) return;
  type_ = t;
  ApplyType();
}

void Rigidbody2D::SetConstraints(Constraints c) {
  if (c == constraints_) return;
  constraints_ = c;
  if (!body_) return;
  if (!frozen()) {
    // Released from rest.
    body_->SetLinearVelocity(b2Vec2(0, 0));
    body_->SetAngularVelocity(0);
  }
  ApplyType();
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return pendingVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  if (!frozen()) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
  if (!body_) {
    pendingAngular_ = degPerSecond;
    return;
  }
  if (!frozen()) body_->SetAngularVelocity(degPerSecond * kDegToRad);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (frozen() || type_ != BodyType::Dynamic) return;
  if (body_) {
    body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
  } else {
    const float m = mass_ > 0 ? mass_ : 1.0f;
    pendingVelocity_ = pendingVelocity_ + impulse * (1.0f / m);
  }
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (!body_ || frozen() || type_ != BodyType::Dynamic) return;
  body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::SetMass(float m) {
  mass_ = m;
  ApplyMass();
}

void Rigidbody2D::SetGravityScale(float g) {
  gravityScale_ = g;
  if (body_ && !frozen()) body_->SetGravityScale(g);
}

void Rigidbody2D::SetLinearDamping(float d) {
  linearDamping_ = d;
  if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetFixedRotation(bool f) {
  fixedRotation_ = f;
  if (!body_) return;
  body_->SetFixedRotation(f);
  ApplyMass();  // Box2D recomputed the mass data from the fixtures
}

void Rigidbody2D::SetBullet(bool b) {
  bullet_ = b;
  if (body_) body_->SetBullet(b);
}

}  // namespace engine
