#pragma once
/// Connects the sound manager's vibration to the machine the game runs on: the platform's
/// rumble and, where there is none, a short screen shake (CameraShake).
///
/// Call Connect once after the platform exists and Disconnect before it goes away; the
/// platform must outlive the connection. Main thread only.

#include "engine/platform.h"

/// Length of the platform's default vibration, milliseconds.
inline constexpr int kDefaultVibrationMs = 400;

void ConnectDeviceFeedback(engine::Platform& platform);
/// Unhooks what Connect installed.
void DisconnectDeviceFeedback();
