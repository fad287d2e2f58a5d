// Long unattended play on the real game: the bot plays runs across many seeds, revived by a
// stored life and by a rewarded ad several times per run, and the attract mode plays on by
// itself. Every run must end (lost or cut); a run whose ball stops getting deeper for 10 s of
// game time is counted as stuck and reported with its seed and frame.
//
// Prints one summary line per soak:
//   soak=revives runs=1000 seeds=50 stuck_runs=0 bot_rings_per_run=... revives_by_life=...
// HOOPFALL_SOAK_SCALE (default 1) multiplies the number of seeds, for quick local checks;
// HOOPFALL_SOAK_SHARD=i/n plays only every n-th seed from the i-th, so that n processes share
// one soak (add their runs and stuck runs up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bot_soak.h"

namespace {

double Scale() {
  const char* env = std::getenv("HOOPFALL_SOAK_SCALE");
  const double s = env ? std::atof(env) : 1.0;
  return s > 0 ? s : 1.0;
}

struct Plan {
  const char* name;
  int seeds, runsPerSeed;
  app::SoakOptions options;
};

void RunSoak(benchmark::State& state, const Plan& plan) {
  const int seeds = std::max(1, static_cast<int>(plan.seeds * Scale()));
  int shard = 0, shards = 1;
  if (const char* env = std::getenv("HOOPFALL_SOAK_SHARD"))
    if (std::sscanf(env, "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 ||
        shard >= shards) {
      state.SkipWithError("HOOPFALL_SOAK_SHARD must read i/n with 0 <= i < n");
      return;
    }
  app::SoakTotals sum;
  std::string stuckReport;
  int hung = 0;
  for (auto _ : state) {
    for (int s = shard; s < seeds; s += shards) {
      app::SoakOptions o = plan.options;
      o.seed = 1000 + s;
      app::BotSoak soak(o);
      if (!soak.error().empty()) {
        state.SkipWithError(soak.error().c_str());
        return;
      }
      for (int r = 0; r < plan.runsPerSeed; ++r) {
        if (!soak.PlayRun()) {
          ++hung;
          break;
        }
      }
      const app::SoakTotals& t = soak.totals();
      sum.runs += t.runs;
      sum.lost += t.lost;
      sum.cut += t.cut;
      sum.stuck += t.stuck;
      sum.rings += t.rings;
      sum.revivesByLife += t.revivesByLife;
      sum.revivesByAd += t.revivesByAd;
      sum.frames += t.frames;
      stuckReport += t.stuckReport;
    }
  }
  const double perRun = sum.runs ? double(sum.rings) / sum.runs : 0;
  state.counters["runs"] = sum.runs;
  state.counters["stuck_runs"] = sum.stuck;
  state.counters["bot_rings_per_run"] = perRun;
  std::printf(
      "soak=%s runs=%d seeds=%d stuck_runs=%d hung_seeds=%d lost=%d cut=%d "
      "bot_rings_per_run=%.2f revives_by_life=%d revives_by_ad=%d game_hours=%.1f\n",
      plan.name, sum.runs, seeds, sum.stuck, hung, sum.lost, sum.cut, perRun, sum.revivesByLife,
      sum.revivesByAd, sum.frames / 60.0 / 3600.0);
  if (!stuckReport.empty()) std::printf("%s", stuckReport.c_str());
  std::fflush(stdout);
  if (sum.stuck > 0 || hung > 0) state.SkipWithError("a run was stranded");
}

// 50 seeds x 20 runs, each lost run revived up to four times (life, ad, life, ad); a run the
// bot keeps alive for 90 s of play is left through the restart button.
void BM_SoakWithRevives(benchmark::State& state) {
  app::SoakOptions o;
  o.revivesPerRun = 4;
  o.cutSeconds = 90;
  RunSoak(state, {"revives", 50, 20, o});
}
BENCHMARK(BM_SoakWithRevives)->Iterations(1)->Unit(benchmark::kSecond);

// Attract mode (--autoplay): 40 seeds x 50 runs, the bot driving every screen itself.
void BM_SoakAttract(benchmark::State& state) {
  app::SoakOptions o;
  o.attract = true;
  RunSoak(state, {"attract", 40, 50, o});
}
BENCHMARK(BM_SoakAttract)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
