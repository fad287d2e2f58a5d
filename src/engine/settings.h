#pragma once
/// App settings: named text values with defaults in code, overridden by the settings file in
/// the config folder and then by `--set key=value` (and the scenario verb `set`). Services
/// and the game read them by name (e.g. "ads.fill", "store.link"). Main thread only, except
/// that stand-in services may read them from their own threads once start-up is over: values
/// are copied out under a lock.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  static void Set(std::string_view key, std::string_view value);
  static std::optional<std::string> Get(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view fallback);
  /// The value parsed as a number; `fallback` when absent or not a number.
  static double GetNumber(std::string_view key, double fallback);
  static int GetInt(std::string_view key, int fallback);
  static bool GetBool(std::string_view key, bool fallback);
  static void Clear();
  static std::map<std::string, std::string, std::less<>> All();
  /// Keys whose values must never be logged or dumped in full (ids, keys).
  static bool IsSecret(std::string_view key);
  /// "abcd…wxyz" for secrets, the value itself otherwise.
  static std::string Redacted(std::string_view key, std::string_view value);
};

}  // namespace engine
