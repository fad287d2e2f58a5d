#pragma once
/// Command-line options of the hoopfall program.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool render = false;     ///< run a script in a hidden window so `screenshot` works
  std::string dataDir;     ///< empty: the per-user data folder
  bool fresh = false;      ///< start from an empty save (the data folder's store is wiped)
  std::optional<unsigned long long> seed;
  std::vector<std::pair<std::string, std::string>> sets;
  long long frames = -1;   ///< > 0: stop after this many frames
  std::string screenshot;  ///< save the last frame as PNG (needs a window; offscreen works)
  /// When the run ends for the screenshot: "end" (after --frames, or on quit) or "home" (the
  /// first frame the home screen is up, so the picture never catches the loading bar).
  std::string screenshotAt = "end";
  std::string script;
  std::string dumpState;
  bool autoplay = false;
  std::string record;  ///< write the session's inputs, frame times and start state here
  std::string replay;  ///< play a recorded session back and check its final state
  std::string fromNotification;  ///< launched by a reminder of this channel
  int width = 540, height = 960;
  bool fullscreen = false;
  bool verbose = false;
  bool quiet = false;
};

struct ParsedOptions {
  Options options;
  int exitCode = -1;    ///< >= 0: exit now with this code (help, version, error)
  std::string message;  ///< what to print then
};

ParsedOptions ParseOptions(int argc, char** argv);

}  // namespace app
