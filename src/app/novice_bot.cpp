#include "app/novice_bot.h"

#include "engine/time.h"
#include "game/state/game_manager.h"

namespace app {

NoviceBot::NoviceBot(uint64_t seed) : rng_(seed) {}

void NoviceBot::Reset() { inRun_ = false; }

void NoviceBot::Think(engine::InputState& input) {
  if (!GameManager::isGameStarted) {
    inRun_ = false;
    return;
  }
  // Game time: a pause (or a survey that stops the clock) does not bring the next tap closer.
  const double now = engine::Time::time();
  if (!inRun_) {
    inRun_ = true;
    nextTapAt_ = now + rng_.Range(kShortestGap, kLongestGap);
    return;
  }
  if (now < nextTapAt_) return;
  input.pointerDown = true;
  input.pointerHeld = true;
  input.keyTap = true;  // a tap of the ball, never of a button
  ++taps_;
  nextTapAt_ = now + rng_.Range(kShortestGap, kLongestGap);
}

}  // namespace app
