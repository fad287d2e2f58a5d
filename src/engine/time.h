#pragma once
/// Game time, set by the frame loop. `time` and `deltaTime` are scaled by `timeScale`
/// (0 freezes physics steps and scaled waits); the unscaled values keep running. Inside a
/// physics step `deltaTime` reads the fixed step and `time` the fixed-step clock, so step code
/// reads the same values it would in a frame. Main thread only.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float fixedDeltaTime = 0.02f;
  /// Longest stretch of scaled time one frame feeds to physics; beyond it the simulation
  /// slows down instead of spiralling into ever more catch-up steps.
  static constexpr float maximumDeltaTime = 0.3333333f;

  static double time() { return time_; }
  static float deltaTime() { return deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static double realtimeSinceStartup() { return realtime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static int64_t frameCount() { return frameCount_; }
  static bool inFixedStep() { return inFixedStep_; }

  /// Frame loop only.
  static void Reset();
  /// `frozen`: the app is paused, so no scaled time passes this frame (timeScale is kept).
  static void BeginFrame(double realDelta, bool frozen = false);
  static void BeginFixedStep(double fixedTime);
  static void EndFixedStep();

 private:
  static inline double time_ = 0, frameTime_ = 0, realtime_ = 0;
  static inline float deltaTime_ = 0, frameDelta_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  static inline int64_t frameCount_ = 0;
  static inline bool inFixedStep_ = false;
};

}  // namespace engine
