#include "engine/object.h"

#include <algorithm>

#include "engine/scene.h"

namespace engine {

// ---- Transform ----------------------------------------------------------------------------
Transform* Transform::parent() const {
  return owner_ && owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

namespace {
uint64_t gTransformStamp = 0;
}

uint64_t Transform::latestStamp() { return gTransformStamp; }

void Transform::MarkDirty(bool linear) { MarkSubtreeDirty(++gTransformStamp, linear); }

// Every descendant takes the new stamp (so reading one is free); the world cache of a subtree
// that is already stale needs nothing more, but its stamps still move on.
void Transform::MarkSubtreeDirty(uint64_t stamp, bool linear) {
  dirty_ = true;
  linearDirty_ = linearDirty_ || linear;
  worldStamp_ = stamp;
  if (owner_)
    for (auto& c : owner_->children()) c->transform().MarkSubtreeDirty(stamp, linear);
}

void Transform::Refresh() const {
  if (!dirty_) return;
  if (!linearDirty_) {
    // Same arithmetic as the full product's translation, so both paths agree to the bit.
    Transform* p = parent();
    world_.t = p ? p->LocalToWorld().Point(localPosition_) : localPosition_;
    dirty_ = false;
    return;
  }
  linearDirty_ = false;
  Affine local = Affine::TRS(localPosition_, localRotation_, localScale_);
  if (Transform* p = parent()) {
    world_ = p->LocalToWorld() * local;
    worldRotation_ = (p->rotation() * localRotation_).Normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

Affine Transform::ParentToWorld() const {
  Transform* p = parent();
  return p ? p->LocalToWorld() : Affine{};
}

Affine Transform::LocalToWorld() const {
  Refresh();
  return world_;
}

Vec3 Transform::position() const {
  Refresh();
  return world_.t;
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  // Invert the parent's affine map (3x3 linear part, general inverse).
  Affine m = p->LocalToWorld();
  Vec3 d = world - m.t;
  const Vec3 &a = m.cx, &b = m.cy, &c = m.cz;
  float det = a.x * (b.y * c.z - c.y * b.z) - b.x * (a.y * c.z - c.y * a.z) +
              c.x * (a.y * b.z - b.y * a.z);
  if (std::fabs(det) < 1e-12f) return;  // degenerate parent scale: nothing sensible to do
  float inv = 1.0f / det;
  Vec3 r;
  r.x = (d.x * (b.y * c.z - c.y * b.z) - b.x * (d.y * c.z - c.y * d.z) +
         c.x * (d.y * b.z - b.y * d.z)) * inv;
  r.y = (a.x * (d.y * c.z - c.y * d.z) - d.x * (a.y * c.z - c.y * a.z) +
         c.x * (a.y * d.z - d.y * a.z)) * inv;
  r.z = (a.x * (b.y * d.z - d.y * b.z) - b.x * (a.y * d.z - d.y * a.z) +
         d.x * (a.y * b.z - b.y * a.z)) * inv;
  localPosition_ = r;
  MarkDirty(/*linear=*/false);
}

Quat Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

namespace {
// Turning objects turn by the same few angles frame after frame (speed x a steady frame time):
// the turn's quaternion is remembered per axis instead of taking a sine and a cosine each time.
const Quat& TurnAbout(int axis, float deg) {
  struct Entry {
    float deg;
    Quat q;
  };
  static Entry cache[3][4] = {};
  static int next[3] = {};
  for (const Entry& e : cache[axis])
    if (e.deg == deg && e.q.w != 0) return e.q;  // w is 0 only for an unused entry (or 180°)
  const Vec3 a{axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
  Entry& e = cache[axis][next[axis]];
  next[axis] = (next[axis] + 1) % 4;
  e = {deg, Quat::AxisAngle(a, deg)};
  return e.q;
}
}  // namespace

void Transform::RotateLocalZ(float deg) {
  SetLocalRotation(localRotation_ * TurnAbout(2, deg));
}
void Transform::RotateLocalY(float deg) {
  SetLocalRotation(localRotation_ * TurnAbout(1, deg));
}
void Transform::RotateLocalX(float deg) {
  SetLocalRotation(localRotation_ * TurnAbout(0, deg));
}
Vec3 Transform::up() const { return rotation().Rotate({0, 1, 0}); }

// ---- GameObject ---------------------------------------------------------------------------
GameObject::GameObject(Scene& scene, std::string name, GameObject* parent)
    : scene_(&scene), name_(std::move(name)), parent_(parent) {
  transform_.owner_ = this;
}

GameObject::~GameObject() {
  // Children first, then our components (a component may look at its children on the way out).
  children_.clear();
  // Components go in the reverse order they were added, so a component may still use the
  // ones added before it (its camera, its body) on the way out.
  for (auto& c : components_) scene_->Unregister(*c);
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Find(std::string_view childName) const {
  for (auto& c : children_)
    if (c->name_ == childName) return c.get();
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    at = at->Find(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  scene_->Register(ref);
  if (scene_->begun() && activeInHierarchy_) {
    ref.created_ = true;
    ref.OnCreate();
    ref.UpdateLive();
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!scene_->begun() || destroyed_) return;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
      }
      c.UpdateLive();
      if (!activeInHierarchy_) return;  // a hook switched us off again
    }
    for (size_t i = 0; i < children_.size(); ++i) {
      children_[i]->RefreshActive(true);
      if (!activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      c.UpdateLive();
      scene_->sequences().StopHostedBy(c);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(false);
  }
}

void GameObject::SendContactBegin(Collider2D& other) {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->isActiveAndEnabled()) components_[i]->OnContactBegin(other);
}
void GameObject::SendTriggerBegin(Collider2D& other) {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->isActiveAndEnabled()) components_[i]->OnTriggerBegin(other);
}
void GameObject::SendTriggerEnd(Collider2D& other) {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->isActiveAndEnabled()) components_[i]->OnTriggerEnd(other);
}

// ---- Component ----------------------------------------------------------------------------
Component::~Component() = default;

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && created_) UpdateLive();
}

void Component::UpdateLive() {
  bool now = enabled_ && object_->activeInHierarchy_ && !object_->destroyed_;
  if (now == live_) return;
  live_ = now;
  if (live_) object_->scene_->AddLive(*this);
  else object_->scene_->RemoveLive(*this);
  if (live_) {
    OnEnable();
    if (!started_) object_->scene_->QueueStart(*this);
  } else {
    OnDisable();
  }
}

void Component::StartSequence(Sequence sequence) {
  object_->scene().sequences().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() { object_->scene().sequences().StopHostedBy(*this); }

}  // namespace engine
