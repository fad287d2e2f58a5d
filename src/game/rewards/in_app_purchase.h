#pragma once
/// The ball shop: browses the balls one at a time, buys the shown ball with coins, unlocks it
/// by rewarded ads or surveys, makes an owned ball the one used in play, and ends 24-hour gifts
/// (each frame it relocks the shown ball once its gift is a day old and shows the time left).
///
/// One per scene, on an object that stays active (the run manager asks it for the ball in use
/// when the scene starts), published in `instance` when created and cleared when destroyed.
/// While it exists it also provides GameManager's default ad count of each ball (`ballAdsList`).
/// `ballPriceList` has one entry per ball, in the order of GamePlayManager::Balls. Every object,
/// text and image field is scene data (not owned); any of them may be left unset, and the shop
/// then skips what it would show there. The component references are taken when the scene
/// starts. Main thread only.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"

class GamePlayManager;
class GeneralFunctions;
class SoundManager;

class InAppPurchase : public engine::Component {
 public:
  static inline InAppPurchase* instance = nullptr;

  GamePlayManager* gamePlayManager = nullptr;
  GeneralFunctions* generalFunctions = nullptr;
  SoundManager* soundManager = nullptr;
  /// Coin price of each ball; its length is the ball count. Scene data.
  std::vector<int> ballPriceList;
  /// Rewarded ads needed to unlock each ball; the starting value of its stored ad count.
  std::vector<int> ballAdsList;
  /// 0: shown only while the shown ball is locked; 1: only while owned and not in use; 2: only
  /// while in use; 3: carries a button that is pressable only while entry 0 is shown.
  std::vector<engine::GameObject*> buttons;
  /// Colour of the ad-count text: 0 while the shown ball is locked, 1 otherwise.
  std::array<engine::Color, 2> adCountColor{engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 1}};
  /// The ad-count text (its content is the "AdLeftCountText" label's; only its colour is set here).
  engine::UIText* adCountText = nullptr;
  /// Holds the gift countdown text.
  engine::GameObject* lockingTimerObj = nullptr;
  /// The text of `lockingTimerObj`, looked up when the scene starts.
  engine::UIText* lockingTimer = nullptr;

  // The shown ball's picture and name, refreshed every frame from the run manager's balls.
  /// The large picture of the shown ball.
  engine::UIImage* ballPreview = nullptr;
  /// The shown ball's name, from `ballNames`.
  engine::UIText* ballNameText = nullptr;
  /// One name per ball (may be shorter than the ball list; missing names show nothing).
  std::vector<std::string> ballNames;
  /// "n / count" of the shown ball.
  engine::UIText* pageText = nullptr;
  int pageShown = -1, pageCountShown = -1;  // the ball and count shown, to skip showing again
  /// Shown beside the countdown while the shown ball's gift runs.
  engine::GameObject* giftTimerIcon = nullptr;

  ~InAppPurchase() override;

  /// The shop's commands: "Next", "Previous", "Buy", "Use", "AdButton", "OpinaButton". Any
  /// other key does nothing.
  void ButtonClick(std::string_view whichButtton);
  /// Makes ball `ballIndex` (normalised) the one in use: every ball in use becomes owned first.
  /// A locked ball, a gift whose 24 hours are over included, is never put in use: nothing
  /// changes then.
  void UseBall(int ballIndex);
  /// GameManager::BallPrice = the price of ball `ballIndex` (normalised).
  void UpdateBallPrice(int ballIndex);
  /// One completed rewarded ad or survey for the shown ball (reward purpose 1): clears the
  /// purpose, counts the ad down and, at 0, makes the ball owned and in use.
  void GrantReward();
  /// Shows the control set for ball `ballIndex` (normalised): locked, owned or in use.
  void HandleButtons(int ballIndex);
  /// The lowest ball whose stored state is 1 (in use), or 0 when none is.
  int GetActiveBallInUse() const;

  /// Number of balls (the length of `ballPriceList`).
  int ballCount() const { return static_cast<int>(ballPriceList.size()); }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void BuyBall(int ballIndex);
  int CheckNegativeBallIndex(int ballIndex) const;
  void Click();
  void Use();
  void GiftCountdown(int ball);
  /// Relocks `ball` when its gift's 24 hours are over; true when it did.
  bool ExpireGift(int ball);
  void ShowBall(int ball);

  // The ball and state the controls show, so that they follow any change of the state.
  int buttonsBall_ = -1, buttonsState_ = 0;
};
