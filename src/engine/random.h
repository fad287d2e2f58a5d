#pragma once
/// Seedable random numbers. `Random` is the one gameplay stream (seeded from --seed, so a run
/// is reproducible); `Random::Cosmetic()` is a separate stream for effects, so particles and
/// the like never shift gameplay draws. Main thread only.

#include <cstdint>

namespace engine {

/// PCG32: small, fast and the same on every platform (unlike the standard distributions).
class Rng {
 public:
  explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  /// Uniform integer in [lo, hi); returns lo when hi <= lo.
  int Range(int lo, int hi);
  /// Uniform float in [lo, hi).
  float Range(float lo, float hi);
  float Value();  // [0, 1)

 private:
  uint64_t state_ = 0, inc_ = 0;
};

class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int lo, int hi) { return Gameplay().Range(lo, hi); }
  static float Range(float lo, float hi) { return Gameplay().Range(lo, hi); }
  static float Value() { return Gameplay().Value(); }
  static Rng& Gameplay();
  static Rng& Cosmetic();
};

}  // namespace engine
