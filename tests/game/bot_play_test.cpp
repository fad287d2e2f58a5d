// The autoplay bot against the real content: every sublevel of the pool can be cleared, and
// long unattended play neither crashes nor grows memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/autoplay_bot.h"
#include "app/bot_soak.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_overlays.h"
#include "temp_dir.h"

namespace {

using test_support::TempDir;

long ResidentKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Game {
  TempDir dir;
  app::Runtime rt;
  /// `noAds`: no ad ever fills, so no interstitial covers the play after a restart (a
  /// full-screen ad takes the taps, as it would on a phone). `attract`: as --autoplay, the
  /// bot also drives the menus.
  explicit Game(unsigned long long seed, bool noAds = false, bool attract = false) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir.path();
    o.seed = seed;
    o.autoplay = attract;
    if (noAds) o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}};
    std::string err;
    EXPECT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(engine::InputState{});
  }
  int Popup() { return app::ActivePopup(); }
  // Through loading and home to a run in progress.
  void StartRun() {
    for (int i = 0; i < 600 && Popup() != 1; ++i) Frames(1);
    ASSERT_EQ(Popup(), 1) << "home screen after loading";
    ASSERT_TRUE(app::PressButton(rt.scene(), "PlayButton"));
    Frames(1);
    ASSERT_TRUE(app::PressButton(rt.scene(), "TapToPlayButton"));
    Frames(40);
  }
};

// Puts sublevel `pick` of the pool right below the ball, armed, as the next ring to pass.
engine::GameObject* PlaceSublevel(int pick, float entryX) {
  auto* gm = GamePlayManager::Instance;
  engine::GameObject* ball = CameraFollow::Instance ? CameraFollow::Instance->Player : nullptr;
  if (!gm || !ball) return nullptr;
  engine::GameObject* target = gm->subLevels[pick];
  // Retire the laid-out column, then lay out the target at the top of the column.
  for (engine::GameObject* s : gm->Level) s->SetActive(false);
  gm->Level.clear();
  gm->Level.push_back(target);
  target->transform().SetPosition(gm->transform().position());
  target->SetActive(true);
  if (engine::GameObject* ring = target->Find("Ring")) ring->SetActive(true);
  // The entry: the ball at rest high in the section, above every obstacle and below the lid
  // above (the column's top), as it comes in from the sublevel before; play on.
  engine::Vec3 top = gm->transform().position();
  ball->transform().SetPosition({entryX, top.y + 7.5f, 0});
  if (auto* rb = ball->GetComponent<engine::Rigidbody2D>()) {
    rb->SetBodyType(engine::BodyType::Dynamic);
    rb->SetConstraints(engine::Constraints::None);
    rb->SetVelocity({0, 0});
  }
  return target;
}

// Each sublevel of the pool, laid out right below the ball, from 40 entry states: five entry
// places across the section's width, each at eight moments of the obstacles' motion (which
// runs on the game clock), each with its own random seed. A trial clears when the ring is
// passed; it fails when the ball is lost, or when it stops getting deeper for 10 s (listed
// with its seed and frame).
//
// The floor: a third of the trials per sublevel. The bot is far from a perfect player (it
// plans 1.4 s ahead along a handful of one-tap paths, and here every trial starts it cold, at
// rest in the obstacles' way), so a fair section still costs it a trial in three or so: the
// pool's sublevels clear at about 50 to 95 %, and a change to the bot moves a section's rate by
// ten points either way. A section under a third is one the bot loses twice as often as it
// gets through from the same entries, far outside that spread: it needs a redesign (as
// CrossTraffic had, at 20 %), not a luckier stream.
TEST(BotLevelVerifier, EverySublevelClearsFromFortyEntryStates) {
  constexpr double kFloor = 1.0 / 3;
  // Sanitizer builds (HOOPFALL_SOAK_RUNS is set there) play five entry states per sublevel, for
  // memory errors: too few to hold a rate to the floor, so they only report it.
  const bool sample = std::getenv("HOOPFALL_SOAK_RUNS") != nullptr;
  const int trials = sample ? 5 : 40;
  int pool = 0;
  {
    Game counter(11, /*noAds=*/true);
    pool = static_cast<int>(GamePlayManager::Instance->subLevels.size());
  }
  ASSERT_GE(pool, 30);
  const char* kRange[] = {"easy", "medium", "hard"};
  int rangeCleared[3] = {0, 0, 0}, rangeTrials[3] = {0, 0, 0};
  std::string failures, report, stuck;
  for (int pick = 0; pick < pool; ++pick) {
    // A fresh game per sublevel, so that one section's trials (and the clock they use up) do
    // not change where another's obstacles stand; the sublevels are under test, not the
    // restart's interstitial.
    Game g(11, /*noAds=*/true);
    g.StartRun();
    app::AutoplayBot bot(g.rt.scene(), false);
    int cleared = 0;
    for (int t = 0; t < trials; ++t) {
      if (!GameManager::isGameStarted || g.Popup() != 0) {
        // A lost trial: back to a fresh run.
        GeneralFunctions::instance->ButtonClick("RestartButton");
        g.Frames(2);
        app::PressButton(g.rt.scene(), "TapToPlayButton");
        g.Frames(40);
      }
      engine::Random::Seed(1000 + t);
      g.Frames(17 * (t / 5));  // another moment of the obstacles' motion
      const float entryX = -2.4f + 1.2f * (t % 5);
      if (!PlaceSublevel(pick, entryX)) break;
      bot.Reset();
      app::StuckDetector detector;
      const int levelBefore = GameManager::LevelCount;
      bool done = false;
      for (int f = 0; f < 60 * 30 && !done; ++f) {
        engine::InputState in;
        bot.Think(in);
        g.rt.Step(in);
        if (GameManager::LevelCount > levelBefore) {
          ++cleared;
          done = true;
        }
        const app::PlayView view = app::LookAtPlay();
        if (detector.Observe(view.inPlay, view.ballY, 1.0 / 60.0)) {
          stuck += " " + GamePlayManager::Instance->subLevels[pick]->name() + " (seed " +
                   std::to_string(1000 + t) + ", frame " + std::to_string(g.rt.frames()) + ")";
          done = true;
        }
        auto* p = CameraFollow::Instance && CameraFollow::Instance->Player
                      ? CameraFollow::Instance->Player->GetComponent<Player>()
                      : nullptr;
        if (!p || p->gameOverStarted()) done = true;
      }
      g.Frames(20);  // let the ring's sequence append and switch off
    }
    const std::string& name = GamePlayManager::Instance->subLevels[pick]->name();
    const int range = pick <= 10 ? 0 : pick <= 19 ? 1 : 2;
    rangeCleared[range] += cleared;
    rangeTrials[range] += trials;
    const double rate = double(cleared) / trials;
    char line[120];
    std::snprintf(line, sizeof line, "  %-22s %-6s %3.0f %%\n", name.c_str(), kRange[range],
                  100 * rate);
    report += line;
    if (rate < kFloor) failures += " " + name;
  }
  std::printf("clear rates over %d entry states:\n%s", trials, report.c_str());
  for (int r = 0; r < 3; ++r)
    std::printf("  range %-6s %3.0f %%\n", kRange[r], 100.0 * rangeCleared[r] / rangeTrials[r]);
  if (!stuck.empty())
    std::printf("trials that came to rest (counted as not cleared):%s\n", stuck.c_str());
  if (sample) return;
  EXPECT_TRUE(failures.empty()) << "sublevels cleared in under a third of their trials:"
                                << failures;
}

// A ball that got under a funnel plank (a ring it fell through without scoring) and is
// kicked, by a player or the bot, whenever it comes to rest. It starts at rest under the left
// plank of TwinTurnstiles, next to the wall, where the attract mode's ball once stayed for
// good: each kick drove it back into the wedge between the plank's underside and the wall.
// Now it must drop away, down the column.
TEST(Funnel, ABallKickedFromUnderAPlankDropsAwayFromTheWall) {
  Game g(11, /*noAds=*/true);
  g.StartRun();
  int pick = -1;
  for (size_t i = 0; i < GamePlayManager::Instance->subLevels.size(); ++i)
    if (GamePlayManager::Instance->subLevels[i]->name() == "TwinTurnstiles") pick = int(i);
  ASSERT_GE(pick, 0);
  engine::GameObject* s = PlaceSublevel(pick, 0);
  ASSERT_NE(s, nullptr);
  const float ringY = s->Find("Ring")->transform().position().y;
  engine::GameObject* ball = CameraFollow::Instance->Player;
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  ball->transform().SetPosition({-3.85f, ringY - 0.6f, 0});
  body->SetVelocity({0, 0});

  // Four quick taps carry it up beside the wall and under the plank; from then on it is
  // kicked every 8 frames as long as it is held (has moved less than 0.15 since the last
  // look), as the bot does with a ball at rest.
  std::vector<engine::Vec2> track;
  int kicks = 0;
  float y = 0;
  for (int f = 0; f < 60 * 10; ++f) {
    const engine::Vec3 p = ball->transform().position();
    track.push_back({p.x, p.y});
    y = p.y;
    if (y < ringY - 3) break;
    const bool held = f >= 38 && f % 8 == 6 && (track[f] - track[f - 8]).Length() < 0.15f;
    const bool tap = f == 0 || f == 11 || f == 22 || f == 30 || held;
    engine::InputState in;
    in.pointerDown = in.pointerHeld = in.keyTap = tap;
    kicks += tap;
    g.rt.Step(in);
  }
  EXPECT_LT(y, ringY - 3) << "the ball is still under the plank after " << kicks << " kicks";
  EXPECT_GE(kicks, 1);
}

// The attract mode plays on by itself: through loading and home, every lost run restarted,
// and the restart's interstitial closed once its close button shows (until then it takes the
// bot's taps, so that run is lost too).
TEST(BotAttract, PlaysRunAfterRunThroughTheRestartInterstitials) {
  Game g(5, /*noAds=*/false, /*attract=*/true);
  int runsStarted = 0, interstitialFrames = 0, longestInterstitial = 0;
  bool wasStarted = false;
  for (int f = 0; f < 60 * 150; ++f) {
    g.Frames(1);
    if (GameManager::isGameStarted && !wasStarted) ++runsStarted;
    wasStarted = GameManager::isGameStarted;
    auto* overlays = platform::services::ServiceOverlays::Current();
    const bool showing =
        overlays && overlays->primaryAds().showing() ==
                        platform::services::PrimaryAdStandin::Showing::Interstitial;
    interstitialFrames = showing ? interstitialFrames + 1 : 0;
    longestInterstitial = std::max(longestInterstitial, interstitialFrames);
  }
  EXPECT_GE(runsStarted, 3);
  EXPECT_GT(GameManager::GetHighScore(), 0);
  EXPECT_LT(longestInterstitial, 60 * 5) << "an interstitial stayed up";
}

TEST(BotSoak, TwoHundredRunsWithoutACrashAndWithFlatMemory) {
  // The bot plays 200 runs on the real game, each lost run revived twice (a stored life, then
  // a rewarded ad watched to its end), and every restart's interstitial closed as a player
  // would. A run it is still surviving after 12 s of play is left through the restart button
  // so that the soak stays bounded. Sanitizer builds run a shorter soak (HOOPFALL_SOAK_RUNS).
  const char* env = std::getenv("HOOPFALL_SOAK_RUNS");
  const int kRuns = env ? std::max(25, std::atoi(env)) : 200;
  app::SoakOptions o;
  o.seed = 5;
  o.revivesPerRun = 2;
  o.cutSeconds = 12;
  app::BotSoak soak(o);
  ASSERT_EQ(soak.error(), "");
  long rssAfterWarmup = 0;
  for (int run = 0; run < kRuns; ++run) {
    ASSERT_TRUE(soak.PlayRun()) << "run " << run << " never ended";
    if (run == 19) rssAfterWarmup = ResidentKiB();
  }
  const app::SoakTotals& t = soak.totals();
  const long growth = ResidentKiB() - rssAfterWarmup;
  std::printf("soak: %d runs (%d lost, %d cut at 12 s, %d stuck), %.2f rings per run, %d + %d "
              "revives by life and ad\n",
              t.runs, t.lost, t.cut, t.stuck, double(t.rings) / t.runs, t.revivesByLife,
              t.revivesByAd);
  // It really played: rings were passed, runs were lost, and both kinds of revive happened.
  EXPECT_GT(t.rings, 0);
  EXPECT_GT(t.lost, 0);
  EXPECT_GT(t.revivesByLife, 0);
  EXPECT_GT(t.revivesByAd, 0);
  EXPECT_EQ(t.stuck, 0) << t.stuckReport;
  EXPECT_LT(growth, 8 * 1024) << "resident memory grew by " << growth << " KiB over "
                              << kRuns - 20 << " runs";
}

// Attract mode (--autoplay) must play run after run for good: every run ends in a game over
// and the next one starts, with no run coming to rest (the benchmark plays thousands).
TEST(BotAttract, KeepsPlayingRunAfterRun) {
  const char* env = std::getenv("HOOPFALL_SOAK_RUNS");
  const int kRuns = env ? std::clamp(std::atoi(env) / 8, 3, 20) : 20;
  app::SoakOptions o;
  o.seed = 5;
  o.attract = true;
  app::BotSoak soak(o);
  ASSERT_EQ(soak.error(), "");
  for (int run = 0; run < kRuns; ++run) ASSERT_TRUE(soak.PlayRun()) << "run " << run;
  const app::SoakTotals& t = soak.totals();
  EXPECT_EQ(t.stuck, 0) << t.stuckReport;
  EXPECT_EQ(t.lost, kRuns);
  EXPECT_GT(t.rings, kRuns) << "about a ring a run or more";
}

// A run in attract mode that stops getting anywhere is caught, not sat out: the ball is shut in
// a small box mid-run, so however the bot kicks it never gets deeper. The soak must end that
// run as stuck, say where (seed, frame, level, ball), and go on to play the next run.
TEST(BotAttract, ARunThatStopsGettingDeeperIsReportedAndTheNextOnePlays) {
  app::SoakOptions o;
  o.seed = 5;
  o.attract = true;
  o.stuckSeconds = 3;
  app::BotSoak soak(o);
  ASSERT_EQ(soak.error(), "");
  for (int f = 0; f < 60 * 60 && !(app::LookAtPlay().inPlay && GameManager::LevelCount >= 1); ++f)
    soak.PlayRun(1);
  ASSERT_TRUE(app::LookAtPlay().inPlay) << "attract mode never started a run";
  const engine::Vec3 at = CameraFollow::Instance->Player->transform().position();
  engine::GameObject& box = soak.runtime().scene().CreateObject("TestBox");
  box.transform().SetPosition({at.x, at.y, 0});
  const struct {
    engine::Vec2 offset, size;
  } sides[] = {{{0, -1.0f}, {2.4f, 0.2f}},
               {{0, 1.0f}, {2.4f, 0.2f}},
               {{-1.1f, 0}, {0.2f, 2.2f}},
               {{1.1f, 0}, {0.2f, 2.2f}}};
  for (const auto& side : sides) {
    auto& c = box.AddComponent<engine::BoxCollider2D>();
    c.SetOffset(side.offset);
    c.SetSize(side.size);
  }
  ASSERT_TRUE(soak.PlayRun()) << "the boxed-in run never ended";
  const app::SoakTotals& t = soak.totals();
  EXPECT_EQ(t.stuck, 1);
  EXPECT_EQ(t.runs, 1);
  EXPECT_NE(t.stuckReport.find("seed 5 frame "), std::string::npos) << t.stuckReport;
  EXPECT_NE(t.stuckReport.find("stuck at level "), std::string::npos) << t.stuckReport;

  box.SetActive(false);
  ASSERT_TRUE(soak.PlayRun()) << "attract mode stopped after the stuck run";
  EXPECT_EQ(t.runs, 2);
  EXPECT_EQ(t.lost, 1) << "the next run played on to a game over";
  EXPECT_EQ(t.stuck, 1);
}

TEST(StuckDetector, CountsOnlyPlayWithoutNewDepth) {
  app::StuckDetector d(10.0);
  const double dt = 1.0 / 60.0;
  d.Observe(true, -5.0f, dt);
  for (int i = 0; i < 60 * 9; ++i) d.Observe(true, -4.0f, dt);  // bouncing above its lowest
  EXPECT_FALSE(d.stuck());
  for (int i = 0; i < 60 * 30; ++i) d.Observe(false, -4.0f, dt);  // a game-over screen, an ad
  EXPECT_FALSE(d.stuck()) << "time outside play does not count";
  d.Observe(true, -5.5f, dt);  // deeper: the watch starts again
  for (int i = 0; i < 60 * 9; ++i) d.Observe(true, -2.5f, dt);  // revived 3 units up
  EXPECT_FALSE(d.stuck());
  for (int i = 0; i < 60 * 2; ++i) d.Observe(true, -5.4f, dt);  // back down, not past it
  EXPECT_TRUE(d.stuck());
  for (int i = 0; i < 60 * 30; ++i) d.Observe(false, -5.4f, dt);  // lost again, revived
  d.Revived();
  EXPECT_FALSE(d.stuck()) << "a revived ball gets the full time";
  for (int i = 0; i < 60 * 11; ++i) d.Observe(true, -2.4f, dt);
  EXPECT_TRUE(d.stuck()) << "and still has to get past where the run was lost";
  d.Reset();
  EXPECT_FALSE(d.stuck());
  d.Observe(true, 3.0f, dt);  // a new run starts higher up
  EXPECT_FALSE(d.stuck());
}

}  // namespace
