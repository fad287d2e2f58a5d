/*
 * Plays the real game headless, one run per PlayRun call, on a data folder that is deleted with
 * the object. Each frame it presses a menu button if one is due, lets the bot add its tap, steps
 * the runtime, then reads the scene through LookAtPlay and feeds the result to the stuck detector.
 * A run ends by an unrevived game over, the detector or the time cut, and each of these goes
 * through EndRun, which clears the per-run state. In attract mode there is no bot_ here, so the
 * runtime's own autoplay drives everything and the loop only watches.
 */
#include "app/bot_soak.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/game_paths.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_overlays.h"
#include "platform/services/video_ad_standin.h"

namespace app {
namespace {

// Indexes into the game's popUp list, as ActivePopup returns them.
constexpr int kPlayScreen = 0, kHomeScreen = 1, kGameOverScreen = 3;
/// Frames between two presses, about what a quick player needs to read a screen.
constexpr int kMenuPause = 20;
/// Lives the soak stocks per planned revive by life.
constexpr int kLivesStock = 1000;

bool FullscreenAdShowing() {
  auto* overlays = platform::services::ServiceOverlays::Current();
  if (!overlays) return false;
  return overlays->primaryAds().showing() != platform::services::PrimaryAdStandin::Showing::None ||
         !overlays->videoAds().showingPlacement().empty();
}

/// The laid-out sublevel whose stretch of the column holds height `y` (from just below its
/// ring up to just below the ring above), or "?".
std::string SublevelAt(float y) {
  // Each sublevel owns a half-open stretch from 4.5 below its origin to 5.913 above it. One at y =
  // -10.413 covers -14.913 up to -4.5, so a ball at -6 is in it, not in the one at 0.
  constexpr float kBelowOrigin = 4.5f, kSpacing = 10.413f;
  if (auto* gm = GamePlayManager::Instance)
    for (engine::GameObject* s : gm->Level) {
      // A null entry gets a dummy 0 here and is rejected by the test on the next line.
      const float bottom = s ? s->transform().position().y - kBelowOrigin : 0;
      if (s && s->activeInHierarchy() && y >= bottom && y < bottom + kSpacing) return s->name();
    }
  return "?";
}

}  // namespace

// lowest_ may keep its old value: with haveLowest_ false the next frame in play overwrites it,
// whatever its height.
void StuckDetector::Reset() {
  idle_ = 0;
  haveLowest_ = false;
}

// Only a strictly lower y clears the idle time, so a ball resting at exactly its lowest point
// still counts as idle. With a limit of 10 and dt of 1/60, that is about 600 frames in play
// without new depth. Frames outside play return the verdict so far and add nothing.
bool StuckDetector::Observe(bool inPlay, float ballY, double dt) {
  if (!inPlay) return stuck();
  if (!haveLowest_ || ballY < lowest_) {
    lowest_ = ballY;
    haveLowest_ = true;
    idle_ = 0;
  } else {
    idle_ += dt;
  }
  return stuck();
}

// Without an active ball the default view comes back: not in play, with position 0, 0 that means
// nothing.
PlayView LookAtPlay() {
  PlayView v;
  auto* follow = CameraFollow::Instance;
  if (!follow || !follow->Player || !follow->Player->activeInHierarchy()) return v;
  const engine::Vec3 p = follow->Player->transform().position();
  v.ballX = p.x;
  v.ballY = p.y;
  const Player* player = follow->Player->GetComponent<Player>();
  v.inPlay = GameManager::isGameStarted && player && !player->gameOverStarted() &&
             ActivePopup() == kPlayScreen && !FullscreenAdShowing() &&
             engine::Time::timeScale() > 0;
  return v;
}

BotSoak::BotSoak(const SoakOptions& options)
    : options_(options), detector_(options.stuckSeconds) {
  // mkdtemp fills in the X's in place, so this has to be a writable array. The unique name keeps
  // soaks running side by side from sharing saved data.
  char buf[] = "/tmp/hoopfall-soak-XXXXXX";
  if (!mkdtemp(buf)) {
    error_ = "could not make a data folder under /tmp";
    return;
  }
  dir_ = buf;
  Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir_;
  o.seed = options.seed;
  o.autoplay = options.attract;
  // Short ads keep the soak about play; what they pay is the same.
  o.sets = {{"ads.interstitial_seconds", "1"}, {"ads.rewarded_seconds", "1"},
            {"videoads.video_seconds", "1"}};
  if (options.noAds) {
    o.sets.push_back({"ads.fill", "0"});
    o.sets.push_back({"videoads.fill", "0"});
  }
  rt_ = std::make_unique<Runtime>();
  if (rt_->Init(o, MakeDefaultContent(), &error_) != 0) return;
  // Built only after Init has succeeded, because it needs the runtime's scene. A null bot_ is also
  // what tells PlayRun to leave the menus alone.
  if (!options.attract) bot_ = std::make_unique<AutoplayBot>(rt_->scene(), false);
  if (options.revivesPerRun > 0) GameManager::SetLives(kLivesStock);
}

// The runtime goes first, so nothing of it is still using the data folder when that is deleted. A
// failed delete lands in ec and is ignored.
BotSoak::~BotSoak() {
  rt_.reset();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool BotSoak::CloseFullscreenAd() {
  auto* overlays = platform::services::ServiceOverlays::Current();
  if (!overlays) return false;
  if (overlays->primaryAds().CloseEnabled()) return overlays->primaryAds().PressClose();
  if (overlays->videoAds().CloseEnabled()) return overlays->videoAds().PressClose();
  return false;
}

// Reaching level 7 means 6 rings passed, hence the minus one. runEnded_ is how a restart pressed
// inside DriveMenus reaches PlayRun.
void BotSoak::EndRun(int levelCount) {
  ++totals_.runs;
  totals_.rings += levelCount - 1;
  runEnded_ = true;
  revivesThisRun_ = 0;
  playSeconds_ = 0;
  detector_.Reset();
  if (bot_) bot_->Reset();
  // The log keeps megabytes of recent lines by design; soaks are not about that.
  engine::Log::ClearCaptured();
}

bool BotSoak::DriveMenus() {
  // After a press the next 20 calls only count down, and the 21st looks at the screen again.
  if (menuWait_ > 0) {
    --menuWait_;
    return false;
  }
  engine::Scene& scene = rt_->scene();
  bool pressed = false;
  if (FullscreenAdShowing()) {
    pressed = CloseFullscreenAd();
  } else {
    switch (ActivePopup()) {
      case kHomeScreen:
        pressed = PressButton(scene, "PlayButton");
        break;
      case kPlayScreen:
        pressed = PressButton(scene, "TapToPlayButton");
        break;
      case kGameOverScreen: {
        // Read before any button is pressed, so that EndRun gets the lost run's level even if
        // restarting resets the counter.
        const int level = GameManager::LevelCount;
        if (revivesThisRun_ < options_.revivesPerRun) {
          // Alternate the two ways back; an ad that is not ready falls back to a life.
          const bool byAd = revivesThisRun_ % 2 == 1;
          // Counted before pressing, so an attempt where neither button works still uses up a slot
          // and goes on to the restart. With revivesPerRun = 3 the order tried is life, ad, life.
          ++revivesThisRun_;
          if (byAd && PressButton(scene, "ReviveAdButton")) {
            ++totals_.revivesByAd;
            detector_.Revived();
            pressed = true;
            break;
          }
          if (PressButton(scene, "LiveRevive")) {
            ++totals_.revivesByLife;
            detector_.Revived();
            pressed = true;
            break;
          }
        }
        if (PressButton(scene, "RestartButton")) {
          ++totals_.lost;
          EndRun(level);
          pressed = true;
        }
        break;
      }
      default:
        // Any other panel (a notice, a reward): its close or back, as a player would.
        pressed = PressButton(scene, "CloseButton") || PressButton(scene, "BackButton");
        break;
    }
  }
  // No pause is set when nothing could be pressed, so a close button that is not enabled yet is
  // tried again on the next frame.
  if (pressed) menuWait_ = kMenuPause;
  return pressed;
}

bool BotSoak::PlayRun(long long maxFrames) {
  if (!error_.empty()) return false;
  runEnded_ = false;
  const int runsBefore = totals_.runs;
  bool wasOver = false;
  for (long long f = 0; f < maxFrames; ++f) {
    engine::InputState in;
    if (bot_) {
      DriveMenus();
      if (runEnded_) return true;
      bot_->Think(in);
    }
    rt_->Step(in);
    ++totals_.frames;

    const PlayView view = LookAtPlay();
    const double dt = 1.0 / 60.0;
    if (view.inPlay) playSeconds_ += dt;
    if (options_.attract) {
      // The bot restarts by itself: a run ends at its game over.
      const bool over = ActivePopup() == kGameOverScreen;
      if (over && !wasOver) {
        ++totals_.lost;
        EndRun(GameManager::LevelCount);
      }
      wasOver = over;
    }
    if (detector_.Observe(view.inPlay, view.ballY, dt)) {
      char line[300];
      // The sublevel is looked up from the lowest point, not the current height, so the report
      // names where progress stopped even if the ball is bouncing higher up.
      std::snprintf(line, sizeof line,
                    "seed %llu frame %lld: stuck at level %d, score %d, in %s, ball (%.2f, "
                    "%.2f), lowest %.2f\n",
                    options_.seed, rt_->frames(), GameManager::LevelCount, GameManager::Score,
                    SublevelAt(detector_.lowest()).c_str(), view.ballX, view.ballY,
                    detector_.lowest());
      totals_.stuckReport += line;
      ++totals_.stuck;
      const int level = GameManager::LevelCount;
      EndRun(level);
      // Leave the run as a player would, so the soak goes on.
      if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick("RestartButton");
      return true;
    }
    if (options_.cutSeconds > 0 && playSeconds_ >= options_.cutSeconds) {
      ++totals_.cut;
      const int level = GameManager::LevelCount;
      EndRun(level);
      if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick("RestartButton");
      return true;
    }
    // Reached in attract mode, where EndRun above does not return by itself.
    if (totals_.runs > runsBefore) return true;
  }
  // The run is left as it is: its play time and lowest point carry over into the next call.
  return false;
}

}  // namespace app
