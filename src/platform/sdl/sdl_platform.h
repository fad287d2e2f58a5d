#pragma once
/// The windowed platform: an SDL2 window with a 2D renderer, SDL_ttf text, SDL_mixer sound and
/// rumble. This header is SDL-free so the app can create the backend without seeing SDL.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform.h"

namespace platform {

struct SdlOptions {
  int width = 540, height = 960;  ///< window size in window units (HiDPI may double the pixels)
  bool fullscreen = false;        ///< start in desktop fullscreen (F11 / Alt+Enter toggle)
  /// No visible window: frames render in software so that screenshots read back reliably.
  bool hidden = false;
  /// A folder holding DejaVuSans.ttf (and -Bold) to use before the system's fonts; empty: none.
  std::string fontDir;
};

/// Opens the window, renderer, fonts and sound. Returns nullptr with a reason in `error` when
/// no window can be made (no display). Missing fonts or a missing sound device do not fail:
/// text or sound is then skipped with one logged message. At most one SDL platform should exist
/// at a time; it must be destroyed on the thread that created it.
std::unique_ptr<engine::Platform> CreateSdlPlatform(const SdlOptions& options, std::string* error);

/// The window's text widths without a window (its fonts through SDL_ttf): for a headless run
/// that must lay labels out as a windowed one did. The function owns its fonts.
std::function<float(std::string_view text, float pixelSize, bool bold)> CreateSdlTextMeasure();

}  // namespace platform
