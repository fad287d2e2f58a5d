/*
 * Builds SDL events by hand so that the window backend's own poll loop picks them up. Each entry
 * point zeroes an event, fills the fields for its type and hands it to Push, which stamps the time
 * and reports whether the queue took it. Nothing is handled here; the effect shows once the
 * platform next polls.
 */
#include "platform/sdl/sdl_event_injection.h"

#include <SDL.h>

#include <string>

namespace platform::sdl_inject {
namespace {
// SDL_PushEvent gives 1 when queued, 0 when an event filter dropped it and a negative value on
// error, so a filtered event also returns false.
bool Push(SDL_Event& e) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  e.common.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&e) == 1;
}
Uint32 WindowId() {
  SDL_Window* w = SDL_GetKeyboardFocus();
  return w ? SDL_GetWindowID(w) : 0;
}
}  // namespace

bool Pointer(Source source, Phase phase, float x, float y, int64_t fingerId) {
  SDL_Event e;
  SDL_zero(e);
  bool mouse = source == Source::Mouse || source == Source::MouseFromTouch;
  if (mouse) {
    // The touch id marks the event as SDL's copy of a touch, which SdlInput::Handle drops; 0 reads
    // as an ordinary mouse.
    Uint32 which = source == Source::MouseFromTouch ? SDL_TOUCH_MOUSEID : 0;
    if (phase == Phase::Move) {
      e.type = SDL_MOUSEMOTION;
      e.motion.which = which;
      // Mouse events carry whole window units, so the fraction is cut off: 10.9 becomes 10.
      e.motion.x = static_cast<Sint32>(x);
      e.motion.y = static_cast<Sint32>(y);
      e.motion.state = 0;
    } else {
      e.type = phase == Phase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = phase == Phase::Down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(x);
      e.button.y = static_cast<Sint32>(y);
    }
  } else {
    e.type = phase == Phase::Down ? SDL_FINGERDOWN
             : phase == Phase::Up ? SDL_FINGERUP
                                  : SDL_FINGERMOTION;
    e.tfinger.touchId = source == Source::FingerFromMouse ? SDL_MOUSE_TOUCHID : 1;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == Phase::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = WindowId();
  }
  return Push(e);
}

bool Key(std::string_view keyName, bool alt, bool repeat) {
  // The copy supplies the terminating zero that a string_view need not have.
  SDL_Keycode key = SDL_GetKeyFromName(std::string(keyName).c_str());
  if (key == SDLK_UNKNOWN) return false;
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.windowID = WindowId();
  e.key.keysym.sym = key;
  // SdlInput::Handle tests the back key by scancode as well as by keycode, so both are filled.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  return Push(e);
}

bool RenderDeviceReset() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_RENDER_DEVICE_RESET;
  return Push(e);
}

bool App(AppChange change) {
  SDL_Event e;
  SDL_zero(e);
  if (change == AppChange::Quit) {
    e.type = SDL_QUIT;
    return Push(e);
  }
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  switch (change) {
    case AppChange::Minimized:
      e.window.event = SDL_WINDOWEVENT_MINIMIZED;
      break;
    case AppChange::Restored:
      e.window.event = SDL_WINDOWEVENT_RESTORED;
      break;
    case AppChange::Hidden:
      e.window.event = SDL_WINDOWEVENT_HIDDEN;
      break;
    case AppChange::Shown:
      e.window.event = SDL_WINDOWEVENT_SHOWN;
      break;
    case AppChange::FocusLost:
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case AppChange::FocusGained:
      e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    // Quit has already returned above, since it is an event type of its own and not a window
    // event.
    case AppChange::Quit:
      break;
  }
  return Push(e);
}

}  // namespace platform::sdl_inject
