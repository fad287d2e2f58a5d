#pragma once
/// The diagnostic log. Every line is kept in memory (for tests and the scenario runner's `log`
/// path) and echoed to stderr by level. Main thread only.

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// All captured text, one line per message, each prefixed "[info] ", "[warning] " or
  /// "[error] ". Older lines are dropped once the capture passes a few megabytes.
  static const std::string& Captured();
  static void ClearCaptured();
  /// Number of lines written at a level since the last ClearCaptured().
  static int Count(LogLevel level);
  /// Lowest level echoed to stderr (default: Warning). Capture is unaffected.
  static void SetEchoLevel(LogLevel level);
  static void SetEcho(bool on);
};

}  // namespace engine
