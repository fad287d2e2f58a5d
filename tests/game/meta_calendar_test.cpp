// The seven-day calendar on the daily bonus screen: a fresh install, the 24-hour and 48-hour
// rules, the seventh day, and the home screen's badges.

#include <gtest/gtest.h>

#include "meta_fixture.h"

namespace meta_test {
namespace {

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { game.BeginAndLoad(); }

  engine::GameObject* Slot(int n) const { return game.screens->DailyBonusObjs[n]; }
  bool LockedShown(int n) const { return Slot(n)->Find("Locked")->activeSelf(); }
  engine::SpriteHandle Look(int n) const {
    return Slot(n)->GetComponent<engine::UIImage>()->sprite;
  }
  int State(int n) const { return GameManager::GetDailyRewardIndexStatus(n); }
  std::vector<int> States() const {
    std::vector<int> s;
    for (int n = 0; n < 7; ++n) s.push_back(State(n));
    return s;
  }
  /// Opens the daily bonus screen from home, as a player does.
  void Open() {
    game.screens->PopUpOnOff(1);
    game.screens->ButtonClick("DailyBonusButton");
    ASSERT_EQ(game.ActivePopup(), 13);
  }
  /// Presses slot n's button (after a tap that closes a congratulation still shown).
  void Claim(int n) {
    game.CloseCongratulation();
    ASSERT_TRUE(game.Press("DailyReward" + std::to_string(n)));
  }

  MetaScene game;
};

TEST_F(CalendarTest, AFreshInstallOffersDayOneOnceAndShowsTheDailyBadge) {
  EXPECT_EQ(States(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(game.screens->dailyRewardNotificationIcon->activeSelf());
  EXPECT_TRUE(game.screens->generalNotificationIcon->activeSelf());
  Open();
  EXPECT_FALSE(LockedShown(0));
  for (int n = 1; n < 7; ++n) EXPECT_TRUE(LockedShown(n)) << "slot " << n;
  EXPECT_EQ(Look(0), game.screens->bonusButtonStatusSprite[0]);

  Claim(0);
  EXPECT_EQ(GameManager::GetCoins(), 200);
  EXPECT_EQ(State(0), 1);
  EXPECT_EQ(GameManager::GetDailyRewardDayIndex(), 1);
  EXPECT_EQ(GameManager::GetDailyRewardTime(), "2026-12-22T10:00:00Z");
  EXPECT_EQ(Look(0), game.screens->bonusButtonStatusSprite[1]);
  EXPECT_TRUE(game.CongratulationShown());
  EXPECT_EQ(game.ShownPrize(), 0);
  EXPECT_EQ(game.Caption(), "YOU'VE GOT 100 COINS");
  // Tomorrow's reminder, due when the next slot can open.
  auto daily = game.notes.On("1");
  ASSERT_EQ(daily.size(), 1u);
  EXPECT_EQ(daily[0].notification.title, "DailyRewards");
  EXPECT_EQ(daily[0].notification.text, "Your Daily Reward is Ready.");
  EXPECT_EQ(daily[0].notification.fireTime, kStart + 24h);
  EXPECT_EQ(daily[0].notification.smallIcon, "dailyreward_small");
  // Still in the claim's own second: the countdown starts at its top, not at zero.
  game.Frame();
  EXPECT_EQ(game.Label(13, "LockingTimerDailyBonus"), "23 : 59 : 59");
  game.Shift(1s);
  game.Frame();
  EXPECT_EQ(game.Label(13, "LockingTimerDailyBonus"), "23 : 59 : 59");
  game.Shift(1s);
  game.Frame();
  EXPECT_EQ(game.Label(13, "LockingTimerDailyBonus"), "23 : 59 : 58");

  // The tap that closes the congratulation, then a second claim of the same slot: nothing.
  game.CloseCongratulation();
  EXPECT_FALSE(game.CongratulationShown());
  Claim(0);
  EXPECT_EQ(GameManager::GetCoins(), 200);
  EXPECT_EQ(game.notes.On("1").size(), 1u);
}

TEST_F(CalendarTest, TheNextSlotOpensAfterADayAndTheCalendarRestartsAfterTwo) {
  Open();
  Claim(0);
  struct Case {
    std::chrono::seconds since;
    std::vector<int> states;
    int dayIndex;
  };
  // Opened at each moment after the claim (each case from the state the previous one left).
  for (const Case& c :
       {Case{23h, {1, -1, -1, -1, -1, -1, -1}, 1}, Case{24h - 1s, {1, -1, -1, -1, -1, -1, -1}, 1},
        Case{24h, {1, 0, -1, -1, -1, -1, -1}, 1}, Case{30h, {1, 0, -1, -1, -1, -1, -1}, 1},
        Case{48h, {0, -1, -1, -1, -1, -1, -1}, 0}}) {
    SCOPED_TRACE("opened " + std::to_string(c.since.count() / 3600.0) + " h after the claim");
    game.clock.Set(kStart + c.since);
    Open();
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(GameManager::GetDailyRewardDayIndex(), c.dayIndex);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(LockedShown(n), c.states[n] == -1) << "slot " << n;
  }
  // The reset stamps its own time: the restarted calendar is claimable at once, and only
  // day 1 of it.
  EXPECT_EQ(GameManager::GetDailyRewardTime(), "2026-12-24T10:00:00Z");
  Claim(1);
  EXPECT_EQ(State(1), -1);
  const int coins = GameManager::GetCoins();
  Claim(0);
  EXPECT_EQ(GameManager::GetCoins(), coins + 100);
}

TEST_F(CalendarTest, SevenDaysPayTheTableAndTheSeventhLocksOutUntilTheReset) {
  struct Pay {
    int coins, lives;
    int picture;
    const char* caption;
  };
  const Pay table[6] = {
      {100, 0, 0, "YOU'VE GOT 100 COINS"},   {200, 0, 0, "YOU'VE GOT 200 COINS"},
      {0, 1, 1, "YOU'VE GOT 1 EXTRA LIVES"}, {300, 0, 0, "YOU'VE GOT 300 COINS"},
      {400, 0, 0, "YOU'VE GOT 400 COINS"},   {0, 2, 1, "YOU'VE GOT 2 EXTRA LIVES"}};
  GameManager::totalBallCount = static_cast<int>(game.balls.size());
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    game.clock.Set(kStart + std::chrono::hours(24 * day));
    Open();
    ASSERT_EQ(State(day), 0);
    const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
    const int offered = GameManager::GetDailyRewardBall();
    if (day == 6) {
      // The seventh slot pictures the ball it offers, not a coin prize.
      EXPECT_TRUE(Slot(6)->Find("BallIcon")->activeSelf());
      EXPECT_FALSE(Slot(6)->Find("CoinPrize")->activeSelf());
      EXPECT_EQ(Slot(6)->Find("BallIcon")->GetComponent<engine::UIImage>()->sprite,
                game.ballSprites[offered]);
    }
    Claim(day);
    EXPECT_EQ(State(day), 1);
    if (day < 6) {
      EXPECT_EQ(GameManager::GetCoins(), coins + table[day].coins);
      EXPECT_EQ(GameManager::GetLives(), lives + table[day].lives);
      EXPECT_EQ(game.ShownPrize(), table[day].picture);
      EXPECT_EQ(game.Caption(), table[day].caption);
      EXPECT_EQ(GameManager::GetDailyRewardDayIndex(), day + 1);
    } else {
      EXPECT_EQ(GameManager::GetCoins(), coins);
      EXPECT_EQ(GameManager::GetBallIndex(offered), 0);
      EXPECT_EQ(GameManager::GetUnlockedBallTimer(offered), NowStamp());
      EXPECT_EQ(game.ShownPrize(), 2);
      EXPECT_EQ(game.BallPicture(), game.ballSprites[offered]);
      EXPECT_EQ(game.Caption(), "UNLOCK FOR 24 HOURS");
      EXPECT_EQ(GameManager::GetDailyRewardDayIndex(), 0);
      EXPECT_EQ(game.notes.On("3").size(), 1u);  // the gifted ball's reminder
    }
  }
  // A day later the daily badge is back on, yet slot 0 is still this cycle's claimed slot.
  const engine::UtcTime seventh = kStart + 144h;
  game.clock.Set(seventh + 24h);
  game.screens->PopUpOnOff(1);
  EXPECT_TRUE(game.screens->dailyRewardNotificationIcon->activeSelf());
  Open();
  EXPECT_EQ(State(0), 1);
  EXPECT_EQ(Look(0), game.screens->bonusButtonStatusSprite[1]);
  const int coins = GameManager::GetCoins();
  Claim(0);
  EXPECT_EQ(GameManager::GetCoins(), coins);
  game.clock.Set(seventh + 47h);
  Open();
  EXPECT_EQ(State(0), 1);
  game.clock.Set(seventh + 48h);
  Open();
  EXPECT_EQ(States(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
  Claim(0);
  EXPECT_EQ(GameManager::GetCoins(), coins + 100);
}

TEST_F(CalendarTest, TheSeventhDayPaysCoinsWhenNoBallIsLeft) {
  for (int b = 1; b < static_cast<int>(game.balls.size()); ++b) GameManager::SetBallIndex(b, 0);
  for (int n = 0; n < 6; ++n) GameManager::SetDailyRewardIndexStatus(n, 1);
  GameManager::SetDailyRewardIndexStatus(6, 0);
  GameManager::SetDailyRewardDayIndex(6);
  Open();
  // The slot shows the coins it will pay in place of a ball, and keeps the amount when the
  // screen is opened again.
  EXPECT_FALSE(Slot(6)->Find("BallIcon")->activeSelf());
  ASSERT_TRUE(Slot(6)->Find("CoinPrize")->activeSelf());
  const std::string shown = MetaScene::FirstChildText(*Slot(6)->Find("CoinPrize"));
  Open();
  EXPECT_EQ(MetaScene::FirstChildText(*Slot(6)->Find("CoinPrize")), shown);
  const int coins = GameManager::GetCoins();
  Claim(6);
  const int paid = GameManager::GetCoins() - coins;
  EXPECT_GE(paid, 100);
  EXPECT_LE(paid, 150);
  EXPECT_EQ(std::to_string(paid), shown);
  EXPECT_EQ(game.ShownPrize(), 0);
  EXPECT_EQ(game.Caption(), "YOU'VE GOT " + std::to_string(paid) + " COINS");
  for (int b = 0; b < static_cast<int>(game.balls.size()); ++b)
    EXPECT_FALSE(GameManager::GetUnlockedBallTimer(b).has_value()) << "ball " << b;
}

TEST_F(CalendarTest, AClaimStampThatDoesNotParseCountsAsExpired) {
  Open();
  Claim(0);
  engine::Prefs::Get().SetString("DailyRewardTime", "Tuesday");
  Open();
  EXPECT_EQ(States(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(GameManager::GetDailyRewardTime(), NowStamp());
}

TEST_F(CalendarTest, TheBadgesFollowTheClaimAndTheGiftStamps) {
  auto badges = [&] {
    game.screens->PopUpOnOff(1);
    return std::array<bool, 3>{game.screens->dailyRewardNotificationIcon->activeSelf(),
                               game.screens->giftNotificationIcon->activeSelf(),
                               game.screens->generalNotificationIcon->activeSelf()};
  };
  using B = std::array<bool, 3>;  // daily, gift, either
  EXPECT_EQ(badges(), (B{true, true, true}));
  Open();
  Claim(0);
  EXPECT_EQ(badges(), (B{false, true, true}));
  GameManager::SetGiftCardStatus();
  EXPECT_EQ(badges(), (B{false, false, false}));
  game.clock.Set(kStart + 24h - 1s);
  EXPECT_EQ(badges(), (B{false, false, false}));
  game.clock.Set(kStart + 24h);
  EXPECT_EQ(badges(), (B{true, true, true}));
  GameManager::SetGiftCardStatus();
  EXPECT_EQ(badges(), (B{true, false, true}));
}

}  // namespace
}  // namespace meta_test
