// How a newcomer's first run goes: the novice bot (random taps, no aim) plays 200 seeded
// first runs, each on a fresh save with no ads, from TAP TO PLAY until the ball is hit.
// Printed next to it, the skilled bot's rings per run over 100 seeded runs, counted the way
// the frame benchmark counts them, so the easy sublevels can be made kinder without making
// the game trivial for a good player.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/novice_bot.h"
#include "app/runtime.h"
#include "engine/log.h"
#include "game/state/game_manager.h"

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/hoopfall-bench-XXXXXX";
    path = mkdtemp(buf) ? buf : "/tmp";
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
};

constexpr double kFrame = 1.0 / 60.0;  // the headless frame
constexpr int kLongestRunFrames = 60 * 300;  // a run still going after 5 minutes ends there

struct FirstRun {
  int score = 0;
  double seconds = 0;
  int rings = 0;
};

/// One first run of the novice bot: `ok` false when the game never got to play.
bool PlayFirstRun(unsigned long long seed, FirstRun* out) {
  TempDir dir;
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir.path;
  o.seed = seed;
  o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}};
  app::Runtime rt;
  std::string err;
  if (rt.Init(o, app::MakeDefaultContent(), &err) != 0) {
    std::fprintf(stderr, "seed %llu: %s\n", seed, err.c_str());
    return false;
  }
  // Its own stream, apart from the game's: the same taps whatever the game draws.
  app::NoviceBot novice(seed * 0x9E3779B97F4A7C15ULL + 1);
  for (int f = 0; f < 60 * 60 && !GameManager::isGameStarted; ++f) {
    app::PressButton(rt.scene(), "PlayButton");
    app::PressButton(rt.scene(), "TapToPlayButton");
    rt.Step(engine::InputState{});
  }
  if (!GameManager::isGameStarted) {
    std::fprintf(stderr, "seed %llu: the run never started\n", seed);
    return false;
  }
  int frames = 0;
  while (GameManager::isGameStarted && frames < kLongestRunFrames) {
    engine::InputState in;
    novice.Think(in);
    rt.Step(in);
    ++frames;
  }
  out->score = GameManager::Score;
  out->seconds = frames * kFrame;
  out->rings = GameManager::LevelCount - 1;
  return true;
}

template <class T>
double Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2.0;
}

}  // namespace

int main() {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);

  constexpr int kNoviceRuns = 200;
  std::vector<int> scores, rings;
  std::vector<double> seconds;
  int scoreless = 0;
  for (int seed = 1; seed <= kNoviceRuns; ++seed) {
    FirstRun run;
    if (!PlayFirstRun(seed, &run)) return 1;
    scores.push_back(run.score);
    seconds.push_back(run.seconds);
    rings.push_back(run.rings);
    scoreless += run.score == 0;
  }

  // The skilled bot's rings per run, over 100 seeded runs (a run still going after 60 s ends
  // there), as the frame benchmark counts them.
  // HOOPFALL_BENCH_NO_BOT=1 skips them (tuning the novice figures alone).
  double ringsTotal = 0;
  const int kRuns = std::getenv("HOOPFALL_BENCH_NO_BOT") ? 0 : 100;
  for (int seed = 1; seed <= kRuns; ++seed) {
    TempDir dir;
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir.path;
    o.seed = seed;
    app::Runtime rt;
    std::string err;
    if (rt.Init(o, app::MakeDefaultContent(), &err) != 0) return 1;
    std::string why;
    rt.SetAutoplay(true, &why);
    int inRun = 0;
    for (int f = 0; f < 60 * 70; ++f) {
      app::PressButton(rt.scene(), "PlayButton");
      app::PressButton(rt.scene(), "TapToPlayButton");
      rt.Step(engine::InputState{});
      if (GameManager::isGameStarted) ++inRun;
      if (app::ActivePopup() == 3 || inRun > 60 * 60) break;
    }
    ringsTotal += GameManager::LevelCount - 1;
  }

  std::printf("novice_runs=%d\n", kNoviceRuns);
  std::printf("novice_median_score=%.1f\n", Median(scores));
  std::printf("novice_median_seconds=%.2f\n", Median(seconds));
  std::printf("novice_median_rings=%.1f\n", Median(rings));
  std::printf("novice_scoreless_runs=%d\n", scoreless);
  if (kRuns > 0) std::printf("bot_rings_per_run=%.2f\n", ringsTotal / kRuns);
  return 0;
}
