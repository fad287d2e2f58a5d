/*
 * Keeps named text values, and the declared specs that describe them, in two maps behind one
 * mutex. The typed getters go through Get, which copies the value out under the lock, and they
 * convert the text on each read, giving the fallback when it is absent or does not parse. Set
 * stores without checking; Check is a separate step that tests a candidate against its spec and
 * returns a message without storing anything.
 */
#include "engine/settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/clock.h"

namespace engine {
namespace {
std::mutex gMutex;
// Built on first use, so it is ready even when called during another file's static initialisation.
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}

// Declared settings; the specs' texts are string literals of the declaring code.
std::map<std::string, SettingSpec, std::less<>>& Specs() {
  static std::map<std::string, SettingSpec, std::less<>> specs;
  return specs;
}

/// The whole text is one finite number (no blanks around it).
bool StrictNumber(std::string_view text, double* out) {
  // strtod skips leading blanks and reads an empty text as 0 with nothing left over, so both are
  // refused first.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  const std::string s(text);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

std::string Num(double v) {
  char buf[32];
  // Six significant digits without trailing zeros: 1.0 prints as 1, 0.25 as 0.25.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Compares whole entries, case included: with "on,off", both "of" and "ON" fail.
bool IsChoice(std::string_view choices, std::string_view value) {
  while (!choices.empty()) {
    const size_t comma = choices.find(',');
    if (choices.substr(0, comma) == value) return true;
    if (comma == std::string_view::npos) break;
    choices.remove_prefix(comma + 1);
  }
  return false;
}

std::string ChoiceList(std::string_view choices) {
  std::string out;
  for (char c : choices) out += c == ',' ? std::string(", ") : std::string(1, c);
  return out;
}

}  // namespace

void Settings::Set(std::string_view key, std::string_view value) {
  std::lock_guard lock(gMutex);
  Values().insert_or_assign(std::string(key), std::string(value));
}

std::optional<std::string> Settings::Get(std::string_view key) {
  std::lock_guard lock(gMutex);
  auto it = Values().find(key);
  if (it == Values().end()) return std::nullopt;
  return it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

// More lenient than StrictNumber, as leading blanks pass. Trailing text does not: "1.5x" gives the
// fallback.
double Settings::GetNumber(std::string_view key, double fallback) {
  auto v = Get(key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return (end && *end == '\0') ? d : fallback;
}

int Settings::GetInt(std::string_view key, int fallback) {
  // The cast drops the fraction: "2.9" gives 2 and "-2.9" gives -2.
  return static_cast<int>(GetNumber(key, fallback));
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  auto v = Get(key);
  if (!v) return fallback;
  if (*v == "1" || *v == "true" || *v == "on" || *v == "yes") return true;
  if (*v == "0" || *v == "false" || *v == "off" || *v == "no") return false;
  return fallback;
}

void Settings::Clear() {
  std::lock_guard lock(gMutex);
  Values().clear();
}

std::map<std::string, std::string, std::less<>> Settings::All() {
  std::lock_guard lock(gMutex);
  return Values();
}

// Matches a marker anywhere in the key, so it also hides harmless ones: "monkey.speed" contains
// "key".
bool Settings::IsSecret(std::string_view key) {
  for (std::string_view marker : {"unit", "_id", ".id", "key", "game_id", "token", "secret"})
    if (key.find(marker) != std::string_view::npos) return true;
  return false;
}

std::string Settings::Redacted(std::string_view key, std::string_view value) {
  if (!IsSecret(key)) return std::string(value);
  // The first and last four bytes of such a short value would show all of it.
  if (value.size() <= 8) return "****";
  return std::string(value.substr(0, 4)) + "…" + std::string(value.substr(value.size() - 4));
}

void Settings::Declare(std::initializer_list<SettingSpec> specs) {
  std::lock_guard lock(gMutex);
  // The map owns its key text, but the stored spec keeps views, so the texts behind them must
  // outlive it.
  for (const SettingSpec& decl : specs) Specs().insert_or_assign(std::string(decl.key), decl);
}

std::optional<SettingSpec> Settings::Find(std::string_view key) {
  std::lock_guard lock(gMutex);
  auto it = Specs().find(key);
  if (it == Specs().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Settings::Check(std::string_view key, std::string_view value) {
  // Find takes and releases the mutex itself; the mutex is not recursive, so it must not be held
  // around this call.
  const std::optional<SettingSpec> decl = Find(key);
  const std::string name = "setting '" + std::string(key) + "'";
  if (!decl) return "unknown " + name;
  // Ids and keys are not echoed in full, even when they are wrong.
  const std::string got = "not '" + Redacted(key, value) + "'";
  switch (decl->kind) {
    case SettingKind::Text:
      return std::nullopt;
    case SettingKind::Number: {
      double d = 0;
      // Both limits are allowed: from 0 to 1, "1" passes and "1.5" is refused. Limits left at
      // their defaults admit just 0.
      if (!StrictNumber(value, &d) || d < decl->lo || d > decl->hi)
        return name + " must be a number from " + Num(decl->lo) + " to " + Num(decl->hi) + ", " +
               got;
      return std::nullopt;
    }
    case SettingKind::Flag:
      if (IsChoice("1,0,true,false,on,off,yes,no", value)) return std::nullopt;
      return name + " must be 1 or 0 (or true/false, on/off, yes/no), " + got;
    case SettingKind::Choice:
      if (IsChoice(decl->choices, value)) return std::nullopt;
      return name + " must be one of " + ChoiceList(decl->choices) + ", " + got;
    case SettingKind::Time:
      if (ParseIso8601(value)) return std::nullopt;
      return name + " must be an ISO 8601 UTC time such as 2026-12-22T10:00:00Z, " + got;
  }
  return std::nullopt;
}

}  // namespace engine
