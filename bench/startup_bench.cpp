// Start-up cost: from an empty process state to the first frame of the real game, headless
// (art drawn, sounds synthesized, assets loaded and the scene built, one frame run).
// The pictures of the screens are kept for the life of the process, so only the first start in
// a process is a cold one: that is the headline figure, and the whole program started as a
// process of its own (loading, start-up, one frame, clean exit) is measured too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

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

// The game binary next to this benchmark's folder: build/<preset>/hoopfall.
std::string GameBinary() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/'));  // .../bench
  path = path.substr(0, path.rfind('/'));  // .../<preset>
  return path + "/hoopfall";
}

// Milliseconds from launching `hoopfall --headless --frames 1` to its exit, or -1.
double ProcessOnce(const std::string& binary) {
  char dir[] = "/tmp/hoopfall-startup-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(binary.c_str(), binary.c_str(), "--headless", "--fresh", "--frames", "1", "-q",
          "--data-dir", dir, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::system((std::string("rm -rf ") + dir).c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  const double cold = StartOnce();  // before anything else has drawn a picture
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double warm = 1e30;
  for (int i = 0; i < 3; ++i) warm = std::min(warm, StartOnce());
  double process = 1e30;
  const std::string binary = GameBinary();
  for (int i = 0; i < 3; ++i) {
    const double ms = ProcessOnce(binary);
    if (ms >= 0) process = std::min(process, ms);
  }
  std::printf("startup_to_first_frame_ms=%.1f\n", cold);
  std::printf("startup_warm_restart_ms=%.1f\n", warm);
  if (process < 1e30)
    std::printf("startup_process_ms=%.1f\n", process);
  else
    std::printf("startup_process_ms=unavailable (no %s)\n", binary.c_str());
  return 0;
}
