#pragma once
/// Named read-outs of live state for the scenario runner (`expect PATH ...`) and state dumps.
/// Each layer registers the paths it knows ("GameManager.", "prefs.", "popup", ...); values
/// come back as text. Main thread only. Registrations last until Clear().

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Inspector {
 public:
  /// Resolves the part of the path after the registered prefix; nullopt: no such value.
  using Resolver = std::function<std::optional<std::string>(std::string_view rest)>;
  /// Appends (path, value) pairs for a state dump.
  using Dumper = std::function<void(std::vector<std::pair<std::string, std::string>>& out)>;

  /// A prefix ending in '.' matches "prefix" + anything; otherwise the path must equal it.
  /// Later registrations of the same prefix replace earlier ones.
  static void Register(std::string prefix, Resolver resolver);
  static void RegisterDump(std::string name, Dumper dumper);
  /// The longest matching prefix decides. nullopt when no resolver knows the path.
  static std::optional<std::string> Resolve(std::string_view path);
  static std::vector<std::pair<std::string, std::string>> Dump();
  static void Clear();
};

}  // namespace engine
