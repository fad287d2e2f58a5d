// The survey manager on the fake survey SDK: its subscription and start, the survey buttons
// with and without a survey on offer, what a completed survey pays, the frozen game time while
// a survey is open, and the badge.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/time.h"
#include "game/services/survey_manager.h"
#include "game/state/game_manager.h"
#include "platform/services/service_settings.h"
#include "services_fixture.h"

namespace services_game_test {
namespace {

namespace ps = platform::services;
using E = ps::SurveyEvent;

// The survey manager of the menu scene is driven through a fake SDK: a test sets whether a survey
// is on offer, fires events from another thread, and lets a frame or an explicit drain carry them
// to the game loop before it checks coins, lives, popups and time scale. SetUp only builds the
// scene, so the badge is wired in before the test itself calls BeginAndLoad().
class SurveyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sg.Build();
    badge = &sg.scene().CreateObject("SurveyBadge");
    sg.g().screens->surveyNotificationIcon = badge;
  }
  SurveyManager& surveys() { return *sg.g().surveys; }
  ps::FakeSurveySdk& sdk() { return sg.fakes.surveys; }
  // The notice a press on the survey button shows when no survey opens. It lies over the current
  // popup and does not replace it as the active one.
  engine::GameObject* popup15() { return sg.g().screens->popUp[15]; }
  // Fires from the SDK's thread, as the SDK does.
  void FireOffThread(E event, const ps::SurveyInfo* info = nullptr) {
    ps::RunOnOtherThread([&] { sdk().Fire(event, info); });
  }
  ServicesGame sg;
  engine::GameObject* badge = nullptr;
};

TEST_F(SurveyTest, EnablingSubscribesTheSevenEventsInOrderAndStartsInRewardMode) {
  sg.g().BeginAndLoad();
  const std::vector<std::pair<bool, E>> added = {
      {true, E::Completed},   {true, E::Opened},       {true, E::Closed},
      {true, E::Received},    {true, E::NotAvailable}, {true, E::UserNotEligible},
      {true, E::UserRejected}};
  EXPECT_EQ(sdk().subscriptions(), added);
  ASSERT_EQ(sdk().starts().size(), 1u);
  const ps::SurveyParams p = sdk().starts()[0];
  EXPECT_EQ(p.apiKey(), ps::ReadSurveyApiKey());
  EXPECT_TRUE(ps::IsUuidForm(p.apiKey()));
  EXPECT_FALSE(p.offerwallMode());
  EXPECT_FALSE(p.releaseMode());
  EXPECT_TRUE(p.rewardMode());

  // Disabled: the same seven go in the same order, and an event already on its way is dropped.
  const int coins = GameManager::GetCoins();
  // Fired while still subscribed, so its hand-over is already queued when the manager is disabled.
  // The two frames below drain it, and a payment would show in the coins.
  FireOffThread(E::Completed);
  surveys().SetEnabled(false);
  // The fake keeps one running record, with true for a subscription and false for a removal, so
  // the expected list is the seven added entries followed by the same seven flipped.
  std::vector<std::pair<bool, E>> removed = added;
  for (auto& r : removed) r.first = false;
  std::vector<std::pair<bool, E>> all = added;
  all.insert(all.end(), removed.begin(), removed.end());
  EXPECT_EQ(sdk().subscriptions(), all);
  sg.g().Frames(2);
  EXPECT_EQ(GameManager::GetCoins(), coins);

  // Enabled again: subscribed and started anew.
  surveys().SetEnabled(true);
  // A second handler left over from the first enabling would make one completed survey count
  // twice.
  EXPECT_EQ(sdk().handlerCount(E::Completed), 1u);
  EXPECT_EQ(sdk().starts().size(), 2u);
}

TEST_F(SurveyTest, TheButtonOpensASurveyOnlyWhenOneIsOnOfferAndNotJustCompleted) {
  struct Case {
    bool present, completed, opens;
  } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
  sg.g().BeginAndLoad();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("present ") + (c.present ? "yes" : "no") + ", completed " +
                 (c.completed ? "yes" : "no"));
    // Starting from the opposite of the expected state makes a click that does nothing fail: in
    // the third case the notice begins shown and must end hidden.
    popup15()->SetActive(c.opens);  // the button itself decides what it shows
    sdk().ClearCalls();
    sdk().present = c.present;
    surveys().surveyCompleted = c.completed;
    GameManager::RewardPurpose = 4;
    surveys().OnSurveyButtonClick();
    EXPECT_EQ(sdk().Count("Show"), c.opens ? 1 : 0);
    EXPECT_EQ(popup15()->activeSelf(), !c.opens);
    EXPECT_EQ(sg.g().ActivePopup(), 1) << "the notice is an overlay";
    EXPECT_EQ(GameManager::RewardPurpose, 4);
  }
}

TEST_F(SurveyTest, ACompletedSurveyPaysFiftyCoinsOnTheGameLoopThenRoutesAndRestarts) {
  struct Case {
    int code;
    int lives;
    int popup;
  } cases[] = {{0, 1, 1}, {2, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    // The new scene replaces the one from SetUp, so `badge` no longer points to a live object in
    // this test.
    sg.Build();
    sg.g().BeginAndLoad();
    GameManager::SetCoins(120);
    GameManager::SetLives(1);
    GameManager::RewardPurpose = c.code;
    // The fakes survive the rebuild and keep their records, so the restart is measured against the
    // count taken here.
    const size_t starts = sdk().starts().size();
    ps::SurveyInfo info;
    info.rewardName = "Coins";
    info.rewardValue = 999;  // not what the game pays
    FireOffThread(E::Completed, &info);
    EXPECT_EQ(GameManager::GetCoins(), 120) << "nothing before the hand-over";
    ASSERT_EQ(ServicesGame::Drain(), 1);
    // 120 + 50 = 170; paying the SDK's own reward value would give 1119.
    EXPECT_EQ(GameManager::GetCoins(), 170);
    // Code 0 leaves the one life and popup 1 as they were, while code 2 adds a life (1 to 2) and
    // leads to popup 0.
    EXPECT_EQ(GameManager::GetLives(), c.lives);
    EXPECT_EQ(sg.g().ActivePopup(), c.popup);
    EXPECT_FALSE(surveys().surveyCompleted) << "the restart clears it";
    EXPECT_EQ(sdk().starts().size(), starts + 1);
  }
}

TEST_F(SurveyTest, AnOpenSurveyFreezesGameTimeAndComingBackFromAPauseLetsItRun) {
  sg.g().BeginAndLoad();
  FireOffThread(E::Opened);
  sg.g().Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(surveys().isPaused);

  sg.scene().SendAppPause(true);
  sg.g().Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  sg.scene().SendAppPause(false);
  sg.g().Frame();
  // No Closed event has been fired: the return from the pause alone restarts the time.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the panel may still be up";

  // Frozen a second time so that Closed is tested on its own, without a pause in between.
  FireOffThread(E::Opened);
  sg.g().Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  FireOffThread(E::Closed);
  sg.g().Frame();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SurveyTest, TheBadgeFollowsTheOfferFrameByFrameAndTheBackKeyReachesTheSdk) {
  sg.g().BeginAndLoad();
  // No event is fired in this loop, so the badge can be right only if the offer is read again in
  // each frame.
  for (bool present : {true, false, true, true, false}) {
    sdk().present = present;
    sg.g().Frame();
    EXPECT_EQ(badge->activeSelf(), present);
  }
  sdk().ClearCalls();
  engine::InputState back;
  back.backDown = true;
  sg.scene().Frame(back, 1.0 / 60.0);
  EXPECT_EQ(sdk().Count("OnBackPressed"), 1);
}

TEST_F(SurveyTest, OtherEventsOnlyClearTheCompletedFlag) {
  sg.g().BeginAndLoad();
  const int coins = GameManager::GetCoins();
  for (E event : {E::Received, E::NotAvailable, E::UserNotEligible, E::UserRejected}) {
    SCOPED_TRACE(ps::SurveyEventName(event));
    // Set by hand before each event, since the previous one has cleared it; otherwise the check
    // after the drain would prove nothing.
    surveys().surveyCompleted = true;
    FireOffThread(event);
    EXPECT_TRUE(surveys().surveyCompleted);
    ServicesGame::Drain();
    EXPECT_FALSE(surveys().surveyCompleted);
    EXPECT_EQ(GameManager::GetCoins(), coins);
    EXPECT_FALSE(surveys().isPaused);
  }
}

}  // namespace
}  // namespace services_game_test
