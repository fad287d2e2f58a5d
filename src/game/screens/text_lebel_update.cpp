/*
 * Rewrites one label or fill bar each frame from the shared game state. At start the object's name
 * is mapped to a kind and its text or image is looked up; each frame then switches on that kind.
 * Plain numbers share one writer, while the two countdowns turn a stored time stamp into elapsed
 * seconds and then into the time left of a day.
 */
#include "game/screens/text_lebel_update.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/time.h"
#include "game/gameplay/game_play_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "game/state/time_stamp.h"

using Constants::Utility;

namespace {
// The frame-rate label before its smoothing has settled (or with time stopped) would divide
// by almost nothing; a readout this large already says "not measured yet".
constexpr double kMaxShownRate = 9999.0;
}  // namespace

TextLebelUpdate::Kind TextLebelUpdate::KindOf(std::string_view name) {
  if (name == Utility::SCORE_TEXT) return Kind::Score;
  if (name == Utility::COINS_TEXT) return Kind::Coins;
  if (name == Utility::AD_LEFT_COUNT_TEXT) return Kind::AdLeftCount;
  // The match is exact, so the suffix counts: an object renamed to plain "FPS" would become
  // Kind::None and keep its scene text.
  if (name == "FPS (1)") return Kind::FrameRate;
  if (name == Utility::COINSTEXT_INAPP) return Kind::CoinsInShop;
  if (name == Utility::LOADING_FILL) return Kind::LoadingFill;
  if (name == Utility::HIGHSCORE_TEXT) return Kind::HighScore;
  if (name == Utility::BALL_PRICE_TEXT) return Kind::BallPrice;
  if (name == Utility::LEVEL_TEXT) return Kind::Level;
  if (name == Utility::HEARTLEFT) return Kind::HeartsLeft;
  if (name == Utility::LOCKING_TIMER_GIFT) return Kind::GiftCountdown;
  if (name == Utility::LOCKING_TIMER_DAILY_BONUS) return Kind::DailyBonusCountdown;
  return Kind::None;
}

void TextLebelUpdate::OnStart() {
  AnyObjectText = gameObject().GetComponent<engine::UIText>();
  if (!AnyObjectText) AnyObjectImage = gameObject().GetComponent<engine::UIImage>();
  kind = KindOf(gameObject().name());
}

void TextLebelUpdate::WriteNumber(long long value) {
  if (!AnyObjectText) return;
  // A 64-bit value takes at most 20 characters, sign included, so the conversion always fits and
  // `ec` needs no check.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  AnyObjectText->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

int TextLebelUpdate::FormatCountdown(double elapsedSeconds, char* out) {
  // The leading :: picks the free function; without it this member would call itself forever. It
  // is handed the time left: 3600 s elapsed passes on kSecondsPerDay - 3600.
  return ::FormatCountdown(kSecondsPerDay - elapsedSeconds, out);
}

void TextLebelUpdate::WriteGiftCountdown() {
  if (!AnyObjectText) return;
  std::optional<std::string> stamp = GameManager::GetGiftCardStatus();
  if (!stamp) {
    AnyObjectText->SetText("");
    return;
  }
  // A stamp that does not parse counts as expired: like a finished countdown, the label keeps
  // what it showed.
  std::optional<double> elapsed = SecondsSince(*stamp);
  if (!elapsed) return;
  char buf[32];
  const int n = FormatCountdown(*elapsed, buf);
  if (n >= 0) AnyObjectText->SetText(std::string_view(buf, static_cast<size_t>(n)));
}

// Unlike the gift label, this one goes blank when the day is over or the stamp does not parse.
void TextLebelUpdate::WriteDailyBonusCountdown() {
  if (!AnyObjectText) return;
  const std::string stamp = GameManager::GetDailyRewardTime();
  if (stamp == Utility::SINGLE_SPACE) {
    AnyObjectText->SetText("");
    return;
  }
  std::optional<double> elapsed = SecondsSince(stamp);
  char buf[32];
  // An unparsed stamp takes the same -1 path as an expired one, so the unfilled buffer is never
  // read.
  const int n = elapsed ? FormatCountdown(*elapsed, buf) : -1;
  AnyObjectText->SetText(n >= 0 ? std::string_view(buf, static_cast<size_t>(n))
                                : std::string_view());
}

void TextLebelUpdate::OnFrame() {
  switch (kind) {
    case Kind::None:
      return;
    case Kind::Score:
      WriteNumber(GameManager::Score);
      return;
    case Kind::Coins:
      WriteNumber(GameManager::Coins);
      return;
    case Kind::AdLeftCount:
      // A negative index counts from the end of the ball list: -1 with 5 balls becomes 4. The
      // result is stored in the shared index, so once it is no longer negative later frames leave
      // it alone.
      if (GameManager::index < 0 && GamePlayManager::Instance)
        GameManager::index += static_cast<int>(GamePlayManager::Instance->Balls.size());
      WriteNumber(GameManager::GetInAppAdCount(GameManager::index));
      return;
    case Kind::FrameRate: {
      // Moves a tenth of the way to the newest frame time. Starting at 0, steady 0.016 s frames
      // give 0.0016 first, shown as about 625, and the label then sinks towards 63.
      deltaTime += (engine::Time::deltaTime() - deltaTime) * 0.1f;
      const double rate = deltaTime > 0 ? std::ceil(1.0 / deltaTime) : kMaxShownRate;
      // Capped before the cast, so a tiny frame time cannot produce a huge number.
      WriteNumber(static_cast<long long>(rate < kMaxShownRate ? rate : kMaxShownRate));
      return;
    }
    case Kind::CoinsInShop:
      WriteNumber(GameManager::GetCoins());
      return;
    case Kind::LoadingFill:
      // The float divisor keeps the fraction: a LoadingNo of 50 fills half the bar.
      if (AnyObjectImage) AnyObjectImage->fillAmount = GameManager::LoadingNo / 100.0f;
      return;
    case Kind::HighScore:
      WriteNumber(GameManager::GetHighScore());
      return;
    case Kind::BallPrice:
      if (GameManager::BallPrice <= 0) {
        if (AnyObjectText) AnyObjectText->SetText(Utility::FREE);
      } else {
        WriteNumber(GameManager::BallPrice);
      }
      return;
    case Kind::Level: {
      if (!AnyObjectText) return;
      char buf[32] = "Level ";
      // The digits start at offset 6, right after "Level " and over its terminator; the length
      // therefore comes from `end`.
      auto [end, ec] = std::to_chars(buf + 6, buf + sizeof buf, GameManager::LevelCount);
      AnyObjectText->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
      return;
    }
    case Kind::HeartsLeft:
      WriteNumber(GameManager::GetLives());
      return;
    case Kind::GiftCountdown:
      WriteGiftCountdown();
      return;
    case Kind::DailyBonusCountdown:
      WriteDailyBonusCountdown();
      return;
  }
}
