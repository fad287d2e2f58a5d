#pragma once
/// The screen controller: shows exactly one popup screen at a time, dispatches the button
/// commands, switches the best-score effects of the game-over screen, and owns the background
/// and wall themes.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Every
/// object, image and sprite field is scene data (not owned); the component references are
/// taken from the other singletons when the scene starts. `popUp` holds the 16 screens in
/// their fixed order (0 play, 1 home, 2 pause, 3 game over, 4 shop, ... 8 loading, ...).

#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

class AdManager;
class CameraFollow;
class GamePlayManager;
class SoundManager;

class GeneralFunctions : public engine::Component {
 public:
  static inline GeneralFunctions* instance = nullptr;

  GamePlayManager* gamePlayManager = nullptr;
  CameraFollow* cameraFollow = nullptr;
  SoundManager* soundManager = nullptr;
  AdManager* adManager = nullptr;
  /// HUD icon that collected coins fly to.
  engine::GameObject* scoreIcon = nullptr;
  /// The popup screens by index.
  std::vector<engine::GameObject*> popUp;
  /// The tap-to-play prompt shown before a run.
  engine::GameObject* tapToPlay = nullptr;
  /// Background behind the loading, home and shop screens.
  engine::GameObject* bgHomeAndLoading = nullptr;
  /// Background themes, each with a picture (UIImage or SpriteRenderer); exactly one active.
  std::vector<engine::GameObject*> bgThemeObjects;
  /// Popup backgrounds that take the current theme's picture.
  std::vector<engine::UIImage*> diffPopBgImagesList;
  /// The two side walls, each with a picture (UIImage or SpriteRenderer).
  std::vector<engine::GameObject*> leftRightWallObject;
  /// Wall pictures: 0 and 1 the first design (wall 0, wall 1), 2 and 3 the second.
  std::vector<engine::SpriteHandle> leftRightWallSprite;
  /// Burst shown on a new best score.
  engine::GameObject* startBurst = nullptr;
  /// The best-score badge of the game-over screen, with an animator.
  engine::GameObject* bestScoreObject = nullptr;

  ~GeneralFunctions() override;

  /// Hides every popup, then shows popup `index` (0 to 13; out of range only hides).
  void PopUpOnOff(int index);
  /// Shows (true) or hides and resets (false) the new-best-score burst and badge.
  void HandleGameOverEffects(bool isTrue);
  /// Runs the button command `whichCase`; a key it does not know does nothing.
  void ButtonClick(std::string_view whichCase);
  /// Opens the screen of a reminder's channel: 3 shop, 2 gifts, 1 daily bonus, others none;
  /// then forgets the launching channel.
  void RedirectToNotificationSpecificPopup(int channelId);

  /// Switches to a random background theme other than the stored one and stores it.
  void SetBg();
  /// Shows the walls' first design below ring count 36, the second from 36 on.
  void ChangeWallSprites();
  /// Activates or deactivates the home and loading background.
  void HandleLoadingAndHomeBg(bool trueOrFalse);

  void OnCreate() override;
  void OnStart() override;

 private:
  int GetRandomBgNumber() const;
  void Click();
  void RunReset();
};
