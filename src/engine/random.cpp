/*
 * Implements the generator and the two process-wide streams built on it. Every draw goes through
 * Next, which advances the state, so the order and number of calls decide later results.
 */
#include "engine/random.h"

namespace engine {

void Rng::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period.
  inc_ = (seed << 1u) | 1u;
  Next();
  state_ += seed ^ 0x9E3779B97F4A7C15ULL;
  Next();
}

uint32_t Rng::Next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Rng::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling keeps the draw exactly uniform.
  uint32_t limit = (0u - span) % span;
  // With a span of 10 the limit is 6: draws 0 to 5 are thrown away and 4294967290 remain, a
  // multiple of 10.
  uint32_t r;
  do {
    r = Next();
  } while (r < limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Rng::Value() { return (Next() >> 8) * (1.0f / 16777216.0f); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

namespace {
Rng gGameplay{1};
Rng gCosmetic{0xC0FFEE};
}  // namespace

void Random::Seed(uint64_t seed) {
  gGameplay.Seed(seed);
  gCosmetic.Seed(seed ^ 0xA5A5A5A5DEADBEEFULL);
}
Rng& Random::Gameplay() { return gGameplay; }
Rng& Random::Cosmetic() { return gCosmetic; }

}  // namespace engine
