#pragma once
/// Every text key of the game, spelled once: button and ad commands, sound names, stored keys,
/// object names and tags, label names, notification titles, icons and texts. Dispatch on these
/// is exact and case-sensitive, so code must name a key through its constant, never retype it.
///
/// All members are fixed at build time except the five settings (the store link and the four ad
/// unit ids), which are plain strings with working defaults; the settings loader overwrites them
/// once at start-up, before any component is created. Nothing else may assign them, and code must
/// not keep a view into them across that start-up step. Main thread only.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Constants {

struct Utility {
  Utility() = delete;

  // Ad commands and ad status.
  static constexpr std::string_view AD_STATUS_TEXT = "AdStatusText";
  static constexpr std::string_view SHOW_APP_OPEN_AD = "ShowAppOpenAd";
  static constexpr std::string_view SHOW_REWARDED_AD = "ShowRewardedAd";
  static constexpr std::string_view SHOW_INTERSTITIAL_AD = "ShowInterstitialAd";
  static constexpr std::string_view DESTROY_BANNER_AD = "DestroyBannerAd";
  static constexpr std::string_view REQUEST_REWARDED_AD = "RequestRewardedAd";
  static constexpr std::string_view REQUEST_APP_OPEN_AD = "RequestAppOpenAd";
  static constexpr std::string_view REQUEST_TOP_BANNER_AD = "RequestTopBannerAd";
  static constexpr std::string_view REQUEST_INTERSTITIAL_AD = "RequestInterstitialAd";
  static constexpr std::string_view REQUEST_BOTTOM_BANNER_AD = "RequestBottomBannerAd";

  // Ad unit ids of the primary network (settings; the defaults are the network's test units).
  static inline std::string testBannerAdId = "ca-app-pub-3940256099942544/6300978111";
  static inline std::string testAppOpenAdId = "ca-app-pub-3940256099942544/9257395921";
  static inline std::string testRewardedAdId = "ca-app-pub-3940256099942544/5224354917";
  static inline std::string testInterstitialAdId = "ca-app-pub-3940256099942544/1033173712";

  // Sound names and settings keys.
  static constexpr std::string_view MUSIC = "Music";
  static constexpr std::string_view UICLICK = "UIClick";
  static constexpr std::string_view BALL_TAP = "BallTap";
  static constexpr std::string_view GAMEOVER = "GameOver";
  static constexpr std::string_view DESTROYY = "Destroyy";
  static constexpr std::string_view SUCCESSFUL = "Successful";
  static constexpr std::string_view BALL_BOUNCE = "BallBounce";
  static constexpr std::string_view MUSIC_STATE = "MusicState";
  static constexpr std::string_view SOUND_STATE = "SoundState";
  static constexpr std::string_view COIN_COLLECT = "CoinCollect";
  static constexpr std::string_view HEART_COLLECT = "HeartCollect";
  static constexpr std::string_view GET_MUSIC_STATE = "GetMusicState";
  static constexpr std::string_view GET_SOUND_STATE = "GetSoundState";
  static constexpr std::string_view VIBRATION_STATE = "VibrationState";
  static constexpr std::string_view GET_VIBRATION_STATE = "GetVibrationState";

  // Shop commands, object names, tags and stored keys.
  static constexpr std::string_view BUY = "Buy";
  static constexpr std::string_view USE = "Use";
  static constexpr std::string_view NET = "Net";
  static constexpr std::string_view NEXT = "Next";
  static constexpr std::string_view FREE = "Free";
  static constexpr std::string_view COIN = "Coin";
  static constexpr std::string_view RING = "Ring";
  static constexpr std::string_view HEART = "Heart";
  static constexpr std::string_view LEVEL = "Level";
  static constexpr std::string_view BURST = "Burst";
  static constexpr std::string_view COINS = "Coins";
  static constexpr std::string_view LIVES = "Lives";
  static constexpr std::string_view SCORE = "Score";
  static constexpr std::string_view ENEMY = "Enemy";
  static constexpr std::string_view PLAYER = "Player";
  /// One blank: the daily claim time's "never claimed" value. Not an empty text.
  static constexpr std::string_view SINGLE_SPACE = " ";
  static constexpr std::string_view BOUNDRY = "Boundry";
  static constexpr std::string_view PREVIOUS = "Previous";
  static constexpr std::string_view AD_BUTTON = "AdButton";
  static constexpr std::string_view OPINA_BUTTON = "OpinaButton";
  static constexpr std::string_view HIGHSCORE = "HighScore";
  static constexpr std::string_view BALL_INDEX = "BallIndex";
  static constexpr std::string_view BOUNDRY_1 = "Boundry (1)";
  static constexpr std::string_view BACKGROUND = "Background";
  static constexpr std::string_view FIRST_HEART = "FirstHeart";
  static constexpr std::string_view HEART_BURST = "HeartBurst";
  static constexpr std::string_view LIVES_BUTTON = "LiveRevive";
  static constexpr std::string_view HEART_BUTTON = "HeartButton";
  static constexpr std::string_view GOALSCORESHOW = "GoalScoreShow";
  static constexpr std::string_view BLAST_PARTICLE = "BlastParticle";
  /// The store page opened by "LikeButton" and quoted in the share text (a setting).
  static inline std::string PLAY_STORE_URL =
      "https://play.google.com/store/apps/details?id=com.hoopfall.game";

  // Button commands.
  static constexpr std::string_view PLAY_BUTTON = "PlayButton";
  static constexpr std::string_view BACK_BUTTON = "BackButton";
  static constexpr std::string_view LIKE_BUTTON = "LikeButton";
  static constexpr std::string_view SPIN_BUTTON = "SpinButton";
  static constexpr std::string_view SHOP_BUTTON = "ShopButton";
  static constexpr std::string_view HOME_BUTTON = "HomeButton";
  static constexpr std::string_view GIFT_BUTTON = "GiftButton";
  static constexpr std::string_view RANK_BUTTON = "RankButton";
  static constexpr std::string_view MUSIC_BUTTON = "MusicButton";
  static constexpr std::string_view SOUND_BUTTON = "SoundButton";
  static constexpr std::string_view SHARE_BUTTON = "ShareButton";
  static constexpr std::string_view PAUSE_BUTTON = "PauseButton";
  static constexpr std::string_view REWARD_BUTTON = "RewardButton";
  static constexpr std::string_view RESUME_BUTTON = "ResumeButton";
  static constexpr std::string_view ESCAPE_BUTTON = "EscapeButton";
  static constexpr std::string_view QUIT_NO_BUTTON = "QuitNoButton";
  static constexpr std::string_view VIBRATE_BUTTON = "VibrateButton";
  static constexpr std::string_view SETTING_BUTTON = "SettingButton";
  static constexpr std::string_view RESTART_BUTTON = "RestartButton";
  static constexpr std::string_view QUIT_YES_BUTTON = "QuitYesButton";
  static constexpr std::string_view PLAY_MORE_BUTTON = "PlayMoreButton";
  static constexpr std::string_view PLAY_Opina_BUTTON = "PlayMoreOpinaButton";
  static constexpr std::string_view REVIVE_AD_BUTTON = "ReviveAdButton";
  static constexpr std::string_view REVIVE_OPINA_BUTTON = "ReviveOpinaButton";
  static constexpr std::string_view TAP_TO_PLAY_BUTTON = "TapToPlayButton";
  static constexpr std::string_view DAILY_BONUS_BUTTON = "DailyBonusButton";
  static constexpr std::string_view SCRATCH_CARD_BUTTON = "ScratchCardButton";
  static constexpr std::string_view SPIN_THE_WHEEL_BUTTON = "SpinTheWheelButton";
  static constexpr std::string_view DAILY_BONUS_BAR_BUTTON = "DailyBonusBarButton";

  // Animation states and label names.
  /// No trailing blank; the wheel's spin states are "Price " plus a digit, built elsewhere.
  static constexpr std::string_view PRICE = "Price";
  static constexpr std::string_view DAILY_BONUS_CLIP = "DailyBonusClip";
  static constexpr std::string_view HEARTLEFT = "HeartLeft";
  static constexpr std::string_view SCORE_TEXT = "ScoreText";
  static constexpr std::string_view COINS_TEXT = "CoinsText";
  static constexpr std::string_view LEVEL_TEXT = "LevelText";
  static constexpr std::string_view LOADING_FILL = "LoadingFill";
  static constexpr std::string_view HIGHSCORE_TEXT = "HighScoreText";
  static constexpr std::string_view BALL_PRICE_TEXT = "BallPriceText";
  static constexpr std::string_view COINSTEXT_INAPP = "CoinsText_InApp";
  static constexpr std::string_view LOCKING_TIMER_GIFT = "LockingTimerGift";
  static constexpr std::string_view LOCKING_TIMER_DAILY_BONUS = "LockingTimerDailyBonus";
  /// Both the shop's ad-count label and the prefix of the per-ball ad-count key.
  static constexpr std::string_view AD_LEFT_COUNT_TEXT = "AdLeftCountText";

  // Reward keys and commands.
  static constexpr std::string_view DAILY_REWARDS = "DailyRewards";
  static constexpr std::string_view REWARD_STATUS = "RewardStatus";
  static constexpr std::string_view GIFT_CARD_STATUS = "GiftCardStatus";
  static constexpr std::string_view DAILY_REWARD_TIME = "DailyRewardTime";
  static constexpr std::string_view PLAY_MORE_AFTER_AD = "PlayMoreAfterAd";
  static constexpr std::string_view DAILY_REWARDS_BALL = "DailyRewardsBall";
  static constexpr std::string_view GRANT_RANDOM_REWARD = "GrantRandomReward";
  static constexpr std::string_view UNLOCKED_BALL_TIMER = "UnlockedBallTimer";
  static constexpr std::string_view SPIN_THE_WHEEL_STATUS = "SpinTheWheelStatus";
  static constexpr std::string_view RANDOM_REWARD_AD_BUTTON = "RandomRewardAdButton";
  static constexpr std::string_view DAILY_REWARDS_DAY_INDEX = "DailyRewardsDayIndex";
  static constexpr std::string_view BALL_ICON = "BallIcon";

  // Notifications: titles, icon resource names (lower case) and texts.
  static constexpr std::string_view BALL_TIMER = "BallTimer";
  static constexpr std::string_view GIFT_CARDS = "GiftCards";
  static constexpr std::string_view GIFT_LARGE = "gift_large";
  static constexpr std::string_view GIFT_SMALL = "gift_small";
  static constexpr std::string_view BALL_LARGE = "ball_large";
  static constexpr std::string_view BALL_SMALL = "ball_small";
  static constexpr std::string_view DAILYREWARD_LARGE = "dailyreward_large";
  static constexpr std::string_view DAILYREWARD_SMALL = "dailyreward_small";
  static constexpr std::string_view GIFT_NOTIFICATION_MSG = "Hurry Up!!,Your Gift is Ready.";
  static constexpr std::string_view DAILY_REWARD_NOTIFICATION_MSG = "Your Daily Reward is Ready.";
  static constexpr std::string_view BALL_NOTIFICATION_MSG =
      "You've Half an hour left for gifted ball to be Locked.";
};

/// Every constant of `Utility` as (name, current value), in declaration order, for state dumps
/// and checks. The views into the five settings are valid until a setting is next assigned;
/// copy them if they must outlive the caller's frame.
std::vector<std::pair<std::string_view, std::string_view>> UtilityTable();

}  // namespace Constants
