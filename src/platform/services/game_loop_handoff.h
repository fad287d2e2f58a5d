#pragma once
/// Turning a service callback into work on the game loop. Every service here calls its
/// listeners on a thread of its own; a listener that touches the game must hand the work over
/// through the main-thread queue, and these wrappers do exactly that:
///
///   ad->... listeners.onLoaded = OnGameLoop([] { if (AdManager::instance) ...; });
///
/// The wrapped function runs at the next drain (frame step 2) with copies of the arguments.
/// What it captures must still be alive then: capture nothing that the scene may have freed
/// (look singletons up when it runs instead of capturing `this`).

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/main_thread_queue.h"

namespace platform::services {

/// A callable that, called on any thread, posts `fn` with copies of its arguments to `queue`.
template <class... Args, class F>
std::function<void(Args...)> OnGameLoop(
    F fn, engine::MainThreadQueue& queue = engine::MainThreadQueue::Main()) {
  return [fn = std::move(fn), q = &queue](Args... args) {
    q->Post([fn, tuple = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
      std::apply(fn, tuple);
    });
  };
}

}  // namespace platform::services
