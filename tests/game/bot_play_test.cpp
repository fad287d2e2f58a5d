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
#include "app/game_paths.h"
#include "app/runtime.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_overlays.h"

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/hoopfall-bot-XXXXXX";
    path = mkdtemp(buf) ? buf : "/tmp";
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
};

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
    o.dataDir = dir.path;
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
  // The standard entry: the ball at rest above the section, play on.
  engine::Vec3 top = gm->transform().position();
  ball->transform().SetPosition({entryX, top.y + 4.5f, 0});
  if (auto* rb = ball->GetComponent<engine::Rigidbody2D>()) {
    rb->SetBodyType(engine::BodyType::Dynamic);
    rb->SetConstraints(engine::Constraints::None);
    rb->SetVelocity({0, 0});
  }
  return target;
}

TEST(BotLevelVerifier, EverySublevelOfThePoolCanBeCleared) {
  Game g(12, /*noAds=*/true);  // the sublevels are under test, not the restart's interstitial
  g.StartRun();
  app::AutoplayBot bot(g.rt.scene(), false);
  const int pool = static_cast<int>(GamePlayManager::Instance->subLevels.size());
  ASSERT_GE(pool, 30);
  std::string failures;
  for (int pick = 0; pick < pool; ++pick) {
    bool cleared = false;
    for (int attempt = 0; attempt < 4 && !cleared; ++attempt) {
      if (!GameManager::isGameStarted || g.Popup() != 0) {
        // A lost attempt: back to a fresh run.
        GeneralFunctions::instance->ButtonClick("RestartButton");
        g.Frames(2);
        app::PressButton(g.rt.scene(), "TapToPlayButton");
        g.Frames(40);
      }
      const float entries[] = {0.0f, -1.2f, 1.2f, 0.6f};
      if (!PlaceSublevel(pick, entries[attempt])) break;
      int levelBefore = GameManager::LevelCount;
      for (int f = 0; f < 60 * 20; ++f) {
        engine::InputState in;
        bot.Think(in);
        g.rt.Step(in);
        if (GameManager::LevelCount > levelBefore) {
          cleared = true;
          break;
        }
        auto* p = CameraFollow::Instance && CameraFollow::Instance->Player
                      ? CameraFollow::Instance->Player->GetComponent<Player>()
                      : nullptr;
        if (!p || p->gameOverStarted()) break;
      }
      g.Frames(20);  // let the ring's sequence append and switch off
    }
    if (!cleared) failures += " " + GamePlayManager::Instance->subLevels[pick]->name();
  }
  EXPECT_TRUE(failures.empty()) << "sublevels the bot could not clear:" << failures;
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
  // The bot plays 200 runs; a run it is still surviving after 12 s is ended by the restart
  // button, as a player leaving through the pause screen would, so the soak stays bounded.
  Game g(5);
  std::string why;
  ASSERT_TRUE(g.rt.SetAutoplay(true, &why)) << why;
  // Sanitizer builds run a shorter soak (HOOPFALL_SOAK_RUNS), the normal build all 200.
  const char* env = std::getenv("HOOPFALL_SOAK_RUNS");
  const int kRuns = env ? std::max(25, std::atoi(env)) : 200;
  constexpr int kRunFrames = 12 * 60;
  int runs = 0, rings = 0, lost = 0;
  long rssAfterWarmup = 0;
  int inRun = 0;
  for (long long frames = 0; runs < kRuns && frames < kRuns * 2LL * kRunFrames; ++frames) {
    auto* gf = GeneralFunctions::instance;
    const int popup = g.Popup();
    if (popup == 1) app::PressButton(g.rt.scene(), "PlayButton");
    app::PressButton(g.rt.scene(), "TapToPlayButton");
    inRun = GameManager::isGameStarted ? inRun + 1 : inRun;
    if (popup == 3 || inRun > kRunFrames) {
      ++runs;
      lost += popup == 3;
      rings += GameManager::LevelCount - 1;
      inRun = 0;
      if (std::getenv("HOOPFALL_SOAK_VERBOSE"))
        std::printf("run %d: level %d popup %d inRun %d\n", runs, GameManager::LevelCount, popup,
                    inRun);
      if (runs == 20) rssAfterWarmup = ResidentKiB();
      // The log keeps megabytes of recent lines by design; that is not what is measured here.
      engine::Log::ClearCaptured();
      gf->ButtonClick("RestartButton");  // from the game-over or (cut runs) the play screen
    }
    g.Frames(1);
  }
  ASSERT_EQ(runs, kRuns);
  const long growth = ResidentKiB() - rssAfterWarmup;
  EXPECT_LT(growth, 8 * 1024) << "resident memory grew by " << growth << " KiB over 180 runs";
  EXPECT_GT(rings, 0);
  std::printf("soak: %d runs (%d lost, %d cut at 12 s), %.2f rings per run\n", runs, lost,
              runs - lost, double(rings) / runs);
}

}  // namespace
