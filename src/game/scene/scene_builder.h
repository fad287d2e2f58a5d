#pragma once
/// Builds the game's one scene from the asset folder: loads and validates the JSON content,
/// synthesizes the sounds, draws the art, creates every object (camera and follower, walls,
/// backgrounds, the sublevel pool, the balls, the managers, the canvas with its 16 popups) and
/// wires every reference the components expect to find set in the scene (pool, balls, camera
/// follow values, popups, score icon, themes, walls, shop lists).
///
/// The scene must be empty and not begun; on success it is ready for Scene::Begin(). On
/// failure nothing usable is left in it (the caller exits) and `error` names the file and the
/// field, e.g. "assets/sublevels.json: sublevels[12].obstacles[1].speed: expected a number".

#include <string>

#include "engine/scene.h"
#include "game/scene/asset_types.h"

namespace content {

/// What the build did, for logs and tests.
struct BuildReport {
  int sublevels = 0;
  int balls = 0;
  int textures = 0;
  double artMilliseconds = 0;      ///< drawing the world's pictures
  double screensMilliseconds = 0;  ///< building the screens, their pictures included
  double totalMilliseconds = 0;    ///< the whole build, loading and sounds included
};

/// Builds from an AssetSet already loaded (tests edit one before building).
///
/// The sounds are rendered on a helper thread while the build goes on. With `waitForSounds`
/// (the default, and always in a build without threads) the build waits for them, so every
/// run sounds the same from its first frame. Without it the scene is ready sooner: the clips
/// are registered without samples, effects asked for before the bank is ready play nothing,
/// and the first frame after the rendering is done fills them in and starts the music if it
/// was asked for meanwhile.
bool BuildGameScene(engine::Scene& scene, const AssetSet& assets, std::string* error,
                    BuildReport* report = nullptr, bool waitForSounds = true);

/// Checks the built scene against what the game finds by name and tag: every pool sublevel
/// has each required direct child, the ball objects carry the tag "Player" and their parts.
/// Returns an empty string when all is well, else the first problem.
std::string CheckSceneContract(engine::Scene& scene);

}  // namespace content

/// Loads the assets in `assetDir` and builds the game scene from them.
bool BuildGameScene(engine::Scene& scene, const std::string& assetDir, std::string* error,
                    bool waitForSounds = true);
