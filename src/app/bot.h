#pragma once
/// The autoplay bot: it plays by adding taps to the frame's input, the same way a player
/// does, so whatever it does a player could do too.

#include <functional>
#include <string_view>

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
  /// Told of every screen button the bot presses itself (not through the frame's input), so
  /// that a recording of the session can press it again.
  std::function<void(std::string_view command)> onPress;
};

}  // namespace app
