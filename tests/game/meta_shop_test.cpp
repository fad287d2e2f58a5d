// The ball shop on its screen: browsing, buying, using, unlocking by ads, the gift countdown
// and expiry, and the ball the run uses.

#include <gtest/gtest.h>

#include "meta_fixture.h"

namespace meta_test {
namespace {

class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    game.screens->ButtonClick("ShopButton");
    ASSERT_EQ(game.ActivePopup(), 4);
  }
  int Shown() const { return (GameManager::index + ballCount()) % ballCount(); }
  int ballCount() const { return static_cast<int>(game.options.prices.size()); }
  bool SetShown(int i) const { return game.refs.shopButtons[i]->activeSelf(); }
  bool AdButtonPressable() const {
    return game.refs.shopButtons[3]->GetComponent<engine::UIButton>()->interactable;
  }
  /// Presses `command` until ball `ball` is shown.
  void ShowBall(int ball) {
    for (int i = 0; i < ballCount() && Shown() != ball; ++i) ASSERT_TRUE(game.Press("Next"));
    ASSERT_EQ(Shown(), ball);
  }

  MetaScene game;
};

TEST_F(ShopTest, BrowsingWrapsBothWaysAndWalksBackDownToBallZero) {
  const int n = ballCount();
  // From ball 0 backwards: the last ball, then down to ball 1, then ball 0 again.
  std::vector<int> seen;
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(game.Press("Previous"));
    game.Frame();
    seen.push_back(Shown());
    // The picture, the name and the price follow the shown ball.
    EXPECT_EQ(game.shop->ballPreview->sprite, game.ballSprites[Shown()]);
    EXPECT_EQ(game.shop->ballNameText->text(), "BALL " + std::to_string(Shown()));
    EXPECT_EQ(GameManager::BallPrice, game.options.prices[Shown()]);
  }
  std::vector<int> expected;
  for (int b = n - 1; b >= 1; --b) expected.push_back(b);
  expected.push_back(0);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(GameManager::index, 0);

  // Forwards off the last ball lands on ball 0.
  ShowBall(n - 1);
  ASSERT_TRUE(game.Press("Next"));
  EXPECT_EQ(GameManager::index, 0);
  EXPECT_EQ(GameManager::BallPrice, game.options.prices[0]);
}

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNoCoinsAndOnlyThatBallInUse) {
  ShowBall(2);
  GameManager::SetCoins(game.options.prices[2]);
  EXPECT_TRUE(SetShown(0));
  ASSERT_TRUE(game.Press("Buy"));
  EXPECT_EQ(GameManager::GetCoins(), 0);
  for (int b = 0; b < ballCount(); ++b)
    EXPECT_EQ(GameManager::GetBallIndex(b), b == 2 ? 1 : (b == 0 ? 0 : -1)) << "ball " << b;
  EXPECT_EQ(game.shop->GetActiveBallInUse(), 2);
  // The in-use set is shown, the locked set and the ad unlock are not offered.
  EXPECT_FALSE(SetShown(0));
  EXPECT_FALSE(SetShown(1));
  EXPECT_TRUE(SetShown(2));
  EXPECT_FALSE(AdButtonPressable());
  EXPECT_EQ(game.screens->popUp[4]->activeSelf(), true);
}

TEST_F(ShopTest, BuyingShortOfCoinsOpensTheNoticeAndChangesNothing) {
  ShowBall(3);
  GameManager::SetCoins(game.options.prices[3] - 1);
  ASSERT_TRUE(game.Press("Buy"));
  EXPECT_EQ(game.ActivePopup(), 9);
  EXPECT_EQ(GameManager::GetCoins(), game.options.prices[3] - 1);
  EXPECT_EQ(GameManager::GetBallIndex(3), -1);
  EXPECT_EQ(GameManager::GetBallIndex(0), 1);
}

TEST_F(ShopTest, OwnedBallIsPutInUseAndTheOtherTakenOutOfUse) {
  GameManager::SetBallIndex(1, 0);
  ShowBall(1);
  EXPECT_TRUE(SetShown(1));
  ASSERT_TRUE(game.Press("Use"));
  EXPECT_EQ(GameManager::GetBallIndex(1), 1);
  EXPECT_EQ(GameManager::GetBallIndex(0), 0);
  EXPECT_TRUE(SetShown(2));
}

TEST_F(ShopTest, OneCompletedAdUnlocksABallThatNeedsOne) {
  ASSERT_EQ(game.options.ads[1], 1);
  ShowBall(1);
  ASSERT_TRUE(AdButtonPressable());
  ASSERT_TRUE(game.Press("AdButton"));
  EXPECT_EQ(GameManager::RewardPurpose, 1);
  ASSERT_FALSE(game.ads->requests().empty());
  EXPECT_EQ(game.ads->requests().back(), "ShowRewardedAd");

  game.ads->OnUserEarnedRewardEvents();
  EXPECT_EQ(GameManager::RewardPurpose, 0);
  EXPECT_EQ(GameManager::GetInAppAdCount(1), 0);
  EXPECT_EQ(GameManager::GetBallIndex(1), 1);
  EXPECT_EQ(GameManager::GetBallIndex(0), 0);
  EXPECT_TRUE(SetShown(2));
  EXPECT_FALSE(AdButtonPressable());
  game.Frame();
  EXPECT_EQ(game.shop->adCountText->text(), "0");
}

TEST_F(ShopTest, AnAdShortOfTheCountOnlyCountsDown) {
  ShowBall(3);
  ASSERT_TRUE(game.Press("AdButton"));
  game.ads->OnUserEarnedRewardEvents();
  EXPECT_EQ(GameManager::GetInAppAdCount(3), game.options.ads[3] - 1);
  EXPECT_EQ(GameManager::GetBallIndex(3), -1);
  EXPECT_TRUE(SetShown(0));
}

TEST_F(ShopTest, AGiftCountsDownFromADayAndRelocksWithBallZeroBackInUse) {
  GameManager::SetBallIndex(3, 0);
  GameManager::SetUnlockedBallTimer(3, NowStamp());
  ShowBall(3);
  EXPECT_TRUE(SetShown(1));
  struct Case {
    std::chrono::seconds at;
    const char* text;
  };
  // The clock counts whole seconds: in the gift's own second a full day is left, which shows as
  // the countdown's first value.
  for (const Case& c :
       {Case{0s, "23 : 59 : 59"}, Case{1s, "23 : 59 : 59"}, Case{2s, "23 : 59 : 58"},
        Case{23h + 54min + 51s, "00 : 05 : 09"}, Case{24h - 1s, "00 : 00 : 01"}}) {
    game.clock.Set(kStart + c.at);
    game.Frame();
    EXPECT_EQ(game.shop->lockingTimer->text(), c.text) << "at +" << c.at.count() << " s";
    EXPECT_EQ(GameManager::GetBallIndex(3), 0);
  }
  game.clock.Set(kStart + 24h);
  game.Frame();
  EXPECT_EQ(GameManager::GetBallIndex(3), -1);
  EXPECT_EQ(GameManager::GetBallIndex(0), 1);
  EXPECT_FALSE(GameManager::GetUnlockedBallTimer(3).has_value());
  game.Frame();
  EXPECT_EQ(game.shop->lockingTimer->text(), "");
  EXPECT_EQ(game.shop->GetActiveBallInUse(), 0);
}

TEST_F(ShopTest, AGiftStampThatDoesNotParseEndsTheGift) {
  GameManager::SetBallIndex(2, 1);
  GameManager::SetBallIndex(0, 0);
  GameManager::SetUnlockedBallTimer(2, "22/12/2026 10:00:00");
  ShowBall(2);
  game.Frame();
  EXPECT_EQ(GameManager::GetBallIndex(2), -1);
  EXPECT_EQ(GameManager::GetBallIndex(0), 1);
  EXPECT_NE(engine::Log::Captured().find("does not parse"), std::string::npos);
}

TEST_F(ShopTest, OnlyTheShownBallsGiftIsEnded) {
  GameManager::SetBallIndex(4, 0);
  GameManager::SetUnlockedBallTimer(4, NowStamp());
  game.clock.Set(kStart + 30h);
  ShowBall(2);
  game.Frames(3);
  EXPECT_EQ(GameManager::GetBallIndex(4), 0);
  ShowBall(4);
  game.Frame();
  EXPECT_EQ(GameManager::GetBallIndex(4), -1);
}

// When a gift runs out while its ball is shown, the controls switch to the locked set in that
// frame, and "Use" can never put the locked ball in use: neither after the expiry was seen
// nor when it is pressed in the very moment the day runs out.
TEST_F(ShopTest, AnExpiredGiftBallCanNeverBePutInUse) {
  for (bool expirySeen : {true, false}) {
    SCOPED_TRACE(expirySeen ? "after the countdown ended it" : "pressed as the day runs out");
    game.clock.Set(kStart);
    GameManager::SetBallIndex(0, 1);
    GameManager::SetBallIndex(3, 0);
    GameManager::SetUnlockedBallTimer(3, NowStamp());
    ShowBall(3);
    game.Frame();
    ASSERT_TRUE(SetShown(1));
    game.clock.Set(kStart + 24h);
    if (expirySeen) {
      game.Frame();
      EXPECT_TRUE(SetShown(0)) << "the locked set shows as the gift ends";
      EXPECT_FALSE(SetShown(1));
      EXPECT_TRUE(AdButtonPressable());
    }
    game.shop->ButtonClick("Use");
    EXPECT_EQ(GameManager::GetBallIndex(3), -1);
    game.Frame();
    EXPECT_EQ(GameManager::GetBallIndex(3), -1);
    EXPECT_EQ(GameManager::GetBallIndex(0), 1);
    EXPECT_EQ(game.shop->GetActiveBallInUse(), 0);
    EXPECT_TRUE(SetShown(0));
    ShowBall(0);
  }
}

TEST(ShopBallInUse, LowestBallInUseOrBallZero) {
  MetaScene game;
  game.scene->Begin();
  struct Case {
    std::vector<int> states;
    int expected;
  };
  for (const Case& c : {Case{{0, 0, 0, 0, 0}, 0}, Case{{0, -1, 1, 0, 1}, 2},
                        Case{{1, 1, -1, -1, -1}, 0}, Case{{0, 0, 0, 0, 1}, 4}}) {
    for (size_t b = 0; b < c.states.size(); ++b) GameManager::SetBallIndex(int(b), c.states[b]);
    EXPECT_EQ(game.shop->GetActiveBallInUse(), c.expected);
  }
}

}  // namespace
}  // namespace meta_test
