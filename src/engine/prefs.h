#pragma once
/// The key-value preference store the game saves everything in. Integer and text values are
/// kept apart: reading an integer from a key that holds text (or the reverse) yields the
/// default. Implementations: SqlitePrefStore (platform/store) and MemoryPrefStore (here).
/// Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  /// Every key with its value, for state dumps: ints as numbers, texts as strings.
  virtual std::map<std::string, std::variant<int, std::string>, std::less<>> Snapshot() const = 0;
};

class MemoryPrefStore final : public PrefStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::map<std::string, std::variant<int, std::string>, std::less<>> Snapshot() const override;

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

/// The store the game uses. The owner installs it and keeps it alive while installed.
class Prefs {
 public:
  static void Install(PrefStore* store);
  /// The installed store; a process-wide in-memory store when none was installed.
  static PrefStore& Get();
};

}  // namespace engine
