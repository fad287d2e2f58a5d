#pragma once
/// The game's read-outs for scenarios and state dumps: GameManager fields, the screen shown,
/// the ball, the camera, the column, sounds and vibrations.

namespace app {

/// Registers the paths with engine::Inspector. Call once the game scene is built.
void RegisterGamePaths();

/// The screen shown (the "popup" read-out): the first of the exclusive screens 0 to 13 active
/// in the hierarchy, or -1 (no game scene, or none shown).
int ActivePopup();

}  // namespace app
