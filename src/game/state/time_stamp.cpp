#include "game/state/time_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/clock.h"
#include "engine/log.h"

std::string NowStamp() {
  return engine::FormatIso8601(engine::Clock::UtcNow());
}

namespace {

// Labels read the gift and calendar stamps every frame; one line per bad value is enough.
// Only a handful of keys hold stamps, so the cap is never reached in practice.
void ReportOnce(std::string_view stamp, std::string_view why) {
  static std::set<std::string, std::less<>> reported;
  if (reported.contains(stamp) || reported.size() >= 64) return;
  reported.emplace(stamp);
  engine::Log::Warning("Stored time stamp \"" + std::string(stamp) + "\" " + std::string(why) +
                       "; treating it as expired");
}

}  // namespace

std::optional<double> SecondsSince(std::string_view stamp) {
  auto then = engine::ParseIso8601(stamp);
  if (!then) {
    ReportOnce(stamp, "does not parse");
    return std::nullopt;
  }
  const double elapsed = std::chrono::duration<double>(engine::Clock::UtcNow() - *then).count();
  // A stamp up to a day ahead is a clock moved back a little: its wait grows by that much.
  // Further ahead, trusting it would hold the reward back until that date.
  if (elapsed < -kSecondsPerDay) {
    ReportOnce(stamp, "lies more than a day in the future (the clock was set back)");
    return std::nullopt;
  }
  return elapsed;
}

int FormatCountdown(double remainingSeconds, char* out) {
  if (!(remainingSeconds > 0)) return -1;
  long long total = static_cast<long long>(std::floor(remainingSeconds));
  // The clock counts whole seconds, so in the claim's own second a full day is left; as
  // 24 : 00 : 00 that would read as more than a day, so it shows as the first second.
  if (remainingSeconds <= kSecondsPerDay)
    total = std::min(total, static_cast<long long>(kSecondsPerDay) - 1);
  const long long hours = total / 3600, minutes = (total / 60) % 60, seconds = total % 60;
  return std::snprintf(out, 32, "%02lld : %02lld : %02lld", hours, minutes, seconds);
}
