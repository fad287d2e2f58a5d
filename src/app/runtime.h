#pragma once
/// The running program: platform, save store, clock, scene, bot; the frame loop (windowed or
/// headless) and the scenario host. One Runtime per process (the engine's singletons — time,
/// input, prefs, clock — point into it while it lives).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/art_cache.h"
#include "app/bot.h"
#include "app/game_content.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/scenario.h"
#include "engine/clock.h"
#include "engine/frame_timer.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/scene.h"

namespace app {

/// Lines of `log` that hold `text` (every line when `text` is empty).
int CountLogLines(std::string_view log, std::string_view text);

class Runtime final : public ScenarioHost {
 public:
  Runtime();
  ~Runtime() override;

  /// Sets everything up and builds the scene. Returns 0, or an exit code with `error` set.
  int Init(const Options& options, std::unique_ptr<GameContent> content, std::string* error);
  /// Runs until quit, or until --frames frames have run; then screenshot and dump.
  int Run();
  /// One turn of Run's loop: events, a frame, its drawing. false once the program should end
  /// (then call Finish). The browser calls it once per animation frame.
  bool RunOnce();
  /// What Run does after its loop: the screenshot and the state dump; the exit code.
  int Finish();
  /// Runs the scenario script file; returns its exit code.
  int RunScript(const std::string& file);
  /// Plays the --replay recording back, prints the state hash it ends in and returns 0 when
  /// that is the recorded one (1 when it differs or the replay could not follow it).
  int Replay();

  /// One frame with this input (the bot adds its taps when autoplay is on).
  void Step(const engine::InputState& input);
  /// What an ordinary close does before the scene goes: callbacks already handed over by the
  /// services (a reward of the last frame) reach the game, so nothing earned is lost. Run()
  /// and the destructor call it; calling it again does no harm.
  void FinishPendingWork();
  uint64_t StateHash();
  bool WriteDump(const std::string& file, std::string* why);
  /// The state dump (read-outs and prefs) as JSON text.
  std::string DumpJson();

  /// Runs on the loop's thread at the top of every Run() iteration, before the platform's
  /// events are polled (tests act as a player at the window there). Unset: nothing.
  std::function<void()> beforeEachPoll;

  engine::Scene& scene() { return *scene_; }
  engine::Platform& platform() { return *platform_; }
  long long frames() const { return frames_; }
  /// CPU time of every frame run so far (bot, simulation and drawing).
  const engine::FrameTimer& frameTimer() const { return frameTimer_; }
  engine::FrameTimer& frameTimer() { return frameTimer_; }

  // ScenarioHost
  /// A frame of the script: while the app is paused only the clock moves (time passes in the
  /// background), otherwise Step.
  void RunFrame(const engine::InputState& input) override;
  std::optional<engine::Vec2> FindButton(std::string_view command, std::string* why) override;
  int ButtonFired(std::string_view command) override;
  void ShiftClock(long long seconds) override;
  bool SetClock(std::string_view iso, std::string* why) override;
  bool SendCommand(std::string_view key, bool shop, std::string* why) override;
  void SetSetting(std::string_view key, std::string_view value) override;
  bool SetAutoplay(bool on, std::string* why) override;
  void SetPaused(bool paused) override;
  bool TapNotification(std::string_view channel, std::string* why) override;
  void Quit() override;
  bool QuitRequested() override;
  bool Relaunch(std::string* why) override;
  std::optional<std::string> Resolve(std::string_view path) override;
  bool Dump(const std::string& file, std::string* why) override { return WriteDump(file, why); }
  bool Screenshot(const std::string& file, std::string* why) override;

 private:
  // Start-up in two halves, so that `relaunch` can start the game again in this process: the
  // save and settings, then the scene and its services (the platform and clock stay).
  int StartSave(std::string* error);
  int StartScene(std::string* error);
  /// Points the painted pictures at the disk cache (unless art.cache is off).
  void StartArtCache();
  /// How many pictures were made and where from, and the pixels held (-v).
  void LogArt() const;
  void StopGame();
  // Record and replay (--record, --replay).
  int PrepareReplay(std::string* error);
  void RestoreRecordedSave();
  int StartRecording(std::string* error);
  void RecordFrame(double dt, const engine::InputState& input);
  void RecordAppPause(bool paused);
  void FinishRecording();
  std::string HashText();
  void RegisterPaths();
  void Render();
  void LoadSettingsFile(const std::string& dir);
  /// One scene frame: a full-screen service layer takes the back key, and the game is paused
  /// beneath it as when the app is minimised.
  void FrameScene(engine::InputState input, double dt);
  /// Pauses or resumes the game: paused while the app is minimised or a full-screen layer is
  /// up.
  void SyncAppPause();

  Options options_;
  std::unique_ptr<engine::Platform> platform_;
  std::unique_ptr<ArtCache> artCache_;
  std::unique_ptr<ArtPrepainter> prepainter_;
  std::unique_ptr<engine::PrefStore> store_;
  std::unique_ptr<engine::ManualClock> manualClock_;
  std::unique_ptr<GameContent> content_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<Bot> bot_;
  bool autoplay_ = false;
  bool paused_ = false;  // minimised
  bool loopStarted_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  bool relaunched_ = false;  ///< started again by `relaunch`: no --fresh, no launch reminder
  long long frames_ = 0;
  engine::FrameTimer frameTimer_;
  std::unique_ptr<engine::DrawList> drawList_;
  unsigned long long seed_ = 0;  ///< the gameplay seed in use
  std::unique_ptr<RecordingWriter> recorder_;
  std::unique_ptr<Recording> replay_;
  std::string replayDir_;  ///< the replay's own data folder, removed at the end
  std::chrono::steady_clock::time_point pausedAt_{};
};

}  // namespace app
