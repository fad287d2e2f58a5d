/*
 * Runs coroutines as timed sequences hosted by components. Start resumes a new coroutine at once
 * up to its first wait; ResumeDue later checks the innermost coroutine of each chain and resumes
 * it once its deadline has passed, and both go through RunUntilSuspended. An awaited child is
 * linked to its parent through the promises, and the parent goes on as soon as the child ends.
 * Ended entries stay in the list with an empty root until depth_ is back to 0, because running
 * code holds indices into it.
 */
#include "engine/sequence.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {

// ---- frame pool -------------------------------------------------------------------------
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // pooled up to 4 KiB frames
struct FreeNode {
  FreeNode* next;
};
FreeNode* gFree[kClasses] = {};
constexpr double kEpsilon = 1e-6;
SequenceScheduler* gCurrent = nullptr;
}  // namespace

// Rounds the size up to a 64-byte class and takes a block from that class's free list when there
// is one: 100 bytes give class 2, a 128-byte block. Class 63 is the largest pooled, 4032 bytes.
void* Sequence::promise_type::operator new(std::size_t size) {
  std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls < kClasses) {
    if (FreeNode* n = gFree[cls]) {
      gFree[cls] = n->next;
      return n;
    }
    return ::operator new(cls * kGranule);
  }
  return ::operator new(size);
}

// The size must lead to the same class as in operator new; pooled blocks go back on the list, not
// to the heap.
void Sequence::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = gFree[cls];
    gFree[cls] = n;
    return;
  }
  ::operator delete(p);
}

void Sequence::promise_type::unhandled_exception() {
  Log::Error("a timed sequence threw an exception; stopping");
  std::terminate();
}

// ---- Sequence ---------------------------------------------------------------------------
static void DestroyChain(Sequence::Handle h) {
  while (h) {
    // Read before the destroy, since the promise is freed together with its frame.
    Sequence::Handle child = h.promise().child;
    h.destroy();
    h = child;
  }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    DestroyChain(handle_);
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() { DestroyChain(handle_); }

void Sequence::await_suspend(Handle awaiting) {
  // Release empties the awaited Sequence, so destroying the parent's frame does not destroy the
  // child a second time.
  Handle child = Release();
  awaiting.promise().wait = WaitKind::Child;
  awaiting.promise().child = child;
  child.promise().parent = awaiting;
  // The scheduler notices the new leaf and runs it before returning (see RunUntilSuspended).
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  auto* s = SequenceScheduler::Current();
  h.promise().wait = WaitKind::Scaled;
  // Counts from the due time of the wait just ended: after a wait due at 0.04 s but noticed at
  // 0.05 s, the next 0.04 s wait is due at 0.08 s, not 0.09 s.
  h.promise().deadline = (s ? s->baseScaled_ : Time::time()) + seconds;
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const {
  auto* s = SequenceScheduler::Current();
  h.promise().wait = WaitKind::Real;
  h.promise().deadline = (s ? s->baseReal_ : Time::realtimeSinceStartup()) + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  h.promise().wait = WaitKind::NextFrame;
  // Holds a frame number here, not a time.
  h.promise().deadline = static_cast<double>(Time::frameCount());
}

// ---- scheduler --------------------------------------------------------------------------
SequenceScheduler::SequenceScheduler() { entries_.reserve(64); }
SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceScheduler* SequenceScheduler::Current() { return gCurrent; }

static Sequence::Handle Leaf(Sequence::Handle root) {
  while (root && root.promise().child) root = root.promise().child;
  return root;
}

void SequenceScheduler::Start(Component& host, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  if (!host.gameObject().activeInHierarchy()) {
    Log::Warning("a timed sequence was started on inactive object '" + host.gameObject().Path() +
                 "'; it does not run");
    DestroyChain(h);
    return;
  }
  // A sequence started from inside another keeps that one's base times, so their waits stay
  // aligned.
  if (depth_ == 0) {
    baseScaled_ = Time::time();
    baseReal_ = Time::realtimeSinceStartup();
  }
  entries_.push_back(Entry{h, h, &host});
  ++host.runningSequences_;
  RunUntilSuspended(entries_.size() - 1, h);
  if (depth_ == 0) Compact();
}

void SequenceScheduler::RunUntilSuspended(size_t index, Sequence::Handle h) {
  SequenceScheduler* previous = gCurrent;
  gCurrent = this;
  ++depth_;
  entries_[index].running = true;
  for (;;) {
    h.resume();
    Entry& e = entries_[index];  // re-fetch: the sequence may have started others
    if (e.cancelled) break;
    Sequence::Handle leaf = Leaf(e.root);
    if (!leaf.promise().done) {
      if (leaf.promise().wait == WaitKind::None) {
        // A child was just attached and has not run yet: run it now.
        h = leaf;
        continue;
      }
      break;  // waiting
    }
    Sequence::Handle parent = leaf.promise().parent;
    if (!parent) break;  // the root has finished
    // Unlinked before the destroy, or Leaf would follow a handle to a freed frame.
    parent.promise().child = {};
    parent.promise().wait = WaitKind::None;
    leaf.destroy();
    h = parent;  // the parent goes on right after its child
  }
  Entry& e = entries_[index];
  e.running = false;
  --depth_;
  gCurrent = previous;
  if (e.cancelled || (e.root && e.root.promise().done)) Destroy(e);
}

void SequenceScheduler::Destroy(Entry& e) {
  if (!e.root) return;
  // A coroutine must not be destroyed while it executes, so RunUntilSuspended does it afterwards;
  // the host must live until then, as its counter is still to be lowered.
  if (e.running) {
    e.cancelled = true;  // destroyed once it suspends
    return;
  }
  DestroyChain(e.root);
  e.root = e.leaf = {};
  if (e.host) --e.host->runningSequences_;
  e.host = nullptr;
}

void SequenceScheduler::ResumeDue() {
  const double now = Time::time();
  const double real = Time::realtimeSinceStartup();
  const double frame = static_cast<double>(Time::frameCount());
  const size_t n = entries_.size();  // sequences started during this pass wait a frame
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].root || entries_[i].cancelled) continue;
    Sequence::Handle leaf = Leaf(entries_[i].root);
    auto& p = leaf.promise();
    bool due = false;
    double baseScaled = now, baseReal = real;
    switch (p.wait) {
      case WaitKind::Scaled:
        // The tolerance absorbs rounding in summed deadlines, which could otherwise cost a wait
        // one more frame.
        due = now + kEpsilon >= p.deadline;
        baseScaled = p.deadline;
        break;
      case WaitKind::Real:
        due = real + kEpsilon >= p.deadline;
        baseReal = p.deadline;
        break;
      case WaitKind::NextFrame: due = frame > p.deadline; break;
      case WaitKind::None:
      case WaitKind::Child: break;
    }
    if (!due) continue;
    p.wait = WaitKind::None;
    baseScaled_ = baseScaled;
    baseReal_ = baseReal;
    RunUntilSuspended(i, leaf);
  }
  Compact();
}

void SequenceScheduler::StopHostedBy(Component& host) {
  if (host.runningSequences_ == 0) return;
  for (auto& e : entries_)
    if (e.host == &host && e.root) Destroy(e);
  if (depth_ == 0) Compact();
}

void SequenceScheduler::StopAll() {
  for (auto& e : entries_) {
    if (!e.root) continue;
    e.running = false;
    Destroy(e);
  }
  entries_.clear();
}

void SequenceScheduler::Compact() {
  if (depth_ != 0) return;
  // Live entries move down in order, so they are still resumed in the order they were started.
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].root) entries_[out++] = entries_[i];
  entries_.resize(out);
}

}  // namespace engine
