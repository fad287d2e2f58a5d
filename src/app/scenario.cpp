/*
 * Turns a text script into a list of steps and plays them against a game through the ScenarioHost
 * interface. ParseScenario checks the whole script first and gives either the full list or one
 * error with its line, so a malformed script does not run half way. RunScenario then walks the
 * list in order, turns taps, holds and drags into frames of input, and stops at the first step
 * that fails or when the game quits. Values read from the game travel as text: let stores them,
 * expect looks them up, and CompareValues decides whether two of them agree.
 */
#include "app/scenario.h"

#include "engine/text_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace app {
namespace {

// Far enough for any script (a century of frames at 60 a second is 1.9e11), near enough that
// no sum or product of them overflows.
constexpr double kMaxFrames = 1e9;
// Each year is counted as 366 days, which makes 3162240000 seconds. That does not fit in 32 bits,
// hence the LL.
constexpr long long kMaxClockShiftSeconds = 100LL * 366 * 86400;  // a century

std::string_view Trim(std::string_view s) {
  // The carriage return is stripped too, so a script with Windows line ends parses the same;
  // ParseScenario cuts lines at the newline alone.
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word; blanks inside double quotes belong to the word
// (a quoted name in a path), and the quotes stay in it.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = 0;
  bool quoted = false;
  for (; end < rest.size(); ++end) {
    char c = rest[end];
    // Inside quotes a backslash takes the next character with it, so an escaped quote does not
    // close the word. The bound keeps end from passing the end of the text. With a quote left open
    // the word runs to the end of the line.
    if (quoted && c == '\\' && end + 1 < rest.size()) {
      ++end;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    }
  }
  std::string_view word = rest.substr(0, end);
  // What remains is trimmed again, so callers can test rest.empty() to learn that nothing more
  // stands on the line.
  rest = Trim(rest.substr(end));
  return word;
}

bool ParseLong(std::string_view s, long long& out) {
  if (s.empty()) return false;
  // from_chars takes no leading blank or plus sign and reports overflow through ec. Comparing p
  // with the end refuses trailing text such as 12x.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  // strtod needs a terminated string, which a view into the script is not, so the word is copied.
  // The finite check below refuses inf, nan and numbers too large for a double such as 1e999.
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

std::string Unquote(std::string_view s) {
  s = Trim(s);
  // Takes off one outer pair of quotes and nothing else: escapes inside stay as written, and a
  // text with a quote at one end is left alone.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// A command key: one word, quoted when it is empty or holds blanks.
std::optional<std::string> CommandKey(std::string_view word) {
  // An empty word means the key was left out, which is an error; a pair of quotes with nothing
  // between them is the valid empty key.
  if (word.empty()) return std::nullopt;
  if (word.front() != '"') return std::string(word);
  // SplitPath is used here for its unquoting. The separator is the NUL character, so blanks, dots
  // and slashes all stay in the single part.
  auto parts = SplitPath(word, '\0');
  if (!parts || parts->size() != 1) return std::nullopt;
  return parts->front();
}

bool IsOp(std::string_view op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" ||
         op == "contains";
}

bool IsName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// "$NAME", "$NAME+5", "$NAME-2.5", "$NAME*2", "$NAME/4".
struct VarRef {
  std::string name;
  char op = 0;
  double operand = 0;
};

std::optional<VarRef> ParseVarRef(std::string_view s) {
  if (s.empty() || s.front() != '$') return std::nullopt;
  s.remove_prefix(1);
  // The first operator ends the name, and the operand after it may have a sign of its own:
  // $COINS*-2 gives the name COINS, the operator * and the operand -2. Without an operator at is
  // npos, the name is the whole rest and op stays 0.
  size_t at = s.find_first_of("+-*/");
  VarRef ref;
  ref.name = std::string(s.substr(0, at));
  if (!IsName(ref.name)) return std::nullopt;
  if (at != std::string_view::npos) {
    ref.op = s[at];
    if (!ParseDouble(Trim(s.substr(at + 1)), ref.operand)) return std::nullopt;
    // Division by zero is refused here, so RunScenario can divide by the operand without a check.
    if (ref.op == '/' && ref.operand == 0) return std::nullopt;
  }
  return ref;
}

std::string FormatNumber(double v) {
  char buf[64];
  // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 prints as 0.3, and a
  // whole number such as 15 prints without a decimal point.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Reads whole frames from a count (frames) or seconds (seconds); false with the message.
bool FrameCount(std::string_view verb, std::string_view n, long long& out, std::string& why) {
  double v = 0;
  if (!ParseDouble(n, v) || v < 0) {
    why = std::string(verb) + " needs one non-negative number, got '" + std::string(n) + "'";
    return false;
  }
  // Just frames insists on a whole number; seconds may be a fraction, since it is turned into
  // frames next.
  if (verb == "frames" && v != std::floor(v)) {
    why = "frames needs a whole number, got '" + std::string(n) + "'";
    return false;
  }
  const double frames = verb == "seconds" ? v * 60.0 : v;
  // Checked before llround, whose result is unspecified for a value that does not fit in a long
  // long.
  if (frames > kMaxFrames) {
    why = std::string(verb) + " " + std::string(n) + " is more than a script can run (at most " +
          FormatNumber(kMaxFrames) + " frames)";
    return false;
  }
  // Rounds to the nearest frame: 0.5 seconds is 30 frames, and 0.01 seconds is 0.6 and so becomes
  // 1.
  out = std::llround(frames);
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> SplitPath(std::string_view path, char sep) {
  // Starts with one empty part, so an empty path gives one empty name and each unquoted separator
  // adds one more: a//b split at the slash gives a, an empty name and b. Callers that do not want
  // empty names have to check.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // The character after a backslash is kept as it is, whichever it is. Outside quotes a
    // backslash is an ordinary character.
    if (quoted && c == '\\' && i + 1 < path.size()) {
      parts.back() += path[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == sep) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return parts;
}

std::optional<ObjectPath> ParseObjectPath(std::string_view path) {
  // The property follows the last dot outside quotes.
  size_t lastDot = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    // Quotes and escapes are followed by the same rules as in SplitPath, but nothing is removed
    // yet, because lastDot must be a position in the raw path.
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '.') {
      lastDot = i;
    }
  }
  // A dot at position 0 leaves no object name before it, so that is refused like a path without a
  // dot.
  if (quoted || lastDot == std::string_view::npos || lastDot == 0) return std::nullopt;
  // Just the names part is split and unquoted; the property is copied as written. In Root/"FPS
  // 1.5".active the dot inside the quotes is passed over, which gives the names Root and FPS 1.5
  // and the property active.
  auto names = SplitPath(path.substr(0, lastDot), '/');
  if (!names) return std::nullopt;
  for (const std::string& n : *names)
    if (n.empty()) return std::nullopt;
  return ObjectPath{std::move(*names), std::string(path.substr(lastDot + 1))};
}

ParseResult ParseScenario(std::string_view source, std::string_view fileName) {
  ParseResult result;
  int lineNo = 0;
  std::map<std::string, int, std::less<>> variables;  // name -> line of its let
  // Records the message but does not leave the loop. Each caller breaks out after it, which also
  // keeps the bad step from being pushed.
  auto fail = [&](const std::string& msg) {
    std::ostringstream os;
    os << fileName << ":" << lineNo << ": " << msg;
    result.error = os.str();
  };
  // Reads X Y pairs of reference coordinates.
  auto point = [](std::string_view& rest, float& x, float& y) {
    double dx, dy;
    // The words are taken from rest even when they turn out not to be numbers; x and y are written
    // once both have parsed.
    if (!ParseDouble(NextWord(rest), dx) || !ParseDouble(NextWord(rest), dy)) return false;
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    return true;
  };
  // The line's one argument word, or the message.
  auto oneWord = [&](std::string_view& rest, std::string& out, const char* msg) {
    out = std::string(NextWord(rest));
    if (!out.empty() && rest.empty()) return true;
    fail(msg);
    return false;
  };
  while (!source.empty() && result.ok()) {
    size_t nl = source.find('\n');
    std::string_view line = source.substr(0, nl);
    // The last line may lack its newline: nl is then npos and source becomes empty, which ends the
    // loop.
    source = nl == std::string_view::npos ? std::string_view{} : source.substr(nl + 1);
    // Counted before blank lines and comments are skipped, so the number matches the one an editor
    // shows.
    ++lineNo;
    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') continue;

    ScenarioStep step;
    step.line = lineNo;
    // Copied before NextWord cuts off the verb, so messages from RunScenario can show the whole
    // line.
    step.text = std::string(rest);
    std::string_view verb = NextWord(rest);
    using V = ScenarioStep::Verb;
    if (verb == "frames" || verb == "seconds") {
      std::string_view n = NextWord(rest);
      std::string why;
      if (!rest.empty()) {
        fail(std::string(verb) + " needs one non-negative number, got '" + std::string(n) + " " +
             std::string(rest) + "'");
        break;
      }
      if (!FrameCount(verb, n, step.count, why)) {
        fail(why);
        break;
      }
      step.verb = V::Frames;
    } else if (verb == "tap") {
      step.verb = V::Tap;
      // Kept because point and NextWord eat into rest, while the message below quotes all the
      // arguments.
      std::string_view args = rest;
      // Anything that does not begin with oneframe has to be a point. So tap, tap oneframe, tap 10
      // 20 and tap 10 20 oneframe all pass, and the block below checks what is left after the
      // point.
      if (!rest.empty() && rest.substr(0, 8) != "oneframe") {
        if (!point(rest, step.x, step.y)) {
          fail("tap takes no argument or X Y in reference coordinates, then optionally oneframe");
          break;
        }
        step.hasPoint = true;
      }
      if (!rest.empty()) {
        step.oneFrame = NextWord(rest) == "oneframe";
        if (!step.oneFrame || !rest.empty()) {
          fail(
              "tap takes no argument or X Y in reference coordinates, then optionally oneframe, "
              "got '" +
              std::string(args) + "'");
          break;
        }
      }
    } else if (verb == "hold" || verb == "drag") {
      step.verb = verb == "hold" ? V::Hold : V::Drag;
      bool ok = point(rest, step.x, step.y);
      if (ok && step.verb == V::Drag) ok = point(rest, step.x2, step.y2);
      std::string_view n = NextWord(rest);
      // At least one frame is required, because holdAlong sends the press on its first held frame;
      // with none there would be a release without a press.
      ok = ok && ParseLong(n, step.count) && step.count >= 1 && step.count <= kMaxFrames &&
           rest.empty();
      if (!ok) {
        fail(verb == "hold" ? "hold needs X Y FRAMES (reference coordinates, FRAMES at least 1)"
                            : "drag needs X1 Y1 X2 Y2 FRAMES (reference coordinates, FRAMES at "
                              "least 1)");
        break;
      }
    } else if (verb == "press") {
      step.verb = V::Press;
      if (!oneWord(rest, step.a, "press needs exactly one command key")) break;
    } else if (verb == "command" || verb == "shopcommand") {
      step.verb = verb == "command" ? V::Command : V::ShopCommand;
      auto key = CommandKey(NextWord(rest));
      if (!key || !rest.empty()) {
        fail(std::string(verb) +
             " needs one key (\"\" for the empty key, quoted when it has "
             "blanks)");
        break;
      }
      step.a = *key;
    } else if (verb == "back" || verb == "pause" || verb == "resume" || verb == "quit" ||
               verb == "relaunch") {
      step.verb = verb == "back"     ? V::Back
                  : verb == "pause"  ? V::Pause
                  : verb == "resume" ? V::Resume
                  : verb == "quit"   ? V::Quit
                                     : V::Relaunch;
      if (!rest.empty()) {
        fail(std::string(verb) + " takes no argument");
        break;
      }
    } else if (verb == "notification") {
      step.verb = V::Notification;
      if (!oneWord(rest, step.a, "notification needs the reminder's channel (1, 2 or 3)")) break;
    } else if (verb == "clock") {
      std::string_view arg = NextWord(rest);
      if (arg == "set") {
        step.verb = V::ClockSet;
        // The time is kept as text and not checked here; a bad one shows up when the step runs and
        // the host's SetClock refuses it.
        step.a = std::string(NextWord(rest));
        if (step.a.empty() || !rest.empty()) {
          fail("clock set needs one ISO 8601 UTC time such as 2026-12-22T10:00:00Z");
          break;
        }
      } else {
        long long amount = 0;
        char unit = arg.empty() ? '\0' : arg.back();
        // An unknown or missing unit gives 0, which the check below turns into an error before
        // anything is divided by it.
        long long mult = unit == 's'   ? 1
                         : unit == 'm' ? 60
                         : unit == 'h' ? 3600
                         : unit == 'd' ? 86400
                                       : 0;
        std::string_view num = arg.empty() ? arg : arg.substr(0, arg.size() - 1);
        // The plus sign has to go because ParseLong does not take one; a minus stays and gives a
        // negative amount.
        if (!num.empty() && num.front() == '+') num.remove_prefix(1);
        if (mult == 0 || arg.empty() || (arg.front() != '+' && arg.front() != '-') ||
            !ParseLong(num, amount) || !rest.empty()) {
          fail("clock needs +N or -N with a unit s, m, h or d (e.g. +24h), or 'set TIME'");
          break;
        }
        // Checked before multiplying: a shift past a century is a typo, and beyond it the
        // product and the clock's arithmetic would overflow.
        if (amount > kMaxClockShiftSeconds / mult || amount < -kMaxClockShiftSeconds / mult) {
          fail("clock " + std::string(arg) + " moves the clock more than a century");
          break;
        }
        step.verb = V::ClockShift;
        step.count = amount * mult;
      }
    } else if (verb == "set" || verb == "setting") {
      step.verb = V::Set;
      step.a = std::string(NextWord(rest));
      // The value is the whole rest of the line, blanks included. The test below looks at rest and
      // not at b, so a quoted empty value is accepted while a missing one is an error.
      step.b = Unquote(rest);
      if (step.a.empty() || rest.empty()) {
        fail(std::string(verb) + " needs KEY VALUE");
        break;
      }
    } else if (verb == "autoplay") {
      std::string_view arg = NextWord(rest);
      if ((arg != "on" && arg != "off") || !rest.empty()) {
        fail("autoplay takes on or off");
        break;
      }
      step.verb = V::Autoplay;
      step.on = arg == "on";
    } else if (verb == "let") {
      step.verb = V::Let;
      step.a = std::string(NextWord(rest));
      step.b = std::string(NextWord(rest));
      if (!IsName(step.a) || step.b.empty() || !rest.empty()) {
        fail("let needs NAME PATH (NAME of letters, digits and _)");
        break;
      }
      // Holds the names seen so far, so an expect can refer to a let higher up but not to one
      // further down. A second let of the same name is allowed and keeps the first line number.
      variables.emplace(step.a, lineNo);
    } else if (verb == "expect") {
      step.verb = V::Expect;
      step.a = std::string(NextWord(rest));
      // `logcount "text"` is one path with its text.
      if (step.a == "logcount" && !rest.empty() && rest.front() == '"')
        step.a += "." + std::string(NextWord(rest));
      step.op = std::string(NextWord(rest));
      if (step.a.empty() || !IsOp(step.op) || rest.empty()) {
        fail("expect needs PATH OP VALUE with OP one of == != < <= > >= contains");
        break;
      }
      step.b = Unquote(rest);
      // Looks at the raw text and not at b: a value in quotes that starts with a dollar sign is
      // plain text and not a variable.
      if (rest.front() == '$') {
        auto ref = ParseVarRef(step.b);
        if (!ref) {
          fail("'" + step.b + "' is not $NAME or $NAME followed by + - * / and a number");
          break;
        }
        if (!variables.count(ref->name)) {
          fail("$" + ref->name + " is not set by a let above");
          break;
        }
        step.variable = true;
      }
    } else if (verb == "dump" || verb == "screenshot") {
      step.verb = verb == "dump" ? V::Dump : V::Screenshot;
      step.a = std::string(NextWord(rest));
      if (step.a.empty() || !rest.empty()) {
        fail(std::string(verb) + " needs one file name");
        break;
      }
    } else {
      fail("unknown verb '" + std::string(verb) + "'");
      break;
    }
    result.steps.push_back(std::move(step));
  }
  // On an error the steps parsed so far are dropped, so a caller does not get a partial script to
  // run.
  if (!result.ok()) result.steps.clear();
  return result;
}

ParseResult LoadScenarioFile(const std::string& file) {
  ParseResult result;
  std::string text;
  if (const engine::FileRead read = engine::ReadRegularFile(file, &text); !read.ok()) {
    result.error = "cannot read script " + file + ": " + read.error;
    return result;
  }
  return ParseScenario(text, file);
}

std::vector<std::pair<std::string, std::string>> StartupSettings(
    const std::vector<ScenarioStep>& steps) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ScenarioStep& s : steps) {
    // Stops at the first step of another kind; a set further down takes effect when the run
    // reaches it. The leading steps are copied out and also stay in the list.
    if (s.verb != ScenarioStep::Verb::Set) break;
    out.emplace_back(s.a, s.b);
  }
  return out;
}

bool CompareValues(std::string_view actual, std::string_view op, std::string_view expected,
                   std::string* why) {
  // Works on the text as it is, before true and false are turned into 1 and 0, so looking for true
  // finds the word itself.
  if (op == "contains") return actual.find(expected) != std::string_view::npos;
  // Flags read 1 and 0; true and false name them.
  auto flag = [](std::string_view s) -> std::string_view {
    return s == "true" ? "1" : s == "false" ? "0" : s;
  };
  actual = flag(actual);
  expected = flag(expected);
  double a, b;
  if (ParseDouble(actual, a) && ParseDouble(expected, b)) {
    // The tolerance is one millionth of the larger value, and no less than 1e-6: at 1000 it is
    // 0.001, so 1000 and 1000.0005 are equal. The strict operators need a difference beyond it, so
    // values that pass == fail both < and >.
    double tol = 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    if (op == "==") return std::fabs(a - b) <= tol;
    if (op == "!=") return std::fabs(a - b) > tol;
    if (op == "<") return a < b - tol;
    if (op == "<=") return a <= b + tol;
    if (op == ">") return a > b + tol;
    if (op == ">=") return a >= b - tol;
  }
  // Reached when at least one side is not a number. Text can be equal or different but has no
  // order, so the other operators fail with a reason.
  if (op == "==") return actual == expected;
  if (op == "!=") return actual != expected;
  if (why) *why = "'" + std::string(op) + "' needs numbers on both sides";
  return false;
}

RunResult RunScenario(const std::vector<ScenarioStep>& steps, ScenarioHost& host,
                      std::string_view fileName) {
  using V = ScenarioStep::Verb;
  auto failAt = [&](const ScenarioStep& s, const std::string& why) {
    std::ostringstream os;
    os << fileName << ":" << s.line << ": " << s.text << ": " << why;
    return RunResult{1, os.str()};
  };
  std::map<std::string, std::string, std::less<>> variables;
  // The pointer's resting place between steps. Taps at a point, presses, holds and drags move it,
  // and idle and back frames report it, so the pointer does not jump while nothing is pressed.
  engine::Vec2 lastPointer{-1, -1};
  auto tapAt = [&](engine::Vec2 p, bool fromKey, bool oneFrame) {
    engine::InputState down;
    down.pointerDown = down.pointerHeld = true;
    down.pointer = p;
    down.keyTap = fromKey;
    // A one-frame tap has press and release in the same input and leaves held false. A normal tap
    // takes two frames, down and then up at the same point.
    if (oneFrame) {
      down.pointerHeld = false;
      down.pointerUp = true;
      host.RunFrame(down);
      return;
    }
    host.RunFrame(down);
    engine::InputState up;
    up.pointerUp = true;
    up.pointer = p;
    up.keyTap = fromKey;
    host.RunFrame(up);
  };
  // Down at `from` on the first of `frames` held frames, moving in even steps to `to` by the
  // last, released at `to` on the frame after.
  auto holdAlong = [&](engine::Vec2 from, engine::Vec2 to, long long frames) {
    for (long long i = 0; i < frames; ++i) {
      engine::InputState in;
      in.pointerDown = i == 0;
      in.pointerHeld = true;
      // Dividing by frames - 1 puts the last held frame exactly on the end point. A drag from x 0
      // to 100 over 5 frames reports 0, 25, 50, 75 and 100, then releases on a sixth. With a
      // single frame the division would be by zero, so t is 1 and the pointer is at the end at
      // once.
      float t = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 1.0f;
      in.pointer = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      host.RunFrame(in);
    }
    engine::InputState up;
    up.pointerUp = true;
    up.pointer = to;
    host.RunFrame(up);
    lastPointer = to;
  };
  for (size_t index = 0; index < steps.size(); ++index) {
    const ScenarioStep& s = steps[index];
    switch (s.verb) {
      case V::Frames:
        for (long long i = 0; i < s.count; ++i) {
          engine::InputState idle;
          idle.pointer = lastPointer;
          host.RunFrame(idle);
          // Leaves just this loop; the check after the switch then ends the run. Without it a long
          // wait would go on sending frames to a game that has quit.
          if (host.QuitRequested()) break;
        }
        break;
      case V::Tap:
        if (s.hasPoint) lastPointer = {s.x, s.y};
        // Without a point the tap is a key press: it reaches the ball, and no button but one that
        // takes key taps (the TAP TO PLAY prompt).
        tapAt(s.hasPoint ? lastPointer : engine::Vec2{-1, -1}, !s.hasPoint, s.oneFrame);
        break;
      case V::Hold:
        holdAlong({s.x, s.y}, {s.x, s.y}, s.count);
        break;
      case V::Drag:
        holdAlong({s.x, s.y}, {s.x2, s.y2}, s.count);
        break;
      case V::Press: {
        std::string why;
        auto at = host.FindButton(s.a, &why);
        if (!at)
          return failAt(s, why.empty() ? "no visible, interactable button '" + s.a + "'" : why);
        // The count before and after the tap shows whether this button took it. Finding the button
        // is not enough, since something lying over it could catch the tap.
        int before = host.ButtonFired(s.a);
        lastPointer = *at;
        tapAt(*at, false, false);
        if (host.ButtonFired(s.a) == before)
          return failAt(s, "the tap at the button's centre did not reach '" + s.a + "' (covered?)");
        break;
      }
      case V::Command:
      case V::ShopCommand: {
        std::string why;
        if (!host.SendCommand(s.a, s.verb == V::ShopCommand, &why)) return failAt(s, why);
        break;
      }
      case V::Back: {
        engine::InputState in;
        in.backDown = true;
        in.pointer = lastPointer;
        host.RunFrame(in);
        break;
      }
      case V::Pause:
        host.SetPaused(true);
        break;
      case V::Resume:
        host.SetPaused(false);
        break;
      case V::Notification: {
        std::string why;
        if (!host.TapNotification(s.a, &why)) return failAt(s, why);
        break;
      }
      case V::Quit:
        host.Quit();
        break;
      case V::Relaunch: {
        std::string why;
        if (!host.Relaunch(&why)) return failAt(s, why);
        // The new game starts with the pointer as at the beginning of a run. The variables are
        // kept, so a value stored before a relaunch can be compared after it.
        lastPointer = {-1, -1};
        break;
      }
      case V::ClockShift:
        host.ShiftClock(s.count);
        break;
      case V::ClockSet: {
        std::string why;
        if (!host.SetClock(s.a, &why)) return failAt(s, why);
        break;
      }
      case V::Set:
        host.SetSetting(s.a, s.b);
        break;
      case V::Autoplay: {
        std::string why;
        if (!host.SetAutoplay(s.on, &why)) return failAt(s, why);
        break;
      }
      case V::Let: {
        auto value = host.Resolve(s.b);
        if (!value) return failAt(s, "unknown path '" + s.b + "'");
        // Stored as text as it is now; later changes in the game do not reach it, and another let
        // of the same name replaces it.
        variables[s.a] = *value;
        break;
      }
      case V::Expect: {
        auto value = host.Resolve(s.a);
        if (!value) return failAt(s, "unknown path '" + s.a + "'");
        std::string expected = s.b;
        // The expression is parsed again because the step keeps just its text. ParseScenario has
        // already accepted it, so ref is empty here for plain values.
        if (auto ref = s.variable ? ParseVarRef(s.b) : std::nullopt) {
          auto it = variables.find(ref->name);
          if (it == variables.end()) return failAt(s, "$" + ref->name + " was never set");
          expected = it->second;
          // Without an operator the stored text is compared as it is, so a variable may hold
          // words. With one it has to be a number: a stored 10 and $COINS+5 give 15.
          if (ref->op) {
            double v;
            if (!ParseDouble(expected, v))
              return failAt(s, "$" + ref->name + " is '" + expected + "', not a number");
            v = ref->op == '+'   ? v + ref->operand
                : ref->op == '-' ? v - ref->operand
                : ref->op == '*' ? v * ref->operand
                                 : v / ref->operand;
            expected = FormatNumber(v);
          }
        }
        std::string why;
        if (!CompareValues(*value, s.op, expected, &why)) {
          // Adds what a variable came to, for example ($COINS+5 is '15'). It stays empty when the
          // expected text is the same as the one in the script.
          std::string shown = expected == s.b ? "" : " (" + s.b + " is '" + expected + "')";
          return failAt(s, (why.empty() ? s.a + " is '" + *value + "'"
                                        : why + " (" + s.a + " is '" + *value + "')") +
                               shown);
        }
        break;
      }
      case V::Dump: {
        std::string why;
        if (!host.Dump(s.a, &why)) return failAt(s, why);
        break;
      }
      case V::Screenshot: {
        std::string why;
        if (!host.Screenshot(s.a, &why)) return failAt(s, why);
        break;
      }
    }
    // The game quit: the run ends here, unless the next step starts it again.
    if (host.QuitRequested()) {
      // Goes on to the relaunch. The host must then no longer report a quit, or the run ends at
      // that step.
      if (index + 1 < steps.size() && steps[index + 1].verb == V::Relaunch) continue;
      RunResult r;
      r.quitLine = s.line;
      // A quit on the last step is a normal end with exit code 0. With steps left over it is a
      // failure, so a script cannot pass with expects that did not run.
      size_t left = steps.size() - index - 1;
      if (left > 0) {
        r = failAt(s, "the game quit here; " + std::to_string(left) +
                          (left == 1 ? " step was" : " steps were") + " not run");
        // Set again because failAt returned a new result, in which quitLine is 0.
        r.quitLine = s.line;
      }
      return r;
    }
  }
  return {};
}

}  // namespace app
