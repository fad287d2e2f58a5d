#pragma once
/// Connects what the screens and the sound manager ask of the device to the machine the game
/// runs on: a vibration goes to the platform's rumble and, where there is none, becomes a
/// short screen shake (CameraShake); "ShareButton" puts the share text and the store link on
/// the clipboard (the local stand-in of a share sheet) and "LikeButton" opens the store page
/// in the browser, https addresses only, so a mistyped or hostile setting never reaches the
/// system's opener.
///
/// Call Connect once after the platform exists and Disconnect before it goes away; the
/// platform must outlive the connection. Main thread only.

#include <string_view>

#include "engine/platform.h"

/// Length of the platform's default vibration, milliseconds.
inline constexpr int kDefaultVibrationMs = 400;

void ConnectDeviceFeedback(engine::Platform& platform);
/// Unhooks everything Connect installed.
void DisconnectDeviceFeedback();

/// Whether an address may be handed to the browser: "https://" (any letter case) and a host.
bool IsHttpsAddress(std::string_view address);
