/*
 * Keeps the frame clock and lets a physics step borrow the public time and delta, handing the
 * frame's own values back when the step ends.
 */
#include "engine/time.h"

namespace engine {

void Time::Reset() {
  time_ = frameTime_ = realtime_ = 0;
  deltaTime_ = frameDelta_ = unscaledDeltaTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
  inFixedStep_ = false;
}

void Time::BeginFrame(double realDelta, bool frozen) {
  // A clock that ran backwards counts as no time passed, so realtime_ never decreases.
  if (realDelta < 0) realDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  realtime_ += realDelta;
  frameDelta_ = frozen ? 0.0f : static_cast<float>(realDelta * timeScale_);
  frameTime_ += frameDelta_;
  time_ = frameTime_;
  deltaTime_ = frameDelta_;
}

void Time::BeginFixedStep(double fixedTime) {
  inFixedStep_ = true;
  time_ = fixedTime;
  deltaTime_ = fixedDeltaTime;
}

void Time::EndFixedStep() {
  inFixedStep_ = false;
  time_ = frameTime_;
  deltaTime_ = frameDelta_;
}

}  // namespace engine
