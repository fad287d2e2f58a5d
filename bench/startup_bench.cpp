// Start-up cost: from an empty process state to the first frame of the real game, headless
// (art drawn, sounds synthesized, assets loaded and the scene built, one frame run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_content.h"
#include "app/runtime.h"
#include "engine/log.h"

namespace {

double StartOnce() {
  char dir[] = "/tmp/hoopfall-startup-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir;
  o.seed = 1;
  auto t0 = std::chrono::steady_clock::now();
  double ms = -1;
  {
    app::Runtime rt;
    std::string err;
    if (rt.Init(o, app::MakeDefaultContent(), &err) == 0) {
      rt.Step(engine::InputState{});
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    } else {
      std::fprintf(stderr, "start-up failed: %s\n", err.c_str());
    }
  }
  std::system((std::string("rm -rf ") + dir).c_str());
  return ms;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StartOnce());
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double best = 1e30;
  for (int i = 0; i < 5; ++i) best = std::min(best, StartOnce());
  std::printf("startup_to_first_frame_ms=%.1f\n", best);
  return 0;
}
