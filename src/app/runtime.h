#pragma once
/// The running program: platform, save store, clock, scene, bot; the frame loop (windowed or
/// headless) and the scenario host. One Runtime per process (the engine's singletons — time,
/// input, prefs, clock — point into it while it lives).

#include <cstdint>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/game_content.h"
#include "app/options.h"
#include "app/scenario.h"
#include "engine/clock.h"
#include "engine/frame_timer.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/scene.h"

namespace app {

class Runtime final : public ScenarioHost {
 public:
  Runtime();
  ~Runtime() override;

  /// Sets everything up and builds the scene. Returns 0, or an exit code with `error` set.
  int Init(const Options& options, std::unique_ptr<GameContent> content, std::string* error);
  /// Runs until quit, or until --frames frames have run; then screenshot and dump.
  int Run();
  /// Runs the scenario script file; returns its exit code.
  int RunScript(const std::string& file);

  /// One frame with this input (the bot adds its taps when autoplay is on).
  void Step(const engine::InputState& input);
  uint64_t StateHash();
  bool WriteDump(const std::string& file, std::string* why);

  engine::Scene& scene() { return *scene_; }
  engine::Platform& platform() { return *platform_; }
  long long frames() const { return frames_; }
  /// CPU time of every frame run so far (bot, simulation and drawing).
  const engine::FrameTimer& frameTimer() const { return frameTimer_; }
  engine::FrameTimer& frameTimer() { return frameTimer_; }

  // ScenarioHost
  void RunFrame(const engine::InputState& input) override { Step(input); }
  std::optional<engine::Vec2> FindButton(std::string_view command, std::string* why) override;
  int ButtonFired(std::string_view command) override;
  void ShiftClock(long long seconds) override;
  bool SetClock(std::string_view iso, std::string* why) override;
  void SetSetting(std::string_view key, std::string_view value) override;
  bool SetAutoplay(bool on, std::string* why) override;
  std::optional<std::string> Resolve(std::string_view path) override;
  bool Dump(const std::string& file, std::string* why) override { return WriteDump(file, why); }
  bool Screenshot(const std::string& file, std::string* why) override;

 private:
  void RegisterPaths();
  void Render();
  void LoadSettingsFile(const std::string& dir);

  Options options_;
  std::unique_ptr<engine::Platform> platform_;
  std::unique_ptr<engine::PrefStore> store_;
  std::unique_ptr<engine::ManualClock> manualClock_;
  std::unique_ptr<GameContent> content_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<Bot> bot_;
  bool autoplay_ = false;
  bool paused_ = false;
  long long frames_ = 0;
  engine::FrameTimer frameTimer_;
  std::unique_ptr<engine::DrawList> drawList_;
};

}  // namespace app
