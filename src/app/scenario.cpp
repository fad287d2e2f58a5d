#include "app/scenario.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace app {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  rest = Trim(rest);
  return word;
}

bool ParseLong(std::string_view s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

std::string Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

bool IsOp(std::string_view op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" ||
         op == "contains";
}

}  // namespace

ParseResult ParseScenario(std::string_view source, std::string_view fileName) {
  ParseResult result;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    std::ostringstream os;
    os << fileName << ":" << lineNo << ": " << msg;
    result.error = os.str();
  };
  while (!source.empty() && result.ok()) {
    size_t nl = source.find('\n');
    std::string_view line = source.substr(0, nl);
    source = nl == std::string_view::npos ? std::string_view{} : source.substr(nl + 1);
    ++lineNo;
    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') continue;

    ScenarioStep step;
    step.line = lineNo;
    step.text = std::string(rest);
    std::string_view verb = NextWord(rest);
    using V = ScenarioStep::Verb;
    if (verb == "frames" || verb == "seconds") {
      std::string_view n = NextWord(rest);
      double v = 0;
      if (!ParseDouble(n, v) || v < 0 || !rest.empty()) {
        fail(std::string(verb) + " needs one non-negative number, got '" + std::string(n) + "'");
        break;
      }
      if (verb == "frames" && v != std::floor(v)) {
        fail("frames needs a whole number, got '" + std::string(n) + "'");
        break;
      }
      step.verb = V::Frames;
      step.count = verb == "frames" ? static_cast<long long>(v) : std::llround(v * 60.0);
    } else if (verb == "tap") {
      step.verb = V::Tap;
      if (!rest.empty()) {
        std::string_view xs = NextWord(rest), ys = NextWord(rest);
        double x, y;
        if (!ParseDouble(xs, x) || !ParseDouble(ys, y) || !rest.empty()) {
          fail("tap takes no argument or X Y in reference coordinates");
          break;
        }
        step.hasPoint = true;
        step.x = static_cast<float>(x);
        step.y = static_cast<float>(y);
      }
    } else if (verb == "press") {
      step.verb = V::Press;
      step.a = std::string(NextWord(rest));
      if (step.a.empty() || !rest.empty()) {
        fail("press needs exactly one command key");
        break;
      }
    } else if (verb == "back") {
      step.verb = V::Back;
      if (!rest.empty()) {
        fail("back takes no argument");
        break;
      }
    } else if (verb == "clock") {
      std::string_view arg = NextWord(rest);
      if (arg == "set") {
        step.verb = V::ClockSet;
        step.a = std::string(NextWord(rest));
        if (step.a.empty() || !rest.empty()) {
          fail("clock set needs one ISO 8601 UTC time such as 2026-12-22T10:00:00Z");
          break;
        }
      } else {
        long long amount = 0;
        char unit = arg.empty() ? '\0' : arg.back();
        long long mult = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 0;
        std::string_view num = arg.empty() ? arg : arg.substr(0, arg.size() - 1);
        if (!num.empty() && num.front() == '+') num.remove_prefix(1);
        if (mult == 0 || arg.empty() || (arg.front() != '+' && arg.front() != '-') ||
            !ParseLong(num, amount) || !rest.empty()) {
          fail("clock needs +N or -N with a unit s, m, h or d (e.g. +24h), or 'set TIME'");
          break;
        }
        step.verb = V::ClockShift;
        step.count = amount * mult;
      }
    } else if (verb == "set") {
      step.verb = V::Set;
      step.a = std::string(NextWord(rest));
      step.b = Unquote(rest);
      if (step.a.empty() || rest.empty()) {
        fail("set needs KEY VALUE");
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
    } else if (verb == "expect") {
      step.verb = V::Expect;
      step.a = std::string(NextWord(rest));
      step.op = std::string(NextWord(rest));
      if (step.a.empty() || !IsOp(step.op) || rest.empty()) {
        fail("expect needs PATH OP VALUE with OP one of == != < <= > >= contains");
        break;
      }
      step.b = Unquote(rest);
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
  if (!result.ok()) result.steps.clear();
  return result;
}

bool CompareValues(std::string_view actual, std::string_view op, std::string_view expected,
                   std::string* why) {
  if (op == "contains") return actual.find(expected) != std::string_view::npos;
  double a, b;
  if (ParseDouble(actual, a) && ParseDouble(expected, b)) {
    double tol = 1e-6 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    if (op == "==") return std::fabs(a - b) <= tol;
    if (op == "!=") return std::fabs(a - b) > tol;
    if (op == "<") return a < b - tol;
    if (op == "<=") return a <= b + tol;
    if (op == ">") return a > b + tol;
    if (op == ">=") return a >= b - tol;
  }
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
  engine::Vec2 lastPointer{-1, -1};
  auto tapAt = [&](engine::Vec2 p, bool fromKey) {
    engine::InputState down;
    down.pointerDown = down.pointerHeld = true;
    down.pointer = p;
    down.keyTap = fromKey;
    host.RunFrame(down);
    engine::InputState up;
    up.pointerUp = true;
    up.pointer = p;
    up.keyTap = fromKey;
    host.RunFrame(up);
  };
  for (const ScenarioStep& s : steps) {
    switch (s.verb) {
      case V::Frames:
        for (long long i = 0; i < s.count; ++i) {
          engine::InputState idle;
          idle.pointer = lastPointer;
          host.RunFrame(idle);
        }
        break;
      case V::Tap:
        if (s.hasPoint) lastPointer = {s.x, s.y};
        // Without a point the tap is a key press: it reaches the ball, and no button but one that
        // takes key taps (the TAP TO PLAY prompt).
        tapAt(s.hasPoint ? lastPointer : engine::Vec2{-1, -1}, !s.hasPoint);
        break;
      case V::Press: {
        std::string why;
        auto at = host.FindButton(s.a, &why);
        if (!at) return failAt(s, why.empty() ? "no visible, interactable button '" + s.a + "'" : why);
        int before = host.ButtonFired(s.a);
        lastPointer = *at;
        tapAt(*at, false);
        if (host.ButtonFired(s.a) == before)
          return failAt(s, "the tap at the button's centre did not reach '" + s.a + "' (covered?)");
        break;
      }
      case V::Back: {
        engine::InputState in;
        in.backDown = true;
        in.pointer = lastPointer;
        host.RunFrame(in);
        break;
      }
      case V::ClockShift: host.ShiftClock(s.count); break;
      case V::ClockSet: {
        std::string why;
        if (!host.SetClock(s.a, &why)) return failAt(s, why);
        break;
      }
      case V::Set: host.SetSetting(s.a, s.b); break;
      case V::Autoplay: {
        std::string why;
        if (!host.SetAutoplay(s.on, &why)) return failAt(s, why);
        break;
      }
      case V::Expect: {
        auto value = host.Resolve(s.a);
        if (!value) return failAt(s, "unknown path '" + s.a + "'");
        std::string why;
        if (!CompareValues(*value, s.op, s.b, &why)) {
          return failAt(s, why.empty() ? s.a + " is '" + *value + "'" : why + " (" + s.a + " is '" + *value + "')");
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
  }
  return {};
}

}  // namespace app
