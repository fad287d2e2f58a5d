#pragma once
/// The novice bot: a newcomer who has not yet learnt the game. It taps at random moments
/// (a gap of 0.5 to 1.6 s between taps, uniform) and never looks where the ball or the
/// obstacles are. Its draws come from its own generator, so it never shifts the game's own
/// random stream, and the same seed taps at the same moments.
///
/// It measures how forgiving the first sublevels are: the benchmark plays first runs with it.

#include <cstdint>

#include "app/bot.h"
#include "engine/random.h"

namespace app {

class NoviceBot final : public Bot {
 public:
  static constexpr float kShortestGap = 0.5f;  ///< seconds between two taps, at least
  static constexpr float kLongestGap = 1.6f;   ///< and at most

  explicit NoviceBot(uint64_t seed);
  /// Taps while a run is in play; the first tap of a run comes one random gap after it began.
  void Think(engine::InputState& input) override;
  /// A new run: the next tap waits a fresh gap from when play starts.
  void Reset() override;

  long long taps() const { return taps_; }

 private:
  engine::Rng rng_;
  bool inRun_ = false;
  double nextTapAt_ = 0;  ///< game time of the next tap
  long long taps_ = 0;
};

}  // namespace app
