// The real game in steady play: a run in progress (five sublevels laid out, the ball in
// flight, kicked every half second) against a bare Box2D world holding copies of the same
// bodies, stepped the same way: every body, the ball too, replayed pose for pose along the
// path the game gave it, and the reshaped ones shape for shape, so both worlds touch the same
// contacts (both counts are printed).
// Then a stretch of real play: the bot plays a run that passes rings, its taps are recorded,
// and the run is replayed from the same seed without the bot, frame by frame, for the
// distribution of CPU time per frame and the cost of a ring pass and of the game over.
// Then attract mode (the bot driving the menus too): its share of the frame and allocations.
// Also heap allocations per frame in steady play (operator new and malloc), and how many
// rings the bot passes per run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bare_replay.h"
#include "bench_support.h"
#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "engine/frame_timer.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace {

using bench::BareReplay;
using bench::NanosPerCall;
using bench::TouchingContacts;
using bench::PressIntoPlay;
using bench::TempDir;

/// A game brought to a run with five sublevels laid out and the ball flying.
struct GameInPlay {
  TempDir dir;
  app::Runtime rt;
  bool ok = false;
  long long frame = 0;
  explicit GameInPlay(unsigned long long seed) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir.path;
    o.seed = seed;
    std::string err;
    if (rt.Init(o, app::MakeDefaultContent(), &err) != 0) return;
    std::string why;
    rt.SetAutoplay(true, &why);
    for (int i = 0; i < 60 * 60 && !ok; ++i) {
      PressIntoPlay(rt);
      rt.Step(engine::InputState{});
      ok = GamePlayManager::Instance && GamePlayManager::Instance->Level.size() == 5 &&
           app::ActivePopup() == 0 && GameManager::isGameStarted;
    }
    rt.SetAutoplay(false, &why);
  }
  /// One frame of play: a kick every half second keeps the ball in the air.
  void Frame() {
    engine::InputState in;
    if (++frame % 30 == 0) {
      in.pointerDown = in.pointerHeld = true;
      in.keyTap = true;
    }
    rt.Step(in);
  }
};

struct TempRun {
  TempDir dir;
  app::Runtime rt;
  bool ok = false;
  explicit TempRun(unsigned long long seed, bool autoplay = false) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir.path;
    o.seed = seed;
    o.autoplay = autoplay;
    std::string err;
    ok = rt.Init(o, app::MakeDefaultContent(), &err) == 0;
    if (!ok) std::fprintf(stderr, "start-up failed: %s\n", err.c_str());
  }
};

/// A run played by the bot from the start: the input of every frame (the bot's taps), and
/// what the run came to. Replayed from the same seed without the bot, it plays the same.
struct RecordedRun {
  std::vector<engine::InputState> inputs;
  int rings = 0;
  bool ended = false;  ///< reached the game-over screen within a minute of play
  uint64_t endHash = 0;
};

RecordedRun RecordBotRun(unsigned long long seed) {
  RecordedRun run;
  TempRun t(seed);
  if (!t.ok) return run;
  app::AutoplayBot bot(t.rt.scene(), false);
  bool started = false;
  int inPlay = 0;
  for (int f = 0; f < 60 * 70 && inPlay < 60 * 60; ++f) {
    PressIntoPlay(t.rt);
    engine::InputState in;
    bot.Think(in);
    inPlay += started;
    run.inputs.push_back(in);
    t.rt.Step(in);
    started = started || GameManager::isGameStarted;
    if (started && app::ActivePopup() == 3) {
      // A second of the game-over screen, so the whole sequence is in the stretch.
      for (int i = 0; i < 60; ++i) {
        run.inputs.emplace_back();
        t.rt.Step(run.inputs.back());
      }
      run.ended = true;
      break;
    }
  }
  run.rings = GameManager::LevelCount - 1;
  run.endHash = t.rt.StateHash();
  return run;
}

/// CPU time of every frame of a replay (nanoseconds), the frames that passed a ring, and the
/// frames from the ball's death to the end.
struct Replay {
  std::vector<int64_t> frameNs;
  std::vector<size_t> ringFrames;
  size_t deathFrame = 0;
  size_t firstPlayFrame = 0;
  int rings = 0;
  uint64_t endHash = 0;
  std::string timer;  ///< the runtime's own frame timer over the replay
};

Replay ReplayRun(unsigned long long seed, const RecordedRun& rec) {
  Replay r;
  TempRun t(seed);
  if (!t.ok) return r;
  bool started = false, dead = false;
  for (size_t f = 0; f < rec.inputs.size(); ++f) {
    PressIntoPlay(t.rt);
    const int level = GameManager::LevelCount;
    const int64_t t0 = engine::FrameTimer::ThreadCpuNanos();
    t.rt.Step(rec.inputs[f]);
    r.frameNs.push_back(engine::FrameTimer::ThreadCpuNanos() - t0);
    if (!started && GameManager::isGameStarted) {
      started = true;
      r.firstPlayFrame = f;
    }
    if (started && GameManager::LevelCount > level) r.ringFrames.push_back(f);
    if (started && !dead && (!GameManager::isGameStarted || app::ActivePopup() == 3)) {
      dead = true;
      r.deathFrame = f;
    }
    if (started && !dead)
      if (auto* follow = CameraFollow::Instance; follow && follow->Player)
        if (auto* p = follow->Player->GetComponent<Player>(); p && p->gameOverStarted()) {
          dead = true;
          r.deathFrame = f;
        }
  }
  if (!dead) r.deathFrame = r.frameNs.size();
  r.rings = GameManager::LevelCount - 1;
  r.endHash = t.rt.StateHash();
  r.timer = t.rt.frameTimer().Summary();
  return r;
}

double Percentile(std::vector<int64_t> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(q * double(v.size())));
  return double(v[i]);
}

void BM_GameFrame(benchmark::State& state) {
  GameInPlay g(3);
  for (auto _ : state) g.Frame();
}
BENCHMARK(BM_GameFrame);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::getenv("HOOPFALL_BENCH_ONLY")) return 0;  // profiling the benchmark loop alone

  // A frame (1/60 s) against one bare step; and, stricter, the frames' cost per physics step
  // they ran (the step is 1/50 s, so a frame runs 5/6 of a step on average).
  double engineNsPerFrame = 0, engineNsPerStep = 0, bareNsPerStep = 0, posesOnlyNsPerStep = 0,
         allocs = 0, gameContactsPerStep = 0, bareContactsPerStep = 0;
  int bodies = 0;
  // The hovering ball of some seeds drifts into an obstacle on the way (new content moves
  // that); the first seed from 3 on whose run stays in play through the whole stretch counts.
  unsigned long long steadySeed = 0;
  for (unsigned long long seed = 3; seed < 20 && !steadySeed; ++seed) {
    GameInPlay g(seed);
    if (!g.ok) {
      std::fprintf(stderr, "could not bring a run to five sublevels (seed %llu)\n", seed);
      return 1;
    }
    for (int i = 0; i < 120; ++i) g.Frame();
    b2World& w = g.rt.scene().physics().world();
    BareReplay bare(w);
    long long gameContacts = 0, gameContactSteps = 0, bareContacts = 0, bareContactSteps = 0;
    bodies = static_cast<int>(bare.copies.size());
    // Record what the engine did to its bodies for a while, step by step, to replay it on the
    // copies (a 60 Hz frame runs one 50 Hz step or none).
    for (int i = 0; i < 600; ++i) {
      g.rt.scene().physics().Step(0.0f);  // sync only: no time passes
      bare.Record();
      const long long s0 = g.rt.scene().physicsSteps();
      g.Frame();
      if (g.rt.scene().physicsSteps() == s0) {
        bare.Unrecord();
      } else {
        gameContacts += TouchingContacts(w);
        ++gameContactSteps;
      }
    }
    // Rounds of the game and of the bare world take turns, so a busy machine slows both
    // alike; the best round of each counts.
    // HOOPFALL_BENCH_ROUNDS raises the rounds, to profile them.
    constexpr int kFrames = 600;
    const int kRounds = std::max(7, std::getenv("HOOPFALL_BENCH_ROUNDS")
                                        ? std::atoi(std::getenv("HOOPFALL_BENCH_ROUNDS"))
                                        : 7);
    const engine::PhysicsWorld::SyncCounts c0 = g.rt.scene().physics().syncCounts();
    const long long steps0 = g.rt.scene().physicsSteps();
    long long allocated = 0;
    double best = 1e30, bestFrame = 1e30, bareBest = 1e30, posesOnlyBest = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      const long long s0 = g.rt.scene().physicsSteps();
      const long long a0 = bench::Allocations();
      const double ns = NanosPerCall([&] { g.Frame(); }, kFrames) * kFrames;
      allocated += bench::Allocations() - a0;
      const long long steps = g.rt.scene().physicsSteps() - s0;
      if (steps > 0) best = std::min(best, ns / steps);
      bestFrame = std::min(bestFrame, ns / kFrames);
      bareBest = std::min(bareBest, NanosPerCall([&] { bare.Step(); }, 500));
      bare.replayShapes = false;
      posesOnlyBest = std::min(posesOnlyBest, NanosPerCall([&] { bare.Step(); }, 500));
      bare.replayShapes = true;
    }
    allocs = double(allocated) / (kRounds * kFrames);
    // A run that ended on the way would have measured a frozen ball: not steady play.
    if (!(app::ActivePopup() == 0 && GameManager::isGameStarted &&
          GamePlayManager::Instance->Level.size() == 5))
      continue;
    steadySeed = seed;
    const engine::PhysicsWorld::SyncCounts& c1 = g.rt.scene().physics().syncCounts();
    const double n = double(g.rt.scene().physicsSteps() - steps0);
    std::printf("steady_seed=%llu\n", seed);
    std::printf("synced_per_step: changed=%.2f turned_or_scaled=%.2f moved=%.2f reshaped=%.2f "
                "rebuilt=%.2f\n",
                (c1.changed - c0.changed) / n, (c1.turnedOrScaled - c0.turnedOrScaled) / n,
                (c1.moved - c0.moved) / n, (c1.reshaped - c0.reshaped) / n,
                (c1.rebuilt - c0.rebuilt) / n);
    engineNsPerStep = best;
    engineNsPerFrame = bestFrame;
    bareNsPerStep = bareBest;
    posesOnlyNsPerStep = posesOnlyBest;
    std::printf("bare_reshaped_per_step=%.2f\n", double(bare.reshapes) / double(bare.shapeSteps));
    // The contacts both worlds had after a step, over the recorded stretch (the game's counted
    // while it was recorded).
    for (size_t i = 0; i < bare.poses.size(); ++i) {
      bare.Step();
      bareContacts += TouchingContacts(bare.world);
      ++bareContactSteps;
    }
    gameContactsPerStep = double(gameContacts) / double(std::max(1LL, gameContactSteps));
    bareContactsPerStep = double(bareContacts) / double(std::max(1LL, bareContactSteps));
  }
  if (!steadySeed) {
    std::fprintf(stderr, "no run stayed in play through the measurement\n");
    return 1;
  }

  // Real play: the bot's run replayed without it; per frame the least CPU time of the rounds
  // (the replays play the same frames, so the least is each frame's own cost, load aside).
  // The first seed whose run passes several rings and ends within a minute.
  unsigned long long kPlaySeed = 1;
  RecordedRun rec;
  for (unsigned long long seed = 1; seed <= 40; ++seed) {
    RecordedRun r = RecordBotRun(seed);
    if (r.ended && r.rings > rec.rings) {
      rec = std::move(r);
      kPlaySeed = seed;
      if (rec.rings >= 6) break;
    }
  }
  std::vector<int64_t> playNs;
  Replay replay;
  bool replayMatches = true;
  for (int round = 0; round < 3; ++round) {
    Replay r = ReplayRun(kPlaySeed, rec);
    replayMatches = replayMatches && r.endHash == rec.endHash && r.rings == rec.rings;
    if (playNs.empty()) playNs = r.frameNs;
    for (size_t i = 0; i < std::min(playNs.size(), r.frameNs.size()); ++i)
      playNs[i] = std::min(playNs[i], r.frameNs[i]);
    if (round == 0) replay = r;
  }
  std::vector<int64_t> inPlay, ringFrames, gameOver;
  for (size_t i = replay.firstPlayFrame; i < std::min(replay.deathFrame, playNs.size()); ++i)
    inPlay.push_back(playNs[i]);
  for (size_t f : replay.ringFrames)
    if (f < playNs.size()) ringFrames.push_back(playNs[f]);
  for (size_t i = replay.deathFrame; i < playNs.size(); ++i) gameOver.push_back(playNs[i]);
  const double playMedian = Percentile(inPlay, 0.5);

  // Attract mode: the bot plays and drives the menus; its own share of each frame is timed
  // around its Think, which the runtime would otherwise call first thing in the frame.
  double botShare = 0, attractAllocs = 0, attractFrameUs = 0, attractBotAllocs = 0,
         attractPlayAllocs = 0, attractPlayShare = 0;
  {
    TempRun t(5);
    if (!t.ok) return 1;
    app::AutoplayBot bot(t.rt.scene(), true);
    for (int i = 0; i < 600; ++i) {
      engine::InputState in;
      bot.Think(in);
      t.rt.Step(in);
    }
    int64_t botNs = 0, totalNs = 0;
    // Allocations are told apart by where they came: in the bot, in frames of play (a run on,
    // no screen over it, before and after the frame), and in the rest (game over, restart,
    // menus).
    long long botAllocs = 0, playAllocs = 0, playFrames = 0;
    auto inPlay = [] { return GameManager::isGameStarted && app::ActivePopup() == 0; };
    const long long a0 = bench::Allocations();
    constexpr int kAttractFrames = 3600;
    for (int i = 0; i < kAttractFrames; ++i) {
      engine::InputState in;
      const bool playing = inPlay();
      const long long b0 = bench::Allocations();
      const int64_t t0 = engine::FrameTimer::ThreadCpuNanos();
      bot.Think(in);
      const int64_t t1 = engine::FrameTimer::ThreadCpuNanos();
      const long long b1 = bench::Allocations();
      t.rt.Step(in);
      const int64_t t2 = engine::FrameTimer::ThreadCpuNanos();
      botNs += t1 - t0;
      totalNs += t2 - t0;
      botAllocs += b1 - b0;
      if (playing && inPlay()) {
        playAllocs += bench::Allocations() - b0;
        ++playFrames;
      }
    }
    attractAllocs = double(bench::Allocations() - a0) / kAttractFrames;
    attractBotAllocs = double(botAllocs) / kAttractFrames;
    attractPlayAllocs = double(playAllocs) / double(std::max(1LL, playFrames));
    attractPlayShare = double(playFrames) / kAttractFrames;
    botShare = totalNs > 0 ? double(botNs) / double(totalNs) : 0;
    attractFrameUs = double(totalNs) / kAttractFrames / 1e3;
  }

  // The bot's rings per run, over 100 seeded runs (a run still going after 60 s ends there).
  double ringsTotal = 0;
  // HOOPFALL_BENCH_NO_BOT=1 skips them (profiling the frame figures alone).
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
      PressIntoPlay(rt);
      rt.Step(engine::InputState{});
      if (GameManager::isGameStarted) ++inRun;
      if (app::ActivePopup() == 3 || inRun > 60 * 60) break;
    }
    ringsTotal += GameManager::LevelCount - 1;
  }

  std::printf("game_bodies=%d\n", bodies);
  std::printf("game_frame_ns=%.0f\n", engineNsPerFrame);
  std::printf("game_frame_ns_per_step=%.0f\n", engineNsPerStep);
  std::printf("bare_box2d_step_ns=%.0f\n", bareNsPerStep);
  std::printf("frame_to_physics_ratio=%.3f\n", engineNsPerFrame / bareNsPerStep);
  std::printf("step_to_physics_ratio=%.3f\n", engineNsPerStep / bareNsPerStep);
  // Against a bare world that only moves its bodies and leaves the scaling obstacles' shapes
  // as they were: less work than the game's bodies need, so stricter figures.
  std::printf("bare_poses_only_step_ns=%.0f\n", posesOnlyNsPerStep);
  std::printf("frame_to_physics_ratio_poses_only=%.3f\n", engineNsPerFrame / posesOnlyNsPerStep);
  std::printf("step_to_physics_ratio_poses_only=%.3f\n", engineNsPerStep / posesOnlyNsPerStep);
  std::printf("game_contacts_per_step=%.2f\n", gameContactsPerStep);
  std::printf("bare_contacts_per_step=%.2f\n", bareContactsPerStep);
  std::printf("allocs_per_frame=%.4f\n", allocs);
  std::printf("allocs_counted=%s\n", bench::kCountsMalloc ? "operator_new+malloc" : "operator_new");
  std::printf("play_seed=%llu play_frames=%zu play_rings=%d replay_matches=%d\n", kPlaySeed,
              inPlay.size(), rec.rings, replayMatches ? 1 : 0);
  std::printf("engine_frame_timer: %s\n", replay.timer.c_str());
  std::printf("frame_median_us=%.1f\n", playMedian / 1e3);
  std::printf("frame_p99_us=%.1f\n", Percentile(inPlay, 0.99) / 1e3);
  std::printf("frame_max_us=%.1f\n", Percentile(inPlay, 1.0) / 1e3);
  std::printf("ring_pass_frame_us=%.1f\n", Percentile(ringFrames, 0.5) / 1e3);
  std::printf("game_over_frame_max_us=%.1f\n", Percentile(gameOver, 1.0) / 1e3);
  std::printf("game_over_total_us=%.1f\n",
              double(std::accumulate(gameOver.begin(), gameOver.end(), int64_t(0))) / 1e3);
  std::printf("attract_frame_us=%.1f\n", attractFrameUs);
  std::printf("attract_allocs_per_frame=%.4f\n", attractAllocs);
  std::printf("attract_bot_allocs_per_frame=%.4f\n", attractBotAllocs);
  std::printf("attract_play_allocs_per_frame=%.4f (%.0f %% of the frames)\n", attractPlayAllocs,
              100 * attractPlayShare);
  std::printf("attract_bot_share=%.3f\n", botShare);
  if (kRuns > 0) std::printf("bot_rings_per_run=%.2f\n", ringsTotal / kRuns);
  return 0;
}
