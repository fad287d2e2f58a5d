// How a newcomer's first run goes: the novice bot (random taps, no aim) plays 200 seeded
// first runs, each on a fresh save with no ads, from TAP TO PLAY until the ball is hit.
// Printed next to it, the skilled bot's rings per run over 100 seeded runs, counted the way
// the frame benchmark counts them, so the easy sublevels can be made kinder without making
// the game trivial for a good player.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/novice_bot.h"
#include "app/runtime.h"
#include "engine/log.h"
#include "game/gameplay/camera_follow.h"
#include "bench_support.h"
#include "game/gameplay/game_play_manager.h"
#include "game/state/game_manager.h"

namespace {

using bench::TempDir;

constexpr double kFrame = 1.0 / 60.0;  // the headless frame

/// A game on a fresh save in `dir`, headless. `noAds`: no ad ever fills. The
/// HOOPFALL_BENCH_ASSETS folder, when set, is played instead of the shipped content (trying
/// out a change).
bool StartGame(app::Runtime& rt, const TempDir& dir, unsigned long long seed, bool noAds) {
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir.path;
  o.seed = seed;
  if (noAds) o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}};
  if (const char* assets = std::getenv("HOOPFALL_BENCH_ASSETS"))
    o.sets.push_back({"assets.dir", assets});
  std::string err;
  if (rt.Init(o, app::MakeDefaultContent(), &err) == 0) return true;
  std::fprintf(stderr, "seed %llu: %s\n", seed, err.c_str());
  return false;
}
constexpr int kLongestRunFrames = 60 * 300;  // a run still going after 5 minutes ends there

struct FirstRun {
  int score = 0;
  double seconds = 0;
  int rings = 0;
};

/// Per sublevel: how often a novice's ball came into it and how often it was lost there.
struct SublevelTally {
  int entered = 0, lost = 0;
};
std::map<std::string, SublevelTally> gTally, gBotTally;

/// The laid-out sublevel the ball is in (by height), or empty.
std::string SublevelOfBall() {
  const GamePlayManager* gm = GamePlayManager::Instance;
  const engine::GameObject* ball = CameraFollow::Instance ? CameraFollow::Instance->Player : nullptr;
  if (!gm || !ball) return {};
  const float y = ball->transform().position().y;
  for (const engine::GameObject* s : gm->Level)
    if (std::fabs(s->transform().position().y - y) <= 10.413f * 0.5f) return s->name();
  return {};
}

/// One first run of the novice bot; false when the game never got to play.
bool PlayFirstRun(unsigned long long seed, FirstRun* out) {
  TempDir dir;
  app::Runtime rt;
  if (!StartGame(rt, dir, seed, /*noAds=*/true)) return false;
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
  std::string in = SublevelOfBall();
  if (!in.empty()) ++gTally[in].entered;
  while (GameManager::isGameStarted && frames < kLongestRunFrames) {
    engine::InputState input;
    novice.Think(input);
    rt.Step(input);
    ++frames;
    const std::string now = SublevelOfBall();
    if (!now.empty() && now != in) ++gTally[now].entered;
    if (!now.empty()) in = now;
  }
  if (!GameManager::isGameStarted && !in.empty()) ++gTally[in].lost;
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

  // HOOPFALL_NOVICE_SEEDS=first,count plays another set of seeds (tuning in parallel).
  int firstSeed = 1, kNoviceRuns = 200;
  if (const char* seeds = std::getenv("HOOPFALL_NOVICE_SEEDS"))
    if (std::sscanf(seeds, "%d,%d", &firstSeed, &kNoviceRuns) != 2 || kNoviceRuns < 1) {
      std::fprintf(stderr, "HOOPFALL_NOVICE_SEEDS: expected first,count, got '%s'\n", seeds);
      return 64;
    }
  std::vector<int> scores, rings;
  std::vector<double> seconds;
  int scoreless = 0;
  for (int seed = firstSeed; seed < firstSeed + kNoviceRuns; ++seed) {
    FirstRun run;
    if (!PlayFirstRun(seed, &run)) return 1;
    scores.push_back(run.score);
    seconds.push_back(run.seconds);
    rings.push_back(run.rings);
    scoreless += run.score == 0;
    if (std::getenv("HOOPFALL_NOVICE_LIST"))
      std::printf("novice_run seed=%d score=%d seconds=%.2f\n", seed, run.score, run.seconds);
  }

  // The skilled bot's rings per run, over 100 seeded runs (a run still going after 60 s ends
  // there), as the frame benchmark counts them.
  // HOOPFALL_BENCH_NO_BOT=1 skips them (tuning the novice figures alone).
  double ringsTotal = 0;
  const int kRuns = std::getenv("HOOPFALL_BENCH_NO_BOT") ? 0 : 100;
  for (int seed = 1; seed <= kRuns; ++seed) {
    TempDir dir;
    app::Runtime rt;
    if (!StartGame(rt, dir, seed, /*noAds=*/false)) return 1;
    std::string why;
    rt.SetAutoplay(true, &why);
    int inRun = 0;
    std::string in;
    for (int f = 0; f < 60 * 70; ++f) {
      app::PressButton(rt.scene(), "PlayButton");
      app::PressButton(rt.scene(), "TapToPlayButton");
      rt.Step(engine::InputState{});
      if (GameManager::isGameStarted) {
        ++inRun;
        const std::string now = SublevelOfBall();
        if (!now.empty() && now != in) ++gBotTally[now].entered;
        if (!now.empty()) in = now;
      }
      if (app::ActivePopup() == 3 || inRun > 60 * 60) break;
    }
    if (app::ActivePopup() == 3 && !in.empty()) ++gBotTally[in].lost;
    ringsTotal += GameManager::LevelCount - 1;
  }

  // Where the novice runs were lost: the sublevels to make kinder first.
  for (const auto& [name, t] : gTally)
    std::printf("novice_sublevel %-18s entered=%4d lost=%4d\n", name.c_str(), t.entered, t.lost);
  for (const auto& [name, t] : gBotTally)
    std::printf("bot_sublevel %-18s entered=%4d lost=%4d\n", name.c_str(), t.entered, t.lost);
  std::printf("novice_runs=%d\n", kNoviceRuns);
  std::printf("novice_median_score=%.1f\n", Median(scores));
  std::printf("novice_median_seconds=%.2f\n", Median(seconds));
  std::printf("novice_median_rings=%.1f\n", Median(rings));
  std::printf("novice_scoreless_runs=%d\n", scoreless);
  if (kRuns > 0) std::printf("bot_rings_per_run=%.2f\n", ringsTotal / kRuns);
  return 0;
}
