#pragma once
/// GameManager: the run's in-memory counters and flags, and the only door to the saved progress.
/// A static class: no instances, no scene object. Every accessor reads or writes its
/// preference-store key at the moment of the call (nothing is cached), so labels may call them
/// every frame. No other game code may touch the preference store for these keys directly (the
/// first-start test's HasKey("DailyRewardsDayIndex") is the one sanctioned exception).
/// Main thread only: fields and store are unguarded; a read-modify-write such as adding coins
/// is two calls and is not atomic.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"

/// What a reward table paid. The values double as the picture of the congratulation panel
/// (0 coins, 1 lives, 2 ball) and as the scratch card's reward entry.
enum class PrizeKind { None = -1, Coins = 0, Lives = 1, Ball = 2 };

/// The outcome of GiveIndexedRewardSpinWheel / GiveIndexedRewardScratchCard, already paid.
struct Prize {
  PrizeKind kind = PrizeKind::None;
  /// Coins added to the wallet, lives added, or the number of the ball unlocked for 24 hours.
  int amount = 0;
};

class GameManager {
 public:
  GameManager() = delete;

  // ---- In-memory fields: start values on each launch (and after ResetSession), never saved.

  /// Ball shown in the shop; may be negative down to 1 - ball count (users add the count).
  static inline int index = 0;
  /// This run's score.
  static inline int Score = 0;
  /// Coins picked up in this run, not yet in the wallet.
  static inline int Coins = 0;
  /// Kept for completeness; the best score lives in the stored "HighScore".
  static inline int HighScore = 0;
  /// Coin price of the ball shown in the shop; 0 or less shows "Free".
  static inline int BallPrice = 0;
  /// Rings passed in this run plus one.
  static inline int LevelCount = 1;
  /// A run ending on a best score above this earns one random gift.
  static inline int RewardLimit = 100;
  /// Why the next rewarded ad or survey was asked for: 0 nothing, 1 shop ball, 2 revive,
  /// 3 random gift, 4 reopen today's gifts. The last code written wins.
  static inline int RewardPurpose = 0;
  /// Number of balls; the shop sets it when it starts. Bounds GetLockedBallList.
  static inline int totalBallCount = 0;
  /// Kept for completeness; nothing reads it.
  static inline int64_t PlayGamesHighScore = 0;
  /// Loading progress in percent.
  static inline float LoadingNo = 0;
  /// True while a run is being played; the ball ignores physics steps while false.
  static inline bool isGameStarted = false;
  /// The best-score gift was given in this run.
  static inline bool isRewardForBestScore = false;
  /// Channel id ("1", "2", "3") of the notification that launched the app, until consumed.
  static inline std::optional<std::string> LastActiveNotificationChannelName;

  // ---- Hooks into scene components. Set by InAppPurchase / MyMobileNotifications when created;
  // ---- cleared on their destruction, so they never point at a dead component.

  /// The shop's ballAdsList[ballNo]: the ad count a ball starts with. Unset: 0, with a warning
  /// (logged once until the next ResetSession).
  static inline std::function<int(int ballNo)> adCountDefault;
  /// MyMobileNotifications::SetNotification. Unset: the reminder is skipped and that is logged.
  static inline std::function<void(std::string_view title, std::string_view text, double hours,
                                   std::string_view channel)>
      scheduleNotification;

  /// Puts every in-memory field above back to its start value. Leaves the store and the hooks
  /// alone. For tests and for the app's restart.
  static void ResetSession();

  // ---- Saved progress. A missing key reads as its default; no accessor fails. Numbers are
  // ---- read into their range: counts 0 to kMaxCount, ball and day states −1 to 1, the
  // ---- calendar day 0 to 6 (the on/off switches are read as stored; their readers decide).
  // ---- A stored value outside it is clamped and logged once. Counts are stored saturated
  // ---- into 0 to kMaxCount, so a wallet never goes negative or wraps.

  /// The most coins, lives, score or ad count kept. Far enough below the 32-bit limit that a
  /// value read back plus any prize or run's coins cannot overflow before it is stored.
  static constexpr int kMaxCount = 999'999'999;

  /// Deletes `key` from the store (the gift stamp, when extra gifts are earned).
  static void ResetKey(std::string_view key);

  /// "DailyBonusBarButton": 0 closed (default), 1 open.
  static int GetDailyBonusBarButtonState();
  static void SetDailyBonusBarButtonState(int state);

  /// Balls 0 … totalBallCount − 1 whose state is −1, ascending; a new list on each call.
  static std::vector<int> GetLockedBallList();

  /// "UnlockedBallTimer"+ballNo. With a stamp: first schedules the "BallTimer" reminder on
  /// channel "3" for 23.5 hours from now, then stores the stamp. With nullopt: removes the key
  /// and schedules nothing. Reminders are never cancelled.
  static void SetUnlockedBallTimer(int ballNo, std::optional<std::string_view> dateTime);
  /// The 24-hour gift stamp of the ball, or nullopt when it has none.
  static std::optional<std::string> GetUnlockedBallTimer(int ballNo);

  /// Stores a ball drawn uniformly from the locked balls (ball 0 excluded) under
  /// "DailyRewardsBall". When none is locked it stores nothing.
  static void SetDailyRewardBall();
  /// The locked ball offered on day 7. Picks one when none was stored, and again when the stored
  /// one is no longer locked, so the offer stays put until that ball is owned. Returns −1 when
  /// no ball can be offered: the caller must then give no ball (and must not index a ball list).
  /// May write "DailyRewardsBall"; never returns ball 0 or an owned ball.
  static int GetDailyRewardBall();

  /// "RewardStatus"+slot, slot 0 to 6: −1 locked (default), 0 ready, 1 claimed.
  static void SetDailyRewardIndexStatus(int slot, int status);
  static int GetDailyRewardIndexStatus(int slot);

  /// "DailyRewardsDayIndex": the day slot that opens next; default 0.
  static int GetDailyRewardDayIndex();
  static void SetDailyRewardDayIndex(int day);

  /// "DailyRewardTime" as stamp text of `dateTime` (callers pass Clock::UtcNow()).
  static void SetDailyRewardTime(engine::UtcTime dateTime);
  /// The stored stamp, or " " (Utility::SINGLE_SPACE) when there was never a claim or reset.
  static std::string GetDailyRewardTime();

  /// Pays wheel segment `segment` (1 to 8): 1/3/5/7 wallet + 100/200/300/400; 2/6 lives + 1/2;
  /// 4/8 unlock ball rewardBalls[0] / rewardBalls[1] for 24 hours (state 0, a stamp of now and
  /// its reminder). A ball that cannot be gifted — entry missing, ball 0, outside the ball count,
  /// or not locked any more — is replaced by 100 to 150 coins, reported as a Coins prize, so the
  /// caller must present the prize by its kind, not by the segment. Other segments pay nothing.
  static Prize GiveIndexedRewardSpinWheel(int segment, std::span<const int> rewardBalls);

  /// "GiftCardStatus" = stamp of now: today's gifts are used up.
  static void SetGiftCardStatus();
  /// The last gift's stamp, or nullopt when a gift is available.
  static std::optional<std::string> GetGiftCardStatus();

  /// Pays scratch-card reward `indexedReward`: 0 wallet + 100 to 150 coins; 1 lives + 1;
  /// 2 a ball drawn uniformly from the locked balls (ball 0 excluded) unlocked for 24 hours.
  /// With no ball locked, 2 pays 100 to 150 coins instead, reported as a Coins prize: callers
  /// must show the entry of the returned kind, not of `indexedReward`. Others pay nothing.
  static Prize GiveIndexedRewardScratchCard(int indexedReward);

  /// "Coins": the wallet; default 100.
  static int GetCoins();
  static void SetCoins(int coins);
  /// "Lives": stored extra lives; default 0.
  static int GetLives();
  static void SetLives(int lives);
  /// "FirstHeart": 1 until the first play's heart was offered. SetFirstHeart always stores 0.
  static void SetFirstHeart();
  static int GetFisrtHeart();
  /// "HighScore": the best score; default 0.
  static int GetHighScore();
  static void SetHighScore(int highscore);
  /// "Score": kept for completeness; default 0.
  static int GetScore();
  static void SetScore(int score);

  /// "BallIndex"+ballNo: −1 locked, 0 owned, 1 in use. Default 1 for ball 0, −1 for the others.
  static int GetBallIndex(int ballNo);
  static void SetBallIndex(int ballNo, int activeButtonId);

  /// "AdLeftCountText"+ballNo: ads still needed to unlock the ball; default adCountDefault(ballNo).
  /// ballNo must be a valid position of the shop's ad list.
  static int GetInAppAdCount(int ballNo);
  static void SetInAppAdCount(int adCountLeft, int ballNo);

  /// "Background": current background theme; default 0.
  static int GetBgNumber();
  static void SetBgNumber(int bgNumber);
  /// "SoundState", "MusicState", "VibrationState": 1 on (default), 0 off.
  static int GetSoundState();
  static void SetSoundState(int audioState);
  static int GetMusicState();
  static void SetMusicState(int musicState);
  static int GetVibrationState();
  static void SetVibrationState(int vibrationState);

 private:
  /// Locked balls that may be given away for 24 hours: the locked list without ball 0.
  static std::vector<int> GiftableBalls();
  /// Whether `ballNo` is a locked ball that may be given away for 24 hours.
  static bool IsGiftable(int ballNo);
  /// State 0 and a stamp of now (which schedules the reminder).
  static void GiftBall(int ballNo);
  /// The stand-in when no ball can be gifted: 100 to 150 coins into the wallet.
  static Prize PayCoinsInsteadOfBall();
  static Prize PayCoins(int amount);
  static Prize PayLives(int lives);

  static inline bool warnedNoAdCountDefault_ = false;
};
