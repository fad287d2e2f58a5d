#pragma once
/// Builds the screens under the scene's canvas and wires them into the screen controller: the
/// background behind the loading, home and shop screens, the 16 popups in GeneralFunctions'
/// order (0 play HUD, 1 home, 2 pause, 3 game over, 4 shop, 5 quit, 6 how to play, 7 settings,
/// 8 loading, 9 not enough coins, 10 gifts, 11 spin the wheel, 12 scratch card, 13 daily bonus,
/// 14 no video, 15 no survey) and the congratulation panel on top; the reward screens (4 and
/// 10 to 13) are filled by their own builder (reward_screens.h), called from here. Every button
/// carries its command key (UIButton::command) and hands it to
/// GeneralFunctions::instance->ButtonClick when clicked; the shop's keys go to
/// InAppPurchase::instance->ButtonClick, the day slots
/// ("DailyReward0" … "DailyReward6") to DailyRewardDayButtonClick. Labels carry the object names
/// the HUD labels are chosen by, each with a TextLebelUpdate.
///
/// The layout is a portrait phone's, in reference pixels: nothing pressable lies in the top or
/// bottom 170 pixels, where the ad banners go; pause is top right, play big and low in the
/// middle, back and home at the bottom of their dialogs.
///
/// Everything created belongs to the scene. The popups start inactive (the controller shows
/// them); the canvas must already carry its engine::Canvas and must have been created before
/// the GeneralFunctions component (see general_functions.h). Fields of GeneralFunctions that
/// belong to the world (themes, walls) are left for the scene builder.

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/texture.h"

class GeneralFunctions;
class InAppPurchase;

namespace content {

/// Where the HUD's coin icon sits, reference pixels from the top-left corner (in the HUD band
/// of play_frame.h); collected coins fly to the world point under it (GeneralFunctions::scoreIcon).
inline constexpr float kHudCoinX = 82.0f, kHudCoinY = 196.0f;

struct ScreensSetup {
  /// Ball pictures by ball number: the logo, the shop's preview, the prize panel's default.
  std::vector<engine::SpriteHandle> ballSprites;
  /// Ball names by ball number, for the shop.
  std::vector<std::string> ballNames;
  /// The camera object. It gets the CameraShake and, as a child, the coins' target point.
  engine::GameObject* cameraObject = nullptr;
  /// Half the height the camera shows, world units (maps the HUD icon into the world).
  float orthographicSize = 8.0f;
  /// The shop; its screen fields are filled in when set.
  InAppPurchase* shop = nullptr;
};

/// Builds the screens under `canvas` and assigns every screen field of `screens`. False with a
/// message when the canvas has no engine::Canvas or `screens` already holds popups.
bool BuildScreens(engine::Scene& scene, engine::GameObject& canvas, GeneralFunctions& screens,
                  const ScreensSetup& setup, std::string* error);

}  // namespace content
