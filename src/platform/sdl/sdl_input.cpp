/*
 * Reduces mouse, touch and tap keys to one primary pointer. active_ names the source holding it,
 * and until that source lets go other presses are ignored. A frame runs BeginFrame, then Handle
 * for each event, then EndFrame, which settles the held flag. Key taps never take active_; two
 * flags carry them instead.
 */
#include "platform/sdl/sdl_input.h"

namespace platform {

void SdlInput::BeginFrame(engine::InputState& in) {
  in = engine::InputState{};
  in.pointer = pointer_;
  keyTapThisFrame_ = false;
  if (keyUpPending_) {
    // A key tap is a press one frame and a release the next, like a very quick click.
    keyUpPending_ = false;
    // A mouse or finger pressed after the key in that same frame may now hold the pointer; its own
    // release then ends the press.
    if (active_ == Source::None) in.pointerUp = true;
  }
  in.pointerHeld = active_ != Source::None;
}

void SdlInput::EndFrame(engine::InputState& in) const {
  // A key tap counts as held for its one frame though active_ stays None; a click that starts and
  // ends within one frame does not.
  in.pointerHeld = active_ != Source::None || keyTapThisFrame_;
  in.pointer = pointer_;
}

void SdlInput::Press(Source s, engine::Vec2 at, engine::InputState& in) {
  if (active_ != Source::None) return;  // a second pointer while one is down is ignored
  pointer_ = at;
  active_ = s;
  in.pointerDown = true;
}

void SdlInput::Release(engine::Vec2 at, engine::InputState& in) {
  pointer_ = at;
  active_ = Source::None;
  in.pointerUp = true;
}

void SdlInput::ReleaseMouse(engine::InputState& in) {
  // A held finger is left alone. The release lands at the last known position, and a button-up
  // arriving afterwards finds active_ cleared and does nothing.
  if (active_ == Source::Mouse) Release(pointer_, in);
}

bool SdlInput::Handle(const SDL_Event& e, const PointerGeometry& g, engine::InputState& in) {
  auto fromWindow = [&g](float x, float y) {
    return WindowToReference(x, y, g.windowW, g.windowH, g.drawableW, g.drawableH, g.viewport);
  };
  auto fromTouch = [&](float nx, float ny) {
    // Touch positions are fractions of the window: 0.5 across a 540-unit window is 270.
    return fromWindow(nx * static_cast<float>(g.windowW), ny * static_cast<float>(g.windowH));
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      engine::Vec2 at = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Press(Source::Mouse, at, in);
      else if (active_ == Source::Mouse)
        Release(at, in);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // Hovering moves the pointer too, but not while a finger holds it.
      if (active_ != Source::Finger)
        pointer_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      engine::Vec2 at = fromTouch(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        if (active_ == Source::None) {
          // Remembered so that other fingers can neither move nor release the pointer.
          finger_ = e.tfinger.fingerId;
          Press(Source::Finger, at, in);
        }
      } else if (active_ == Source::Finger && e.tfinger.fingerId == finger_) {
        if (e.type == SDL_FINGERUP)
          Release(at, in);
        else
          pointer_ = at;
      }
      return true;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return true;
      SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK ||
          key == SDLK_AC_BACK) {
        in.backDown = true;
        return true;
      }
      // Alt+Enter never gets here: the platform takes it as the fullscreen toggle.
      bool tapKey = key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
      // A second tap key in the same frame is dropped, as one frame can report a single press.
      if (tapKey && active_ == Source::None && !keyTapThisFrame_) {
        in.pointerDown = true;
        in.keyTap = true;
        keyTapThisFrame_ = true;
        keyUpPending_ = true;
      }
      return true;
    }
    // BeginFrame supplies the tap's release, so how long the key is held makes no difference.
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

}  // namespace platform
