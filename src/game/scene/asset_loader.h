#pragma once
/// Reads and validates the game's content files (scene.json, sublevels.json, balls.json,
/// themes.json in one asset folder) into an AssetSet.
///
/// Every problem is reported as one message naming the file and the field path, e.g.
/// "assets/sublevels.json: sublevels[12].obstacles[1].speed: expected a number". Besides types
/// and ranges the loader checks what the game relies on: every sublevel lists each required
/// part, names are distinct, the pool is large enough for the level stream's draws and its
/// order matches the difficulty tiers, obstacles stay inside the playfield through all of their
/// motion, triggers are deeper than one physics step of the ball at its speed cap, and ball 0
/// is free. Nothing is built here; start-up only.

#include <nlohmann/json.hpp>
#include <string>

#include "game/scene/asset_types.h"

namespace content {

inline constexpr const char* kSceneFile = "scene.json";
inline constexpr const char* kSublevelsFile = "sublevels.json";
inline constexpr const char* kBallsFile = "balls.json";
inline constexpr const char* kThemesFile = "themes.json";

/// The ball moves at most this far in one physics step (12 units/s for 0.02 s); a trigger
/// shallower than this could be stepped over.
inline constexpr float kMaxStepTravel = 0.24f;
/// The level stream's spacing between sublevels.
inline constexpr float kSublevelSpacing = 10.413f;
/// Where a restart parks the ball; later runs start from there without the first-run lift.
inline constexpr float kParkedBallY = 2.87f;
/// How far the ball may rise on its first run: kicks stop from this height up.
inline constexpr float kKickCeiling = 8.0f;
/// Overlap between the boundary zone's bottom and the lid's underside (see DeriveBoundaryZone).
inline constexpr float kZoneOverlap = 0.08f;

/// The four parsed documents, before validation.
struct AssetDocs {
  nlohmann::json scene, sublevels, balls, themes;
};

/// "<dir>/<name>", the label messages use for a file.
std::string AssetPath(const std::string& dir, const char* name);

/// Reads and parses the four files; false with "<file>: ..." when one is missing or is not
/// valid JSON (the parser's position included).
bool ReadAssetDocs(const std::string& dir, AssetDocs* docs, std::string* error);

/// Validates the documents into `out`. `dir` only labels the messages.
bool ParseAssets(const AssetDocs& docs, const std::string& dir, AssetSet* out, std::string* error);

/// ReadAssetDocs then ParseAssets.
bool LoadAssets(const std::string& dir, AssetSet* out, std::string* error);

/// Fills the layout's BoundryTrigger zone from its lid and the ball's radius, so that the ball
/// leaves the zone of its sublevel only downwards, past the lid, and is inside the zone of the
/// next sublevel from the moment the lid above it is up.
void DeriveBoundaryZone(LayoutData* layout, float ballRadius);

/// Axis-aligned box that an obstacle (with its children) can reach through all of its motion,
/// in the coordinates of its parent. Conservative: a turning part counts as its full circle.
struct Reach {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
Reach ObstacleReach(const ObstacleData& obstacle);

}  // namespace content
