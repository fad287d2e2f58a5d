/*
 * Drives the menu screens: a command name given to ButtonClick becomes a popup switch, a settings
 * change, a run control or a reward request. PopUpOnOff swaps the screens, and lasting state is
 * read and written through GameManager, so the faces and icons here are repainted from it. The
 * gifts and the seven-day calendar are gated by time stamps compared with the present, 24 hours
 * being the wait for each. OnStart must run before commands are useful, since it looks up the
 * managers they talk to. A manager that is not there is skipped, and the rest of the command still
 * runs.
 */
#include "game/screens/general_functions.h"

#include <cstdio>
#include <string>

#include "engine/app_control.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/rewards/in_app_purchase.h"
#include "game/screens/my_mobile_notifications.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/play_game_services.h"
#include "game/services/survey_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "game/state/reward_routing.h"
#include "game/state/time_stamp.h"
#include "platform/services/service_registry.h"
#include "platform/services/service_settings.h"

using Constants::Utility;

namespace {
// First LevelCount value that gets the second wall design in ChangeWallSprites.
constexpr int kSecondWallsFrom = 36;
// Index in popUp of the home screen, which PopUpOnOff treats specially.
constexpr int kHome = 1;
constexpr int kAdUnavailable = 14;
constexpr int kDays = 7;
constexpr double kHoursPerDay = 24.0;
// The seventh day with no ball left to give pays like the scratch card's coin prize.
constexpr int kNoBallCoinsMin = 100, kNoBallCoinsMax = 150;

// Themes and walls may be drawn as UI images or as world sprites; either carries the picture.
engine::SpriteHandle PictureOf(const engine::GameObject* g) {
  if (!g) return {};
  if (auto* image = g->GetComponent<engine::UIImage>()) return image->sprite;
  if (auto* sprite = g->GetComponent<engine::SpriteRenderer>()) return sprite->sprite;
  return {};
}

// Mirrors PictureOf: the UI image wins when an object carries both components, so reading and
// writing touch the same one.
void SetPicture(engine::GameObject* g, engine::SpriteHandle picture) {
  if (!g) return;
  if (auto* image = g->GetComponent<engine::UIImage>())
    image->sprite = picture;
  else if (auto* sprite = g->GetComponent<engine::SpriteRenderer>())
    sprite->sprite = picture;
}

void SetImage(engine::GameObject* g, engine::SpriteHandle sprite) {
  if (!g) return;
  if (auto* image = g->GetComponent<engine::UIImage>()) image->sprite = sprite;
}

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

void SetText(engine::GameObject* g, std::string_view text) {
  if (!g) return;
  if (auto* t = g->GetComponent<engine::UIText>()) t->SetText(text);
}

/// What each day slot of the calendar pays and says.
struct DayReward {
  int coins;
  int lives;
  int picture;  ///< randomRewardObj entry
  std::string_view text;
};
// Indexed by slot, counted from 0, so slot 2 pays one life and shows picture 1. The last row pays
// nothing by itself: DailyRewardDayButtonClick decides between a ball and coins for that slot and
// replaces the picture and text when it pays coins.
constexpr DayReward kDayRewards[kDays] = {
    {100, 0, 0, "YOU'VE GOT 100 COINS"},   {200, 0, 0, "YOU'VE GOT 200 COINS"},
    {0, 1, 1, "YOU'VE GOT 1 EXTRA LIVES"}, {300, 0, 0, "YOU'VE GOT 300 COINS"},
    {400, 0, 0, "YOU'VE GOT 400 COINS"},   {0, 2, 1, "YOU'VE GOT 2 EXTRA LIVES"},
    {0, 0, 2, "UNLOCK FOR 24 HOURS"},
};

std::string CoinsCaption(int amount) {
  return "YOU'VE GOT " + std::to_string(amount) + " COINS";
}
}  // namespace

GeneralFunctions::~GeneralFunctions() {
  // Leaves `instance` alone if another object has published itself since.
  if (instance == this) instance = nullptr;
}

void GeneralFunctions::OnCreate() {
  instance = this;
}

void GeneralFunctions::OnStart() {
  // These pointers may be null, so each use below checks them first.
  myMobileNotifications = MyMobileNotifications::instance;
  gamePlayManager = GamePlayManager::Instance;
  adManager = AdManager::instance;
  soundManager = SoundManager::instance;
  cameraFollow = CameraFollow::Instance;
  // The three GET commands bring the settings buttons in line with the stored states without
  // playing a click; the music one also has the sound manager apply its state.
  ButtonClick(Utility::GET_MUSIC_STATE);
  ButtonClick(Utility::GET_SOUND_STATE);
  ButtonClick(Utility::GET_VIBRATION_STATE);
  SetBg();
  SetActiveIf(bgHomeAndLoading, true);
  // The first launch sets the calendar up at day 1 (the store has no day index yet).
  if (!engine::Prefs::Get().HasKey(Utility::DAILY_REWARDS_DAY_INDEX)) {
    // The status has to be stored before SetDailyRewardObjects(0) below reads it back to decide
    // how the slot looks.
    GameManager::SetDailyRewardIndexStatus(0, 0);
    SetSlotLook(0, 0);
    GameManager::SetDailyRewardDayIndex(0);
    SetDailyRewardObjects(0);
  }
}

void GeneralFunctions::OnFrame() {
  // Any press closes the congratulation panel, wherever on the screen it lands.
  if (engine::Input::PointerDown() && randomRewardCongratulationObj &&
      randomRewardCongratulationObj->activeSelf())
    randomRewardCongratulationObj->SetActive(false);

  if (!engine::Input::BackDown()) return;
  if (engine::Time::timeScale() == 0.0f) {
    char line[64];
    std::snprintf(line, sizeof line, "Back key at game time %.3f", engine::Time::time());
    engine::Log::Info(line);
  }
  // An index past the end of popUp or an empty entry counts as not shown, so a scene may leave
  // popups out.
  auto shown = [this](int i) {
    return i < static_cast<int>(popUp.size()) && popUp[i] && popUp[i]->activeInHierarchy();
  };
  // One Back press gives at most one command, the first match. Home (1) asks whether to quit (5),
  // and Back there means no; the running game (0) pauses, and the pause screen (2) resumes. Popups
  // 4, 6, 7 and 9 return home. The else-if chain matters: a popup opened by this press must not be
  // answered by the same press.
  if (shown(1))
    ButtonClick(Utility::ESCAPE_BUTTON);
  else if (shown(0))
    ButtonClick(Utility::PAUSE_BUTTON);
  else if (shown(5))
    ButtonClick(Utility::QUIT_NO_BUTTON);
  else if (shown(2))
    ButtonClick(Utility::RESUME_BUTTON);
  else if (shown(4) || shown(6) || shown(7) || shown(9))
    ButtonClick(Utility::HOME_BUTTON);
}

// ---- Popups -------------------------------------------------------------------------------

void GeneralFunctions::PopUpOnOff(int index) {
  // Everything is hidden before the chosen popup is shown, so two screens never stay up together
  // after this call. An index out of range simply closes them all.
  for (engine::GameObject* p : popUp) SetActiveIf(p, false);
  if (index >= 0 && index < static_cast<int>(popUp.size())) SetActiveIf(popUp[index], true);
  if (index != kHome) return;
  // Coming home folds the daily bonus bar back to state 0 and refreshes the notification icons,
  // since a gift or a calendar day may have been used or become ready in the meantime.
  if (dailyBonusBarButtonImg) dailyBonusBarButtonImg->sprite = dailyBonusBarButtonSprite[0];
  GameManager::SetDailyBonusBarButtonState(0);
  DailyBonusBarAnim(GameManager::GetDailyBonusBarButtonState());
  GetNotificationIconStatus();
}

void GeneralFunctions::HandleGameOverEffects(bool isTrue) {
  SetActiveIf(startBurst, isTrue);
  if (!bestScoreObject) return;
  // The animator is switched before the transform is reset below, so that a running clip is
  // stopped first and does not pose the badge again.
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
  // Cleared for unknown channels too, so one opened notification is not followed a second time.
  GameManager::LastActiveNotificationChannelName.reset();
}

// ---- Commands -----------------------------------------------------------------------------

void GeneralFunctions::Click() {
  if (soundManager) soundManager->PlaySound(Utility::UICLICK);
}

// Shared by restart and home. The walls are chosen from GameManager::LevelCount, so
// ChangeWallSprites has to come after Restart in case that changes the count. The run then waits
// with isGameStarted false until TAP_TO_PLAY_BUTTON sets it.
void GeneralFunctions::RunReset() {
  if (gamePlayManager) gamePlayManager->Restart();
  ChangeWallSprites();
  if (cameraFollow) cameraFollow->ResetPosition();
  if (gamePlayManager) gamePlayManager->ResetSubLevels();
  SetActiveIf(tapToPlay, true);
  GameManager::isGameStarted = false;
}

// Compares the name with each command in turn and runs one branch; an unknown name does nothing
// and is not logged. Some branches call back into ButtonClick or PopUpOnOff, so a branch should
// store its state before doing so.
void GeneralFunctions::ButtonClick(std::string_view whichCase) {
  // Looked up afresh for each command, and null when the camera follows nothing or the followed
  // object has no Player.
  Player* ball =
      cameraFollow && cameraFollow->Player ? cameraFollow->Player->GetComponent<Player>() : nullptr;

  // ---- The run.
  if (whichCase == Utility::PLAY_BUTTON) {
    // Opens the game screen with the tap prompt only; the run itself begins with the next command,
    // TAP_TO_PLAY_BUTTON.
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
    // The ball's pause constraints are lifted before the run is reset, because this command can
    // come from the pause screen.
    if (ball) ball->SetResumeConstraints();
    RunReset();
    PopUpOnOff(0);
    if (adManager) adManager->ButtonClick(Utility::SHOW_INTERSTITIAL_AD);
  } else if (whichCase == Utility::HOME_BUTTON) {
    Click();
    RunReset();
    PopUpOnOff(1);
    SetActiveIf(bgHomeAndLoading, true);

    // ---- Screens.
  } else if (whichCase == Utility::SETTING_BUTTON) {
    Click();
    PopUpOnOff(7);
    SetActiveIf(bgHomeAndLoading, false);
  } else if (whichCase == Utility::SHOP_BUTTON) {
    Click();
    PopUpOnOff(4);
    SetActiveIf(bgHomeAndLoading, true);
    if (InAppPurchase::instance) InAppPurchase::instance->HandleButtons(GameManager::index);
  } else if (whichCase == Utility::ESCAPE_BUTTON) {
    Click();
    PopUpOnOff(5);
  } else if (whichCase == Utility::QUIT_NO_BUTTON) {
    Click();
    PopUpOnOff(1);
  } else if (whichCase == Utility::QUIT_YES_BUTTON) {
    Click();
    engine::AppControl::RequestQuit();

    // ---- Settings. The stored states are read at the moment of each command.
  } else if (whichCase == Utility::MUSIC_BUTTON) {
    Click();
    // The new state is stored before MusicOnOff, which takes no argument and so cannot be told
    // what was chosen. A stored value other than 0 or 1 leaves both the music and the face as they
    // are.
    const int state = GameManager::GetMusicState();
    if (state == 0) {
      GameManager::SetMusicState(1);
      if (soundManager) soundManager->MusicOnOff();
      SetImage(musicBtnObj, musicOnOffsprites[1]);
    } else if (state == 1) {
      GameManager::SetMusicState(0);
      if (soundManager) soundManager->MusicOnOff();
      SetImage(musicBtnObj, musicOnOffsprites[0]);
    }
  } else if (whichCase == Utility::SOUND_BUTTON) {
    // The click comes after the switch, so switching sound off is silent and on is heard.
    if (GameManager::GetSoundState() != 0) {
      GameManager::SetSoundState(0);
      SetImage(soundBtnObj, soundOnOffsprites[0]);
    } else {
      GameManager::SetSoundState(1);
      SetImage(soundBtnObj, soundOnOffsprites[1]);
    }
    Click();
  } else if (whichCase == Utility::VIBRATE_BUTTON) {
    if (GameManager::GetVibrationState() != 0) {
      GameManager::SetVibrationState(0);
      SetImage(vibrationBtnObj, vibrationOnOffsprites[0]);
    } else {
      GameManager::SetVibrationState(1);
      SetImage(vibrationBtnObj, vibrationOnOffsprites[1]);
    }
    Click();
  } else if (whichCase == Utility::GET_MUSIC_STATE) {
    SetImage(musicBtnObj, musicOnOffsprites[GameManager::GetMusicState() != 0 ? 1 : 0]);
    if (soundManager) soundManager->MusicOnOff();
  } else if (whichCase == Utility::GET_SOUND_STATE) {
    SetImage(soundBtnObj, soundOnOffsprites[GameManager::GetSoundState() != 0 ? 1 : 0]);
  } else if (whichCase == Utility::GET_VIBRATION_STATE) {
    // Only the buttons ever store the state, and they store 0 or 1; anything else is left be.
    const int state = GameManager::GetVibrationState();
    if (state == 0 || state == 1) SetImage(vibrationBtnObj, vibrationOnOffsprites[state]);

    // ---- Gifts and the calendar.
  } else if (whichCase == Utility::GIFT_BUTTON) {
    PopUpOnOff(10);
    // Worked out each time the gift screen opens, since the 24-hour wait may have ended since the
    // last visit.
    SetGiftButtonsAvailability();
  } else if (whichCase == Utility::SPIN_THE_WHEEL_BUTTON) {
    PopUpOnOff(11);
  } else if (whichCase == Utility::SCRATCH_CARD_BUTTON) {
    PopUpOnOff(12);
  } else if (whichCase == Utility::DAILY_BONUS_BUTTON) {
    PopUpOnOff(13);
    CheckDailyReward();
  } else if (whichCase == Utility::DAILY_BONUS_BAR_BUTTON) {
    // Swaps 0 and 1. The check below keeps any other stored value from indexing the two sprites.
    const int state = 1 - GameManager::GetDailyBonusBarButtonState();
    GameManager::SetDailyBonusBarButtonState(state);
    if (dailyBonusBarButtonImg && (state == 0 || state == 1))
      dailyBonusBarButtonImg->sprite = dailyBonusBarButtonSprite[state];
    DailyBonusBarAnim(state);
    GetNotificationIconStatus();

    // ---- Sharing, rating, the leaderboard.
  } else if (whichCase == Utility::SHARE_BUTTON) {
    Share();
  } else if (whichCase == Utility::LIKE_BUTTON) {
    Click();
    OpenStorePage();
  } else if (whichCase == Utility::RANK_BUTTON) {
    Click();
    if (PlayGameServices::instance) PlayGameServices::instance->ShowLeaderBoard();
  } else if (whichCase == Utility::BACK_BUTTON) {
    if (kAdUnavailable < static_cast<int>(popUp.size())) SetActiveIf(popUp[kAdUnavailable], false);

    // ---- Revives and rewards.
  } else if (whichCase == Utility::LIVES_BUTTON) {
    Click();
    // Read once, before Revive, and written back less one afterwards: 3 lives become 2. A change
    // to the count inside Revive would be overwritten here. With 0 lives the press only clicks.
    const int lives = GameManager::GetLives();
    if (lives >= 1) {
      PopUpOnOff(0);
      if (gamePlayManager) gamePlayManager->Revive();
      GameManager::SetLives(lives - 1);
    }
  } else if (whichCase == Utility::REVIVE_AD_BUTTON) {
    Click();
    // The purpose is recorded before the ad or survey is started, so that it is already known when
    // the reward arrives. The buttons here use 2 for a revive, 3 for a random reward and 4 for
    // another go at the gifts.
    RequestReward(2);
    if (adManager) adManager->ButtonClick(Utility::SHOW_REWARDED_AD);
  } else if (whichCase == Utility::REVIVE_OPINA_BUTTON) {
    Click();
    RequestReward(2);
    if (SurveyManager::instance) SurveyManager::instance->OnSurveyButtonClick();
  } else if (whichCase == Utility::PLAY_MORE_BUTTON) {
    Click();
    RequestReward(4);
    if (adManager) adManager->ButtonClick(Utility::SHOW_REWARDED_AD);
  } else if (whichCase == Utility::PLAY_Opina_BUTTON) {
    Click();
    RequestReward(4);
    if (SurveyManager::instance) SurveyManager::instance->OnSurveyButtonClick();
  } else if (whichCase == Utility::RANDOM_REWARD_AD_BUTTON) {
    Click();
    RequestReward(3);
    if (adManager) adManager->ButtonClick(Utility::SHOW_REWARDED_AD);
  } else if (whichCase == Utility::PLAY_MORE_AFTER_AD) {
    // The gift stamp is dropped before the gift screen is opened again; in the other order
    // SetGiftButtonsAvailability would still find the old stamp and keep the buttons grey.
    GameManager::ResetKey(Utility::GIFT_CARD_STATUS);
    ButtonClick(Utility::GIFT_BUTTON);
    GameManager::RewardPurpose = 0;
  } else if (whichCase == Utility::GRANT_RANDOM_REWARD) {
    GrantRandomReward();
  }
}

void GeneralFunctions::SetGiftButtonsAvailability() {
  bool available = true;
  if (std::optional<std::string> stamp = GameManager::GetGiftCardStatus()) {
    // A stamp that does not parse counts as expired: the gifts are available.
    std::optional<double> elapsed = SecondsSince(*stamp);
    // Exactly 24 hours is enough: 86400 s gives 24.0 and opens the gifts, while 86399 s does not.
    // With no stamp at all they stay available from the start.
    available = !elapsed || *elapsed / 3600.0 >= kHoursPerDay;
  }
  const int look = available ? 1 : 0;
  // The picture sits on the button's first child, not on the button itself, so the order of the
  // children matters. A button without children gives null, which SetImage ignores.
  auto face = [](engine::GameObject* button) -> engine::GameObject* {
    return button && !button->children().empty() ? button->children().front().get() : nullptr;
  };
  SetImage(face(scratchCardButton), scratchCardButtonSprite[look]);
  SetImage(face(spinTheWheelButton), spinTheWheelButtonSprite[look]);
  // The button is blocked as well as greyed, so the look and the behaviour agree.
  for (engine::GameObject* g : {spinTheWheelButton, scratchCardButton})
    if (g)
      if (auto* b = g->GetComponent<engine::UIButton>()) b->interactable = available;
}

void GeneralFunctions::GrantRandomReward() {
  GameManager::RewardPurpose = 0;
  SetActiveIf(randomRewardCongratulationObj, true);
  // The upper bound is left out, so k is 0, 1 or 2, one for each entry of randomRewardObj.
  const int k = engine::Random::Range(0, 3);
  // With no ball left to give, the ball prize is paid in coins: show what was paid.
  const Prize prize = GameManager::GiveIndexedRewardScratchCard(k);
  // The PrizeKind values double as indexes into randomRewardObj and as the cases below, so
  // reordering that enum would show the wrong picture and text. PrizeKind::None falls back to the
  // kind that was drawn.
  const int shown = prize.kind == PrizeKind::None ? k : static_cast<int>(prize.kind);
  SetRandomRewardObj(shown);
  engine::Log::Info("Random reward: prize kind " + std::to_string(k) + ", shown " +
                    std::to_string(shown) + ", amount " + std::to_string(prize.amount));
  switch (shown) {
    case 0:
      SetText(randomRewardTextObj, CoinsCaption(prize.amount));
      break;
    case 1:
      SetText(randomRewardTextObj, "YOU'VE GOT 1 EXTRA LIFE");
      break;
    case 2: {
      // The conditional yields a temporary vector whose life the reference extends to the end of
      // this case. The pointers in it still lead to the real ball objects.
      const auto& balls =
          gamePlayManager ? gamePlayManager->Balls : std::vector<engine::GameObject*>{};
      // For a ball prize `amount` is the ball's index, not a quantity, hence the range check
      // before its sprite is used.
      if (prize.amount >= 0 && prize.amount < static_cast<int>(balls.size()) && balls[prize.amount])
        if (auto* sr = balls[prize.amount]->GetComponent<engine::SpriteRenderer>())
          SetImage(randomRewardObj[2], sr->sprite);
      SetText(randomRewardTextObj, "UNLOCKED FOR 24 HOURS");
      break;
    }
    default:
      break;
  }
}

void GeneralFunctions::OpenStorePage() {
  const std::string link = platform::services::ReadStoreLink();
  // The service opens https addresses only and logs what it refuses.
  if (platform::services::ShareService* share = platform::services::Services::Share())
    share->OpenUrl(link);
  else
    engine::Log::Info("No browser service to open the store page " + link);
}

void GeneralFunctions::Share() {
  const std::string link = platform::services::ReadStoreLink();
  if (platform::services::ShareService* share = platform::services::Services::Share())
    share->Share(kShareText, link, nullptr);
  else
    engine::Log::Info("No share service to share the store page " + link);
}

// ---- Backgrounds and walls ----------------------------------------------------------------

int GeneralFunctions::GetRandomBgNumber() const {
  const int count = static_cast<int>(bgThemeObjects.size());
  // With a single theme there is no other one to switch to.
  if (count < 2) return 0;
  const int current = GameManager::GetBgNumber();
  // Draws again until the theme differs from the stored one, which ends because at least two
  // themes exist here. With 4 themes and 1 current, the result is 0, 2 or 3. A stored number
  // outside the list accepts the first draw.
  for (;;) {
    int n = engine::Random::Range(0, count);
    if (n != current) return n;
  }
}

void GeneralFunctions::SetBg() {
  const int count = static_cast<int>(bgThemeObjects.size());
  if (count == 0) return;
  const int current = GameManager::GetBgNumber();
  // The old theme is hidden while its number is still stored; SetBgNumber below overwrites it. The
  // range check covers a stored number from a longer list.
  if (current >= 0 && current < count) SetActiveIf(bgThemeObjects[current], false);
  const int next = GetRandomBgNumber();
  GameManager::SetBgNumber(next);
  // A theme without an entry in bgThemePictures lends its own picture, so the popup backgrounds
  // match the theme behind them either way.
  const engine::SpriteHandle picture = next < static_cast<int>(bgThemePictures.size())
                                           ? bgThemePictures[next]
                                           : PictureOf(bgThemeObjects[next]);
  for (engine::UIImage* image : diffPopBgImagesList)
    if (image) image->sprite = picture;
  SetActiveIf(bgThemeObjects[next], true);
}

void GeneralFunctions::ChangeWallSprites() {
  // The sprites lie in pairs, entries 0 and 1 for the first design and 2 and 3 for the second. At
  // LevelCount 35 the offset is 0; at 36 it is 2, and wall 1 then takes sprite 1 + 2 = 3.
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

// ---- The daily-reward calendar -------------------------------------------------------------

void GeneralFunctions::SetSlotLook(int slot, int look) {
  // Look 0 is an unclaimed slot and 1 a claimed one. Only the slot is checked against its list, so
  // `look` must be one of these two.
  if (slot >= 0 && slot < static_cast<int>(DailyBonusObjs.size()))
    SetImage(DailyBonusObjs[slot], bonusButtonStatusSprite[look]);
}

void GeneralFunctions::SetSlotLocked(int slot, bool locked) {
  if (slot < 0 || slot >= static_cast<int>(DailyBonusObjs.size()) || !DailyBonusObjs[slot]) return;
  SetActiveIf(DailyBonusObjs[slot]->Find("Locked"), locked);
}

void GeneralFunctions::SetRandomRewardObj(int activeIndex) {
  // At most one picture stays on; an index outside 0 to 2 hides all three.
  for (int i = 0; i < 3; ++i) SetActiveIf(randomRewardObj[i], i == activeIndex);
}

void GeneralFunctions::SetDailyRewardObjects(int objIndex) {
  // Opens a slot whose day has come. A slot already claimed (1) keeps its claimed look; any other
  // status becomes 0, the one value DailyRewardDayButtonClick accepts for a claim.
  SetSlotLocked(objIndex, false);
  if (GameManager::GetDailyRewardIndexStatus(objIndex) == 1)
    SetSlotLook(objIndex, 1);
  else
    GameManager::SetDailyRewardIndexStatus(objIndex, 0);
}

void GeneralFunctions::ResetCalendar() {
  // Starts the calendar again from the first slot. A slot's status is -1 while locked, 0 when it
  // can be claimed and 1 once claimed, so slots 1 to 6 go to -1 and slot 0 to 0. Stamping the
  // present time is what stops CheckDailyReward's second pass.
  GameManager::SetDailyRewardTime(engine::Clock::UtcNow());
  for (int n = 1; n < kDays; ++n) {
    GameManager::SetDailyRewardIndexStatus(n, -1);
    SetSlotLook(n, 0);
    SetSlotLocked(n, true);
  }
  GameManager::SetDailyRewardIndexStatus(0, 0);
  SetSlotLook(0, 0);
  GameManager::SetDailyRewardDayIndex(0);
}

void GeneralFunctions::CheckDailyReward() {
  // At most twice: a reset stamps now, so the second pass finds less than a day and stops.
  for (int pass = 0; pass < 2; ++pass) {
    ShowSeventhDayPrize();
    for (int n = 0; n < kDays; ++n) {
      const int status = GameManager::GetDailyRewardIndexStatus(n);
      // Locked slots are passed over and keep the look and padlock they have.
      if (status != 0 && status != 1) continue;
      SetSlotLook(n, status);
      SetSlotLocked(n, false);
    }
    const std::string stamp = GameManager::GetDailyRewardTime();
    // A single space stands for a calendar with no stamp yet, so there is no waiting time to
    // judge.
    if (stamp == Utility::SINGLE_SPACE) return;
    // A stamp that does not parse counts as long expired: the calendar starts again.
    std::optional<double> elapsed = SecondsSince(stamp);
    const double hours = elapsed ? *elapsed / 3600.0 : 2 * kHoursPerDay;
    // From 24 hours the next slot opens, and from 48 the whole calendar restarts. After 30 hours
    // the stored day's slot is opened and the loop ends; after 50 it is opened too, but
    // ResetCalendar then puts it back with the others and the second pass repaints the result.
    if (hours >= kHoursPerDay) SetDailyRewardObjects(GameManager::GetDailyRewardDayIndex());
    if (hours < 2 * kHoursPerDay) return;
    ResetCalendar();
  }
}

void GeneralFunctions::ShowSeventhDayPrize() {
  // A negative index means there is no ball to offer, and the slot then swaps its ball icon for
  // the coin prize.
  const int offered = GameManager::GetDailyRewardBall();
  // With no ball left the seventh day pays coins; the amount is drawn once and shown, so the
  // claim pays what the slot promised.
  if (offered < 0 && seventhDayCoins_ == 0)
    seventhDayCoins_ = engine::Random::Range(kNoBallCoinsMin, kNoBallCoinsMax + 1);
  engine::GameObject* slot = DailyBonusObjs.size() > 6 ? DailyBonusObjs[6] : nullptr;
  if (!slot) return;
  engine::GameObject* ballIcon = slot->Find(Utility::BALL_ICON);
  SetActiveIf(ballIcon, offered >= 0);
  if (engine::GameObject* coins = slot->Find(kSeventhDayCoinPrize)) {
    // The amount is written on the first child of the coin prize, so its label must stay first.
    coins->SetActive(offered < 0);
    if (offered < 0 && !coins->children().empty())
      SetText(coins->children().front().get(), std::to_string(seventhDayCoins_));
  }
  if (offered >= 0 && gamePlayManager &&
      offered < static_cast<int>(gamePlayManager->Balls.size()) && gamePlayManager->Balls[offered])
    if (auto* sr = gamePlayManager->Balls[offered]->GetComponent<engine::SpriteRenderer>())
      SetImage(ballIcon, sr->sprite);
}

void GeneralFunctions::DailyRewardDayButtonClick(int buttonID) {
  if (buttonID < 0 || buttonID >= kDays) return;
  // Only an open, unclaimed slot pays. The status becomes 1 further down, so a second press on the
  // same slot stops here.
  if (GameManager::GetDailyRewardIndexStatus(buttonID) != 0) return;
  const DayReward& reward = kDayRewards[buttonID];
  // Copied out of the table because the seventh day may replace them when it pays coins.
  int picture = reward.picture;
  std::string text(reward.text);
  int ball = -1;
  int coins = reward.coins;
  if (buttonID == kDays - 1) {
    ball = GameManager::GetDailyRewardBall();
    if (ball >= 0) {
      GameManager::SetBallIndex(ball, 0);
      // The stamp records when the ball was unlocked, the start of the 24 hours the text promises.
      GameManager::SetUnlockedBallTimer(ball, NowStamp());
    } else {
      // No ball is left to give: the seventh day pays the coins its slot shows.
      if (seventhDayCoins_ == 0)
        seventhDayCoins_ = engine::Random::Range(kNoBallCoinsMin, kNoBallCoinsMax + 1);
      // Normally the amount ShowSeventhDayPrize already drew; it is drawn above only if still 0.
      // The bound there is one past the maximum, so 150 coins can come up.
      coins = seventhDayCoins_;
      picture = 0;
      text = CoinsCaption(coins);
    }
  }
  GameManager::SetDailyRewardIndexStatus(buttonID, 1);
  if (myMobileNotifications)
    myMobileNotifications->SetNotification(Utility::DAILY_REWARDS,
                                           Utility::DAILY_REWARD_NOTIFICATION_MSG, 24.0, "1");
  else
    engine::Log::Info("No notification component: the daily reminder is not scheduled");
  if (coins > 0) GameManager::SetCoins(GameManager::GetCoins() + coins);
  if (reward.lives > 0) GameManager::SetLives(GameManager::GetLives() + reward.lives);
  SetSlotLook(buttonID, 1);
  // The wait for the next slot counts from this claim, not from midnight, so a claim at 18:00
  // opens the next one at 18:00 the day after.
  GameManager::SetDailyRewardTime(engine::Clock::UtcNow());
  // Wraps after the last slot: claiming slot 2 stores 3, and claiming slot 6 stores 0.
  GameManager::SetDailyRewardDayIndex((buttonID + 1) % kDays);
  SetActiveIf(randomRewardCongratulationObj, true);
  SetRandomRewardObj(picture);
  // Slot 6 shows picture 2 when a ball was won, and that picture takes on the ball's own sprite
  // here.
  if (ball >= 0 && gamePlayManager && ball < static_cast<int>(gamePlayManager->Balls.size()) &&
      gamePlayManager->Balls[ball])
    if (auto* sr = gamePlayManager->Balls[ball]->GetComponent<engine::SpriteRenderer>())
      SetImage(randomRewardObj[2], sr->sprite);
  SetText(randomRewardTextObj, text);
}

void GeneralFunctions::GetNotificationIconStatus() {
  // True once 24 hours have passed, and also for a stamp that does not parse, in line with how the
  // calendar and the gift buttons treat one.
  auto dayIsOver = [](const std::string& stamp) {
    std::optional<double> elapsed = SecondsSince(stamp);
    return !elapsed || kSecondsPerDay - *elapsed <= 0;
  };
  const std::string daily = GameManager::GetDailyRewardTime();
  const bool dailyReady = daily == Utility::SINGLE_SPACE || dayIsOver(daily);
  const std::optional<std::string> gift = GameManager::GetGiftCardStatus();
  // No gift stamp means no gift was used, so the gifts are ready. The general icon below lights up
  // if either of the two is.
  const bool giftReady = !gift || dayIsOver(*gift);
  SetActiveIf(dailyRewardNotificationIcon, dailyReady);
  SetActiveIf(giftNotificationIcon, giftReady);
  SetActiveIf(generalNotificationIcon, dailyReady || giftReady);
}

void GeneralFunctions::DailyBonusBarAnim(int i) {
  if (!dailyBonusBarAnimator) return;
  // Clip names count from 1 while the states count from 0, so state 0 plays the clip ending in 1
  // and state 1 the one ending in 2.
  dailyBonusBarAnimator->Play(std::string(Utility::DAILY_BONUS_CLIP) + std::to_string(i + 1));
}
