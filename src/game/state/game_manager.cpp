/*
 * Keeps the player's progress in the preference store and pays out the prizes of the wheel and the
 * scratch card. Setters write straight to the store, and getters read it again at each call.
 * Counts, item states and the calendar day pass through range helpers on reading, so a damaged
 * save yields a usable number. Prize methods first settle whether a ball may be gifted, then write
 * the wallet, the lives or the ball's state and stamp, and return what was paid. Ball gifts depend
 * on totalBallCount: while it is 0, no ball counts as giftable and coins are paid instead.
 */
#include "game/state/game_manager.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "game/state/constants.h"
#include "game/state/time_stamp.h"

using Constants::Utility;

namespace {

engine::PrefStore& Store() {
  return engine::Prefs::Get();
}

/// Per-item keys: prefix plus the decimal digits of n, no leading zeros ("BallIndex12").
/// Built on the stack: labels and the shop ask for these every frame.
class Key {
 public:
  // Twelve bytes stay reserved for the number: the longest int, -2147483648, takes 11 characters,
  // so to_chars cannot run out of room and its error code can be ignored. A prefix longer than 52
  // bytes would be cut, and two long prefixes alike in their first 52 bytes would then share keys.
  Key(std::string_view prefix, int n) {
    size_t len = std::min(prefix.size(), sizeof buf_ - 12);
    std::memcpy(buf_, prefix.data(), len);
    auto [end, ec] = std::to_chars(buf_ + len, buf_ + sizeof buf_, n);
    (void)ec;
    size_ = static_cast<size_t>(end - buf_);
  }
  // The view points into this object's own buffer, so it must not outlive the Key. A temporary Key
  // passed directly as an argument lasts until the full call ends, which is enough for a store
  // access.
  operator std::string_view() const { return {buf_, size_}; }

 private:
  char buf_[64];
  size_t size_ = 0;
};

/// Optional texts: absent means none. A value of the wrong type reads as "", which no stamp
/// reader accepts, so it ends up treated as expired.
std::optional<std::string> GetOptionalString(std::string_view key) {
  if (!Store().HasKey(key)) return std::nullopt;
  return Store().GetString(key);
}

constexpr int kLocked = -1;
constexpr int kOwned = 0;
constexpr int kInUse = 1;
/// Day slots of the daily calendar (RewardStatus0 to RewardStatus6).
constexpr int kDailySlots = 7;

/// Reports a stored number outside its range once per key and value: labels read the same
/// values every frame.
void ReportOutOfRange(std::string_view key, long long value, int used, std::string_view what) {
  // Lives as long as the program and is not emptied by ResetSession. Once it holds 256 entries
  // nothing further is reported, which bounds both memory and log output.
  static std::set<std::pair<std::string, long long>, std::less<>> reported;
  if (reported.size() >= 256 || !reported.emplace(std::string(key), value).second) return;
  engine::Log::Warning("Stored " + std::string(what) + " " + std::to_string(value) + " of \"" +
                       std::string(key) + "\" is out of range; using " + std::to_string(used));
}

/// A stored number read into [lo, hi]: a value outside it (a damaged or edited save) is clamped
/// and logged, never used as it is.
int InRange(std::string_view key, int stored, int lo, int hi) {
  // Only the returned number is corrected; the store keeps the bad value until a setter replaces
  // it. For a ball state with range -1 to 1, a stored 5 reads as 1 and a stored -8 reads as -1.
  if (stored >= lo && stored <= hi) return stored;
  const int used = std::clamp(stored, lo, hi);
  ReportOutOfRange(key, stored, used, "value");
  return used;
}

int GetInRange(std::string_view key, int defaultValue, int lo, int hi) {
  return InRange(key, Store().GetInt(key, defaultValue), lo, hi);
}

/// Stores a count (wallet, lives, a score) saturated into [0, kMaxCount].
void SetCount(std::string_view key, long long value) {
  // The clamp runs on the 64-bit value before narrowing. A sum of 1,000,000,050 is stored as
  // 999,999,999, and a negative count is stored as 0.
  const int used = static_cast<int>(std::clamp<long long>(value, 0, GameManager::kMaxCount));
  if (used != value) ReportOutOfRange(key, value, used, "new value");
  Store().SetInt(key, used);
}

int GetCount(std::string_view key, int defaultValue) {
  return GetInRange(key, defaultValue, 0, GameManager::kMaxCount);
}

int GetState(std::string_view key, int defaultValue) {
  return GetInRange(key, defaultValue, kLocked, kInUse);
}

// Half an hour before a 24-hour gift runs out, matching the "Half an hour left" wording of the
// reminder text.
constexpr double kBallReminderHours = 23.5;
constexpr std::string_view kBallReminderChannel = "3";

}  // namespace

void GameManager::ResetSession() {
  index = 0;
  Score = 0;
  Coins = 0;
  HighScore = 0;
  BallPrice = 0;
  LevelCount = 1;
  RewardLimit = 100;
  RewardPurpose = 0;
  // Until the shop sets the count again, the locked list is empty and IsGiftable refuses all
  // balls.
  totalBallCount = 0;
  PlayGamesHighScore = 0;
  LoadingNo = 0;
  isGameStarted = false;
  isRewardForBestScore = false;
  LastActiveNotificationChannelName.reset();
  warnedNoAdCountDefault_ = false;
}

void GameManager::ResetKey(std::string_view key) {
  Store().DeleteKey(key);
}

int GameManager::GetDailyBonusBarButtonState() {
  return Store().GetInt(Utility::DAILY_BONUS_BAR_BUTTON, 0);
}
void GameManager::SetDailyBonusBarButtonState(int state) {
  Store().SetInt(Utility::DAILY_BONUS_BAR_BUTTON, state);
}

std::vector<int> GameManager::GetLockedBallList() {
  std::vector<int> locked;
  for (int ball = 0; ball < totalBallCount; ++ball) {
    if (GetBallIndex(ball) == kLocked) locked.push_back(ball);
  }
  return locked;
}

void GameManager::SetUnlockedBallTimer(int ballNo, std::optional<std::string_view> dateTime) {
  const Key key(Utility::UNLOCKED_BALL_TIMER, ballNo);
  if (!dateTime) {
    Store().DeleteKey(key);
    return;
  }
  if (scheduleNotification) {
    scheduleNotification(Utility::BALL_TIMER, Utility::BALL_NOTIFICATION_MSG, kBallReminderHours,
                         kBallReminderChannel);
  } else {
    engine::Log::Info("No notifier present; the gift reminder for ball " + std::to_string(ballNo) +
                      " is not scheduled");
  }
  // Reached with or without a notifier, so a gifted ball keeps its stamp even when no reminder
  // could be scheduled.
  Store().SetString(key, *dateTime);
}

std::optional<std::string> GameManager::GetUnlockedBallTimer(int ballNo) {
  return GetOptionalString(Key(Utility::UNLOCKED_BALL_TIMER, ballNo));
}

void GameManager::SetDailyRewardBall() {
  std::vector<int> candidates = GiftableBalls();
  // With nothing locked there is no ball to offer; the stale choice stays and fails the
  // reader's locked test, so the reader reports "no ball" rather than an owned one.
  if (candidates.empty()) return;
  // The upper bound is exclusive: with three candidates the pick is 0, 1 or 2, always a valid
  // position. An empty list must have been ruled out before this.
  int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
  Store().SetInt(Utility::DAILY_REWARDS_BALL, candidates[pick]);
}

// The steps cover a missing choice, then a choice that is no longer giftable, then a final check,
// because SetDailyRewardBall may store nothing. The default of -1 fails IsGiftable, so a key that
// is still missing ends as -1 too.
int GameManager::GetDailyRewardBall() {
  if (!Store().HasKey(Utility::DAILY_REWARDS_BALL)) SetDailyRewardBall();
  if (!IsGiftable(Store().GetInt(Utility::DAILY_REWARDS_BALL, kLocked))) SetDailyRewardBall();
  int ball = Store().GetInt(Utility::DAILY_REWARDS_BALL, kLocked);
  return IsGiftable(ball) ? ball : -1;
}

void GameManager::SetDailyRewardIndexStatus(int slot, int status) {
  Store().SetInt(Key(Utility::REWARD_STATUS, slot), status);
}
int GameManager::GetDailyRewardIndexStatus(int slot) {
  return GetState(Key(Utility::REWARD_STATUS, slot), kLocked);
}

int GameManager::GetDailyRewardDayIndex() {
  // Clamps rather than wraps: a stored 7 reads as 6, not 0. A caller that advances the day must do
  // its own wrapping before storing.
  return GetInRange(Utility::DAILY_REWARDS_DAY_INDEX, 0, 0, kDailySlots - 1);
}
void GameManager::SetDailyRewardDayIndex(int day) {
  Store().SetInt(Utility::DAILY_REWARDS_DAY_INDEX, day);
}

void GameManager::SetDailyRewardTime(engine::UtcTime dateTime) {
  Store().SetString(Utility::DAILY_REWARD_TIME, engine::FormatIso8601(dateTime));
}
std::string GameManager::GetDailyRewardTime() {
  return Store().GetString(Utility::DAILY_REWARD_TIME, Utility::SINGLE_SPACE);
}

Prize GameManager::GiveIndexedRewardSpinWheel(int segment, std::span<const int> rewardBalls) {
  auto giveBall = [&](size_t entry) {
    // The bounds test comes first, so a short or empty span is never indexed. Giftability is
    // tested at the moment of payment: if both entries name the same ball, winning it once makes
    // the other segment pay coins while that ball stays unlocked.
    if (entry >= rewardBalls.size() || !IsGiftable(rewardBalls[entry])) {
      return PayCoinsInsteadOfBall();
    }
    GiftBall(rewardBalls[entry]);
    return Prize{PrizeKind::Ball, rewardBalls[entry]};
  };
  switch (segment) {
    case 1:
      return PayCoins(100);
    case 2:
      return PayLives(1);
    case 3:
      return PayCoins(200);
    case 4:
      return giveBall(0);
    case 5:
      return PayCoins(300);
    case 6:
      return PayLives(2);
    case 7:
      return PayCoins(400);
    case 8:
      return giveBall(1);
    default:
      engine::Log::Warning("Wheel segment " + std::to_string(segment) + " pays nothing");
      return {};
  }
}

void GameManager::SetGiftCardStatus() {
  Store().SetString(Utility::GIFT_CARD_STATUS, NowStamp());
}
std::optional<std::string> GameManager::GetGiftCardStatus() {
  return GetOptionalString(Utility::GIFT_CARD_STATUS);
}

Prize GameManager::GiveIndexedRewardScratchCard(int indexedReward) {
  switch (indexedReward) {
    case 0:
      // The upper bound is exclusive, so 151 gives at most 150 coins.
      return PayCoins(engine::Random::Range(100, 151));
    case 1:
      return PayLives(1);
    case 2: {
      std::vector<int> candidates = GiftableBalls();
      if (candidates.empty()) return PayCoinsInsteadOfBall();
      int ball = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
      // No IsGiftable test is needed here, because the candidates were read from the store just
      // above and nothing has changed since.
      GiftBall(ball);
      return {PrizeKind::Ball, ball};
    }
    default:
      engine::Log::Warning("Scratch card reward " + std::to_string(indexedReward) +
                           " pays nothing");
      return {};
  }
}

int GameManager::GetCoins() {
  return GetCount(Utility::COINS, 100);
}
void GameManager::SetCoins(int coins) {
  SetCount(Utility::COINS, coins);
}
int GameManager::GetLives() {
  return GetCount(Utility::LIVES, 0);
}
void GameManager::SetLives(int lives) {
  SetCount(Utility::LIVES, lives);
}
void GameManager::SetFirstHeart() {
  Store().SetInt(Utility::FIRST_HEART, 0);
}
int GameManager::GetFisrtHeart() {
  return Store().GetInt(Utility::FIRST_HEART, 1);
}
int GameManager::GetHighScore() {
  return GetCount(Utility::HIGHSCORE, 0);
}
void GameManager::SetHighScore(int highscore) {
  SetCount(Utility::HIGHSCORE, highscore);
}
int GameManager::GetScore() {
  return GetCount(Utility::SCORE, 0);
}
void GameManager::SetScore(int score) {
  SetCount(Utility::SCORE, score);
}

int GameManager::GetBallIndex(int ballNo) {
  // Ball 0 defaults to in use, so a fresh save already has a selected ball.
  return GetState(Key(Utility::BALL_INDEX, ballNo), ballNo == 0 ? kInUse : kLocked);
}
void GameManager::SetBallIndex(int ballNo, int activeButtonId) {
  // Writes this one ball only. Putting a ball in use does not release the one used before; the
  // caller must set that one back to owned.
  Store().SetInt(Key(Utility::BALL_INDEX, ballNo), activeButtonId);
}

int GameManager::GetInAppAdCount(int ballNo) {
  // The default comes from the shop, so ask for it only when the key is really absent.
  constexpr int kAbsent = std::numeric_limits<int>::min();
  const Key key(Utility::AD_LEFT_COUNT_TEXT, ballNo);
  const int stored = Store().GetInt(key, kAbsent);
  if (stored != kAbsent) return InRange(key, stored, 0, GameManager::kMaxCount);
  // The shop's number is returned unclamped and is not saved, so it is asked for again until
  // SetInAppAdCount stores a count.
  if (adCountDefault) return adCountDefault(ballNo);
  if (!warnedNoAdCountDefault_) {
    warnedNoAdCountDefault_ = true;
    engine::Log::Warning("No shop present for the starting ad count of ball " +
                         std::to_string(ballNo) + "; using 0");
  }
  return 0;
}
void GameManager::SetInAppAdCount(int adCountLeft, int ballNo) {
  SetCount(Key(Utility::AD_LEFT_COUNT_TEXT, ballNo), adCountLeft);
}

int GameManager::GetBgNumber() {
  // A negative number reads as 0, but the upper limit is only the general count cap. Code that
  // indexes a list of themes must check the number against that list.
  return GetCount(Utility::BACKGROUND, 0);
}
void GameManager::SetBgNumber(int bgNumber) {
  Store().SetInt(Utility::BACKGROUND, bgNumber);
}
int GameManager::GetSoundState() {
  return Store().GetInt(Utility::SOUND_STATE, 1);
}
void GameManager::SetSoundState(int audioState) {
  Store().SetInt(Utility::SOUND_STATE, audioState);
}
int GameManager::GetMusicState() {
  return Store().GetInt(Utility::MUSIC_STATE, 1);
}
void GameManager::SetMusicState(int musicState) {
  Store().SetInt(Utility::MUSIC_STATE, musicState);
}
int GameManager::GetVibrationState() {
  return Store().GetInt(Utility::VIBRATION_STATE, 1);
}
void GameManager::SetVibrationState(int vibrationState) {
  Store().SetInt(Utility::VIBRATION_STATE, vibrationState);
}

std::vector<int> GameManager::GiftableBalls() {
  std::vector<int> balls = GetLockedBallList();
  // Ball 0 is the free ball every player keeps; a 24-hour gift of it would relock it.
  std::erase(balls, 0);
  return balls;
}

bool GameManager::IsGiftable(int ballNo) {
  // The number is checked before the store is read, so -1 or a ball beyond the count is simply
  // refused and callers may pass unchecked values.
  return ballNo > 0 && ballNo < totalBallCount && GetBallIndex(ballNo) == kLocked;
}

// Does no checking of its own: the caller must have established that the ball is locked. Called on
// the ball in use, it would turn it back to merely owned and put a 24-hour stamp on it.
void GameManager::GiftBall(int ballNo) {
  SetBallIndex(ballNo, kOwned);
  SetUnlockedBallTimer(ballNo, NowStamp());
}

Prize GameManager::PayCoinsInsteadOfBall() {
  Prize prize = PayCoins(engine::Random::Range(100, 151));
  engine::Log::Info("No locked ball to give for 24 hours; paid " + std::to_string(prize.amount) +
                    " coins instead");
  return prize;
}

Prize GameManager::PayCoins(int amount) {
  // Summed wide: the wallet saturates at its cap instead of wrapping.
  SetCount(Utility::COINS, static_cast<long long>(GetCoins()) + amount);
  // Reports the amount awarded, even when the cap let the wallet take only part of it.
  return {PrizeKind::Coins, amount};
}

Prize GameManager::PayLives(int lives) {
  SetCount(Utility::LIVES, static_cast<long long>(GetLives()) + lives);
  return {PrizeKind::Lives, lives};
}
