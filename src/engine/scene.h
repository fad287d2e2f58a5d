#pragma once
/// The scene: owner of every object, driver of the frame.
///
/// Frame order (Scene::Frame), fixed:
///  1. The platform's input for the frame becomes Input::State(); a press that began on a
///     capturing canvas (Canvas::capturesPointer) is hidden from Input::PointerDown/Up/Held.
///  2. The main-thread queue is drained (service callbacks posted from other threads).
///  3. Physics steps: scaled frame time (at most Time::maximumDeltaTime) is added to an
///     accumulator and consumed in fixed steps of Time::fixedDeltaTime. Each step: every live
///     component's OnPhysicsStep (creation order), then PhysicsWorld::Step: moved transforms
///     pushed to Box2D, b2World::Step, dynamic bodies pulled back, buffered contact events
///     dispatched to both objects.
///  4. Every live component's OnFrame (creation order), then the due timed sequences resume.
///  5. Deferred destroys are flushed.
///  6. Rendering is the caller's (the app renders after Frame returns; skipped headless).
/// Pending OnStart calls run before step 3 and again before the frame hooks.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class PhysicsWorld;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// Creates an object (active-self, with an identity transform) under `parent` or at the
  /// root. Before Begin() no hooks run; after it, the object's components get their hooks as
  /// they are added.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  /// Destroys the object and its subtree at the end of the frame (step 5). It is deactivated
  /// then (its OnDisable hooks run) and freed.
  void Destroy(GameObject& object);

  /// Runs OnCreate/OnEnable for every active object, then OnStart for all of them.
  void Begin();
  bool begun() const { return begun_; }

  /// One frame, steps 1 to 5 above. `realDelta` is the real time since the last frame.
  void Frame(const InputState& input, double realDelta);
  /// Tells every live component that the app was paused or resumed.
  void SendAppPause(bool paused);
  /// The app lost the foreground (it was minimised, or another app's full-screen window such
  /// as an ad stands in front of it) or got it back. On a change every live component hears
  /// OnAppPause. While paused, frames still run for what stands in front (the service
  /// overlays count unscaled time, and callbacks are drained), but game time stands still: no
  /// scaled time passes, so there are no physics steps and scaled waits do not advance. The
  /// caller keeps the game's taps and keys away meanwhile.
  void SetAppPaused(bool paused);
  bool appPaused() const { return appPaused_; }

  /// Root object by "/"-separated path ("Canvas/Home/PlayButton"), or nullptr.
  GameObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  SequenceScheduler& sequences() { return sequences_; }
  PhysicsWorld& physics() { return *physics_; }
  /// Fraction of a fixed step left in the accumulator, for drawing bodies between steps.
  float interpolationAlpha() const;
  /// Number of physics steps run so far.
  long long physicsSteps() const { return physicsSteps_; }

  /// Live and not-yet-live components in creation order (null entries are destroyed ones
  /// awaiting compaction).
  const std::vector<Component*>& components() const { return components_; }
  template <class T, class F>
  void ForEach(F&& f) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) f(*t);
  }

  /// The scene being driven (the last one constructed and not yet destroyed).
  static Scene* Current();

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component& c);
  void Unregister(Component& c);
  // The live components, in creation order, and the live ones that have a frame or a step
  // hook: what the hook loops walk, so that the many components of inactive pooled objects,
  // hidden screens and hook-less components (renderers, colliders, labels) cost nothing per
  // frame. A component whose base hook ran once is known to have none and leaves its list.
  void AddLive(Component& c);
  void RemoveLive(Component& c);
  void ApplyPendingLive();
  void QueueStart(Component& c);
  void RunPendingStarts();
  void PhysicsStep();
  void FlushDestroys();

  // Declaration order matters: the physics world outlives the objects whose colliders use it.
  std::unique_ptr<PhysicsWorld> physics_;
  SequenceScheduler sequences_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingStarts_, startBatch_;
  std::vector<Component*> live_, pendingLive_, pendingUnlive_;
  std::vector<Component*> frameHooks_, stepHooks_;  // subsets of live_, same order
  void DropHooklessFromLists();
  bool hooklessSeen_ = false;  // a base hook ran: DropHooklessFromLists has work
  bool pointerCaptured_ = false;  // the press going on began on a capturing canvas
  int iterating_ = 0;
  std::vector<GameObject*> destroyQueue_;
  bool begun_ = false;
  bool appPaused_ = false;
  bool tearingDown_ = false;
  bool componentsDirty_ = false;
  double accumulator_ = 0;
  double fixedTime_ = 0;
  long long physicsSteps_ = 0;
};

}  // namespace engine
