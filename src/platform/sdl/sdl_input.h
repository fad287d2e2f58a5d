#pragma once
/// Turns SDL's mouse, touch and key events into the frame's engine::InputState. Internal to
/// the SDL backend. Main thread only.

#include <SDL.h>

#include "engine/input.h"
#include "platform/sdl/letterbox.h"

namespace platform {

/// What is needed to map window positions into reference coordinates.
struct PointerGeometry {
  int windowW = 0, windowH = 0;      ///< window units (mouse coordinates)
  int drawableW = 0, drawableH = 0;  ///< pixels
  ViewRect viewport;                 ///< reference area in drawable pixels
};

class SdlInput {
 public:
  /// Starts a frame: clears the per-frame flags, carries the held state and last position over,
  /// and releases last frame's key tap.
  void BeginFrame(engine::InputState& in);
  /// Applies one event. Returns true when the event was pointer or key input. SDL's mouse
  /// events made up from touches (and touches made up from the mouse) are dropped, so one
  /// finger never taps twice. The caller must take window keys (Alt+Enter, F11) first: an
  /// Enter given here is a tap, whatever the modifiers.
  bool Handle(const SDL_Event& e, const PointerGeometry& geometry, engine::InputState& in);
  /// Ends the frame: pointerHeld is whether the primary pointer is down now.
  void EndFrame(engine::InputState& in) const;

  /// The window lost focus: a held mouse button may never report its release, so let go.
  void ReleaseMouse(engine::InputState& in);

 private:
  enum class Source { None, Mouse, Finger };
  void Press(Source s, engine::Vec2 at, engine::InputState& in);
  void Release(engine::Vec2 at, engine::InputState& in);

  Source active_ = Source::None;
  SDL_FingerID finger_ = 0;
  engine::Vec2 pointer_{-1, -1};
  bool keyTapThisFrame_ = false;
  bool keyUpPending_ = false;
};

}  // namespace platform
