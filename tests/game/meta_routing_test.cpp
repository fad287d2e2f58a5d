// The reward routing: what each purpose code does when a rewarded video or a survey completes,
// and how the buttons that ask for a reward write the code.

#include <gtest/gtest.h>

#include "game/state/reward_routing.h"
#include "meta_fixture.h"

namespace meta_test {
namespace {

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    ASSERT_EQ(game.ActivePopup(), 1);
    GameManager::SetCoins(500);
    GameManager::SetLives(2);
    GameManager::SetGiftCardStatus();
    GameManager::index = 3;  // the shop shows ball 3 (5 ads needed)
  }

  struct Snapshot {
    int coins, lives, adsLeft, popup, purpose;
    bool gift, congratulation;
  };
  Snapshot Take() const {
    return {GameManager::GetCoins(),         GameManager::GetLives(),
            GameManager::GetInAppAdCount(3), game.ActivePopup(),
            GameManager::RewardPurpose,      GameManager::GetGiftCardStatus().has_value(),
            game.CongratulationShown()};
  }

  MetaScene game;
};

TEST_F(RoutingTest, EachCodeHasItsOwnEffectByAd) {
  for (int code : {0, 1, 2, 3, 4, 5, -1}) {
    SCOPED_TRACE("code " + std::to_string(code));
    game.screens->PopUpOnOff(1);
    game.screens->randomRewardCongratulationObj->SetActive(false);
    GameManager::SetGiftCardStatus();
    GameManager::RewardPurpose = code;
    const Snapshot before = Take();
    game.ads->OnUserEarnedRewardEvents();
    const Snapshot after = Take();
    switch (code) {
      case 1:  // one more ad for the shown ball; the code is cleared
        EXPECT_EQ(after.adsLeft, before.adsLeft - 1);
        EXPECT_EQ(after.purpose, 0);
        EXPECT_EQ(after.popup, 1);
        break;
      case 2:  // the play screen, the revive and one more stored life
        EXPECT_EQ(after.popup, 0);
        EXPECT_EQ(after.lives, before.lives + 1);
        EXPECT_EQ(after.coins, before.coins);
        // The revive's restart wait clears the code and resumes play 0.5 s later.
        EXPECT_EQ(GameManager::RewardPurpose, 2);
        game.Seconds(0.55);
        EXPECT_EQ(GameManager::RewardPurpose, 0);
        EXPECT_TRUE(GameManager::isGameStarted);
        GameManager::isGameStarted = false;
        break;
      case 3:  // the random gift
        EXPECT_TRUE(after.congratulation);
        EXPECT_EQ(game.ShownPrize() >= 0, true);
        EXPECT_EQ(after.purpose, 0);
        break;
      case 4:  // today's gifts open again
        EXPECT_FALSE(after.gift);
        EXPECT_EQ(after.popup, 10);
        EXPECT_EQ(after.purpose, 0);
        break;
      default:  // nothing pending, or a code nothing writes
        EXPECT_EQ(after.coins, before.coins);
        EXPECT_EQ(after.lives, before.lives);
        EXPECT_EQ(after.adsLeft, before.adsLeft);
        EXPECT_EQ(after.popup, before.popup);
        EXPECT_EQ(after.gift, before.gift);
        EXPECT_FALSE(after.congratulation);
        EXPECT_EQ(after.purpose, code);
        break;
    }
  }
}

TEST_F(RoutingTest, ASurveyPaysFiftyCoinsOnTopOfTheCode) {
  GameManager::RewardPurpose = 0;
  Snapshot before = Take();
  game.surveys->SurveyCompleted();
  Snapshot after = Take();
  EXPECT_EQ(after.coins, before.coins + 50);
  EXPECT_EQ(after.lives, before.lives);
  EXPECT_EQ(after.adsLeft, before.adsLeft);
  EXPECT_EQ(after.popup, before.popup);

  GameManager::RewardPurpose = 1;
  before = Take();
  game.surveys->SurveyCompleted();
  after = Take();
  EXPECT_EQ(after.coins, before.coins + 50);
  EXPECT_EQ(after.adsLeft, before.adsLeft - 1);
  EXPECT_EQ(after.purpose, 0);
}

TEST_F(RoutingTest, TheLastWriterWins) {
  game.screens->ButtonClick("ShopButton");
  ASSERT_TRUE(game.Press("Next"));  // ball 4, 8 ads
  ASSERT_TRUE(game.Press("AdButton"));
  EXPECT_EQ(GameManager::RewardPurpose, 1);
  game.screens->ButtonClick("PlayMoreButton");
  EXPECT_EQ(GameManager::RewardPurpose, 4);
  const int adsLeft = GameManager::GetInAppAdCount(4);
  game.ads->OnUserEarnedRewardEvents();
  EXPECT_EQ(GameManager::GetInAppAdCount(4), adsLeft);
  EXPECT_EQ(game.ActivePopup(), 10);
  EXPECT_FALSE(GameManager::GetGiftCardStatus().has_value());
  EXPECT_EQ(GameManager::RewardPurpose, 0);
}

TEST_F(RoutingTest, EveryWriterClicksWritesItsCodeAndAsksForItsReward) {
  struct Writer {
    const char* key;
    bool shop;  ///< a key of the shop's own commands, else of the screen controller
    int code;
    bool survey;  ///< asks for a survey, else for a rewarded video
  };
  const Writer writers[] = {{"AdButton", true, 1, false},
                            {"OpinaButton", true, 1, true},
                            {"ReviveAdButton", false, 2, false},
                            {"ReviveOpinaButton", false, 2, true},
                            {"RandomRewardAdButton", false, 3, false},
                            {"PlayMoreButton", false, 4, false},
                            {"PlayMoreOpinaButton", false, 4, true}};
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.key);
    GameManager::RewardPurpose = 9;  // written by nothing: whatever stands is overwritten
    const size_t adRequests = game.ads->requests().size();
    const int surveyClicks = game.surveys->buttonClicks();
    const int clicks = game.sound->PlayCount("UIClick");
    if (w.shop)
      game.shop->ButtonClick(w.key);
    else
      game.screens->ButtonClick(w.key);
    EXPECT_EQ(GameManager::RewardPurpose, w.code);
    EXPECT_EQ(game.sound->PlayCount("UIClick"), clicks + 1);
    EXPECT_EQ(game.surveys->buttonClicks(), surveyClicks + (w.survey ? 1 : 0));
    if (w.survey) {
      EXPECT_EQ(game.ads->requests().size(), adRequests);
    } else {
      ASSERT_EQ(game.ads->requests().size(), adRequests + 1);
      EXPECT_EQ(game.ads->requests().back(), "ShowRewardedAd");
    }
  }
}

TEST_F(RoutingTest, ShopKeysKeepTheCodeWhenTheBallNeedsNoAds) {
  // Ball 0 needs no ads: the two keys only click.
  GameManager::index = 0;
  game.screens->ButtonClick("ShopButton");
  for (const char* key : {"AdButton", "OpinaButton"}) {
    SCOPED_TRACE(key);
    GameManager::RewardPurpose = 3;
    const size_t adRequests = game.ads->requests().size();
    const int surveyClicks = game.surveys->buttonClicks();
    const int clicks = game.sound->PlayCount("UIClick");
    game.shop->ButtonClick(key);
    EXPECT_EQ(GameManager::RewardPurpose, 3);
    EXPECT_EQ(game.ads->requests().size(), adRequests);
    EXPECT_EQ(game.surveys->buttonClicks(), surveyClicks);
    EXPECT_EQ(game.sound->PlayCount("UIClick"), clicks + 1);
  }
}

TEST_F(RoutingTest, TheShopSurveyKeyWritesTheCodeThenAsksForASurvey) {
  game.screens->ButtonClick("ShopButton");
  ASSERT_TRUE(game.Press("OpinaButton"));
  EXPECT_EQ(GameManager::RewardPurpose, 1);
  EXPECT_EQ(game.surveys->buttonClicks(), 1);
}

TEST_F(RoutingTest, ARevivePaidByAnAdSpendsNoStoredLife) {
  GameManager::SetLives(2);
  game.screens->ButtonClick("ReviveAdButton");
  ASSERT_EQ(GameManager::RewardPurpose, 2);
  game.ads->OnUserEarnedRewardEvents();
  EXPECT_EQ(GameManager::GetLives(), 3);
  EXPECT_EQ(game.ActivePopup(), 0);
}

TEST(RoutingWithoutAScene, MissingComponentsAreSkippedAndLogged) {
  engine::MemoryPrefStore prefs;
  engine::Prefs::Install(&prefs);
  engine::Log::ClearCaptured();
  GameManager::ResetSession();
  GameManager::RewardPurpose = 2;
  RouteReward();
  // The life is still added; the screen and the revive are skipped, and that is logged.
  EXPECT_EQ(GameManager::GetLives(), 1);
  EXPECT_NE(engine::Log::Captured().find("no screen controller"), std::string::npos);
  GameManager::ResetSession();
  engine::Prefs::Install(nullptr);
}

}  // namespace
}  // namespace meta_test
