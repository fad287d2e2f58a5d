// Start-up cost: from an empty process state to the first frame of the real game, headless
// (art drawn, sounds synthesized, assets loaded and the scene built, one frame run).
// The pictures of the screens are kept for the life of the process, so only the first start in
// a process is a cold one: that is the headline figure, and the whole program started as a
// process of its own (loading, start-up, one frame, clean exit) is measured too.
// Then the windowed program under SDL's offscreen driver against a bare program that opens an
// SDL window and renderer of the same size and presents one frame: the first start (an empty
// cache folder) and a later one (the same cache folder, holding the pictures the first one
// painted), and the peak memory of a windowed and a headless run of a few seconds of attract
// mode beside the bare window's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <SDL.h>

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

struct ProcessResult {
  double ms = -1;
  double peakRssMb = -1;
};

/// Runs `child` in a forked process with these extra environment variables; its wall time to
/// exit and peak resident memory, or -1s when it failed.
template <class F>
ProcessResult Timed(const std::vector<std::pair<std::string, std::string>>& env, F&& child) {
  ProcessResult r;
  auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    _exit(child());
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peakRssMb = double(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
  return r;
}

/// What any SDL program pays to show its first frame: a window and renderer like the game's.
int BareWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                   960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r =
      SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 16, 24, 32, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

/// The game binary with these arguments, in a child process.
ProcessResult Game(const std::string& binary, std::vector<std::string> args,
                   const std::vector<std::pair<std::string, std::string>>& env) {
  return Timed(env, [&] {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    return 127;
  });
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
  // Windowed, offscreen: the bare window first, then the game twice on one cache folder.
  const std::vector<std::pair<std::string, std::string>> sdlEnv = {
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
  double bare = 1e30, bareRss = -1;
  for (int i = 0; i < 3; ++i) {
    const ProcessResult r = Timed(sdlEnv, BareWindow);
    if (r.ms >= 0) bare = std::min(bare, r.ms);
    if (r.peakRssMb >= 0) bareRss = bareRss < 0 ? r.peakRssMb : std::min(bareRss, r.peakRssMb);
  }
  double first = 1e30, cached = 1e30, rssWindowed = -1, rssHeadless = -1;
  for (int i = 0; i < 3 && !binary.empty(); ++i) {
    char cache[] = "/tmp/hoopfall-cache-XXXXXX", data[] = "/tmp/hoopfall-startup-XXXXXX";
    if (!mkdtemp(cache) || !mkdtemp(data)) break;
    auto env = sdlEnv;
    env.emplace_back("XDG_CACHE_HOME", cache);
    const std::vector<std::string> args = {"--fresh", "--frames", "1", "-q", "--data-dir", data};
    const ProcessResult a = Game(binary, args, env);
    const ProcessResult b = Game(binary, args, env);
    if (a.ms >= 0) first = std::min(first, a.ms);
    if (b.ms >= 0) cached = std::min(cached, b.ms);
    if (i == 0) {
      // A few seconds of attract mode, windowed and headless, for the peak memory.
      const std::vector<std::string> play = {"--fresh", "--autoplay", "--frames", "300", "-q",
                                             "--data-dir", data};
      rssWindowed = Game(binary, play, env).peakRssMb;
      std::vector<std::string> headless = play;
      headless.insert(headless.begin(), "--headless");
      rssHeadless = Game(binary, headless, env).peakRssMb;
    }
    std::system((std::string("rm -rf ") + cache + " " + data).c_str());
  }

  std::printf("startup_to_first_frame_ms=%.1f\n", cold);
  std::printf("startup_warm_restart_ms=%.1f\n", warm);
  if (process < 1e30)
    std::printf("startup_process_ms=%.1f\n", process);
  else
    std::printf("startup_process_ms=unavailable (no %s)\n", binary.c_str());
  if (bare < 1e30) std::printf("bare_window_ms=%.1f\n", bare);
  if (first < 1e30) std::printf("startup_windowed_first_ms=%.1f\n", first);
  if (cached < 1e30) std::printf("startup_windowed_cached_ms=%.1f\n", cached);
  if (bare < 1e30 && first < 1e30) std::printf("startup_ratio_first=%.3f\n", first / bare);
  if (bare < 1e30 && cached < 1e30) std::printf("startup_ratio_cached=%.3f\n", cached / bare);
  std::printf("peak_rss_mb_windowed=%.1f\n", rssWindowed);
  std::printf("bare_window_rss_mb=%.1f\n", bareRss);
  std::printf("peak_rss_mb_headless=%.1f\n", rssHeadless);
  return 0;
}
