// The screen controller on the real screens: the back key, opening home, the congratulation,
// the gift buttons, the random prize, the settings toggles, the themes and the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/app_control.h"
#include "screens_fixture.h"

namespace {

using engine::GameObject;
using screens_test::ScreensScene;
using U = Constants::Utility;

// Not a popup index, and distinct from the -1 (none open) and -2 (several open) of the fixture's
// popup lookup, so it cannot be mistaken for a real screen.
constexpr int kNothing = -100;  // the back key must leave the screen as it was

struct BackCase {
  int shown;     ///< screen on show when the back key goes down
  int expected;  ///< screen on show afterwards (kNothing: unchanged)
};

TEST(ScreensBackKey, FollowsTheTableAndDoesNothingElsewhere) {
  const BackCase cases[] = {
      {1, 5},  // home: the quit confirmation
      {0, 2},  // play: pause
      {5, 1},  // quit confirmation: back home
      {2, 0},  // pause: resume
      // Shop, how to play, settings and not enough coins: home.
      {4, 1},
      {6, 1},
      {7, 1},
      {9, 1},
      // Loading, game over, gifts, wheel, card and daily bonus: nothing.
      {3, kNothing},
      {8, kNothing},
      {10, kNothing},
      {11, kNothing},
      {12, kNothing},
      {13, kNothing},
  };
  // Each row gets its own scene, so a screen left open or a run reset by one press cannot affect
  // the next row. For kNothing rows the expected screen is the one that was shown.
  for (const BackCase& c : cases) {
    SCOPED_TRACE("screen " + std::to_string(c.shown));
    ScreensScene fx;
    fx.BeginAndLoad();
    fx.screens->PopUpOnOff(c.shown);
    fx.Back();
    EXPECT_EQ(fx.ActivePopup(), c.expected == kNothing ? c.shown : c.expected);
  }
}

TEST(ScreensBackKey, ActsBeneathAnOverlayAndNeverHidesIt) {
  for (int overlay : {14, 15}) {
    SCOPED_TRACE("overlay " + std::to_string(overlay));
    ScreensScene fx;
    fx.BeginAndLoad();
    fx.screens->PopUpOnOff(3);
    // The overlay is raised directly, on top of the game-over screen. ActivePopup still answers 3
    // with both visible, so it leaves popups 14 and 15 out and reports the screen beneath them.
    fx.screens->popUp[overlay]->SetActive(true);
    fx.Back();
    EXPECT_EQ(fx.ActivePopup(), 3) << "the game-over screen ignores the back key";
    EXPECT_TRUE(fx.screens->popUp[overlay]->activeSelf());

    // Switching screens hides overlays, so the overlay has to be raised again after pause is
    // opened. Resuming is itself a switch, which is why the overlay is gone at the end, whereas
    // the ignored key above left it up.
    fx.screens->PopUpOnOff(2);
    fx.screens->popUp[overlay]->SetActive(true);
    fx.Back();
    EXPECT_EQ(fx.ActivePopup(), 0) << "pause beneath the overlay resumes";
    EXPECT_FALSE(fx.screens->popUp[overlay]->activeSelf()) << "switching screens hides it";
  }
}

TEST(ScreensBackKey, LogsTheGameTimeOnlyWhileTimeIsFrozenAndStillActs) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    ScreensScene fx;
    fx.BeginAndLoad();
    fx.screens->PopUpOnOff(2);
    // Cleared after loading and opening pause, so only a line written by the back key itself can
    // match the search below.
    engine::Log::ClearCaptured();
    engine::Time::SetTimeScale(scale);
    fx.Back();
    const bool logged = engine::Log::Captured().find("game time") != std::string::npos;
    EXPECT_EQ(logged, scale == 0.0f);
    EXPECT_EQ(fx.ActivePopup(), 0) << "the key works with time frozen too";
  }
}

TEST(ScreensBackKey, ShopAndSettingsGoHomeWithARunReset) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // Any value other than 1 would do. Finding 1 afterwards shows that the back key ran the full
  // home command and did not merely swap the popup.
  GameManager::LevelCount = 17;
  fx.screens->PopUpOnOff(7);
  fx.Back();
  EXPECT_EQ(fx.ActivePopup(), 1);
  EXPECT_EQ(GameManager::LevelCount, 1) << "HomeButton resets the run";
  EXPECT_TRUE(fx.screens->bgHomeAndLoading->activeSelf());
}

TEST(ScreensHome, EveryRouteHomeStoresTheBonusBarClosed) {
  ScreensScene fx;
  fx.Begin();
  // Loading takes a hundred steps of 0.04 s, 4 s in all, so 4.2 s runs just past its end. Home is
  // thus reached by the first of the three routes under test, without any button.
  fx.Seconds(4.2);  // the end of loading opens home
  EXPECT_EQ(fx.ActivePopup(), 1);
  ASSERT_TRUE(fx.Press(U::DAILY_BONUS_BAR_BUTTON));
  EXPECT_EQ(GameManager::GetDailyBonusBarButtonState(), 1);
  EXPECT_EQ(fx.screens->dailyBonusBarButtonImg->sprite, fx.screens->dailyBonusBarButtonSprite[1]);
  EXPECT_EQ(fx.screens->dailyBonusBarAnimator->currentClip(), "DailyBonusClip2");

  for (std::string_view route : {U::HOME_BUTTON, U::QUIT_NO_BUTTON}) {
    SCOPED_TRACE(std::string(route));
    // The previous route has already closed the bar, so its stored state and its picture are put
    // back to open by hand. Otherwise the second route would pass without doing anything.
    GameManager::SetDailyBonusBarButtonState(1);
    fx.screens->dailyBonusBarButtonImg->sprite = fx.screens->dailyBonusBarButtonSprite[1];
    fx.screens->ButtonClick(route);
    EXPECT_EQ(fx.ActivePopup(), 1);
    EXPECT_EQ(GameManager::GetDailyBonusBarButtonState(), 0);
    EXPECT_EQ(fx.screens->dailyBonusBarButtonImg->sprite, fx.screens->dailyBonusBarButtonSprite[0]);
    EXPECT_EQ(fx.screens->dailyBonusBarAnimator->currentClip(), "DailyBonusClip1");
  }
  // Opening home also refreshes the badges: a fresh install has both rewards waiting.
  EXPECT_TRUE(fx.screens->giftNotificationIcon->activeSelf());
  EXPECT_TRUE(fx.screens->dailyRewardNotificationIcon->activeSelf());
  EXPECT_TRUE(fx.screens->generalNotificationIcon->activeSelf());
}

TEST(ScreensCongratulation, AnyPressClosesItAndReachesNoButtonBeneath) {
  ScreensScene fx;
  fx.BeginAndLoad();
  engine::UIButton* play = engine::FindButtons(*fx.scene, U::PLAY_BUTTON).front();
  // One point serves both taps below. The first lands on it with the panel open, the second with
  // the panel hidden. The second reaching Play proves that the first was stopped by the panel and
  // did not simply miss the button.
  const engine::Vec2 onPlay = engine::ButtonCentre(*play);

  fx.screens->ButtonClick(U::GRANT_RANDOM_REWARD);
  ASSERT_TRUE(fx.screens->randomRewardCongratulationObj->activeSelf());
  fx.Tap(onPlay);
  EXPECT_FALSE(fx.screens->randomRewardCongratulationObj->activeSelf());
  EXPECT_EQ(play->clickCount(), 0) << "the press that closes the panel is not a click";
  EXPECT_EQ(fx.ActivePopup(), 1);

  fx.Tap(onPlay);  // with the panel hidden a tap is an ordinary click
  EXPECT_EQ(play->clickCount(), 1);
  EXPECT_FALSE(fx.screens->randomRewardCongratulationObj->activeSelf());
  EXPECT_EQ(fx.ActivePopup(), 0);
}

struct GiftCase {
  const char* name;
  long long claimedSecondsAgo;  ///< < 0: never claimed
  bool available;
};

// The limit is inclusive: 86400 s after the last gift the buttons are open again, while at 86399 s
// they are still shut.
TEST(ScreensGifts, AvailableExactlyADayAfterTheLastGift) {
  const GiftCase cases[] = {
      {"never claimed", -1, true},
      {"exactly 24 h", 86400, true},
      {"one second short", 86399, false},
      {"an hour ago", 3600, false},
  };
  for (const GiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreensScene fx;
    fx.BeginAndLoad();
    if (c.claimedSecondsAgo >= 0)
      GameManager::SetGiftCardStatus();  // stamped now; then the clock moves on
    // The gift is stamped while the clock still reads kNow, and only then does time move on. The
    // -1 of the never claimed row is raised to 0, so there the clock stays put and no stamp
    // exists.
    fx.clock.Set(screens_test::kNow + std::chrono::seconds(std::max(0LL, c.claimedSecondsAgo)));
    fx.screens->ButtonClick(U::GIFT_BUTTON);
    EXPECT_EQ(fx.ActivePopup(), 10);
    for (GameObject* b : {fx.screens->spinTheWheelButton, fx.screens->scratchCardButton}) {
      const auto& looks = b == fx.screens->spinTheWheelButton ? fx.screens->spinTheWheelButtonSprite
                                                              : fx.screens->scratchCardButtonSprite;
      // The picture is on the button's first child, not on the button itself. Entry 0 of each
      // sprite list is the unavailable look and entry 1 the available one.
      EXPECT_EQ(fx.ImageOf(b->children().front().get()), looks[c.available ? 1 : 0]) << b->name();
      EXPECT_EQ(b->GetComponent<engine::UIButton>()->interactable, c.available) << b->name();
    }
  }
}

TEST(ScreensGifts, PlayMoreAfterAdReopensTheGiftsWhateverTheLastGift) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // A gift stamped this moment would keep both buttons shut for a day, so they can only open
  // because the command erases the stamp. It must also use up the pending purpose 4.
  GameManager::SetGiftCardStatus();  // a gift was just used up
  GameManager::RewardPurpose = 4;
  fx.screens->ButtonClick(U::PLAY_MORE_AFTER_AD);
  EXPECT_EQ(fx.ActivePopup(), 10);
  EXPECT_FALSE(GameManager::GetGiftCardStatus().has_value());
  EXPECT_TRUE(fx.screens->spinTheWheelButton->GetComponent<engine::UIButton>()->interactable);
  EXPECT_TRUE(fx.screens->scratchCardButton->GetComponent<engine::UIButton>()->interactable);
  EXPECT_EQ(GameManager::RewardPurpose, 0);
}

TEST(ScreensRandomPrize, ShowsOnePrizeWithTheAmountAlreadyInTheWallet) {
  std::set<int> kinds;
  // Which prize comes up depends on the seed, so fresh games are played with seed after seed until
  // all three kinds have been seen, giving up after seed 39.
  for (uint64_t seed = 1; seed < 40 && kinds.size() < 3; ++seed) {
    ScreensScene fx;
    fx.BeginAndLoad();
    // Seeded again after loading, so that draws made while the scene started up do not shift the
    // one made by the grant. The outcome then follows from this seed and the state of a fresh
    // game.
    engine::Random::Seed(seed);
    GameManager::RewardPurpose = 3;
    const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
    const std::vector<int> lockedBefore = GameManager::GetLockedBallList();
    fx.screens->ButtonClick(U::GRANT_RANDOM_REWARD);

    EXPECT_EQ(GameManager::RewardPurpose, 0);
    EXPECT_TRUE(fx.screens->randomRewardCongratulationObj->activeSelf());
    // Counting as well as remembering the index catches two prize pictures shown together, which
    // the index alone would hide.
    int shown = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (fx.screens->randomRewardObj[i]->activeSelf()) shown = i, ++count;
    ASSERT_EQ(count, 1) << "seed " << seed;
    kinds.insert(shown);
    const std::string caption = fx.TextOf(fx.screens->randomRewardTextObj);
    if (shown == 0) {
      // The gain is measured from the wallet and then compared with the caption, so the amount
      // shown must be the amount paid: a wallet going from 100 to 220 needs "YOU'VE GOT 120
      // COINS".
      const int gained = GameManager::GetCoins() - coins;
      EXPECT_GE(gained, 100);
      EXPECT_LE(gained, 150);
      EXPECT_EQ(caption, "YOU'VE GOT " + std::to_string(gained) + " COINS");
    } else if (shown == 1) {
      EXPECT_EQ(GameManager::GetLives(), lives + 1);
      EXPECT_EQ(caption, "YOU'VE GOT 1 EXTRA LIFE");
    } else {
      // The command does not report which ball it gave, so it is found as the one entry that was
      // locked before and is missing now. The size check makes sure there is exactly one.
      const std::vector<int> lockedAfter = GameManager::GetLockedBallList();
      ASSERT_EQ(lockedAfter.size() + 1, lockedBefore.size());
      int gifted = -1;
      for (int b : lockedBefore)
        if (std::find(lockedAfter.begin(), lockedAfter.end(), b) == lockedAfter.end()) gifted = b;
      EXPECT_EQ(GameManager::GetBallIndex(gifted), 0);
      EXPECT_EQ(fx.ImageOf(fx.screens->randomRewardObj[2]), fx.ballSprites[gifted]);
      EXPECT_EQ(caption, "UNLOCKED FOR 24 HOURS");
    }
  }
  // Without this check, a prize kind that never came up would leave its branch above unrun and the
  // test would still pass.
  EXPECT_EQ(kinds.size(), 3u) << "every prize kind came up";
}

TEST(ScreensSettings, SoundOffIsSilentAndSwitchingOnClicksAtOnce) {
  ScreensScene fx;
  fx.BeginAndLoad();
  fx.screens->ButtonClick(U::SETTING_BUTTON);
  // Counted after the settings are open, so a click made by opening them is not blamed on the
  // toggles.
  const int clicks = fx.Plays(U::UICLICK);
  ASSERT_TRUE(fx.Press(U::SOUND_BUTTON));
  EXPECT_EQ(GameManager::GetSoundState(), 0);
  EXPECT_EQ(fx.Plays(U::UICLICK), clicks) << "switching sound off is silent";
  EXPECT_EQ(fx.ImageOf(fx.screens->soundBtnObj), fx.screens->soundOnOffsprites[0]);
  ASSERT_TRUE(fx.Press(U::VIBRATE_BUTTON));
  ASSERT_TRUE(fx.Press(U::MUSIC_BUTTON));
  EXPECT_EQ(fx.Plays(U::UICLICK), clicks) << "no click while sound is off";
  EXPECT_EQ(GameManager::GetVibrationState(), 0) << "the vibration toggle switched";

  ASSERT_TRUE(fx.Press(U::SOUND_BUTTON));
  EXPECT_EQ(GameManager::GetSoundState(), 1);
  // Off is silent and on is heard, so the toggle must store the new state before it asks for the
  // click. Playing the click first would reverse both results.
  EXPECT_EQ(fx.Plays(U::UICLICK), clicks + 1) << "switching on clicks at once";
  EXPECT_EQ(fx.ImageOf(fx.screens->soundBtnObj), fx.screens->soundOnOffsprites[1]);
}

TEST(ScreensSettings, MusicFollowsItsStoredStateAndAnOddValueCountsAsOn) {
  struct Case {
    int stored;
    bool playing;
    int look;
  } cases[] = {{1, true, 1}, {0, false, 0}, {2, true, 1}, {-3, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("music state " + std::to_string(c.stored));
    ScreensScene fx;
    // Written after the fixture has installed its empty preference store but before the scene
    // begins, because the music and the button picture take their state from it at startup.
    GameManager::SetMusicState(c.stored);
    fx.Begin();
    EXPECT_EQ(fx.sound_->Music->isPlaying(), c.playing);
    EXPECT_EQ(fx.ImageOf(fx.screens->musicBtnObj), fx.screens->musicOnOffsprites[c.look]);
    // Only the odd values go on to the toggle check. They play music and show the on picture, yet
    // pressing the button neither changes the number nor stops the music.
    if (c.stored == 0 || c.stored == 1) continue;
    // The toggle only knows 0 and 1: an odd stored value is left alone (the click still plays).
    const int clicks = fx.Plays(U::UICLICK);
    fx.screens->ButtonClick(U::MUSIC_BUTTON);
    EXPECT_EQ(GameManager::GetMusicState(), c.stored);
    EXPECT_EQ(fx.Plays(U::UICLICK), clicks + 1);
    EXPECT_TRUE(fx.sound_->Music->isPlaying());
  }
}

TEST(ScreensSettings, MusicToggleStopsAndRestartsTheMusic) {
  ScreensScene fx;
  fx.BeginAndLoad();
  engine::AudioSource* music = fx.sound_->Music;
  ASSERT_TRUE(music->isPlaying());
  const int starts = music->playCount();
  fx.screens->ButtonClick(U::MUSIC_BUTTON);
  EXPECT_EQ(GameManager::GetMusicState(), 0);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(fx.ImageOf(fx.screens->musicBtnObj), fx.screens->musicOnOffsprites[0]);
  fx.screens->ButtonClick(U::MUSIC_BUTTON);
  EXPECT_TRUE(music->isPlaying());
  // The play count rises only when playback is started, so one more start tells a restart from a
  // mere unpause.
  EXPECT_EQ(music->playCount(), starts + 1) << "from the start of its clip";
}

TEST(ScreensThemes, NeverRepeatAndAFreshInstallNeverStartsOnThemeZero) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    ScreensScene fx;
    // Seeded before the scene begins, because the first theme is already picked during startup.
    engine::Random::Seed(seed);
    fx.Begin();
    int shown = GameManager::GetBgNumber();
    EXPECT_NE(shown, 0) << "seed " << seed;
    for (int k = 0; k < 20; ++k) {
      fx.screens->SetBg();
      const int next = GameManager::GetBgNumber();
      ASSERT_NE(next, shown);
      shown = next;
      // Exactly one backdrop may be active and it must be the stored number. This catches an old
      // theme left on beneath the new one, as well as a stored number that does not match what is
      // shown.
      int active = 0;
      for (int i = 0; i < screens_test::kThemes; ++i)
        active += fx.screens->bgThemeObjects[i]->activeSelf() ? 1 : 0;
      ASSERT_EQ(active, 1);
      ASSERT_TRUE(fx.screens->bgThemeObjects[shown]->activeSelf());
      for (engine::UIImage* img : fx.screens->diffPopBgImagesList)
        ASSERT_EQ(img->sprite, fx.themeSprites[shown]) << "popups follow the theme";
    }
  }
}

TEST(ScreensWalls, SecondDesignFromRingCount39AndTheFirstAgainAfterRestart) {
  ScreensScene fx;
  fx.BeginAndLoad();
  auto wallSprite = [&](int i) {
    return fx.screens->leftRightWallObject[i]->GetComponent<engine::SpriteRenderer>()->sprite;
  };
  fx.screens->ButtonClick(U::PLAY_BUTTON);
  fx.screens->ButtonClick(U::TAP_TO_PLAY_BUTTON);
  // The ring handler calls ChangeWallSprites on every ring from ring count 39 on.
  GameManager::LevelCount = 39;
  // Called directly, to avoid passing 38 rings first. The four pictures form two designs of a left
  // and a right wall: entries 0 and 1 are the first, entries 2 and 3 the second.
  fx.screens->ChangeWallSprites();
  EXPECT_EQ(wallSprite(0), fx.wallSprites[2]);
  EXPECT_EQ(wallSprite(1), fx.wallSprites[3]);
  fx.screens->ButtonClick(U::RESTART_BUTTON);
  EXPECT_EQ(GameManager::LevelCount, 1);
  EXPECT_EQ(wallSprite(0), fx.wallSprites[0]);
  EXPECT_EQ(wallSprite(1), fx.wallSprites[1]);
}

TEST(ScreensCommands, RestartAsksForAnInterstitialOnThePlayScreenAndHomeDoesNot) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // Loading has already asked for ads by now, so the checks compare with this count and not with
  // zero.
  const size_t before = fx.ads->requests().size();
  fx.screens->ButtonClick(U::PLAY_BUTTON);
  fx.screens->ButtonClick(U::TAP_TO_PLAY_BUTTON);
  fx.screens->PopUpOnOff(3);
  fx.screens->ButtonClick(U::RESTART_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 0);
  EXPECT_TRUE(fx.screens->tapToPlay->activeSelf());
  // No time has run since the restart, so play is still off: it returns only after half a second
  // of real time.
  EXPECT_FALSE(GameManager::isGameStarted);
  ASSERT_EQ(fx.ads->requests().size(), before + 1);
  EXPECT_EQ(fx.ads->requests().back(), U::SHOW_INTERSTITIAL_AD);
  fx.screens->ButtonClick(U::HOME_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 1);
  EXPECT_EQ(fx.ads->requests().size(), before + 1) << "going home asks for no ad";
}

TEST(ScreensCommands, UnknownKeysAndShopKeysDoNothingHere) {
  ScreensScene fx;
  fx.BeginAndLoad();
  const int coins = GameManager::GetCoins();
  // Keys are matched exactly. A different case, a trailing blank or an empty key must not reach a
  // command, and a shop key is not this controller's to handle.
  for (std::string_view key : {"Buy", "playbutton", "", "PlayButton ", "Next"}) {
    fx.screens->ButtonClick(key);
    EXPECT_EQ(fx.ActivePopup(), 1) << key;
  }
  EXPECT_EQ(GameManager::GetCoins(), coins);
}

TEST(ScreensCommands, PauseWithoutABallStillShowsThePauseScreen) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // No run has started, so the camera follows nothing. The pause command has to cope with this
  // null ball and still switch screens.
  ASSERT_EQ(CameraFollow::Instance->Player, nullptr);
  fx.screens->ButtonClick(U::PAUSE_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 2);
  EXPECT_FALSE(fx.screens->bgHomeAndLoading->activeSelf());
}

TEST(ScreensCommands, BackButtonHidesOnlyTheNoVideoNotice) {
  ScreensScene fx;
  fx.BeginAndLoad();
  fx.screens->ButtonClick(U::BACK_BUTTON);  // hidden already: nothing changes
  EXPECT_EQ(fx.ActivePopup(), 1);
  // Both overlays are up so that the command has a wrong one to hide. Only 14 may go, and home
  // beneath must stay as it is.
  fx.screens->popUp[14]->SetActive(true);
  fx.screens->popUp[15]->SetActive(true);
  fx.screens->ButtonClick(U::BACK_BUTTON);
  EXPECT_FALSE(fx.screens->popUp[14]->activeSelf());
  EXPECT_TRUE(fx.screens->popUp[15]->activeSelf());
  EXPECT_EQ(fx.ActivePopup(), 1);
}

TEST(ScreensCommands, LiveReviveSpendsOneStoredLifeOrOnlyClicks) {
  ScreensScene fx;
  fx.BeginAndLoad();
  fx.screens->ButtonClick(U::PLAY_BUTTON);
  fx.screens->ButtonClick(U::TAP_TO_PLAY_BUTTON);
  fx.screens->PopUpOnOff(3);
  const int clicks = fx.Plays(U::UICLICK);
  fx.screens->ButtonClick(U::LIVES_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 3) << "no life: nothing but the click";
  EXPECT_EQ(fx.Plays(U::UICLICK), clicks + 1);
  // Two lives rather than one, so that the remaining 1 shows a single life being spent and not the
  // whole store emptied.
  GameManager::SetLives(2);
  fx.screens->ButtonClick(U::LIVES_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 0);
  EXPECT_EQ(GameManager::GetLives(), 1);
}

// The purpose decides what a reward pays out when it arrives later, so the request has to leave it
// behind: 2 revives, 3 grants a random prize, 4 reopens the gifts. The video and survey buttons
// for the same reward share one number.
TEST(ScreensCommands, RewardedRequestsWriteTheirPurposeFirst) {
  struct Case {
    std::string_view key;
    int purpose;
    bool survey;
  } cases[] = {{U::REVIVE_AD_BUTTON, 2, false},
               {U::REVIVE_OPINA_BUTTON, 2, true},
               {U::PLAY_MORE_BUTTON, 4, false},
               {U::PLAY_Opina_BUTTON, 4, true},
               {U::RANDOM_REWARD_AD_BUTTON, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    ScreensScene fx;
    fx.BeginAndLoad();
    const size_t ads = fx.ads->requests().size();
    const int surveys = SurveyManager::instance->buttonClicks();
    fx.screens->ButtonClick(c.key);
    EXPECT_EQ(GameManager::RewardPurpose, c.purpose);
    // Each row must use one channel and leave the other alone: a survey row adds a survey click
    // and no ad request, the other rows add one ad request and no survey click.
    EXPECT_EQ(SurveyManager::instance->buttonClicks(), surveys + (c.survey ? 1 : 0));
    EXPECT_EQ(fx.ads->requests().size(), ads + (c.survey ? 0 : 1));
    if (!c.survey) {
      EXPECT_EQ(fx.ads->requests().back(), U::SHOW_REWARDED_AD);
    }
  }
}

TEST(ScreensCommands, QuitYesAsksTheProgramToEnd) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // The quit request is static and outlives the scene, so it is cleared before the press, to
  // ignore earlier tests, and again at the end, so that later tests do not see it.
  engine::AppControl::Reset();
  fx.screens->ButtonClick(U::ESCAPE_BUTTON);
  EXPECT_EQ(fx.ActivePopup(), 5);
  ASSERT_TRUE(fx.Press(U::QUIT_YES_BUTTON));
  EXPECT_TRUE(engine::AppControl::quitRequested());
  engine::AppControl::Reset();
}

TEST(ScreensBuild, EveryScreenButtonSitsClearOfTheBannersAndIsBound) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // The screens laid out by the screens builder (the reward screens 4 and 10 to 13 have theirs).
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 14, 15}) {
    // Popups 14 and 15 are overlays, so they are raised over the game-over screen, and its visible
    // buttons are checked along with theirs. Every other screen is opened by itself.
    fx.screens->PopUpOnOff(i < 14 ? i : 3);
    if (i >= 14) fx.screens->popUp[i]->SetActive(true);
    fx.Frame();
    fx.scene->ForEach<engine::UIButton>([&](engine::UIButton& b) {
      if (!b.isActiveAndEnabled() || !engine::IsVisibleAndInteractable(b)) return;
      auto n = engine::LayoutOf(b.gameObject());
      // A fatal check inside the lambda leaves only the lambda. It guards the reads of the layout
      // below, and the remaining buttons are still visited.
      ASSERT_TRUE(n.has_value());
      if (b.command == U::TAP_TO_PLAY_BUTTON) return;  // the whole field, by design
      // Reference heights grow downwards on a field 1920 high, so the top edge is the centre minus
      // half the height. Buttons must lie between 170 and 1750: one 100 high centred at 220 has
      // its top at 170 and just passes.
      const float top = n->frame.centre.y - n->size.y * 0.5f;
      const float bottom = n->frame.centre.y + n->size.y * 0.5f;
      EXPECT_GE(top, 170.0f) << "screen " << i << ": " << b.command;
      EXPECT_LE(bottom, 1920.0f - 170.0f) << "screen " << i << ": " << b.command;
      EXPECT_FALSE(b.command.empty()) << "screen " << i << ": " << b.gameObject().Path();
      EXPECT_TRUE(static_cast<bool>(b.onClick)) << "screen " << i << ": " << b.command;
    });
  }
}

}  // namespace
