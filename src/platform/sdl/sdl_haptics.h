#pragma once
/// Rumble on the first game controller or haptic device, started lazily on the first request
/// so a game that never vibrates never opens input devices. Internal to the SDL backend. Main
/// thread only.

#include <SDL.h>

namespace platform {

class SdlHaptics {
 public:
  SdlHaptics() = default;
  ~SdlHaptics();
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  /// Rumbles for about `ms` milliseconds; false when nothing can rumble.
  bool Vibrate(int ms);
  /// A controller or joystick came or went: look again on the next request.
  void DevicesChanged() { rescan_ = true; }

 private:
  void Start();
  void Scan();
  void Close();

  bool started_ = false;
  Uint32 subsystems_ = 0;
  bool rescan_ = true;
  SDL_GameController* pad_ = nullptr;
  SDL_Haptic* haptic_ = nullptr;
};

}  // namespace platform
