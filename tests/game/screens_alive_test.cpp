// Menus that live: the home screen is never still, dialogs spring in when opened, and coins
// won away from a wallet fly into the next wallet shown.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "game/screens/wallet_fly.h"
#include "game/state/game_manager.h"
#include "screens_fixture.h"

namespace {

using screens_test::ScreensScene;

// Each part adds two values to the pose, its height and its horizontal scale, so part i sits at 2i
// and 2i+1. A part passes when either value differs after half a second, so one that only bobs and
// one that only pulses both count as alive.
TEST(ScreensAlive, TheHomeScreenMovesBallHoopAndPlay) {
  ScreensScene fx;
  fx.BeginAndLoad();
  ASSERT_EQ(fx.ActivePopup(), 1);
  engine::GameObject* home = fx.screens->popUp[1];
  engine::GameObject* parts[] = {home->Find("LogoBall"), home->Find("LogoHoop"),
                                 home->Find("PlayButton")};
  for (engine::GameObject* p : parts) ASSERT_NE(p, nullptr);
  auto pose = [&parts] {
    std::vector<float> v;
    for (engine::GameObject* p : parts) {
      v.push_back(p->transform().localPosition().y);
      v.push_back(p->transform().localScale().x);
    }
    return v;
  };
  const std::vector<float> a = pose();
  fx.Seconds(0.5);
  const std::vector<float> b = pose();
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_TRUE(a[2 * i] != b[2 * i] || a[2 * i + 1] != b[2 * i + 1]) << parts[i]->name();
}

TEST(ScreensAlive, DialogsSpringInEachTimeTheyOpen) {
  ScreensScene fx;
  fx.BeginAndLoad();
  // The second round proves that the spring starts over on every opening. Going home in between
  // closes the dialog, so the next press really opens it again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(fx.Press("SettingButton"));
    engine::GameObject* panel = fx.screens->popUp[7]->Find("Panel");
    ASSERT_NE(panel, nullptr);
    // Read straight after the press, before any further time is run, while the panel is still
    // growing. By 0.4 s later it must rest at full size.
    EXPECT_LT(panel->transform().localScale().x, 0.98f) << "round " << round;
    fx.Seconds(0.4);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    ASSERT_TRUE(fx.Press("HomeButton"));
  }
}

TEST(ScreensAlive, CoinsWonOnTheCalendarFlyIntoTheHomeWallet) {
  ScreensScene fx;
  fx.BeginAndLoad();
  engine::GameObject* holder = fx.scene->Find("Canvas/WalletFly");
  ASSERT_NE(holder, nullptr);
  WalletFly* fly = holder->GetComponent<WalletFly>();
  ASSERT_NE(fly, nullptr);
  ASSERT_TRUE(fx.Press("DailyBonusBarButton"));
  ASSERT_TRUE(fx.Press("DailyBonusButton"));
  // The claim pays into the wallet at once, and only the animation is held back until a screen
  // with a wallet opens.
  const int before = GameManager::GetCoins();
  ASSERT_TRUE(fx.Press("DailyReward0"));
  ASSERT_GT(GameManager::GetCoins(), before);
  fx.Seconds(1);
  fx.Tap({540, 300});  // closes the congratulation
  fx.Seconds(0.5);
  EXPECT_EQ(fly->flights(), 0) << "no wallet on the calendar: the coins wait";
  ASSERT_TRUE(fx.Press("HomeButton"));
  fx.Frame();
  // The count goes up when a flight starts and stays up after it lands. The final check for 1
  // therefore shows that the same coins do not fly twice.
  EXPECT_EQ(fly->flights(), 1);
  EXPECT_TRUE(fly->flying());
  fx.Seconds(1.5);
  EXPECT_FALSE(fly->flying());
  for (engine::GameObject* c : fly->coins) EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(fly->flights(), 1);
}

}  // namespace
