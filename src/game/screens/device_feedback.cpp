#include "game/screens/device_feedback.h"

#include <cctype>
#include <string>

#include "engine/log.h"
#include "game/screens/camera_shake.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"

bool IsHttpsAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  const char host = address[kScheme.size()];
  // A host starts right after the scheme; whitespace anywhere would let a setting smuggle a
  // second argument to the system's opener.
  if (host == '/' || host == '.' || host == ':') return false;
  for (unsigned char c : address)
    if (std::isspace(c) || std::iscntrl(c)) return false;
  return true;
}

void ConnectDeviceFeedback(engine::Platform& platform) {
  engine::Platform* machine = &platform;
  SoundManager::vibrate = [machine] {
    if (machine->Vibrate(kDefaultVibrationMs)) return;
    if (CameraShake::instance) CameraShake::instance->Shake();
  };
  GeneralFunctions::shareSheet = [machine](std::string_view text, std::string_view link) {
    std::string all(text);
    all += link;
    if (machine->SetClipboard(all))
      engine::Log::Info("Share: the text and the store link are on the clipboard");
    else
      engine::Log::Warning("Share: the clipboard refused the text");
  };
  GeneralFunctions::openUrl = [machine](std::string_view url) {
    if (!IsHttpsAddress(url)) {
      engine::Log::Warning("Store page '" + std::string(url) +
                           "' is not an https address; not opened");
      return;
    }
    if (!machine->OpenUrl(url)) engine::Log::Warning("The browser did not open the store page");
  };
}

void DisconnectDeviceFeedback() {
  SoundManager::vibrate = nullptr;
  GeneralFunctions::shareSheet = nullptr;
  GeneralFunctions::openUrl = nullptr;
}
