// Placeholder so the engine links while the physics layer is being written.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include "engine/scene.h"

namespace engine {

// Pairs the Box2D world with its scene. The scene is held by reference, so it must outlive this
// object. Gravity starts at 9.81 along negative y until SetGravity replaces it.
struct PhysicsWorld::Impl {
  explicit Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, -9.81f)) {}
  Scene& scene;
  b2World world;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;
Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}
void PhysicsWorld::SetGravity(Vec2 g) { impl_->world.SetGravity(b2Vec2(g.x, g.y)); }
// The 8 and 3 are Box2D's velocity and position iterations per step: higher counts resolve
// contacts and joints more accurately but cost more time. dt goes to Box2D unchanged, so a steady
// step length is up to the caller.
void PhysicsWorld::Step(float dt) { impl_->world.Step(dt, 8, 3); }
void PhysicsWorld::DispatchPending() {}
void PhysicsWorld::SyncTransforms() {}
// The result is an empty optional whatever the arguments, so callers must test it before reading a
// hit.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2, Vec2, float, uint32_t) { return std::nullopt; }
b2World& PhysicsWorld::world() { return impl_->world; }
// Counts what the Box2D world itself holds, including bodies created directly through world().
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

void Rigidbody2D::SetBodyType(BodyType t) { type_ = t; }
void Rigidbody2D::SetConstraints(Constraints c) { constraints_ = c; }
// Gives back the last value stored by SetVelocity, so a Step in between does not alter it: after
// setting {3, 0} it still reads {3, 0}.
Vec2 Rigidbody2D::velocity() const { return pendingVelocity_; }
void Rigidbody2D::SetVelocity(Vec2 v) { pendingVelocity_ = v; }
float Rigidbody2D::angularVelocity() const { return pendingAngular_; }
void Rigidbody2D::SetAngularVelocity(float d) { pendingAngular_ = d; }
void Rigidbody2D::AddImpulse(Vec2) {}
void Rigidbody2D::AddForce(Vec2) {}
void Rigidbody2D::SetMass(float m) { mass_ = m; }
void Rigidbody2D::SetGravityScale(float g) { gravityScale_ = g; }
void Rigidbody2D::SetLinearDamping(float d) { linearDamping_ = d; }
void Rigidbody2D::SetFixedRotation(bool f) { fixedRotation_ = f; }
void Rigidbody2D::SetBullet(bool b) { bullet_ = b; }
void Rigidbody2D::OnEnable() {}
void Rigidbody2D::OnDisable() {}
Rigidbody2D::~Rigidbody2D() = default;
void Rigidbody2D::ApplyType() {}

void Collider2D::SetTrigger(bool t) { isTrigger_ = t; }
void Collider2D::SetOffset(Vec2 o) { offset_ = o; }
void Collider2D::SetFriction(float f) { friction_ = f; }
void Collider2D::SetBounciness(float b) { bounciness_ = b; }
// Null for every collider, so a caller has to check before dereferencing.
Rigidbody2D* Collider2D::attachedRigidbody() const { return nullptr; }
void Collider2D::OnEnable() {}
void Collider2D::OnDisable() {}
Collider2D::~Collider2D() = default;
void Collider2D::AddFixture(b2Body*, const void*) {}
void Collider2D::Rebuild() {}
void Collider2D::RemoveFromWorld() {}
void Collider2D::AddToWorld() {}

void CircleCollider2D::SetRadius(float r) { radius_ = r; }
void CircleCollider2D::BuildShapes(b2Body*, const Affine&) {}
void BoxCollider2D::SetSize(Vec2 s) { size_ = s; }
void BoxCollider2D::BuildShapes(b2Body*, const Affine&) {}
// Replaces the whole outline. The vector comes by value and is moved in, so passing a temporary
// avoids a copy; point count and winding are not checked here.
void PolygonCollider2D::SetPoints(std::vector<Vec2> p) { points_ = std::move(p); }
void PolygonCollider2D::BuildShapes(b2Body*, const Affine&) {}
void EdgeCollider2D::SetPoints(std::vector<Vec2> p) { points_ = std::move(p); }
void EdgeCollider2D::BuildShapes(b2Body*, const Affine&) {}

}  // namespace engine
