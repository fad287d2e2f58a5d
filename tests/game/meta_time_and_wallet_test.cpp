// The clock moved: a claim, a gift or a 24-hour ball taken while the clock was set days or
// decades ahead must not lock anything once the clock is set right, and a clock set back less
// than a day shows the whole wait. Also the wallet at its limit taking a claim.

#include <gtest/gtest.h>

#include <climits>

#include "meta_fixture.h"

namespace meta_test {
namespace {

using namespace std::chrono_literals;

struct FarDate {
  const char* name;
  engine::UtcTime at;
};

std::vector<FarDate> FarDates() {
  return {{"a week ahead", kStart + 7 * 24h},
          {"past 2038", engine::ParseIso8601("2038-01-19T03:14:08Z").value()},
          {"in 2100", engine::ParseIso8601("2100-01-01T00:00:00Z").value()}};
}

/// Back to the real time, an hour after the start.
constexpr auto kBack = kStart + 1h;

std::vector<int> CalendarStates() {
  std::vector<int> s;
  for (int n = 0; n < 7; ++n) s.push_back(GameManager::GetDailyRewardIndexStatus(n));
  return s;
}

void OpenCalendar(MetaScene& game) {
  game.CloseCongratulation();
  game.screens->PopUpOnOff(1);
  game.screens->ButtonClick("DailyBonusButton");
  ASSERT_EQ(game.ActivePopup(), 13);
}

TEST(ClockMoves, ACalendarClaimAtAFarDateLeavesTheCalendarOpenOnceTheClockIsBack) {
  for (const FarDate& far : FarDates()) {
    SCOPED_TRACE(far.name);
    MetaScene game;
    game.BeginAndLoad();
    game.clock.Set(far.at);
    OpenCalendar(game);
    ASSERT_TRUE(game.Press("DailyReward0"));
    ASSERT_EQ(GameManager::GetCoins(), 200);

    game.clock.Set(kBack);
    game.screens->PopUpOnOff(1);
    EXPECT_TRUE(game.screens->dailyRewardNotificationIcon->activeSelf());
    OpenCalendar(game);
    // The calendar starts again now instead of waiting for that far date.
    EXPECT_EQ(CalendarStates(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
    game.CloseCongratulation();
    ASSERT_TRUE(game.Press("DailyReward0"));
    EXPECT_EQ(GameManager::GetCoins(), 300);
    game.Frame();
    EXPECT_EQ(game.Label(13, "LockingTimerDailyBonus"), "23 : 59 : 59");
  }
}

TEST(ClockMoves, GiftsUsedAtAFarDateAreAvailableOnceTheClockIsBack) {
  for (const FarDate& far : FarDates()) {
    SCOPED_TRACE(far.name);
    MetaScene game;
    game.BeginAndLoad();
    game.clock.Set(far.at);
    game.screens->ButtonClick("GiftButton");
    ASSERT_TRUE(game.Press("SpinTheWheelButton"));
    ASSERT_TRUE(game.Press("SpinButton"));
    game.Seconds(5.0);
    ASSERT_EQ(GameManager::GetGiftCardStatus(), engine::FormatIso8601(far.at));

    game.clock.Set(kBack);
    game.CloseCongratulation();
    game.screens->PopUpOnOff(1);
    EXPECT_TRUE(game.screens->giftNotificationIcon->activeSelf());
    game.screens->ButtonClick("GiftButton");
    EXPECT_NE(game.VisibleButton("SpinTheWheelButton"), nullptr);
    EXPECT_NE(game.VisibleButton("ScratchCardButton"), nullptr);
  }
}

TEST(ClockMoves, ABallGiftedAtAFarDateRelocksOnceTheClockIsBack) {
  for (const FarDate& far : FarDates()) {
    SCOPED_TRACE(far.name);
    MetaScene game;
    game.BeginAndLoad();
    game.clock.Set(far.at);
    GameManager::SetBallIndex(3, 0);
    GameManager::SetUnlockedBallTimer(3, NowStamp());
    game.clock.Set(kBack);
    game.screens->ButtonClick("ShopButton");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.Press("Next"));
    ASSERT_EQ(GameManager::index, 3);
    game.Frame();
    EXPECT_EQ(GameManager::GetBallIndex(3), -1);
    EXPECT_EQ(GameManager::GetBallIndex(0), 1);
    EXPECT_FALSE(GameManager::GetUnlockedBallTimer(3).has_value());
  }
}

TEST(ClockMoves, AClockSetBackLessThanADayWaitsTheWholeTimeAndSaysSo) {
  MetaScene game;
  game.BeginAndLoad();
  // Claimed and gifted 20 hours ahead of the real time, which then comes back.
  game.clock.Set(kStart + 20h);
  OpenCalendar(game);
  ASSERT_TRUE(game.Press("DailyReward0"));
  GameManager::SetBallIndex(2, 0);
  GameManager::SetUnlockedBallTimer(2, NowStamp());
  GameManager::SetGiftCardStatus();

  game.clock.Set(kStart);
  OpenCalendar(game);
  game.Frame();
  EXPECT_EQ(game.Label(13, "LockingTimerDailyBonus"), "44 : 00 : 00");
  EXPECT_EQ(CalendarStates(), (std::vector<int>{1, -1, -1, -1, -1, -1, -1}));
  game.CloseCongratulation();
  game.screens->ButtonClick("GiftButton");
  game.Frame();
  EXPECT_EQ(game.Label(10, "LockingTimerGift"), "44 : 00 : 00");
  EXPECT_EQ(game.VisibleButton("SpinTheWheelButton"), nullptr);
  game.screens->ButtonClick("ShopButton");
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(game.Press("Next"));
  game.Frame();
  EXPECT_EQ(game.shop->lockingTimer->text(), "44 : 00 : 00");
  EXPECT_EQ(GameManager::GetBallIndex(2), 0);

  // The day really waited is a day from the claim: the next slot opens then, not before.
  game.clock.Set(kStart + 44h - 1s);
  OpenCalendar(game);
  EXPECT_EQ(GameManager::GetDailyRewardIndexStatus(1), -1);
  game.clock.Set(kStart + 44h);
  OpenCalendar(game);
  EXPECT_EQ(GameManager::GetDailyRewardIndexStatus(1), 0);
}

TEST(WalletLimit, ADayOneClaimOnAFullWalletKeepsItFull) {
  MetaScene game;
  game.BeginAndLoad();
  engine::Prefs::Get().SetInt("Coins", INT_MAX);
  OpenCalendar(game);
  ASSERT_TRUE(game.Press("DailyReward0"));
  EXPECT_EQ(GameManager::GetCoins(), GameManager::kMaxCount);
  EXPECT_EQ(engine::Prefs::Get().GetInt("Coins"), GameManager::kMaxCount);
}

}  // namespace
}  // namespace meta_test
