/*
 * Opens at most one rumble device and keeps it between requests. The first Vibrate starts the SDL
 * subsystems, a pending rescan_ makes it search for a device, and a failed rumble sets rescan_ so
 * the next request searches afresh.
 */
#include "platform/sdl/sdl_haptics.h"

#include <algorithm>

namespace platform {

// Devices are closed before the subsystems they belong to shut down.
SdlHaptics::~SdlHaptics() {
  Close();
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlHaptics::Start() {
  // Set before the attempts, so a failed start is not retried.
  started_ = true;
  // Each on its own: a machine without haptic support can still rumble a controller.
  for (Uint32 s : {Uint32{SDL_INIT_GAMECONTROLLER}, Uint32{SDL_INIT_HAPTIC}})
    if (SDL_InitSubSystem(s) == 0) subsystems_ |= s;
}

void SdlHaptics::Close() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (haptic_) SDL_HapticClose(haptic_);
  pad_ = nullptr;
  haptic_ = nullptr;
}

void SdlHaptics::Scan() {
  rescan_ = false;
  Close();
  if (subsystems_ & SDL_INIT_GAMECONTROLLER) {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* pad = SDL_GameControllerOpen(i);
      if (pad && SDL_GameControllerHasRumble(pad))
        pad_ = pad;
      else if (pad)
        SDL_GameControllerClose(pad);
    }
  }
  if (!pad_ && (subsystems_ & SDL_INIT_HAPTIC)) {
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
        haptic_ = h;
      else if (h)
        SDL_HapticClose(h);
    }
  }
}

bool SdlHaptics::Vibrate(int ms) {
  if (!started_) Start();
  if (!subsystems_) return false;
  if (rescan_) Scan();
  // Zero or a negative length becomes 1 ms, and 8000 becomes 5000.
  Uint32 length = static_cast<Uint32>(std::clamp(ms, 1, 5000));
  // 0xC000 of 0xFFFF is about three quarters, matching the 0.75 below.
  if (pad_ && SDL_GameControllerRumble(pad_, 0xC000, 0xC000, length) == 0) return true;
  if (haptic_ && SDL_HapticRumblePlay(haptic_, 0.75f, length) == 0) return true;
  // The device went away or refused: look for another next time.
  if (pad_ || haptic_) rescan_ = true;
  // If the scan found no device, rescan_ stays false and later requests fail without searching
  // until DevicesChanged.
  return false;
}

}  // namespace platform
