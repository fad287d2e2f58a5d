// The live HUD labels: each label object rewrites its text every frame from the shared state,
// chosen by its object's name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/game_play_manager.h"
#include "game/rewards/in_app_purchase.h"
#include "game/screens/text_lebel_update.h"
#include "game/state/game_manager.h"

namespace {

// The countdown cases count their claim stamps back from this fixed instant, so the time left
// never depends on the machine's clock. The parse result is dereferenced unchecked, so the literal
// must stay valid.
const engine::UtcTime kNow = *engine::ParseIso8601("2026-12-22T10:00:00Z");

/// A scene of label objects, each a UIText (or UIImage) with a TextLebelUpdate.
class Labels {
 public:
  // The store and the manual clock are installed before the session is reset and the scene is
  // made, so the labels and components run on them from the start.
  Labels() : clock(kNow) {
    engine::Prefs::Install(&prefs);
    engine::Clock::Install(&clock);
    GameManager::ResetSession();
    scene = std::make_unique<engine::Scene>();
    scene->CreateObject("Canvas").AddComponent<engine::Canvas>();
    auto& shopObj = scene->CreateObject("InAppPurchase");
    auto& shop = shopObj.AddComponent<InAppPurchase>();
    // Both lists have one entry for each of the six balls made below. In the ad list the entry
    // equals the index, so a label showing 2 for ball 2 must have read the right entry.
    shop.ballPriceList = {0, 10, 20, 30, 40, 50};
    shop.ballAdsList = {0, 1, 2, 3, 4, 5};
    manager = &scene->CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
    for (int i = 0; i < 6; ++i) {
      auto& b = scene->CreateObject("Ball" + std::to_string(i));
      b.SetActive(false);
      manager->Balls.push_back(&b);
    }
  }
  // The scene goes first, while the clock and store its components may use are still installed.
  // Both global pointers are then cleared before the members they point to are destroyed.
  ~Labels() {
    scene.reset();
    GameManager::ResetSession();
    engine::Clock::Install(nullptr);
    engine::Prefs::Install(nullptr);
  }

  // The starting text is set before the updater is added, so a test can tell a label that was
  // rewritten from one left alone. The returned reference belongs to the scene and is valid only
  // while the scene lives. Call this before Begin if the first frame's text is to be checked.
  engine::UIText& Text(const std::string& name, std::string_view initial = "scene text") {
    auto& g = scene->CreateObject(name, scene->Find("Canvas"));
    g.AddComponent<engine::UIRect>(400, 80);
    auto& t = g.AddComponent<engine::UIText>();
    t.SetText(initial);
    g.AddComponent<TextLebelUpdate>();
    return t;
  }
  void Frame() { scene->Frame({}, 1.0 / 60.0); }
  // Begin also runs one frame, so each label has had a chance to write its text and tests can
  // check it straight away.
  void Begin() {
    scene->Begin();
    // The loading sequence of the run manager would open screens; none exist here.
    Frame();
  }

  engine::MemoryPrefStore prefs;
  engine::ManualClock clock;
  std::unique_ptr<engine::Scene> scene;
  GamePlayManager* manager = nullptr;
};

// The run's coins and the saved wallet are separate values: CoinsText follows the 7 in the Coins
// field, while CoinsText_InApp follows SetCoins and shows 0 after -5. Giving each label a
// different value exposes a name wired to the wrong one.
TEST(ScreensLabels, WriteTheStateTheirNameChooses) {
  Labels fx;
  auto& score = fx.Text("ScoreText");
  auto& coins = fx.Text("CoinsText");
  auto& wallet = fx.Text("CoinsText_InApp");
  auto& best = fx.Text("HighScoreText");
  auto& lives = fx.Text("HeartLeft");
  auto& level = fx.Text("LevelText");
  auto& other = fx.Text("Title", "HOOPFALL");
  fx.Begin();
  EXPECT_EQ(level.text(), "Level 1") << "a run starts at ring count 1";
  EXPECT_EQ(wallet.text(), "100");
  GameManager::Score = 1234567;
  GameManager::Coins = 7;
  GameManager::LevelCount = 12;
  GameManager::SetCoins(-5);
  GameManager::SetHighScore(42);
  GameManager::SetLives(3);
  fx.Frame();
  EXPECT_EQ(score.text(), "1234567") << "plain decimal, no separators";
  EXPECT_EQ(coins.text(), "7");
  EXPECT_EQ(wallet.text(), "0") << "a wallet never goes below empty";
  EXPECT_EQ(best.text(), "42");
  EXPECT_EQ(lives.text(), "3");
  EXPECT_EQ(level.text(), "Level 12");
  EXPECT_EQ(other.text(), "HOOPFALL") << "a name outside the table keeps its scene text";
}

// One label is reused for the rows, which also shows that it can go from "Free" back to a number
// when the price changes.
TEST(ScreensLabels, PriceShowsFreeAtZeroOrLess) {
  struct Case {
    int price;
    const char* shown;
  } cases[] = {{0, "Free"}, {-1, "Free"}, {-250, "Free"}, {1, "1"}, {300, "300"}};
  Labels fx;
  auto& price = fx.Text("BallPriceText");
  fx.Begin();
  for (const Case& c : cases) {
    GameManager::BallPrice = c.price;
    fx.Frame();
    EXPECT_EQ(price.text(), c.shown) << "price " << c.price;
  }
}

// A negative index is wrapped by the ball count, -1 + 6 = 5, and the label writes the result back
// to the shared index rather than using it only for its own lookup.
TEST(ScreensLabels, AdsLeftTurnsANegativeIndexIntoABallNumber) {
  Labels fx;
  auto& ads = fx.Text("AdLeftCountText");
  fx.Begin();
  // The stored count of 9 for ball 5 differs from that ball's list entry, 5, so showing 9 proves
  // that a saved count wins over the default.
  GameManager::SetInAppAdCount(9, 5);
  GameManager::index = -1;
  fx.Frame();
  EXPECT_EQ(GameManager::index, 5) << "index -1 with 6 balls is the last ball";
  EXPECT_EQ(ads.text(), "9");
  GameManager::index = 2;
  fx.Frame();
  EXPECT_EQ(GameManager::index, 2);
  EXPECT_EQ(ads.text(), "2") << "the shop's ad list gives the default";
}

// This object carries an image instead of a text, and the same updater drives its fill: LoadingNo
// 50 gives 0.5.
TEST(ScreensLabels, LoadingBarFillsToLoadingNoOverAHundred) {
  Labels fx;
  auto& g = fx.scene->CreateObject("LoadingFill", fx.scene->Find("Canvas"));
  g.AddComponent<engine::UIRect>(700, 40);
  auto& img = g.AddComponent<engine::UIImage>();
  g.AddComponent<TextLebelUpdate>();
  fx.Begin();
  for (float n : {1.0f, 50.0f, 99.0f}) {
    GameManager::LoadingNo = n;
    fx.Frame();
    EXPECT_FLOAT_EQ(img.fillAmount, n / 100.0f);
  }
}

// The first reading is far above the real rate because the smoothed frame time has barely risen
// from zero. After 90 more frames, 1.5 seconds at 60 a second, it must be within 2 of 60.
TEST(ScreensLabels, FrameRateStartsHighAndSettles) {
  Labels fx;
  auto& fps = fx.Text("FPS (1)");
  fx.Begin();
  EXPECT_GT(std::stoi(fps.text()), 120) << "the smoothing starts from 0";
  for (int i = 0; i < 90; ++i) fx.Frame();
  EXPECT_NEAR(std::stoi(fps.text()), 60, 2);
}

// The two labels have separate expected texts because they differ once the day is over.
struct CountdownCase {
  const char* name;
  long long agoSeconds;  ///< how long before now the claim was stamped
  const char* gift;      ///< what the gift label shows
  const char* daily;     ///< what the daily-bonus label shows
};

// The time left is 86400 seconds minus the age of the claim. For 3600 + 125 = 3725 seconds that is
// 82675, or 22 hours, 57 minutes and 55 seconds. An age of exactly 86400 already counts as over.
TEST(ScreensLabels, CountdownsShowTheRestOfTheDayAndStopAtItsEnd) {
  const CountdownCase cases[] = {
      {"half a minute left", 86400 - 30, "00 : 00 : 30", "00 : 00 : 30"},
      {"a second ago", 1, "23 : 59 : 59", "23 : 59 : 59"},
      {"an hour and a bit ago", 3600 + 125, "22 : 57 : 55", "22 : 57 : 55"},
      // Over: the daily label empties, the gift label keeps what the scene gave it.
      {"exactly a day ago", 86400, "scene text", ""},
      {"two days ago", 2 * 86400, "scene text", ""},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    Labels fx;
    auto& gift = fx.Text("LockingTimerGift");
    auto& daily = fx.Text("LockingTimerDailyBonus");
    // The clock is turned back to stamp both claims and then returned to now. The gift setter
    // takes no time, so its stamp can only follow the clock, and Begin must come after the second
    // change because it draws the first countdown.
    fx.clock.Set(kNow - std::chrono::seconds(c.agoSeconds));
    GameManager::SetGiftCardStatus();
    GameManager::SetDailyRewardTime(engine::Clock::UtcNow());
    fx.clock.Set(kNow);
    fx.Begin();
    EXPECT_EQ(gift.text(), c.gift);
    EXPECT_EQ(daily.text(), c.daily);
  }
}

// Without a claim the gift label is emptied, unlike after an expired claim, where it keeps its
// scene text.
TEST(ScreensLabels, CountdownsWithoutAClaimAreEmpty) {
  Labels fx;
  auto& gift = fx.Text("LockingTimerGift");
  auto& daily = fx.Text("LockingTimerDailyBonus");
  fx.Begin();
  EXPECT_EQ(gift.text(), "");
  EXPECT_EQ(daily.text(), "") << "the daily claim time reads \" \" until the first claim";
}

// Fractions of a second are dropped, so 5.9 seconds left reads 05. A stamp one hour ahead gives
// 86400 + 3600 = 90000 seconds, shown as 25 hours. With nothing left the result is -1 instead of a
// length.
TEST(ScreensLabels, CountdownFormatHasTwoDigitPartsAndAllTheHoursLeft) {
  struct Case {
    double elapsed;
    const char* text;  ///< nullptr: nothing left
  } cases[] = {{86400 - 5.9, "00 : 00 : 05"},
               {86400 - 3599, "00 : 59 : 59"},
               {86400 - 36000, "10 : 00 : 00"},
               {86400, nullptr},
               {90000, nullptr},
               // A stamp ahead of the clock: all the hours really waited, never modulo a day.
               {-3600, "25 : 00 : 00"},
               {-86400 + 8, "47 : 59 : 52"}};
  for (const Case& c : cases) {
    char buf[32];
    const int n = TextLebelUpdate::FormatCountdown(c.elapsed, buf);
    if (!c.text) {
      EXPECT_EQ(n, -1) << c.elapsed;
      continue;
    }
    ASSERT_GT(n, 0);
    // The string is built from the returned length, so a wrong length fails here even if the
    // characters in the buffer are right.
    EXPECT_EQ(std::string(buf, n), c.text) << c.elapsed;
  }
}

}  // namespace
