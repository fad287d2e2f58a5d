#pragma once
/// Puts made-up events on SDL's event queue as if the system had sent them, so tests can
/// drive the window backend's input and app-event handling end to end. SDL-free header. Only
/// meaningful while an SDL platform exists (SDL's event queue is running); otherwise every
/// call returns false.

#include <cstdint>
#include <string_view>

namespace platform::sdl_inject {

enum class Source {
  Mouse,            ///< a real mouse; x, y in window coordinates
  MouseFromTouch,   ///< the mouse copy SDL makes of a touch; x, y in window coordinates
  Finger,           ///< a real touch; x, y as 0..1 of the window
  FingerFromMouse,  ///< the touch copy SDL makes of the mouse; x, y as 0..1 of the window
};
enum class Phase { Down, Up, Move };

bool Pointer(Source source, Phase phase, float x, float y, int64_t fingerId = 1);

/// A key press by SDL key name ("Space", "Return", "Keypad Enter", "Escape", "AC Back",
/// "F11"). False for an unknown name.
bool Key(std::string_view keyName, bool alt = false, bool repeat = false);

enum class AppChange { Minimized, Restored, Hidden, Shown, FocusLost, FocusGained, Quit };
bool App(AppChange change);

/// The renderer lost its device and every texture with it (a driver reset, a GPU switch).
bool RenderDeviceReset();

}  // namespace platform::sdl_inject
