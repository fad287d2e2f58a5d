// The shop's looks around its rules: a ball that is not locked shows neither a price nor the
// video unlock (no dead "WATCH AD 0"), while their labels keep reading the shop; a buy is
// cheered, browsing to a ball already in use is not.
#include <gtest/gtest.h>

#include "meta_fixture.h"

namespace meta_test {
namespace {

class ShopLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    game.screens->ButtonClick("ShopButton");
    ASSERT_EQ(game.ActivePopup(), 4);
    game.Frame();
  }
  engine::GameObject* Shop() const { return game.screens->popUp[4]; }
  bool Offered(const char* path) const {
    engine::GameObject* g = Shop()->FindPath(path);
    EXPECT_NE(g, nullptr) << path;
    if (!g || !g->activeInHierarchy()) return false;
    auto n = engine::LayoutOf(*g);
    return n && n->frame.axisX.Length() * n->size.x > 1;  // folded away: no width
  }
  bool Cheering() const {
    engine::GameObject* g = Shop()->Find("NewBall");
    return g && g->activeSelf();
  }
  MetaScene game;
};

TEST_F(ShopLookTest, PriceAndVideoUnlockOnlyForALockedBallAndABuyIsCheered) {
  // Ball 0 is in use: nothing to pay, nothing to unlock.
  EXPECT_FALSE(Offered("Showcase/BallPriceText"));
  EXPECT_FALSE(Offered("AdButton"));
  ASSERT_TRUE(game.Press("Next"));
  game.Frame();
  EXPECT_TRUE(Offered("Showcase/BallPriceText"));
  EXPECT_TRUE(Offered("AdButton"));
  EXPECT_FALSE(Cheering());

  GameManager::SetCoins(GameManager::BallPrice);
  ASSERT_TRUE(game.Press("Buy"));
  game.Frame();
  EXPECT_TRUE(Cheering());
  EXPECT_FALSE(Offered("AdButton"));
  game.Seconds(2);
  EXPECT_FALSE(Cheering());

  // Browsing back to the ball in use cheers nothing.
  ASSERT_TRUE(game.Press("Previous"));
  game.Frame();
  ASSERT_TRUE(game.Press("Next"));
  game.Frame();
  EXPECT_FALSE(Cheering());
}

}  // namespace
}  // namespace meta_test
