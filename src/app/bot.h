#pragma once
/// The autoplay bot: it plays by adding taps to the frame's input, the same way a player
/// does, so whatever it does a player could do too.

#include "engine/input.h"

namespace app {

class Bot {
 public:
  virtual ~Bot() = default;
  /// Called once per frame before the frame runs; may set input.pointerDown to tap.
  virtual void Think(engine::InputState& input) = 0;
  /// Forget what was learnt about the current run (a new run starts).
  virtual void Reset() {}
  /// Also press the screen buttons a player would between runs (attract mode).
  virtual void SetDriveMenus(bool /*on*/) {}
};

}  // namespace app
