// The run's lifecycle through real frames: loading, game over (banking, best score, reward),
// revive, restart and the real-time wait that re-enables play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/reward_routing.h"
#include "gameplay_fixture.h"

namespace {

using engine::GameObject;
using gameplay_test::GameplayScene;

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GameplayRun, LoadingCountsToNinetyNineThenRequestsAdsAndOpensHome) {
  GameplayScene fx;
  GameManager::LastActiveNotificationChannelName = "2";
  fx.Begin();
  EXPECT_EQ(fx.ActivePopup(), 8);
  for (int k = 1; k <= 99; ++k) {
    fx.Frame(false, 0.04);
    ASSERT_FLOAT_EQ(GameManager::LoadingNo, static_cast<float>(k)) << "step " << k;
    ASSERT_TRUE(fx.ads->requests().empty());
    ASSERT_EQ(fx.ActivePopup(), 8);
  }
  fx.Frame(false, 0.04);
  EXPECT_FLOAT_EQ(GameManager::LoadingNo, 99.0f) << "never set to 100";
  EXPECT_FLOAT_EQ(fx.manager->LoadingPerct, 100.0f);
  EXPECT_EQ(fx.ads->requests(),
            (std::vector<std::string>{"RequestRewardedAd", "RequestInterstitialAd",
                                      "RequestBottomBannerAd"}));
  // Home opened, then the launch by a gift reminder (channel 2) moved on to the gift screen.
  EXPECT_EQ(fx.ActivePopup(), 10);
  EXPECT_FALSE(GameManager::LastActiveNotificationChannelName.has_value())
      << "the launch by notification is redirected once";
  fx.Seconds(1.0);
  EXPECT_EQ(fx.ads->requests().size(), 3u);
}

struct BestCase {
  int score, best;
  int storedBest;
  bool reported;
  enum { kNone, kShown, kHidden } effects;
};

TEST(GameplayRun, GameOverBanksTheRunsCoinsOnceAndRecordsANewOrEqualledBest) {
  const BestCase cases[] = {
      {0, 0, 0, false, BestCase::kHidden},   // nothing stored, celebration switched off
      {12, 10, 12, true, BestCase::kShown},  // new best
      {10, 10, 10, true, BestCase::kShown},  // equalled best is stored and reported again
      {5, 10, 10, false, BestCase::kNone},   // below the best: effects left as they were
  };
  for (const BestCase& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score) + " best " + std::to_string(c.best));
    GameplayScene fx;
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::SetHighScore(c.best);
    GameManager::Score = c.score;
    GameManager::Coins = 7;
    fx.screens->bestScoreObject->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    // A second obstacle on top of the first: both contacts arrive in the same step.
    GameObject* first = fx.manager->Level.front()->Find("Obstacle");
    GameObject& twin = fx.scene->CreateObject("Obstacle (2)", fx.manager->Level.front());
    twin.SetTag("Enemy");
    twin.transform().SetLocalPosition(first->transform().localPosition());
    twin.AddComponent<engine::BoxCollider2D>().SetSize({0.6f, 0.6f});

    ASSERT_TRUE(fx.HitObstacle());
    fx.Step();
    EXPECT_EQ(GameManager::GetCoins(), 100 + 7) << "banked once";
    EXPECT_EQ(GameManager::Coins, 7);
    EXPECT_EQ(fx.sound->PlayCount("GameOver"), 1);
    EXPECT_EQ(fx.sound->PlayCount("Destroyy"), 1);
    EXPECT_EQ(fx.sound->vibrations(), 1);
    EXPECT_FALSE(GameManager::isGameStarted);
    EXPECT_EQ(GameManager::GetHighScore(), c.storedBest);
    EXPECT_EQ(fx.games->reports(),
              c.reported ? std::vector<int>{c.storedBest} : std::vector<int>{});

    fx.Seconds(1.2);
    EXPECT_EQ(fx.ActivePopup(), 0) << "the game-over screen waits 1.3 s";
    fx.Seconds(0.2);
    EXPECT_EQ(fx.ActivePopup(), 3);
    auto* badge = fx.screens->bestScoreObject->GetComponent<engine::Animator>();
    const float badgeScale = fx.screens->bestScoreObject->transform().localScale().x;
    switch (c.effects) {
      case BestCase::kShown:
        EXPECT_TRUE(fx.screens->startBurst->activeSelf());
        EXPECT_TRUE(badge->enabled());
        break;
      case BestCase::kHidden:
        EXPECT_FALSE(fx.screens->startBurst->activeSelf());
        EXPECT_FALSE(badge->enabled());
        EXPECT_EQ(badgeScale, 1.0f) << "reset by HandleGameOverEffects(false)";
        break;
      case BestCase::kNone:
        EXPECT_FALSE(fx.screens->startBurst->activeSelf());
        EXPECT_EQ(badgeScale, 2.0f) << "HandleGameOverEffects was not called";
        break;
    }
    EXPECT_EQ(GameManager::GetCoins(), 107);
  }
}

TEST(GameplayRun, ABestAboveOneHundredEarnsOneGiftPerRun) {
  struct Case {
    int score;
    bool gift;
  };
  for (const Case& c : {Case{100, false}, Case{101, true}}) {
    SCOPED_TRACE(c.score);
    GameplayScene fx;
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::Score = c.score;
    ASSERT_TRUE(fx.HitObstacle());
    fx.Seconds(1.4);
    EXPECT_EQ(GameManager::isRewardForBestScore, c.gift);
    EXPECT_EQ(Occurrences(engine::Log::Captured(), "Random reward:"), c.gift ? 1 : 0);

    // Revived, the same run ends again on the same (equalled) best: no second gift.
    GameManager::SetLives(1);
    fx.screens->ButtonClick("LiveRevive");
    fx.Seconds(0.6);
    ASSERT_TRUE(GameManager::isGameStarted);
    ASSERT_TRUE(fx.HitObstacle());
    fx.Seconds(1.4);
    EXPECT_EQ(fx.ActivePopup(), 3);
    EXPECT_EQ(Occurrences(engine::Log::Captured(), "Random reward:"), c.gift ? 1 : 0);
    EXPECT_TRUE(fx.screens->startBurst->activeSelf()) << "the equalled best is celebrated";
  }
}

TEST(GameplayRun, ARevivedRunBanksItsCoinsOnce) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  GameManager::Coins = 5;
  ASSERT_TRUE(fx.HitObstacle());
  EXPECT_EQ(GameManager::GetCoins(), 105);
  fx.Seconds(1.4);

  GameManager::SetLives(1);
  fx.screens->ButtonClick("LiveRevive");
  EXPECT_EQ(GameManager::GetCoins(), 100) << "the run's coins are taken back out";
  EXPECT_EQ(GameManager::GetLives(), 0);
  EXPECT_EQ(fx.ActivePopup(), 0);
  EXPECT_EQ(GameManager::Coins, 5);
  EXPECT_FALSE(GameManager::isGameStarted);
  fx.Seconds(0.6);
  EXPECT_TRUE(GameManager::isGameStarted);

  // Pick up one more coin in the continued run, then lose it again.
  GameObject* coin = fx.manager->Level[1]->Find("Coin");
  const engine::Vec3 at = coin->transform().position();
  fx.Launch({at.x, at.y + 1.0f, 0.0f}, {0.0f, -3.0f});
  ASSERT_TRUE(fx.StepUntil([] { return GameManager::Coins == 6; }, 30));
  ASSERT_TRUE(fx.HitObstacle());
  EXPECT_EQ(GameManager::GetCoins(), 100 + 6);

  // Without a stored life the revive command only clicks.
  fx.Seconds(1.4);
  fx.screens->ButtonClick("LiveRevive");
  EXPECT_EQ(fx.ActivePopup(), 3);
  EXPECT_EQ(GameManager::GetCoins(), 106);
}

TEST(GameplayRun, LeavingALostRunResetsItAndPlayReturnsAfterHalfASecondOfRealTime) {
  struct Case {
    const char* command;
    float timeScale;
    int popup;
    bool interstitial;
  };
  const Case cases[] = {{"RestartButton", 1.0f, 0, true},
                        {"RestartButton", 0.0f, 0, true},
                        {"HomeButton", 1.0f, 1, false},
                        {"HomeButton", 0.0f, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " at time scale " + std::to_string(c.timeScale));
    GameplayScene fx;
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::Coins = 4;
    GameManager::Score = 9;
    ASSERT_TRUE(fx.PassRing(fx.manager->Level.front()));
    fx.Seconds(0.3);
    GameObject* ball = fx.ballObject();
    ASSERT_TRUE(fx.HitObstacle());
    fx.Seconds(1.4);
    GameManager::RewardPurpose = 2;
    const size_t adsBefore = fx.ads->requests().size();
    engine::Time::SetTimeScale(c.timeScale);

    fx.screens->ButtonClick(c.command);
    EXPECT_EQ(fx.ActivePopup(), c.popup);
    EXPECT_EQ(fx.ads->requests().size(), adsBefore + (c.interstitial ? 1 : 0));
    if (c.interstitial) {
      EXPECT_EQ(fx.ads->requests().back(), "ShowInterstitialAd");
    }
    EXPECT_EQ(GameManager::Coins, 0);
    EXPECT_EQ(GameManager::LevelCount, 1);
    EXPECT_EQ(GameManager::Score, 0);
    EXPECT_EQ(GameManager::GetCoins(), 104) << "banked coins stay in the wallet";
    EXPECT_FALSE(GameManager::isRewardForBestScore);
    EXPECT_TRUE(fx.manager->Level.empty());
    for (GameObject* sub : fx.sublevels) {
      EXPECT_FALSE(sub->activeSelf());
      EXPECT_EQ(sub->transform().position(), engine::Vec3(0, 0, 0));
    }
    EXPECT_EQ(fx.follow->Player, nullptr);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_EQ(ball->transform().position(), engine::Vec3(0.0f, 2.87f, 0.0f));
    EXPECT_EQ(fx.follow->transform().position(), engine::Vec3(0.0f, 0.0f, -10.0f));
    EXPECT_TRUE(fx.screens->tapToPlay->activeSelf());
    EXPECT_FALSE(GameManager::isGameStarted);

    fx.Seconds(0.45);
    EXPECT_FALSE(GameManager::isGameStarted);
    EXPECT_EQ(GameManager::RewardPurpose, 2);
    fx.Seconds(0.1);
    EXPECT_TRUE(GameManager::isGameStarted);
    EXPECT_EQ(GameManager::RewardPurpose, 0);

    engine::Time::SetTimeScale(1.0f);
    fx.screens->ButtonClick("PlayButton");
    fx.screens->ButtonClick("TapToPlayButton");
    EXPECT_EQ(fx.manager->Level.size(), 4u) << "a fresh column";
    EXPECT_EQ(fx.follow->Player, ball);
    EXPECT_TRUE(ball->activeSelf());
    // The restart state: held still (static) until a tap launches it, and shown.
    EXPECT_EQ(fx.ballBody().bodyType(), engine::BodyType::Static);
    EXPECT_EQ(fx.ballBody().constraints(), engine::Constraints::None);
    EXPECT_TRUE(fx.ballSprite().enabled());
    EXPECT_EQ(ball->transform().position(), engine::Vec3(0.0f, 2.87f, 0.0f)) << "parked";
  }
}

// Pause -> Home or Restart within the 1.3 s before the game-over screen: the run is left, so no
// game-over screen opens over home or over the next run; a run paused and resumed still gets it.
TEST(GameplayRun, ARunLeftBeforeItsGameOverScreenNeverGetsOne) {
  struct Case {
    const char* leave;
    int popup;
  };
  const Case cases[] = {{"HomeButton", 1}, {"RestartButton", 0}, {"ResumeButton", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave);
    GameplayScene fx;
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::Score = 12;  // a new best: the celebration would show with the screen
    ASSERT_TRUE(fx.HitObstacle());
    fx.Seconds(0.5);
    fx.screens->ButtonClick("PauseButton");
    fx.screens->ButtonClick(c.leave);
    fx.Seconds(2.0);
    EXPECT_EQ(fx.ActivePopup(), c.popup);
    EXPECT_EQ(fx.screens->startBurst->activeSelf(), c.popup == 3);
    if (c.popup != 3) {
      // The next run starts clean and its own game over still shows its screen.
      fx.screens->ButtonClick("PlayButton");
      fx.screens->ButtonClick("TapToPlayButton");
      ASSERT_TRUE(fx.HitObstacle());
      fx.Seconds(1.4);
      EXPECT_EQ(fx.ActivePopup(), 3);
    }
  }
}

// A fresh game whose first run picked up `coins` and was lost, its game-over screen up.
bool LoseFirstRun(GameplayScene& fx, int coins) {
  fx.BeginAndLoad();
  fx.StartRun();
  GameManager::Coins = coins;
  if (!fx.HitObstacle()) return false;
  fx.Seconds(1.4);
  return true;
}

// A revive takes the run's banked coins back out of the wallet; leaving the revived run by
// pause -> Home or Restart gives them back, and nothing is paid twice afterwards.
TEST(GameplayRun, LeavingARevivedRunBanksItsCoinsOnce) {
  for (const char* leave : {"HomeButton", "RestartButton"}) {
    SCOPED_TRACE(leave);
    GameplayScene fx;
    ASSERT_TRUE(LoseFirstRun(fx, 1));
    ASSERT_EQ(GameManager::GetCoins(), 101);
    GameManager::SetLives(1);
    fx.screens->ButtonClick("LiveRevive");
    ASSERT_EQ(GameManager::GetCoins(), 100);
    fx.Seconds(0.6);

    fx.screens->ButtonClick("PauseButton");
    fx.screens->ButtonClick(leave);
    EXPECT_EQ(GameManager::GetCoins(), 101);
    fx.Seconds(0.6);
    // The next run, lost with no coins, and left again: the wallet stays.
    fx.screens->ButtonClick("PlayButton");
    fx.screens->ButtonClick("TapToPlayButton");
    ASSERT_TRUE(fx.HitObstacle());
    fx.Seconds(1.4);
    fx.screens->ButtonClick("RestartButton");
    EXPECT_EQ(GameManager::GetCoins(), 101);
  }

  // Two revive rewards for one loss (a video and a survey both paying): the coins come out of
  // the wallet once, and leaving gives them back once.
  {
    GameplayScene fx;
    ASSERT_TRUE(LoseFirstRun(fx, 2));
    GameManager::RewardPurpose = 2;
    RouteReward();
    RouteReward();
    EXPECT_EQ(GameManager::GetCoins(), 100);
    fx.Seconds(0.6);
    fx.screens->ButtonClick("PauseButton");
    fx.screens->ButtonClick("HomeButton");
    EXPECT_EQ(GameManager::GetCoins(), 102);
  }

  // Revived, lost again (the game over banks everything), then left: banked once.
  GameplayScene fx;
  ASSERT_TRUE(LoseFirstRun(fx, 3));
  GameManager::SetLives(1);
  fx.screens->ButtonClick("LiveRevive");
  fx.Seconds(0.6);
  ASSERT_TRUE(fx.HitObstacle());
  EXPECT_EQ(GameManager::GetCoins(), 103);
  fx.Seconds(1.4);
  fx.screens->ButtonClick("HomeButton");
  EXPECT_EQ(GameManager::GetCoins(), 103);
}

// The wait after Restart or Home clears the purpose that was pending when it began, never one
// written by a request made during it (the shop's video asked for right after Home).
TEST(GameplayRun, TheRestartWaitClearsOnlyThePurposePendingWhenItBegan) {
  GameplayScene fx;
  fx.BeginAndLoad();
  GameManager::RewardPurpose = 3;  // an old request that never paid
  fx.screens->ButtonClick("HomeButton");
  fx.Seconds(0.2);
  RequestReward(1);
  fx.Seconds(0.5);
  EXPECT_EQ(GameManager::RewardPurpose, 1) << "the request made during the wait stands";

  fx.screens->ButtonClick("HomeButton");
  fx.Seconds(0.6);
  EXPECT_EQ(GameManager::RewardPurpose, 0) << "what was pending when the wait began is cleared";
}

}  // namespace
