#pragma once
/// One frame's input, gathered by the platform at frame step 1. Positions are in reference
/// UI coordinates: 1080 x 1920, origin top-left, y down. Main thread only.

#include "engine/math.h"

namespace engine {

struct InputState {
  bool pointerDown = false;  ///< primary pointer went down this frame (mouse, touch, Space, Enter)
  bool pointerUp = false;    ///< primary pointer went up this frame
  bool pointerHeld = false;  ///< primary pointer is down at the end of the frame
  Vec2 pointer{-1, -1};      ///< last known pointer position
  bool backDown = false;     ///< back key went down this frame (Escape, Android back)
  bool keyTap = false;       ///< the tap came from a key, not a pointer (no position)
};

/// Events about the app itself, raised by the platform.
struct AppEvents {
  bool quit = false;
  bool pause = false;   ///< the app went to the background / was minimised
  bool resume = false;  ///< it came back
};

class Input {
 public:
  /// The frame's input as the platform gave it: what the UI hit-tests.
  static const InputState& State() { return state_; }
  /// The game's view of the primary pointer: a press that a capturing canvas took (an ad or a
  /// service panel standing for another app's window, see Canvas::capturesPointer) does not
  /// show here, from its down to its up.
  static bool PointerDown() { return state_.pointerDown && !captured_; }
  static bool PointerUp() { return state_.pointerUp && !captured_; }
  static bool PointerHeld() { return state_.pointerHeld && !captured_; }
  static bool PointerCaptured() { return captured_; }
  /// Frame loop only (the scene decides at frame step 1).
  static void SetCaptured(bool captured) { captured_ = captured; }
  static Vec2 PointerPosition() { return state_.pointer; }
  static bool BackDown() { return state_.backDown; }
  /// Frame loop only.
  static void Set(const InputState& s) { state_ = s; }

 private:
  static inline InputState state_{};
  static inline bool captured_ = false;
};

}  // namespace engine
