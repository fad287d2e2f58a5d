#pragma once
/// What the engine needs from the machine it runs on: input and app events, presenting a
/// frame, sound, vibration, the clipboard and the browser. Implemented by the SDL backend
/// (a real window) and the null backend (headless runs and tests). Main thread only.

#include <string>
#include <string_view>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/input.h"

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  /// Gathers this frame's input (frame step 1) and app events.
  virtual void PollEvents(InputState& input, AppEvents& events) = 0;
  /// The area the 1080x1920 reference frame maps to, letterboxed in the window (pixels).
  virtual void Viewport(float& x, float& y, float& w, float& h) const = 0;
  /// Size of the whole drawable area in pixels.
  virtual void WindowSize(int& w, int& h) const = 0;
  /// Draws and presents a frame.
  virtual void Present(const DrawList& list) = 0;
  /// Saves the last presented frame as a PNG; false with a message on failure.
  virtual bool SaveScreenshot(const std::string& path, std::string* message) = 0;
  virtual AudioBackend& audio() = 0;
  /// Vibrates for about `ms` milliseconds; returns false when the device cannot (the caller
  /// then shakes the screen instead).
  virtual bool Vibrate(int ms) = 0;
  virtual bool SetClipboard(std::string_view text) = 0;
  /// Opens an address in the system browser.
  virtual bool OpenUrl(std::string_view url) = 0;
  virtual bool headless() const = 0;
  /// Whether the platform measures text itself (false: the engine estimates widths).
  virtual float MeasureText(std::string_view text, float pixelSize, bool bold) const = 0;
};

}  // namespace engine
