#pragma once
/// Universal time for the game's stamps (gifts, calendar, reminders). Behind an interface so
/// tests and scripts can move it by days. Main thread only.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using UtcTime = std::chrono::sys_seconds;

class IClock {
 public:
  virtual ~IClock() = default;
  virtual UtcTime UtcNow() const = 0;
};

class SystemClock final : public IClock {
 public:
  UtcTime UtcNow() const override;
};

/// A clock that stands still unless moved; the headless runner advances it with frame time.
class ManualClock final : public IClock {
 public:
  explicit ManualClock(UtcTime start) : now_(start) {}
  UtcTime UtcNow() const override;
  void Set(UtcTime t);
  /// Adds real seconds; whole seconds show in UtcNow(), the fraction is carried.
  void Advance(double seconds);

 private:
  UtcTime now_;
  double fraction_ = 0;
};

class Clock {
 public:
  /// The installed clock's time (the system clock when none is installed).
  static UtcTime UtcNow();
  /// Installs a clock; the caller keeps ownership and must outlive its use. nullptr restores
  /// the system clock.
  static void Install(IClock* clock);
};

/// "2026-12-22T20:02:53Z". Locale independent.
std::string FormatIso8601(UtcTime t);
/// Parses the form above (also accepts a trailing "+00:00" or fractional seconds). Anything
/// else yields nullopt.
std::optional<UtcTime> ParseIso8601(std::string_view text);

}  // namespace engine
