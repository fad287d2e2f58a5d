// Spin the wheel: every segment's clip comes to rest on that segment and pays it once, the gift
// stamp and its reminder, and the one spin per opening.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "meta_fixture.h"

namespace meta_test {
namespace {

struct Segment {
  PrizeKind kind;
  int amount;  ///< coins or lives; for balls the offered ball is checked instead
  const char* caption;
};
const Segment kSegments[9] = {{},
                              {PrizeKind::Coins, 100, "YOU'VE GOT 100 COINS"},
                              {PrizeKind::Lives, 1, "YOU'VE GOT 1 EXTRA LIVES"},
                              {PrizeKind::Coins, 200, "YOU'VE GOT 200 COINS"},
                              {PrizeKind::Ball, 0, "UNLOCK FOR 24 HOURS"},
                              {PrizeKind::Coins, 300, "YOU'VE GOT 300 COINS"},
                              {PrizeKind::Lives, 2, "YOU'VE GOT 2 EXTRA LIVES"},
                              {PrizeKind::Coins, 400, "YOU'VE GOT 400 COINS"},
                              {PrizeKind::Ball, 0, "UNLOCK FOR 24 HOURS"}};

class WheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    wheel = game.refs.wheel;
    ASSERT_NE(wheel, nullptr);
  }
  /// Opens the wheel from the gift screen as a player does (after closing a congratulation).
  void OpenWheel() {
    game.CloseCongratulation();
    GameManager::ResetKey("GiftCardStatus");
    game.screens->ButtonClick("GiftButton");
    ASSERT_TRUE(game.Press("SpinTheWheelButton"));
    ASSERT_EQ(game.ActivePopup(), 11);
  }
  float DiscAngle() const { return wheel->disc->transform().localRotation().ZAngleDegrees(); }

  MetaScene game;
  SpinTheWheel* wheel = nullptr;
};

TEST(WheelGeometry, EveryClipEndsWithItsSegmentUnderThePointer) {
  for (int k = 1; k <= SpinTheWheel::kSegments; ++k) {
    const engine::AnimationClip clip = SpinTheWheel::MakeSpinClip(k, "Disc");
    EXPECT_EQ(clip.name, "Price " + std::to_string(k));
    EXPECT_FALSE(clip.loop);
    ASSERT_EQ(clip.tracks.size(), 1u);
    const float rest = engine::Evaluate(clip.tracks[0].keys, clip.duration);
    EXPECT_EQ(SpinTheWheel::SegmentAt(rest), k);
    // Resting on the segment's centre, not merely inside it.
    EXPECT_NEAR(std::remainder(rest - (k - 1) * 45.0f, 360.0f), 0.0f, 1e-3f);
  }
  // Around the boundaries between segments, and after whole turns either way.
  EXPECT_EQ(SpinTheWheel::SegmentAt(22.4f), 1);
  EXPECT_EQ(SpinTheWheel::SegmentAt(22.6f), 2);
  EXPECT_EQ(SpinTheWheel::SegmentAt(-22.4f), 1);
  EXPECT_EQ(SpinTheWheel::SegmentAt(-22.6f), 8);
  EXPECT_EQ(SpinTheWheel::SegmentAt(-1800.0f + 315.0f), 8);
  EXPECT_EQ(SpinTheWheel::SegmentAt(720.0f + 90.0f), 3);
}

TEST_F(WheelTest, EverySegmentRestsUnderThePointerAndPaysItsPrizeOnce) {
  std::set<int> seen;
  for (int spin = 0; spin < 80 && seen.size() < 8; ++spin) {
    OpenWheel();
    const std::array<int, 2> offered = wheel->spinWheelRewardBallId;
    for (int e = 0; e < 2; ++e) {
      ASSERT_GE(offered[e], 1);
      EXPECT_EQ(wheel->rewardBallImages[e]->sprite, game.ballSprites[offered[e]]);
      EXPECT_TRUE(wheel->rewardBallImages[e]->gameObject().activeInHierarchy());
      EXPECT_FALSE(wheel->coinPrizes[e]->activeInHierarchy());
    }
    const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
    const size_t giftReminders = game.notes.On("2").size();
    const size_t ballReminders = game.notes.On("3").size();
    ASSERT_TRUE(game.Press("SpinButton"));
    const int k = wheel->rewardId;
    SCOPED_TRACE("segment " + std::to_string(k));
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 8);
    EXPECT_TRUE(wheel->spinning());
    EXPECT_EQ(GameManager::GetCoins(), coins);  // nothing is paid before the wheel stops
    game.Seconds(5.0);
    ASSERT_FALSE(wheel->spinning());
    EXPECT_EQ(SpinTheWheel::SegmentAt(DiscAngle()), k);

    const Segment& s = kSegments[k];
    EXPECT_TRUE(game.CongratulationShown());
    EXPECT_EQ(game.ShownPrize(), static_cast<int>(s.kind));
    EXPECT_EQ(game.Caption(), s.caption);
    EXPECT_EQ(game.notes.On("2").size(), giftReminders + 1);
    switch (s.kind) {
      case PrizeKind::Coins:
        EXPECT_EQ(GameManager::GetCoins(), coins + s.amount);
        EXPECT_EQ(wheel->reward, s.amount);
        break;
      case PrizeKind::Lives:
        EXPECT_EQ(GameManager::GetLives(), lives + s.amount);
        break;
      case PrizeKind::Ball: {
        const int ball = offered[k == 4 ? 0 : 1];
        EXPECT_EQ(wheel->reward, ball);
        EXPECT_EQ(GameManager::GetBallIndex(ball), 0);
        EXPECT_EQ(GameManager::GetUnlockedBallTimer(ball), NowStamp());
        EXPECT_EQ(game.BallPicture(), game.ballSprites[ball]);
        EXPECT_EQ(game.notes.On("3").size(), ballReminders + 1);
        // Hand the ball back so later spins can offer it again.
        GameManager::SetBallIndex(ball, -1);
        GameManager::SetUnlockedBallTimer(ball, std::nullopt);
        break;
      }
      case PrizeKind::None:
        ADD_FAILURE();
    }
    // Nothing more is paid while the wheel stays at rest.
    const int after = GameManager::GetCoins();
    game.Seconds(1.0);
    EXPECT_EQ(GameManager::GetCoins(), after);
    EXPECT_EQ(game.notes.On("2").size(), giftReminders + 1);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST_F(WheelTest, ASpinUsesUpTheDaysGiftAndRemindsADayLater) {
  OpenWheel();
  game.clock.Set(kStart + 3h);
  ASSERT_TRUE(game.Press("SpinButton"));
  game.Seconds(5.0);
  EXPECT_EQ(GameManager::GetGiftCardStatus(), "2026-12-22T13:00:00Z");
  const auto gift = game.notes.On("2");
  ASSERT_EQ(gift.size(), 1u);
  EXPECT_EQ(gift[0].notification.title, "GiftCards");
  EXPECT_EQ(gift[0].notification.text, "Hurry Up!!,Your Gift is Ready.");
  EXPECT_EQ(gift[0].notification.fireTime, kStart + 27h);
  EXPECT_EQ(gift[0].notification.smallIcon, "gift_small");
  EXPECT_EQ(gift[0].notification.largeIcon, "gift_large");
  // The gift screen now keeps both gifts locked, and the gift badge is off.
  game.CloseCongratulation();
  game.screens->ButtonClick("GiftButton");
  // The gift's countdown starts at its top in the spin's own second, not at zero.
  game.Frame();
  EXPECT_EQ(game.Label(10, "LockingTimerGift"), "23 : 59 : 59");
  EXPECT_EQ(game.VisibleButton("SpinTheWheelButton"), nullptr);
  EXPECT_EQ(game.VisibleButton("ScratchCardButton"), nullptr);
  game.screens->PopUpOnOff(1);
  EXPECT_FALSE(game.screens->giftNotificationIcon->activeSelf());
}

TEST_F(WheelTest, AGiftStampThatDoesNotParseLeavesTheGiftsAvailable) {
  // Its own bad text: each one is logged once per process.
  engine::Prefs::Get().SetString("GiftCardStatus", "gift on Tuesday");
  game.screens->PopUpOnOff(1);
  EXPECT_TRUE(game.screens->giftNotificationIcon->activeSelf());
  game.screens->ButtonClick("GiftButton");
  EXPECT_NE(game.VisibleButton("SpinTheWheelButton"), nullptr);
  EXPECT_NE(game.VisibleButton("ScratchCardButton"), nullptr);
  EXPECT_NE(engine::Log::Captured().find("\"gift on Tuesday\" does not parse"), std::string::npos);
  // A spin replaces it with a proper stamp.
  ASSERT_TRUE(game.Press("SpinTheWheelButton"));
  ASSERT_TRUE(game.Press("SpinButton"));
  game.Seconds(5.0);
  EXPECT_EQ(GameManager::GetGiftCardStatus(), NowStamp());
}

TEST_F(WheelTest, ASecondPressDuringTheSpinDoesNothing) {
  OpenWheel();
  ASSERT_TRUE(game.Press("SpinButton"));
  const int k = wheel->rewardId;
  game.Seconds(1.0);
  const float angle = DiscAngle();
  // The button is no longer pressable, nor is the way back.
  EXPECT_EQ(game.VisibleButton("SpinButton"), nullptr);
  EXPECT_FALSE(engine::Click(*wheel->SpinBtn));
  EXPECT_EQ(game.VisibleButton("GiftButton"), nullptr);
  wheel->SpinButton();
  EXPECT_EQ(wheel->rewardId, k);
  game.Frame();
  EXPECT_NE(DiscAngle(), angle);  // still turning on the first spin's clip
  game.Seconds(4.5);
  EXPECT_EQ(SpinTheWheel::SegmentAt(DiscAngle()), k);
  EXPECT_EQ(game.notes.On("2").size(), 1u);
  // After the spin the way back is open again, the spin button stays spent.
  EXPECT_NE(game.VisibleButton("GiftButton"), nullptr);
  EXPECT_EQ(game.VisibleButton("SpinButton"), nullptr);
}

TEST_F(WheelTest, WithNoBallLeftTheBallSegmentsShowAndPayCoins) {
  for (int b = 1; b < static_cast<int>(game.balls.size()); ++b) GameManager::SetBallIndex(b, 0);
  bool landedOnBall = false;
  for (int spin = 0; spin < 80 && !landedOnBall; ++spin) {
    OpenWheel();
    EXPECT_EQ(wheel->spinWheelRewardBallId, (std::array<int, 2>{-1, -1}));
    // Each ball segment shows a coin prize with its amount in place of a ball.
    std::array<std::string, 2> shown;
    for (int e = 0; e < 2; ++e) {
      EXPECT_FALSE(wheel->rewardBallImages[e]->gameObject().activeInHierarchy());
      ASSERT_TRUE(wheel->coinPrizes[e]->activeInHierarchy());
      shown[e] = MetaScene::FirstChildText(*wheel->coinPrizes[e]);
    }
    const int coins = GameManager::GetCoins();
    ASSERT_TRUE(game.Press("SpinButton"));
    game.Seconds(5.0);
    if (wheel->rewardId != 4 && wheel->rewardId != 8) continue;
    landedOnBall = true;
    const int paid = GameManager::GetCoins() - coins;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 150);
    EXPECT_EQ(std::to_string(paid), shown[wheel->rewardId == 4 ? 0 : 1]);
    EXPECT_EQ(game.ShownPrize(), 0);
    EXPECT_EQ(game.Caption(), "YOU'VE GOT " + std::to_string(paid) + " COINS");
  }
  EXPECT_TRUE(landedOnBall);
}

TEST_F(WheelTest, ClosingTheWheelMidSpinPaysNothingAndLeavesTheGift) {
  OpenWheel();
  ASSERT_TRUE(game.Press("SpinButton"));
  game.Seconds(1.0);
  const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
  game.screens->PopUpOnOff(1);
  game.Seconds(5.0);
  game.screens->ButtonClick("SpinTheWheelButton");
  game.Seconds(1.0);
  EXPECT_EQ(GameManager::GetCoins(), coins);
  EXPECT_EQ(GameManager::GetLives(), lives);
  EXPECT_FALSE(GameManager::GetGiftCardStatus().has_value());
  EXPECT_FALSE(wheel->spinning());
  EXPECT_NE(game.VisibleButton("SpinButton"), nullptr);
  EXPECT_EQ(SpinTheWheel::SegmentAt(DiscAngle()), 1);  // back at rest
}

}  // namespace
}  // namespace meta_test
