/*
 * Installs a SoundManager vibration handler that tries the platform's rumble first and shakes the
 * screen when Vibrate returns false.
 */
#include "game/screens/device_feedback.h"

#include "game/screens/camera_shake.h"
#include "game/screens/sound_manager.h"

void ConnectDeviceFeedback(engine::Platform& platform) {
  engine::Platform* machine = &platform;
  SoundManager::vibrate = [machine] {
    if (machine->Vibrate(kDefaultVibrationMs)) return;
    if (CameraShake::instance) CameraShake::instance->Shake();
  };
}

void DisconnectDeviceFeedback() {
  SoundManager::vibrate = nullptr;
}
