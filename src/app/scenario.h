#pragma once
/// The scenario runner: a line script that drives the headless game and checks its state.
/// The verbs and path syntax are an automation interface other tools depend on; keep them
/// stable.
///
///   frames N | seconds S | tap [X Y] [oneframe] | hold X Y FRAMES | drag X1 Y1 X2 Y2 FRAMES
///   press COMMAND | command KEY | shopcommand KEY | back
///   pause | resume | notification CHANNEL | quit | relaunch
///   clock +24h | -90m | +30s | +2d | set 2026-12-22T10:00:00Z
///   set KEY VALUE (or setting KEY VALUE) | autoplay on|off
///   let NAME PATH | expect PATH OP VALUE | dump FILE
///   screenshot FILE   (only in a run with --render)
///
/// Blank lines and lines starting with '#' are ignored. OP is one of == != < <= > >= contains.
/// VALUE is the rest of the line; surrounding double quotes are removed (so `" "` is one
/// blank). Numbers compare as numbers when both sides parse as numbers; true and false compare
/// equal to 1 and 0. VALUE `$NAME`, `$NAME+5`, `$NAME-5`, `$NAME*2` or `$NAME/2` is the value a
/// `let` stored (arithmetic needs a number).
///
/// A path may quote a name that holds blanks, dots or slashes: `object."Boundry (1)".active`,
/// `label."FPS (1)"`. Inside quotes `\"` is a quote and `\\` a backslash.
///
/// The `set` lines before any other verb are the script's start-up settings: the runtime
/// applies them before the scene is built (like --set), so settings read only at start count.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"

namespace app {

struct ScenarioStep {
  enum class Verb {
    Frames, Tap, Press, Back, ClockShift, ClockSet, Set, Autoplay, Expect, Dump, Screenshot,
    Command, ShopCommand, Hold, Drag, Pause, Resume, Notification, Quit, Let, Relaunch
  };
  Verb verb = Verb::Frames;
  int line = 0;
  std::string text;       ///< the line as written, for messages
  long long count = 0;    ///< Frames: frame count; ClockShift: seconds; Hold, Drag: frames
  bool hasPoint = false;  ///< Tap
  bool oneFrame = false;  ///< Tap: press and release in the same frame
  float x = 0, y = 0;     ///< Tap, Hold, Drag (start)
  float x2 = 0, y2 = 0;   ///< Drag (end)
  bool on = false;        ///< Autoplay
  bool variable = false;  ///< Expect: b is a $NAME expression
  /// Press, Command, ShopCommand, Notification: a; Set: a b; Expect: a op b; Let: a (name) b
  /// (path); Dump, Screenshot: a; ClockSet: a
  std::string a, op, b;
};

struct ParseResult {
  std::vector<ScenarioStep> steps;
  std::string error;  ///< "FILE:LINE: message" on a malformed script
  bool ok() const { return error.empty(); }
};

ParseResult ParseScenario(std::string_view source, std::string_view fileName);
/// Reads and parses a script file; a missing, unreadable or non-regular file is an error too.
ParseResult LoadScenarioFile(const std::string& file);
/// The script's start-up settings: its leading `set` steps, in order.
std::vector<std::pair<std::string, std::string>> StartupSettings(
    const std::vector<ScenarioStep>& steps);

/// Splits a path at its unquoted `sep` characters, removing the quotes and escapes. nullopt
/// when a quote is left open.
std::optional<std::vector<std::string>> SplitPath(std::string_view path, char sep);
/// `Root/Child."Name (1)".active` -> ({"Root", "Child", "Name (1)"}, "active"): the names of
/// an object path and the property after its last unquoted dot. nullopt without a property.
struct ObjectPath {
  std::vector<std::string> names;
  std::string property;
};
std::optional<ObjectPath> ParseObjectPath(std::string_view path);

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
  /// Hands `key` to the screens' (or, with `shop`, the shop's) command dispatcher as a button
  /// of that key would. False with a reason when there is no such dispatcher.
  virtual bool SendCommand(std::string_view key, bool shop, std::string* why) = 0;
  virtual void ShiftClock(long long seconds) = 0;
  virtual bool SetClock(std::string_view iso, std::string* why) = 0;
  virtual void SetSetting(std::string_view key, std::string_view value) = 0;
  virtual bool SetAutoplay(bool on, std::string* why) = 0;
  /// The app loses (true) or regains (false) the focus.
  virtual void SetPaused(bool paused) = 0;
  /// A reminder of `channel` tapped while the game runs: the app goes to the background and
  /// comes back by it.
  virtual bool TapNotification(std::string_view channel, std::string* why) = 0;
  /// Takes the quit path the game takes; the run ends after it.
  virtual void Quit() = 0;
  /// Whether the game asked to quit (by Quit() or by itself).
  virtual bool QuitRequested() = 0;
  /// Tears the game down and starts it again on the same data, as a second launch would.
  virtual bool Relaunch(std::string* why) = 0;
  virtual std::optional<std::string> Resolve(std::string_view path) = 0;
  virtual bool Dump(const std::string& file, std::string* why) = 0;
  virtual bool Screenshot(const std::string& file, std::string* why) = 0;
};

struct RunResult {
  int exitCode = 0;     ///< 0 all held, 1 an expect failed (or a press found nothing)
  std::string message;  ///< the failing line and why
  int quitLine = 0;     ///< the line at which the game quit and the run ended (0: it did not)
};

RunResult RunScenario(const std::vector<ScenarioStep>& steps, ScenarioHost& host,
                      std::string_view fileName);

/// Compares `actual` with `expected` under `op`; false with a reason on a type mismatch.
bool CompareValues(std::string_view actual, std::string_view op, std::string_view expected,
                   std::string* why);

}  // namespace app
