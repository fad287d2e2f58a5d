#pragma once
/// Unattended play on the real game, for the soak tests and benchmarks: the autoplay bot plays
/// run after run while a watchdog looks for a run that has come to rest (a ball that no longer
/// gets any deeper), and lost runs are revived the ways a player can (a stored life, a rewarded
/// ad). One BotSoak owns the process's Runtime while it lives.

#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "app/runtime.h"

namespace app {

/// Watches one run: a run in play whose ball has not gone below its lowest point for
/// `limitSeconds` of game time is stuck. Time outside play (paused, game over, a full-screen
/// ad) does not count. A revive keeps the lowest point, so a revived ball has to get past where
/// the run was lost, and gives it the full time to do so (Revived()).
class StuckDetector {
 public:
  explicit StuckDetector(double limitSeconds = 10.0) : limit_(limitSeconds) {}
  /// A new run.
  void Reset();
  /// The run was revived: the ball starts again 3 units above where it was lost.
  void Revived() { idle_ = 0; }
  /// One frame: `inPlay` whether the run is being played, `ballY` the ball's world y, `dt`
  /// the frame's game time. True from the frame the run has turned stuck.
  bool Observe(bool inPlay, float ballY, double dt);
  bool stuck() const { return idle_ >= limit_; }
  double idleSeconds() const { return idle_; }
  float lowest() const { return lowest_; }

 private:
  double limit_;
  double idle_ = 0;
  float lowest_ = 0;
  bool haveLowest_ = false;
};

/// What the watchdog sees of the game this frame.
struct PlayView {
  bool inPlay = false;  ///< a run is on, its ball shown and answering taps, nothing covers it
  float ballX = 0, ballY = 0;
};
PlayView LookAtPlay();

struct SoakOptions {
  unsigned long long seed = 1;
  /// Lost runs are revived up to this many times each, alternating a stored life and a
  /// rewarded ad (the soak stocks the lives it needs).
  int revivesPerRun = 0;
  /// As --autoplay: the bot drives the menus itself and the soak only watches.
  bool attract = false;
  /// No ad ever fills (so neither restart interstitials nor revive ads).
  bool noAds = false;
  double stuckSeconds = 10.0;
  /// A run still going after this much game time in play is ended through the restart
  /// button, as a player leaving would (0: never), so that soaks stay bounded.
  double cutSeconds = 0;
};

struct SoakTotals {
  int runs = 0;        ///< runs finished (lost, cut or stuck)
  int lost = 0;        ///< ended by a game over that was not revived
  int cut = 0;         ///< ended by cutSeconds
  int stuck = 0;       ///< ended by the watchdog
  long long rings = 0;  ///< rings passed over all finished runs
  int revivesByLife = 0, revivesByAd = 0;
  long long frames = 0;
  /// One line per stuck run: seed, frame, level, ball.
  std::string stuckReport;
};

class BotSoak {
 public:
  explicit BotSoak(const SoakOptions& options);
  ~BotSoak();
  BotSoak(const BotSoak&) = delete;
  BotSoak& operator=(const BotSoak&) = delete;

  /// Empty when the game started; otherwise why not.
  const std::string& error() const { return error_; }
  /// Plays until the current run ends. False when nothing ended within `maxFrames` frames
  /// (the game is stuck outside play: a screen nobody can leave).
  bool PlayRun(long long maxFrames = 60LL * 60 * 30);
  const SoakTotals& totals() const { return totals_; }
  Runtime& runtime() { return *rt_; }

 private:
  /// Presses what a player would on the screen shown; true when it pressed something.
  bool DriveMenus();
  bool CloseFullscreenAd();
  void EndRun(int levelCount);

  SoakOptions options_;
  std::string dir_;
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<AutoplayBot> bot_;
  std::string error_;
  SoakTotals totals_;
  StuckDetector detector_;
  int revivesThisRun_ = 0;
  double playSeconds_ = 0;
  int menuWait_ = 0;
  bool runEnded_ = false;
};

}  // namespace app
