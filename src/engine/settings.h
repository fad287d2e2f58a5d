#pragma once
/// App settings: named text values with defaults in code, overridden by the settings file in
/// the config folder and then by `--set key=value` (and the scenario verb `set`). Services
/// and the game read them by name (e.g. "ads.fill", "store.link"). Main thread only, except
/// that stand-in services may read them from their own threads once start-up is over: values
/// are copied out under a lock.

#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SettingKind {
  Text,    ///< any text
  Number,  ///< a finite number from `lo` to `hi`
  Flag,    ///< 1/0, true/false, on/off, yes/no
  Choice,  ///< one of `choices` (comma-separated)
  Time,    ///< an ISO 8601 UTC time such as 2026-12-22T10:00:00Z
};

/// One setting the program knows: its name and the values it takes.
struct SettingSpec {
  constexpr SettingSpec(std::string_view key, SettingKind kind = SettingKind::Text, double lo = 0,
                        double hi = 0, std::string_view choices = {})
      : key(key), kind(kind), lo(lo), hi(hi), choices(choices) {}
  std::string_view key;
  SettingKind kind;
  double lo, hi;
  std::string_view choices;
};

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

  /// Makes settings known by name (the layers that read them declare them at start-up); a
  /// key declared again takes its new description.
  static void Declare(std::initializer_list<SettingSpec> specs);
  static std::optional<SettingSpec> Find(std::string_view key);
  /// What is wrong with setting `key` to `value`, naming the key ("unknown setting 'x'",
  /// "setting 'ads.fill' must be a number from 0 to 1, not 'abc'"); nullopt when it is fine.
  static std::optional<std::string> Check(std::string_view key, std::string_view value);
};

}  // namespace engine
