/*
 * Drives the shop from the state GameManager keeps for each ball: locked, owned or in use. Paging
 * moves GameManager::index, which goes negative when walking back from ball 0, so it is normalised
 * before it addresses a ball. Coins and rewards unlock a ball the same way, through BuyBall and
 * then Use. Each frame handles the shown ball's gift first, then its picture and texts, and last
 * the controls, which are rebuilt only when the ball or its state differs from what they last
 * showed.
 */
#include "game/rewards/in_app_purchase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/sprite_renderer.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/survey_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "game/state/reward_routing.h"
#include "game/state/time_stamp.h"

using Constants::Utility;

namespace {

// HandleButtons loops from kLocked to kInUse and adds 1 to get the button entry, so these three
// must stay consecutive and start at -1.
constexpr int kLocked = -1;
constexpr int kOwned = 0;
constexpr int kInUse = 1;
constexpr int kNotEnoughCoinsPopup = 9;

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

/// "hh : mm : ss" of the time left on a gift.
std::string CountdownText(double remainingSeconds) {
  char buf[32];
  const int n = FormatCountdown(remainingSeconds, buf);
  // A negative length cast to size_t would become huge, so anything not above 0 gives an empty
  // text.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

// If a newer shop has taken over `instance`, the callback is that shop's too, and both are left
// alone. Otherwise the callback must go, because it captures this object.
InAppPurchase::~InAppPurchase() {
  if (instance != this) return;
  instance = nullptr;
  GameManager::adCountDefault = nullptr;
}

void InAppPurchase::OnCreate() {
  instance = this;
  // A ball number outside the list yields 0 instead of reading past its end.
  GameManager::adCountDefault = [this](int ballNo) {
    return ballNo >= 0 && ballNo < static_cast<int>(ballAdsList.size()) ? ballAdsList[ballNo] : 0;
  };
}

void InAppPurchase::OnStart() {
  gamePlayManager = GamePlayManager::Instance;
  generalFunctions = GeneralFunctions::instance;
  soundManager = SoundManager::instance;
  GameManager::totalBallCount = ballCount();
  if (lockingTimerObj) lockingTimer = lockingTimerObj->GetComponent<engine::UIText>();
}

void InAppPurchase::OnFrame() {
  if (ballCount() == 0) return;
  const int ball = CheckNegativeBallIndex(GameManager::index);
  // Runs before the state comparison below, so a gift that ends in this frame also switches the
  // controls in this frame.
  GiftCountdown(ball);
  ShowBall(ball);
  // The controls follow the shown ball's state the moment it changes, whoever changed it.
  if (ball != buttonsBall_ || GameManager::GetBallIndex(ball) != buttonsState_)
    HandleButtons(ball);
}

// ---- Commands -----------------------------------------------------------------------------

void InAppPurchase::ButtonClick(std::string_view whichButtton) {
  const int count = ballCount();
  if (count == 0) return;
  if (whichButtton == Utility::NEXT) {
    Click();
    // Also steps correctly from a negative index: with 5 balls, -1 stands for ball 4 and becomes
    // 0, just as 4 becomes 5 and wraps to 0.
    GameManager::index += 1;
    if (GameManager::index > count - 1) GameManager::index = 0;
    UpdateBallPrice(GameManager::index);
    HandleButtons(GameManager::index);
  } else if (whichButtton == Utility::PREVIOUS) {
    Click();
    GameManager::index -= 1;
    // Walking back goes -1 … -(count - 1) (the last ball down to ball 1), then ball 0 again.
    if (-GameManager::index > count - 1) GameManager::index = 0;
    UpdateBallPrice(GameManager::index);
    HandleButtons(GameManager::index);
  } else if (whichButtton == Utility::BUY) {
    Click();
    const int coins = GameManager::GetCoins();
    // A balance equal to the price is enough: 100 coins against a price of 100 leaves 0.
    if (coins - GameManager::BallPrice < 0) {
      if (generalFunctions) generalFunctions->PopUpOnOff(kNotEnoughCoinsPopup);
      return;
    }
    GameManager::SetCoins(coins - GameManager::BallPrice);
    // Must come before Use(), since UseBall refuses a ball that is still locked.
    BuyBall(GameManager::index);
    HandleButtons(GameManager::index);
    Use();
  } else if (whichButtton == Utility::USE) {
    Use();
  } else if (whichButtton == Utility::AD_BUTTON) {
    Click();
    if (GameManager::GetInAppAdCount(CheckNegativeBallIndex(GameManager::index)) > 0) {
      // The purpose is recorded before the ad is started, so it is already in place when the ad
      // completes.
      RequestReward(1);
      AdManager* ads = gamePlayManager && gamePlayManager->adManager ? gamePlayManager->adManager
                                                                     : AdManager::instance;
      if (ads) ads->ButtonClick(Utility::SHOW_REWARDED_AD);
    }
  } else if (whichButtton == Utility::OPINA_BUTTON) {
    Click();
    if (GameManager::GetInAppAdCount(CheckNegativeBallIndex(GameManager::index)) > 0) {
      RequestReward(1);
      if (SurveyManager::instance) SurveyManager::instance->OnSurveyButtonClick();
    }
  }
}

void InAppPurchase::Click() {
  if (soundManager) soundManager->PlaySound(Utility::UICLICK);
}

void InAppPurchase::Use() {
  Click();
  UseBall(GameManager::index);
  HandleButtons(GameManager::index);
}

// ---- Operations ---------------------------------------------------------------------------

int InAppPurchase::CheckNegativeBallIndex(int ballIndex) const {
  // Adds the count once, so with 5 balls -1 becomes 4 and -4 becomes 1. An index at or above the
  // count passes through unchanged; callers that index a list check the range themselves.
  return ballIndex < 0 ? ballIndex + ballCount() : ballIndex;
}

void InAppPurchase::BuyBall(int ballIndex) {
  GameManager::SetBallIndex(CheckNegativeBallIndex(ballIndex), kOwned);
}

void InAppPurchase::UseBall(int ballIndex) {
  const int ball = CheckNegativeBallIndex(ballIndex);
  // A gift that ran out since the countdown last looked is over now, not after this press.
  ExpireGift(ball);
  if (GameManager::GetBallIndex(ball) == kLocked) return;
  const int count = ballCount();
  // Scans every ball instead of stopping at the first match, so several balls stored as in use are
  // all reset to owned.
  for (int i = 0; i < count; ++i)
    if (GameManager::GetBallIndex(i) == kInUse) GameManager::SetBallIndex(i, kOwned);
  GameManager::SetBallIndex(ball, kInUse);
}

void InAppPurchase::UpdateBallPrice(int ballIndex) {
  const int ball = CheckNegativeBallIndex(ballIndex);
  // Out of range, BallPrice keeps its previous value.
  if (ball < 0 || ball >= ballCount()) return;
  GameManager::BallPrice = ballPriceList[ball];
}

void InAppPurchase::GrantReward() {
  GameManager::RewardPurpose = 0;
  const int ball = CheckNegativeBallIndex(GameManager::index);
  const int left = GameManager::GetInAppAdCount(ball) - 1;
  GameManager::SetInAppAdCount(left, ball);
  // Only reaching exactly 0 unlocks the ball: a count of 3 is stored as 2, then 1, then 0, and the
  // third reward makes it owned.
  if (left == 0) {
    BuyBall(ball);
    Use();
  }
}

void InAppPurchase::HandleButtons(int ballIndex) {
  const int ball = CheckNegativeBallIndex(ballIndex);
  const int state = GameManager::GetBallIndex(ball);
  buttonsBall_ = ball;
  buttonsState_ = state;
  // Each state maps to the entry one above it: for an owned ball (0) entry 1 is shown and entries
  // 0 and 2 are hidden. A shorter list just skips the missing entries.
  for (int i = kLocked; i <= kInUse; ++i) {
    const size_t entry = static_cast<size_t>(i + 1);
    if (entry < buttons.size()) SetActiveIf(buttons[entry], state == i);
  }
  const bool lockedSetShown = state == kLocked;
  // Entry 3 is not shown or hidden here; only its button is made pressable or not.
  if (buttons.size() > 3 && buttons[3]) {
    if (auto* button = buttons[3]->GetComponentInChildren<engine::UIButton>())
      button->interactable = lockedSetShown;
  }
  if (adCountText) adCountText->color = adCountColor[lockedSetShown ? 0 : 1];
}

int InAppPurchase::GetActiveBallInUse() const {
  const int count = ballCount();
  for (int i = 0; i < count; ++i)
    if (GameManager::GetBallIndex(i) == kInUse) return i;
  return 0;
}

// ---- Each frame ---------------------------------------------------------------------------

namespace {
// Seconds left on a gift stamp; 0 or less when it is over. A stamp that does not parse is an
// expired gift (SecondsSince logs it).
double GiftSecondsLeft(const std::string& stamp) {
  // One hour after the stamp, 86400 - 3600 leaves 82800 seconds.
  const std::optional<double> elapsed = SecondsSince(stamp);
  return elapsed ? kSecondsPerDay - *elapsed : 0.0;
}
}  // namespace

void InAppPurchase::GiftCountdown(int ball) {
  const std::optional<std::string> stamp = GameManager::GetUnlockedBallTimer(ball);
  SetActiveIf(giftTimerIcon, stamp.has_value());
  if (!stamp) {
    if (lockingTimer) lockingTimer->SetText("");
    return;
  }
  // On expiry the text is not rewritten here. The stamp is gone by then, so the next frame for
  // this ball takes the branch above and clears both text and icon.
  if (ExpireGift(ball)) return;
  if (lockingTimer) lockingTimer->SetText(CountdownText(GiftSecondsLeft(*stamp)));
}

bool InAppPurchase::ExpireGift(int ball) {
  const std::optional<std::string> stamp = GameManager::GetUnlockedBallTimer(ball);
  // Exactly 0 seconds left already counts as over, while a ball without a stamp never expires.
  if (!stamp || GiftSecondsLeft(*stamp) > 0) return false;
  // Ball 0 is never given away; a stamp on it (a damaged save) must not lock the free ball.
  if (ball == 0) {
    GameManager::SetUnlockedBallTimer(ball, std::nullopt);
    return true;
  }
  GameManager::SetBallIndex(0, kInUse);
  GameManager::SetBallIndex(ball, kLocked);
  // Removing the stamp makes the expiry happen once; otherwise every later check would relock the
  // ball, even after it had been bought.
  GameManager::SetUnlockedBallTimer(ball, std::nullopt);
  return true;
}

void InAppPurchase::ShowBall(int ball) {
  // The preview, the name and the page change only with the shown ball or the ball count (the
  // balls' pictures are fixed once the scene is built).
  const int count = ballCount();
  // The count is compared too because the page text contains it.
  if (ball == pageShown && count == pageCountShown) return;
  pageShown = ball;
  pageCountShown = count;
  if (ballPreview && gamePlayManager && ball >= 0 &&
      ball < static_cast<int>(gamePlayManager->Balls.size()) && gamePlayManager->Balls[ball]) {
    if (auto* sprite = gamePlayManager->Balls[ball]->GetComponent<engine::SpriteRenderer>())
      ballPreview->sprite = sprite->sprite;
  }
  if (ballNameText)
    ballNameText->SetText(ball < static_cast<int>(ballNames.size()) ? ballNames[ball] : "");
  if (pageText) {
    char buf[32];
    // Pages count from 1: ball 0 of 5 reads "1 / 5". Two ints of any value fit in the buffer.
    std::snprintf(buf, sizeof buf, "%d / %d", ball + 1, count);
    pageText->SetText(buf);
  }
}
