#include "game/screens/general_functions.h"

#include <string>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/play_game_services.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

using Constants::Utility;

namespace {
constexpr int kSecondWallsFrom = 36;

// Themes and walls may be drawn as UI images or as world sprites; either carries the picture.
engine::SpriteHandle PictureOf(const engine::GameObject* g) {
  if (!g) return {};
  if (auto* image = g->GetComponent<engine::UIImage>()) return image->sprite;
  if (auto* sprite = g->GetComponent<engine::SpriteRenderer>()) return sprite->sprite;
  return {};
}

void SetPicture(engine::GameObject* g, engine::SpriteHandle picture) {
  if (!g) return;
  if (auto* image = g->GetComponent<engine::UIImage>())
    image->sprite = picture;
  else if (auto* sprite = g->GetComponent<engine::SpriteRenderer>())
    sprite->sprite = picture;
}

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

// Commands of the screens that are not wired up yet: recognised, logged, otherwise inert.
constexpr std::string_view kNotYetAvailable[] = {
    Utility::SHOP_BUTTON,
    Utility::SETTING_BUTTON,
    Utility::ESCAPE_BUTTON,
    Utility::QUIT_NO_BUTTON,
    Utility::QUIT_YES_BUTTON,
    Utility::MUSIC_BUTTON,
    Utility::SOUND_BUTTON,
    Utility::VIBRATE_BUTTON,
    Utility::GET_MUSIC_STATE,
    Utility::GET_SOUND_STATE,
    Utility::GET_VIBRATION_STATE,
    Utility::GIFT_BUTTON,
    Utility::SPIN_THE_WHEEL_BUTTON,
    Utility::SCRATCH_CARD_BUTTON,
    Utility::DAILY_BONUS_BUTTON,
    Utility::DAILY_BONUS_BAR_BUTTON,
    Utility::SHARE_BUTTON,
    Utility::LIKE_BUTTON,
    Utility::RANK_BUTTON,
    Utility::BACK_BUTTON,
    Utility::REVIVE_AD_BUTTON,
    Utility::REVIVE_OPINA_BUTTON,
    Utility::PLAY_MORE_BUTTON,
    Utility::PLAY_Opina_BUTTON,
    Utility::RANDOM_REWARD_AD_BUTTON,
    Utility::PLAY_MORE_AFTER_AD,
    Utility::GRANT_RANDOM_REWARD,
};
}  // namespace

GeneralFunctions::~GeneralFunctions() {
  if (instance == this) instance = nullptr;
}

void GeneralFunctions::OnCreate() {
  instance = this;
}

void GeneralFunctions::OnStart() {
  gamePlayManager = GamePlayManager::Instance;
  adManager = AdManager::instance;
  soundManager = SoundManager::instance;
  cameraFollow = CameraFollow::Instance;
  SetBg();
  SetActiveIf(bgHomeAndLoading, true);
}

// ---- Popups -------------------------------------------------------------------------------

void GeneralFunctions::PopUpOnOff(int index) {
  for (engine::GameObject* p : popUp) SetActiveIf(p, false);
  if (index >= 0 && index < static_cast<int>(popUp.size())) SetActiveIf(popUp[index], true);
}

void GeneralFunctions::HandleGameOverEffects(bool isTrue) {
  SetActiveIf(startBurst, isTrue);
  if (!bestScoreObject) return;
  if (auto* animator = bestScoreObject->GetComponent<engine::Animator>())
    animator->SetEnabled(isTrue);
  if (!isTrue) {
    // An interrupted badge animation must not leave the badge scaled or turned.
    bestScoreObject->transform().SetLocalScale(engine::Vec3::One());
    bestScoreObject->transform().SetLocalRotation(engine::Quat::Identity());
  }
}

void GeneralFunctions::RedirectToNotificationSpecificPopup(int channelId) {
  switch (channelId) {
    case 3:
      ButtonClick(Utility::SHOP_BUTTON);
      break;
    case 2:
      ButtonClick(Utility::GIFT_BUTTON);
      break;
    case 1:
      ButtonClick(Utility::DAILY_BONUS_BUTTON);
      break;
    default:
      break;
  }
  GameManager::LastActiveNotificationChannelName.reset();
}

// ---- Commands -----------------------------------------------------------------------------

void GeneralFunctions::Click() {
  if (soundManager) soundManager->PlaySound(Utility::UICLICK);
}

void GeneralFunctions::RunReset() {
  if (gamePlayManager) gamePlayManager->Restart();
  ChangeWallSprites();
  if (cameraFollow) cameraFollow->ResetPosition();
  if (gamePlayManager) gamePlayManager->ResetSubLevels();
  SetActiveIf(tapToPlay, true);
  GameManager::isGameStarted = false;
}

void GeneralFunctions::ButtonClick(std::string_view whichCase) {
  Player* ball =
      cameraFollow && cameraFollow->Player ? cameraFollow->Player->GetComponent<Player>() : nullptr;
  if (whichCase == Utility::PLAY_BUTTON) {
    Click();
    PopUpOnOff(0);
    SetActiveIf(bgHomeAndLoading, false);
    SetActiveIf(tapToPlay, true);
  } else if (whichCase == Utility::TAP_TO_PLAY_BUTTON) {
    Click();
    GameManager::isGameStarted = true;
    GameManager::isRewardForBestScore = false;
    if (gamePlayManager) gamePlayManager->SetStartLevel();
    if (PlayGameServices::instance) PlayGameServices::instance->LoadLocalUserHighScore();
  } else if (whichCase == Utility::PAUSE_BUTTON) {
    Click();
    PopUpOnOff(2);
    SetActiveIf(bgHomeAndLoading, false);
    if (ball) ball->SetPauseConstraints();
  } else if (whichCase == Utility::RESUME_BUTTON) {
    Click();
    if (ball) ball->SetResumeConstraints();
    PopUpOnOff(0);
  } else if (whichCase == Utility::RESTART_BUTTON) {
    Click();
    if (ball) ball->SetResumeConstraints();
    RunReset();
    PopUpOnOff(0);
    if (adManager) adManager->ButtonClick(Utility::SHOW_INTERSTITIAL_AD);
  } else if (whichCase == Utility::HOME_BUTTON) {
    Click();
    RunReset();
    PopUpOnOff(1);
    SetActiveIf(bgHomeAndLoading, true);
  } else if (whichCase == Utility::LIVES_BUTTON) {
    Click();
    const int lives = GameManager::GetLives();
    if (lives >= 1) {
      PopUpOnOff(0);
      if (gamePlayManager) gamePlayManager->Revive();
      GameManager::SetLives(lives - 1);
    }
  } else {
    for (std::string_view later : kNotYetAvailable) {
      if (later == whichCase) {
        engine::Log::Info("GeneralFunctions: command " + std::string(whichCase) +
                          " is not available yet");
        return;
      }
    }
  }
}

// ---- Backgrounds and walls ----------------------------------------------------------------

int GeneralFunctions::GetRandomBgNumber() const {
  const int count = static_cast<int>(bgThemeObjects.size());
  // With a single theme there is no other one to switch to.
  if (count < 2) return 0;
  const int current = GameManager::GetBgNumber();
  for (;;) {
    int n = engine::Random::Range(0, count);
    if (n != current) return n;
  }
}

void GeneralFunctions::SetBg() {
  const int count = static_cast<int>(bgThemeObjects.size());
  if (count == 0) return;
  const int current = GameManager::GetBgNumber();
  if (current >= 0 && current < count) SetActiveIf(bgThemeObjects[current], false);
  const int next = GetRandomBgNumber();
  GameManager::SetBgNumber(next);
  const engine::SpriteHandle picture = PictureOf(bgThemeObjects[next]);
  for (engine::UIImage* image : diffPopBgImagesList)
    if (image) image->sprite = picture;
  SetActiveIf(bgThemeObjects[next], true);
}

void GeneralFunctions::ChangeWallSprites() {
  const int design = GameManager::LevelCount < kSecondWallsFrom ? 0 : 2;
  for (int i = 0; i < 2; ++i) {
    if (i >= static_cast<int>(leftRightWallObject.size())) break;
    const int s = i + design;
    if (s < static_cast<int>(leftRightWallSprite.size()))
      SetPicture(leftRightWallObject[i], leftRightWallSprite[s]);
  }
}

void GeneralFunctions::HandleLoadingAndHomeBg(bool trueOrFalse) {
  SetActiveIf(bgHomeAndLoading, trueOrFalse);
}
