#pragma once
/// Scene objects and components.
///
/// Ownership: a Scene owns its root objects, every object owns its children and its
/// components. An object's children go before its components, and its components go in the
/// reverse order they were added. Pointers and references to objects and components stay valid until the object
/// is destroyed (Scene::Destroy, deferred to the end of the frame) or the scene goes away.
///
/// Lifecycle (Scene drives it; see scene.h for the frame order):
///  - OnCreate: once, when the object is first active in the hierarchy (after Scene::Begin),
///    for every component of it, enabled or not.
///  - OnEnable / OnDisable: when "component enabled and object active in hierarchy" turns on
///    or off. For a newly activated object each component gets OnCreate then OnEnable before
///    the next component is looked at.
///  - OnStart: once, before the first physics step or frame hooks after the component was
///    first enabled; at scene begin, only after every active object was created.
///  - OnFrame / OnPhysicsStep / contact hooks: only while enabled and active in hierarchy.
///  - Sequences hosted by a component end when its object leaves the hierarchy's active state
///    (or is destroyed); disabling only the component does not end them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Collider2D;
class Sequence;

/// Position, rotation and scale relative to the parent. World values are computed through
/// the parent chain on demand (hierarchies here are a few levels deep).
class Transform {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;  // unchanged: world caches and stamps stay valid
    localPosition_ = p;
    MarkDirty(/*linear=*/false);
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    q = q.Normalized();
    if (q == localRotation_) return;
    localRotation_ = q;
    MarkDirty();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
  }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  Affine LocalToWorld() const;
  Affine ParentToWorld() const;

  /// Rotates about the object's own z axis (in-plane; positive is counter-clockwise).
  void RotateLocalZ(float degrees);
  /// Rotates about the object's own y axis (a flat picture narrows to an edge and back).
  void RotateLocalY(float degrees);
  /// Rotates about the object's own x axis.
  void RotateLocalX(float degrees);
  /// The object's up axis (local +y) in world space, unit length.
  Vec3 up() const;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  /// Grows whenever this transform or one of its ancestors changes (a process-wide counter,
  /// so stamps of different transforms compare). Cheap: a walk up the parent chain. Lets
  /// per-step code skip objects that did not move.
  uint64_t worldStamp() const { return worldStamp_; }
  /// The newest stamp of any transform: unchanged means no transform changed since.
  static uint64_t latestStamp();

 private:
  friend class GameObject;
  // World values are cached; a change marks this transform and its subtree stale. A stale
  // transform's descendants are always stale too, so marking stops at the first stale one.
  // `linear`: rotation or scale changed too. A move alone leaves the world rotation and the
  // linear part of the subtree's world matrices as they are, and Refresh only redoes the
  // translations (the camera and its walls, patrolling bars move every step).
  void MarkDirty(bool linear = true);
  void MarkSubtreeDirty(uint64_t stamp, bool linear);
  void Refresh() const;

  GameObject* owner_ = nullptr;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Affine world_{};
  mutable Quat worldRotation_{};
  mutable bool dirty_ = true;
  mutable bool linearDirty_ = true;  // implies dirty_
  uint64_t worldStamp_ = 0;  // the newest change of this transform or an ancestor
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  /// Collision / ray layer, 0..31. Layer 2 is "ignore rays" (see physics.h).
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs the enable/disable hooks of this object and its subtree at once.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  Scene& scene() const { return *scene_; }

  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  /// Direct child with this exact name, or nullptr.
  GameObject* Find(std::string_view childName) const;
  /// Descendant by a "/"-separated path of names, or nullptr.
  GameObject* FindPath(std::string_view path) const;
  /// "Root/Child/Grandchild".
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  /// First component of type T (or derived), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Like GetComponent, searching this object and then its descendants (pre-order).
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Sends a contact or trigger event to every enabled component of this object.
  void SendContactBegin(Collider2D& other);
  void SendTriggerBegin(Collider2D& other);
  void SendTriggerEnd(Collider2D& other);

 private:
  friend class Scene;
  friend class Component;
  GameObject(Scene& scene, std::string name, GameObject* parent);
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the scene begins
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  /// A UI part (ui.h's UIComponent): lets the UI walk skip other components without a cast.
  bool isUIComponent() const { return uiComponent_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  /// Starts a timed sequence hosted by this component. It runs at once up to its first wait.
  /// The sequence ends early when this object leaves the active hierarchy.
  void StartSequence(Sequence sequence);
  /// Ends every sequence hosted by this component.
  void StopAllSequences();
  int runningSequences() const { return runningSequences_; }
  /// Position among the scene's components in creation order (hooks run in this order).
  uint32_t CreationOrder() const { return order_; }

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  /// The base versions only note that the component has no such hook, so the frame loop
  /// stops calling it. An override must not call them.
  virtual void OnFrame() { noFrameHook_ = true; }
  virtual void OnPhysicsStep() { noStepHook_ = true; }
  virtual void OnContactBegin(Collider2D& /*other*/) {}
  virtual void OnTriggerBegin(Collider2D& /*other*/) {}
  virtual void OnTriggerEnd(Collider2D& /*other*/) {}
  /// The app went to the background (true) or came back (false).
  virtual void OnAppPause(bool /*paused*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class SequenceScheduler;
  void UpdateLive();

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;
  int runningSequences_ = 0;
  uint32_t order_ = 0;  // creation order, for the frame hooks
  bool noFrameHook_ = false, noStepHook_ = false;

 protected:
  bool uiComponent_ = false;  // set by UIComponent
};

}  // namespace engine
