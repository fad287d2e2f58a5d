#include "app/options.h"

#include <CLI/CLI.hpp>

namespace app {

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions out;
  Options& o = out.options;
  CLI::App cli{"hoopfall — a one-tap arcade game: drop the ball through the hoops.", "hoopfall"};
  cli.set_version_flag("--version", std::string("hoopfall ") + HOOPFALL_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window or sound (fixed 1/60 s frames)");
  cli.add_flag("--render", o.render,
               "With --script: draw every frame in a hidden window, so the script can take screenshots");
  cli.add_option("--data-dir", o.dataDir, "Folder for the save file (default: the per-user data folder)");
  cli.add_flag("--fresh", o.fresh, "Start from an empty save in the data folder (deletes it)");
  cli.add_option("--seed", o.seed, "Seed of the gameplay random numbers");
  std::vector<std::string> sets;
  cli.add_option("--set", sets, "Override a setting: --set key=value (repeatable)");
  cli.add_option("--frames", o.frames,
                 "Stop after N frames: 1/60 s each with --headless or --script; in a window, "
                 "frames as fast as the display shows them (unthrottled offscreen)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG file");
  cli.add_option("--screenshot-at", o.screenshotAt,
                 "When to stop and take the screenshot: end (the last frame) or home (the first "
                 "frame the home screen is up)")
      ->check(CLI::IsMember({"end", "home"}));
  cli.add_option("--script", o.script, "Run a scenario script headless and exit with its result");
  cli.add_option("--dump-state", o.dumpState, "Write the final state as JSON to this file");
  cli.add_flag("--autoplay", o.autoplay, "Let the built-in bot play (attract mode)");
  cli.add_option("--from-notification", o.fromNotification,
                 "Start as if opened from a reminder of this channel (1, 2 or 3)");
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(90, 8000));
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(160, 8000));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  cli.add_flag("-v,--verbose", o.verbose, "Echo information lines of the log too");
  cli.add_flag("-q,--quiet", o.quiet, "Echo only errors");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out.exitCode = 0;
    out.message = cli.help();
    return out;
  } catch (const CLI::CallForVersion&) {
    out.exitCode = 0;
    out.message = std::string("hoopfall ") + HOOPFALL_VERSION + "\n";
    return out;
  } catch (const CLI::ParseError& e) {
    out.exitCode = 64;
    out.message = std::string("hoopfall: ") + e.what() + "\nRun 'hoopfall --help' for the options.\n";
    return out;
  }
  for (const std::string& kv : sets) {
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) {
      out.exitCode = 64;
      out.message = "hoopfall: --set needs key=value, got '" + kv + "'\n";
      return out;
    }
    o.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
  }
  if (!o.script.empty() && !o.render) o.headless = true;
  if (o.render && o.script.empty()) {
    out.exitCode = 64;
    out.message = "hoopfall: --render needs --script\n";
  }
  return out;
}

}  // namespace app
