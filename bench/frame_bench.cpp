// Frame cost against a bare Box2D world, and heap allocations per frame in steady play.
//
// frame_to_physics_ratio: one headless frame of the demo scene (five sections of static
// ledges, kinematic rotating bars, hoop sensors, walls and one dynamic ball kicked every half
// second), with frames of exactly one physics step, divided by one step of a bare b2World
// holding copies of the same bodies, every one of them (the ball too) put step by step where
// the engine had it, so that both worlds meet the same contacts (both counts are printed). allocs_per_frame: allocations counted through
// the replaced global operator new over steady frames.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bare_replay.h"
#include "app/demo_content.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace {

using namespace app;

struct EngineScene {
  std::unique_ptr<GameContent> content = MakeDemoContent({.visuals = true, .autoKick = true});
  engine::Scene scene;
  EngineScene() {
    std::string err;
    content->Build(scene, Options{}, &err);
    scene.Begin();
  }
  void Frame() { scene.Frame(engine::InputState{}, 0.02); }
};

/// The demo in steady play with a bare world replaying it: the engine's frames are recorded
/// step by step (each frame here runs exactly one physics step) for the copies to follow.
struct Recorded {
  EngineScene s;
  std::unique_ptr<bench::BareReplay> bare;
  long long gameContacts = 0, gameSteps = 0;
  explicit Recorded(int frames) {
    for (int i = 0; i < 200; ++i) s.Frame();
    b2World& w = s.scene.physics().world();
    bare = std::make_unique<bench::BareReplay>(w);
    for (int i = 0; i < frames; ++i) {
      s.scene.physics().SyncTransforms();  // the poses the step starts from
      bare->Record();
      const long long s0 = s.scene.physicsSteps();
      s.Frame();
      if (s.scene.physicsSteps() == s0) {
        bare->Unrecord();
      } else {
        gameContacts += bench::TouchingContacts(w);
        ++gameSteps;
      }
    }
  }
};

void BM_EngineFrame(benchmark::State& state) {
  EngineScene s;
  for (int i = 0; i < 200; ++i) s.Frame();
  for (auto _ : state) s.Frame();
}
BENCHMARK(BM_EngineFrame);

void BM_BareBox2DStep(benchmark::State& state) {
  Recorded r(500);
  for (auto _ : state) r.bare->Step();
}
BENCHMARK(BM_BareBox2DStep);

template <class F>
double NanosPerCall(F&& f, int calls) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Headline figures: best of several rounds, each over the same number of frames/steps, the
  // engine's and the bare world's rounds taking turns (a busy machine slows both alike).
  constexpr int kCalls = 20000;
  double engineNs = 1e30, bareNs = 1e30;
  Recorded r(1000);
  for (int round = 0; round < 5; ++round) {
    engineNs = std::min(engineNs, NanosPerCall([&] { r.s.Frame(); }, kCalls));
    bareNs = std::min(bareNs, NanosPerCall([&] { r.bare->Step(); }, kCalls));
  }
  // The bare world's contacts over the recorded stretch, from its start.
  long long bareContacts = 0;
  const size_t steps = r.bare->poses.size();
  while (r.bare->step % steps != 0) r.bare->Step();
  for (size_t i = 0; i < steps; ++i) {
    r.bare->Step();
    bareContacts += bench::TouchingContacts(r.bare->world);
  }
  EngineScene s;
  for (int i = 0; i < 500; ++i) s.Frame();  // warm: pools and buffers at their working size
  long long before = bench::Allocations();
  constexpr int kFrames = 5000;
  for (int i = 0; i < kFrames; ++i) s.Frame();
  double allocs = double(bench::Allocations() - before) / kFrames;

  std::printf("engine_frame_ns=%.0f\n", engineNs);
  std::printf("bare_box2d_step_ns=%.0f\n", bareNs);
  std::printf("frame_to_physics_ratio=%.3f\n", engineNs / bareNs);
  std::printf("bodies=%zu\n", r.bare->copies.size());
  std::printf("game_contacts_per_step=%.2f\n",
              double(r.gameContacts) / double(std::max(1LL, r.gameSteps)));
  std::printf("bare_contacts_per_step=%.2f\n", double(bareContacts) / double(std::max<size_t>(1, steps)));
  std::printf("allocs_per_frame=%.4f\n", allocs);
  return 0;
}
