#pragma once
/// The menu scene of meta_fixture.h with the fake platform services installed before the scene
/// begins, so the service managers talk to scriptable fakes. The fakes outlive the scene
/// (declared first), and the main-thread queue is emptied on both ends so no hand-over of one
/// test reaches the next. One at a time.

#include <gtest/gtest.h>

#include "engine/main_thread_queue.h"
#include "meta_fixture.h"
#include "platform/services/fakes.h"
#include "platform/services/service_registry.h"

namespace services_game_test {

class ServicesGame {
 public:
  ServicesGame() : installed(fakes.set()) { engine::MainThreadQueue::Main().Drain(); }
  ~ServicesGame() {
    game.reset();
    engine::MainThreadQueue::Main().Drain();
  }
  /// Builds the menu scene; add components to `scene()` before Begin().
  void Build(meta_test::Options options = {}) {
    game = std::make_unique<meta_test::MetaScene>(options);
  }
  meta_test::MetaScene& g() { return *game; }
  engine::Scene& scene() { return *game->scene; }
  static int Drain() { return engine::MainThreadQueue::Main().Drain(); }
  static size_t Pending() { return engine::MainThreadQueue::Main().Pending(); }

  platform::services::FakeServices fakes;
  platform::services::ScopedServices installed;
  std::unique_ptr<meta_test::MetaScene> game;
};

}  // namespace services_game_test
