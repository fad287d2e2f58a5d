/*
 * Supplies UTC time in whole seconds through a replaceable clock and converts it to and from ISO
 * 8601 text. Clock::UtcNow asks whatever gClock points at, which is the system clock until Install
 * changes it. ManualClock moves only through Set and Advance.
 */
#include "engine/clock.h"

#include <cmath>
#include <cstdio>

namespace engine {

UtcTime SystemClock::UtcNow() const {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

UtcTime ManualClock::UtcNow() const { return now_; }
void ManualClock::Set(UtcTime t) {
  now_ = t;
  // Dropping the carried fraction makes the next Advance count from exactly t.
  fraction_ = 0;
}
void ManualClock::Advance(double seconds) {
  fraction_ += seconds;
  // Advancing 0.75 and then 0.5 gives 1.25: one second is added and 0.25 carried. Floor also
  // handles steps back: -0.25 takes off a second and carries 0.75.
  double whole = std::floor(fraction_);
  if (whole != 0) {
    now_ += std::chrono::seconds(static_cast<long long>(whole));
    fraction_ -= whole;
  }
}

namespace {
SystemClock gSystem;
IClock* gClock = &gSystem;
}  // namespace

UtcTime Clock::UtcNow() { return gClock->UtcNow(); }
void Clock::Install(IClock* clock) { gClock = clock ? clock : &gSystem; }

std::string FormatIso8601(UtcTime t) {
  using namespace std::chrono;
  // Rounding down keeps the time of day non-negative for dates before 1970.
  auto days = floor<std::chrono::days>(t);
  year_month_day ymd{days};
  hh_mm_ss hms{t - days};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                static_cast<long>(hms.seconds().count()));
  return buf;
}

std::optional<UtcTime> ParseIso8601(std::string_view s) {
  using namespace std::chrono;
  auto digits = [&](size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int Y, M, D, h, m, sec;
  // The shortest accepted text is 19 characters plus a zone letter; testing the length first keeps
  // the fixed positions below in range.
  if (s.size() < 20 || !digits(0, 4, Y) || s[4] != '-' || !digits(5, 2, M) || s[7] != '-' ||
      !digits(8, 2, D) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(11, 2, h) ||
      s[13] != ':' || !digits(14, 2, m) || s[16] != ':' || !digits(17, 2, sec)) {
    return std::nullopt;
  }
  size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    // A point needs at least one digit after it; the fraction itself is discarded, not rounded.
    if (pos == start) return std::nullopt;
  }
  std::string_view zone = s.substr(pos);
  if (zone != "Z" && zone != "z" && zone != "+00:00" && zone != "-00:00") return std::nullopt;
  year_month_day ymd{year{Y}, month{static_cast<unsigned>(M)}, day{static_cast<unsigned>(D)}};
  // Rejects dates such as 30 February. Second 60 is let through for leap seconds and rolls over,
  // so 23:59:60 becomes midnight of the next day.
  if (!ymd.ok() || h > 23 || m > 59 || sec > 60) return std::nullopt;
  return UtcTime{sys_days{ymd}} + hours{h} + minutes{m} + seconds{sec};
}

}  // namespace engine
