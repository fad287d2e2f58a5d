/*
 * Owns the object tree and runs each frame in a fixed order: input, queued work, physics steps,
 * frame hooks, sequences, destruction. Components sit in components_ by creation order, and those
 * that are live are also kept in sorted lists that the loops walk. While a loop runs, iterating_
 * is above zero and changes to those lists wait in the pending vectors until ApplyPendingLive.
 * OnStart calls and destroys are queued as well, so objects can be created, switched or destroyed
 * from inside a hook.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {

namespace {
Scene* gCurrent = nullptr;
// Where a key tap is taken to land when asking whether a full-screen layer is up.
constexpr Vec2 kScreenMiddle{kUIReferenceWidth * 0.5f, kUIReferenceHeight * 0.5f};
}

Scene::Scene() : physics_(std::make_unique<PhysicsWorld>(*this)) {
  Time::Reset();
  components_.reserve(1024);
  live_.reserve(1024);
  frameHooks_.reserve(512);
  stepHooks_.reserve(256);
  pendingLive_.reserve(256);
  pendingUnlive_.reserve(256);
  pendingStarts_.reserve(64);
  startBatch_.reserve(64);
  // The scene built last is the current one; the destructor clears the pointer only if it still
  // names this scene.
  gCurrent = this;
}

Scene::~Scene() {
  // Set first so that Unregister returns at once while the tree comes down. Sequences are stopped
  // while their host components still exist.
  tearingDown_ = true;
  sequences_.StopAll();
  roots_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() { return gCurrent; }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), parent));
  GameObject& ref = *obj;
  if (parent) {
    // The object is linked into the tree before it is activated, so code that runs on activation
    // can already find it. Before Begin it is only linked.
    parent->children_.push_back(std::move(obj));
    if (begun_) ref.RefreshActive(parent->activeInHierarchy_);
  } else {
    roots_.push_back(std::move(obj));
    if (begun_) ref.RefreshActive(true);
  }
  return ref;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  if (std::find(destroyQueue_.begin(), destroyQueue_.end(), &object) != destroyQueue_.end()) return;
  destroyQueue_.push_back(&object);
}

void Scene::Begin() {
  if (begun_) return;
  begun_ = true;
  // Loops by index, since activation may run code that creates more roots and reallocates the
  // vector.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->RefreshActive(true);
  RunPendingStarts();
}

void Scene::Register(Component& c) {
  c.order_ = static_cast<uint32_t>(components_.size());
  components_.push_back(&c);
}

void Scene::Unregister(Component& c) {
  if (tearingDown_) return;
  if (c.order_ < components_.size() && components_[c.order_] == &c) {
    // The slot is emptied rather than erased so that every other component's order_ still matches
    // its index; FlushDestroys closes the gaps.
    components_[c.order_] = nullptr;
    componentsDirty_ = true;
  }
  if (c.live_) {
    c.live_ = false;
    RemoveLive(c);
  }
  std::erase(pendingLive_, &c);
  std::erase(pendingUnlive_, &c);
  // Nulled, not erased: RunPendingStarts may be walking the batch by index right now, and it skips
  // null entries.
  std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, static_cast<Component*>(nullptr));
  std::replace(startBatch_.begin(), startBatch_.end(), &c, static_cast<Component*>(nullptr));
  sequences_.StopHostedBy(c);
}

namespace {
// A binary search by creation order, so the lists passed in must stay sorted by it.
auto LiveSlot(std::vector<Component*>& v, const Component& c) {
  return std::lower_bound(v.begin(), v.end(), &c, [](const Component* a, const Component* b) {
    return a->CreationOrder() < b->CreationOrder();
  });
}
}  // namespace

void Scene::AddLive(Component& c) {
  if (iterating_) {
    pendingLive_.push_back(&c);
    return;
  }
  // An entry already present is left alone, so adding a component twice does not give it two hook
  // calls per frame.
  auto insert = [&c](std::vector<Component*>& v) {
    auto it = LiveSlot(v, c);
    if (it == v.end() || *it != &c) v.insert(it, &c);
  };
  insert(live_);
  if (!c.noFrameHook_) insert(frameHooks_);
  if (!c.noStepHook_) insert(stepHooks_);
}

void Scene::RemoveLive(Component& c) {
  if (iterating_) {
    pendingUnlive_.push_back(&c);  // the loops skip it meanwhile: it is no longer live
    return;
  }
  auto erase = [&c](std::vector<Component*>& v) {
    auto it = LiveSlot(v, c);
    if (it != v.end() && *it == &c) v.erase(it);
  };
  erase(live_);
  erase(frameHooks_);
  erase(stepHooks_);
}

void Scene::DropHooklessFromLists() {
  if (iterating_ || !hooklessSeen_) return;
  hooklessSeen_ = false;
  std::erase_if(frameHooks_, [](const Component* c) { return c->noFrameHook_; });
  std::erase_if(stepHooks_, [](const Component* c) { return c->noStepHook_; });
}

// Only the outermost loop gets past this check, as iterating_ counts nesting. The live flag is
// read again for each entry: a component switched off and on within a loop keeps its place, and
// one switched on and off is not added.
void Scene::ApplyPendingLive() {
  if (iterating_) return;
  for (Component* c : pendingUnlive_)
    if (!c->live_) RemoveLive(*c);
  pendingUnlive_.clear();
  for (Component* c : pendingLive_)
    if (c->live_) AddLive(*c);
  pendingLive_.clear();
  DropHooklessFromLists();
}

void Scene::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void Scene::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    // The swap leaves pendingStarts_ empty for whatever OnStart queues; the outer loop then runs
    // those in the same call.
    startBatch_.swap(pendingStarts_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i];
      if (!c) continue;
      c->startQueued_ = false;
      // A component that is no longer live is dropped, and with startQueued_ cleared it can be
      // queued again later. started_ is set before the call, so queueing it again from inside
      // OnStart does not start it twice.
      if (c->live_ && !c->started_) {
        c->started_ = true;
        c->OnStart();
      }
    }
    startBatch_.clear();
  }
}

void Scene::Frame(const InputState& input, double realDelta) {
  Time::BeginFrame(realDelta, appPaused_);
  Input::Set(input);                 // 1
  // A press that began on a capturing canvas stays out of the game's pointer reads through
  // its release (the up frame included).
  if (input.pointerDown)
    pointerCaptured_ = input.keyTap ? PointerOverCapturingUI(*this, kScreenMiddle)
                                    : PointerOverCapturingUI(*this, input.pointer);
  Input::SetCaptured(pointerCaptured_);
  // Cleared only after SetCaptured, so the release frame still counts as captured and the next one
  // does not.
  if (!input.pointerHeld) pointerCaptured_ = false;
  MainThreadQueue::Main().Drain();   // 2
  RunPendingStarts();

  // 3: physics steps
  accumulator_ += std::min<double>(Time::deltaTime(), Time::maximumDeltaTime);
  const double step = Time::fixedDeltaTime;
  // Runs as many whole steps as the time allows: with a step of 0.02, a frame of 0.05 runs two and
  // carries 0.01 over. The tolerance lets a step that is short only by rounding run now, which can
  // leave a tiny negative rest that is reset to zero below.
  while (accumulator_ + 1e-9 >= step) {
    accumulator_ -= step;
    fixedTime_ += step;
    Time::BeginFixedStep(fixedTime_);
    PhysicsStep();
    Time::EndFixedStep();
  }
  if (accumulator_ < 0) accumulator_ = 0;
  // Components queued during the steps are started here, so they can take part in this frame's
  // hooks.
  RunPendingStarts();

  // 4: frame hooks, then sequences
  ++iterating_;
  const size_t n = frameHooks_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameHooks_[i];
    if (c->live_ && c->started_ && !c->noFrameHook_) {
      c->OnFrame();
      // The flag was clear before the call, so it was raised during OnFrame; the component leaves
      // the list at the next ApplyPendingLive.
      hooklessSeen_ |= c->noFrameHook_;
    }
  }
  --iterating_;
  ApplyPendingLive();
  // Dispatched once before the sequences resume and once after, so nothing the hooks or sequences
  // left pending waits past the destroys.
  physics_->DispatchPending();
  sequences_.ResumeDue();
  physics_->DispatchPending();

  FlushDestroys();  // 5
}

void Scene::PhysicsStep() {
  ++physicsSteps_;
  ++iterating_;
  const size_t n = stepHooks_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = stepHooks_[i];
    if (c->live_ && c->started_ && !c->noStepHook_) {
      c->OnPhysicsStep();
      hooklessSeen_ |= c->noStepHook_;
    }
  }
  --iterating_;
  // Applied before the solver runs, so the lists are up to date for anything the step calls.
  ApplyPendingLive();
  physics_->Step(Time::fixedDeltaTime);
}

float Scene::interpolationAlpha() const {
  // The share of a step left over: 0.01 of a 0.02 step gives 0.5, halfway between the last two
  // poses.
  return static_cast<float>(std::clamp(accumulator_ / Time::fixedDeltaTime, 0.0, 1.0));
}

void Scene::SendAppPause(bool paused) {
  ++iterating_;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    // Unlike the frame and step hooks, this also reaches live components whose OnStart has not run
    // yet.
    if (c->live_) c->OnAppPause(paused);
  }
  --iterating_;
  ApplyPendingLive();
}

void Scene::SetAppPaused(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  SendAppPause(paused);
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    // Root names may repeat: if this root lacks the rest of the path, the next one with the same
    // name is tried.
    if (GameObject* g = r->FindPath(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

void Scene::FlushDestroys() {
  if (!destroyQueue_.empty()) {
    // Deactivate first so OnDisable and the physics exit run while everything still exists.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
      // Read by index because an OnDisable may call Destroy, which grows the queue; the loop then
      // handles the new entry too.
      GameObject* g = destroyQueue_[i];
      g->destroyed_ = true;
      g->RefreshActive(false);
    }
    physics_->DispatchPending();
    // Free only the top-most destroyed objects; their subtrees go with them.
    size_t keep = 0;
    // If a parent and its child are both queued, only the parent is kept. Freeing the parent frees
    // the child, and a kept child pointer would then dangle.
    for (GameObject* g : destroyQueue_) {
      bool underDestroyed = false;
      for (GameObject* p = g->parent_; p; p = p->parent_) underDestroyed |= p->destroyed_;
      if (!underDestroyed) destroyQueue_[keep++] = g;
    }
    destroyQueue_.resize(keep);
    for (GameObject* g : destroyQueue_) {
      auto& siblings = g->parent_ ? g->parent_->children_ : roots_;
      auto it = std::find_if(siblings.begin(), siblings.end(),
                             [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
      if (it != siblings.end()) siblings.erase(it);
    }
    destroyQueue_.clear();
  }
  // Closes the emptied slots without changing the relative order, so lists sorted by creation
  // order remain sorted after the renumbering.
  if (componentsDirty_) {
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!components_[i]) continue;
      components_[out] = components_[i];
      components_[out]->order_ = static_cast<uint32_t>(out);
      ++out;
    }
    components_.resize(out);
    componentsDirty_ = false;
  }
}

}  // namespace engine
