#include "engine/settings.h"

#include <charconv>
#include <cstdlib>

namespace engine {
namespace {
std::mutex gMutex;
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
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

double Settings::GetNumber(std::string_view key, double fallback) {
  auto v = Get(key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return (end && *end == '\0') ? d : fallback;
}

int Settings::GetInt(std::string_view key, int fallback) {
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

bool Settings::IsSecret(std::string_view key) {
  for (std::string_view marker : {"unit", "_id", ".id", "key", "game_id", "token", "secret"})
    if (key.find(marker) != std::string_view::npos) return true;
  return false;
}

std::string Settings::Redacted(std::string_view key, std::string_view value) {
  if (!IsSecret(key)) return std::string(value);
  if (value.size() <= 8) return "****";
  return std::string(value.substr(0, 4)) + "…" + std::string(value.substr(value.size() - 4));
}

}  // namespace engine
