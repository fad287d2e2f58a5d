/*
 * Turns the command line into an Options value, or into an exit code with a message to print.
 * CLI11 fills most fields directly through references, while the seed, frame count and settings
 * arrive as text and are checked afterwards. The checks run in sequence and the first failure
 * returns. An exitCode still at -1 at the end tells the caller to go on and run the game.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>

namespace app {
namespace {
/// The reminder channels the game registers: daily reward, gift, ball gift ending.
constexpr const char* kReminderChannels[] = {"1", "2", "3"};

/// A whole decimal number from `lo` to `hi`, digits only (no sign, no blanks, no exponent):
/// the command-line library would wrap "-1" or saturate a number too large without a word.
bool ParseWhole(const std::string& text, unsigned long long lo, unsigned long long hi,
                unsigned long long* out) {
  // from_chars would stop quietly at the first character it can't use, so the end pointer must
  // reach the end of the text: "12x" is refused. A value beyond 64 bits comes back as an error in
  // `ec`. `*out` is written only on success.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  unsigned long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}
}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions out;
  // The options below are bound to fields of `out` by reference, so `out` has to outlive the
  // parser; declaring it first ensures that.
  Options& o = out.options;
  CLI::App cli{"hoopfall — a one-tap arcade game: drop the ball through the hoops.", "hoopfall"};
  cli.set_version_flag("--version", std::string("hoopfall ") + HOOPFALL_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window or sound (fixed 1/60 s frames)");
  cli.add_flag("--render", o.render,
               "With --script: draw every frame in a hidden window, so the script can take screenshots");
  cli.add_option("--data-dir", o.dataDir, "Folder for the save file (default: the per-user data folder)");
  cli.add_flag("--fresh", o.fresh, "Start from an empty save in the data folder (deletes it)");
  // Kept as text so that ParseWhole judges them after parsing. The type names given below only
  // label the help text and check nothing.
  std::string seed, frames;
  cli.add_option("--seed", seed, "Seed of the gameplay random numbers")->type_name("UINT");
  std::vector<std::string> sets;
  cli.add_option("--set", sets, "Override a setting: --set key=value (repeatable)");
  cli.add_option("--frames", frames, "Stop after N frames")->type_name("INT:POSITIVE");
  cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG file");
  cli.add_option("--script", o.script, "Run a scenario script headless and exit with its result");
  cli.add_option("--dump-state", o.dumpState, "Write the final state as JSON to this file");
  cli.add_flag("--autoplay", o.autoplay, "Let the built-in bot play (attract mode)");
  cli.add_option("--from-notification", o.fromNotification,
                 "Start as if opened from a reminder of this channel (1, 2 or 3)");
  // Range includes both ends and is checked during parse, so a width of 89 surfaces as a
  // ParseError.
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(90, 8000));
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(160, 8000));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  cli.add_flag("-v,--verbose", o.verbose, "Echo information lines of the log too");
  cli.add_flag("-q,--quiet", o.quiet, "Echo only errors");
  // CLI11 reports help and version by throwing types derived from ParseError. Their handlers must
  // come before the general one, or --help would end with code 64 instead of 0.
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
  // Fills `out` and returns a copy of it, so a failed check can be written as one return
  // statement.
  auto bad = [&out](const std::string& message) {
    out.exitCode = 64;
    out.message = "hoopfall: " + message + "\nRun 'hoopfall --help' for the options.\n";
    return out;
  };
  constexpr unsigned long long kMaxSeed = std::numeric_limits<unsigned long long>::max();
  // The limit is that of a signed long long, so the cast into o.frames below can't overflow.
  constexpr auto kMaxFrames = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  unsigned long long n = 0;
  // An empty text counts as not given and leaves o.seed without a value, which differs from a seed
  // of 0.
  if (!seed.empty()) {
    if (!ParseWhole(seed, 0, kMaxSeed, &n))
      return bad("--seed must be a whole number from 0 to " + std::to_string(kMaxSeed) +
                 ", not '" + seed + "'");
    o.seed = n;
  }
  if (!frames.empty()) {
    if (!ParseWhole(frames, 1, kMaxFrames, &n))
      return bad("--frames must be a whole number from 1 to " + std::to_string(kMaxFrames) +
                 ", not '" + frames + "'");
    o.frames = static_cast<long long>(n);
  }
  for (const std::string& kv : sets) {
    // The first '=' splits the pair: "a=b=c" gives key "a" and value "b=c", and "a=" gives an
    // empty value. A missing key, as in "=b", is an error. Repeated keys are all kept, in the
    // order given.
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) {
      out.exitCode = 64;
      out.message = "hoopfall: --set needs key=value, got '" + kv + "'\n";
      return out;
    }
    o.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
  }
  if (!o.fromNotification.empty()) {
    bool known = false;
    // The left side is a std::string, so this compares the characters and not the pointers.
    for (const char* channel : kReminderChannels) known = known || o.fromNotification == channel;
    if (!known) {
      out.exitCode = 64;
      out.message = "hoopfall: --from-notification: unknown reminder channel '" +
                    o.fromNotification + "' (the channels are 1, 2 and 3)\n";
      return out;
    }
  }
  // A script on its own implies headless. With --render the flag is left as given, because the
  // frames then have to be drawn.
  if (!o.script.empty() && !o.render) o.headless = true;
  if (o.render && o.script.empty()) {
    out.exitCode = 64;
    out.message = "hoopfall: --render needs --script\n";
  }
  return out;
}

}  // namespace app
