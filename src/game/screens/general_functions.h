#pragma once
/// The screen controller: shows exactly one popup screen at a time, turns the back key into a
/// button command, closes the reward congratulation on any tap, switches the best-score
/// effects of the game-over screen, dispatches every button command (ButtonClick), and owns the
/// background and wall themes and the daily-reward calendar.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Every
/// object, image, sprite and animator field is scene data (not owned; set up before the scene
/// begins); the five component references are taken from the other singletons when the scene
/// starts. `popUp` holds the 16 screens in their fixed order: 0 play, 1 home, 2 pause, 3 game
/// over, 4 shop, 5 quit confirmation, 6 how to play, 7 settings, 8 loading, 9 not enough coins,
/// 10 gifts, 11 spin the wheel, 12 scratch card, 13 daily bonus, 14 and 15 the ad-unavailable
/// and survey-unavailable overlays. Fields left unset (null, empty) are skipped, so a partial
/// scene (a test fixture) still runs. Main thread only.
///
/// The scene's canvas must be created before this component: the canvas hands the frame's
/// pointer to the buttons in its frame hook, and this component hides the congratulation on a
/// press in its own, so a press that closes the congratulation never reaches a button beneath.

#include <array>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

class AdManager;
class CameraFollow;
class GamePlayManager;
class MyMobileNotifications;
class SoundManager;

class GeneralFunctions : public engine::Component {
 public:
  static inline GeneralFunctions* instance = nullptr;

  /// The text "ShareButton" shares with the store link (the setting store.link) through the
  /// installed share service, line breaks and blanks included. "LikeButton" opens the link.
  /// Slot 6's child that shows the coins the seventh day pays when no ball is left to give.
  static constexpr std::string_view kSeventhDayCoinPrize = "CoinPrize";

  static constexpr std::string_view kShareText =
      "\nHey, here is the next generation 3D Ball Game! \nTry it now! \n";

  MyMobileNotifications* myMobileNotifications = nullptr;
  GamePlayManager* gamePlayManager = nullptr;
  CameraFollow* cameraFollow = nullptr;
  SoundManager* soundManager = nullptr;
  AdManager* adManager = nullptr;
  /// World-space point collected coins fly to; it sits under the HUD's coin icon.
  engine::GameObject* scoreIcon = nullptr;
  /// The popup screens by index (the order above).
  std::vector<engine::GameObject*> popUp;
  /// The tap-to-play prompt shown before a run.
  engine::GameObject* tapToPlay = nullptr;
  /// The three settings toggles; each carries the UIImage their look is set on.
  engine::GameObject* musicBtnObj = nullptr;
  engine::GameObject* soundBtnObj = nullptr;
  engine::GameObject* vibrationBtnObj = nullptr;
  /// Looks of the toggles: [0] off, [1] on.
  std::array<engine::SpriteHandle, 2> musicOnOffsprites{};
  std::array<engine::SpriteHandle, 2> soundOnOffsprites{};
  std::array<engine::SpriteHandle, 2> vibrationOnOffsprites{};
  /// Background behind the loading, home and shop screens.
  engine::GameObject* bgHomeAndLoading = nullptr;
  /// Background themes, each with a picture (UIImage or SpriteRenderer); exactly one active.
  std::vector<engine::GameObject*> bgThemeObjects;
  /// What those backgrounds show of each theme, by theme (the world draws its own, darker at
  /// the edges); empty: the theme objects' own pictures.
  std::vector<engine::SpriteHandle> bgThemePictures;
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
  /// The home screen's two-state daily-bonus bar: its looks by state (0 closed, 1 open), the
  /// image they go on, and the animator with the clips "DailyBonusClip1" and "DailyBonusClip2".
  std::array<engine::SpriteHandle, 2> dailyBonusBarButtonSprite{};
  engine::UIImage* dailyBonusBarButtonImg = nullptr;
  engine::Animator* dailyBonusBarAnimator = nullptr;
  /// The gift screen's two buttons (a UIButton on the object, the look on its first child's
  /// UIImage) and their looks: [0] locked, [1] available.
  engine::GameObject* scratchCardButton = nullptr;
  std::array<engine::SpriteHandle, 2> scratchCardButtonSprite{};
  engine::GameObject* spinTheWheelButton = nullptr;
  std::array<engine::SpriteHandle, 2> spinTheWheelButtonSprite{};
  /// The scratch card's prize pictures.
  std::vector<engine::GameObject*> RandomScratchCardRewardObj;
  /// The seven day slots of the daily bonus screen: each with a UIImage and a child "Locked";
  /// slot 6 also with a child "BallIcon" carrying a UIImage, and a child kSeventhDayCoinPrize
  /// shown in its place when no ball is left to give (the amount in its first child's text).
  std::vector<engine::GameObject*> DailyBonusObjs;
  /// Slot looks: [0] not yet claimed, [1] claimed.
  std::array<engine::SpriteHandle, 2> bonusButtonStatusSprite{};
  /// Prize pictures of the congratulation: [0] coins, [1] extra life, [2] ball (with a UIImage).
  std::array<engine::GameObject*, 3> randomRewardObj{};
  /// The congratulation's caption (an object with a UIText).
  engine::GameObject* randomRewardTextObj = nullptr;
  /// The congratulation panel; any press hides it.
  engine::GameObject* randomRewardCongratulationObj = nullptr;
  /// Badges: gift ready, either ready, daily reward ready; and a survey on offer.
  engine::GameObject* giftNotificationIcon = nullptr;
  engine::GameObject* generalNotificationIcon = nullptr;
  engine::GameObject* dailyRewardNotificationIcon = nullptr;
  engine::GameObject* surveyNotificationIcon = nullptr;

  ~GeneralFunctions() override;

  /// Hides every popup, then shows popup `index` (0 to 13; out of range only hides). Opening
  /// home (1) also closes the daily-bonus bar, stores its state 0 and refreshes the badges.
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

  /// Claims day slot `buttonID` (0 to 6) of the daily calendar when it is ready: pays it,
  /// stamps the claim, schedules tomorrow's reminder and shows the congratulation.
  void DailyRewardDayButtonClick(int buttonID);
  /// Shows prize picture `activeIndex` (0 coins, 1 lives, 2 ball) and hides the other two.
  void SetRandomRewardObj(int activeIndex);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  int GetRandomBgNumber() const;
  void Click();
  void RunReset();
  void SetGiftButtonsAvailability();
  void GrantRandomReward();
  void OpenStorePage();
  void Share();

  // The daily-reward calendar.
  void CheckDailyReward();
  void SetDailyRewardObjects(int objIndex);
  void GetNotificationIconStatus();
  void DailyBonusBarAnim(int i);
  void SetSlotLook(int slot, int look);
  void SetSlotLocked(int slot, bool locked);
  void ResetCalendar();
  void ShowSeventhDayPrize();

  /// What the seventh day pays when no ball is left to give, as slot 6 shows it (100 to 150
  /// coins); 0 until the calendar shows a coin prize there.
  int seventhDayCoins_ = 0;
};
