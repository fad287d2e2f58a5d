#include "game/state/time_stamp.h"

#include <set>

#include "engine/clock.h"
#include "engine/log.h"

std::string NowStamp() {
  return engine::FormatIso8601(engine::Clock::UtcNow());
}

std::optional<double> SecondsSince(std::string_view stamp) {
  if (auto then = engine::ParseIso8601(stamp)) {
    return std::chrono::duration<double>(engine::Clock::UtcNow() - *then).count();
  }
  // Labels read the gift and calendar stamps every frame; one line per bad value is enough.
  // Only a handful of keys hold stamps, so the cap is never reached in practice.
  static std::set<std::string, std::less<>> reported;
  if (!reported.contains(stamp) && reported.size() < 64) {
    reported.emplace(stamp);
    engine::Log::Warning("Stored time stamp \"" + std::string(stamp) +
                         "\" does not parse; treating it as expired");
  }
  return std::nullopt;
}
