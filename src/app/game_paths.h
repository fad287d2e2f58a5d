#pragma once
/// The game's read-outs for scenarios and state dumps: GameManager fields, the screen shown,
/// the ball, the camera, the column, sounds and vibrations.

namespace app {

/// Registers the paths with engine::Inspector. Call once the game scene is built.
void RegisterGamePaths();

}  // namespace app
