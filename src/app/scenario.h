#pragma once
/// The scenario runner: a line script that drives the headless game and checks its state.
/// The verbs and path syntax are an automation interface other tools depend on; keep them
/// stable.
///
///   frames N | seconds S | tap [X Y] | press COMMAND | back
///   clock +24h | -90m | +30s | +2d | set 2026-12-22T10:00:00Z
///   set KEY VALUE | autoplay on|off | expect PATH OP VALUE | dump FILE
///   screenshot FILE   (only in a run with --render)
///
/// Blank lines and lines starting with '#' are ignored. OP is one of == != < <= > >= contains.
/// VALUE is the rest of the line; surrounding double quotes are removed (so `" "` is one
/// blank). Numbers compare as numbers when both sides parse as numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace app {

struct ScenarioStep {
  enum class Verb {
    Frames, Tap, Press, Back, ClockShift, ClockSet, Set, Autoplay, Expect, Dump, Screenshot
  };
  Verb verb = Verb::Frames;
  int line = 0;
  std::string text;       ///< the line as written, for messages
  long long count = 0;    ///< Frames: frame count; ClockShift: seconds
  bool hasPoint = false;  ///< Tap
  float x = 0, y = 0;     ///< Tap
  bool on = false;        ///< Autoplay
  std::string a, op, b;   ///< Press: a; Set: a b; Expect: a op b; Dump: a; ClockSet: a
};

struct ParseResult {
  std::vector<ScenarioStep> steps;
  std::string error;  ///< "FILE:LINE: message" on a malformed script
  bool ok() const { return error.empty(); }
};

ParseResult ParseScenario(std::string_view source, std::string_view fileName);

/// What the runner needs from the game it drives.
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  /// Runs one frame of 1/60 s with this input.
  virtual void RunFrame(const engine::InputState& input) = 0;
  /// Reference-coordinate centre of the visible, interactable button bound to `command`;
  /// nullopt with a reason when there is none on screen.
  virtual std::optional<engine::Vec2> FindButton(std::string_view command, std::string* why) = 0;
  /// Number of times buttons bound to `command` have fired.
  virtual int ButtonFired(std::string_view command) = 0;
  virtual void ShiftClock(long long seconds) = 0;
  virtual bool SetClock(std::string_view iso, std::string* why) = 0;
  virtual void SetSetting(std::string_view key, std::string_view value) = 0;
  virtual bool SetAutoplay(bool on, std::string* why) = 0;
  virtual std::optional<std::string> Resolve(std::string_view path) = 0;
  virtual bool Dump(const std::string& file, std::string* why) = 0;
  virtual bool Screenshot(const std::string& file, std::string* why) = 0;
};

struct RunResult {
  int exitCode = 0;     ///< 0 all held, 1 an expect failed (or a press found nothing)
  std::string message;  ///< the failing line and why
};

RunResult RunScenario(const std::vector<ScenarioStep>& steps, ScenarioHost& host,
                      std::string_view fileName);

/// Compares `actual` with `expected` under `op`; false with a reason on a type mismatch.
bool CompareValues(std::string_view actual, std::string_view op, std::string_view expected,
                   std::string* why);

}  // namespace app
