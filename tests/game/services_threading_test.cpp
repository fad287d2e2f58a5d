// The game's service components on the real local stand-ins, whose callbacks come from their
// own threads. Each frame the stand-ins release what they have to say first and the game's
// whole frame runs while their threads deliver it, so a listener that touched game state
// instead of handing the work to the game loop would race with the frame: ThreadSanitizer
// reports it (the tsan CI step runs this file). The outcomes are checked as a player sees them:
// rewards paid once, on time or late, and never into a scene that came after the one that
// asked. Also: no ad unit id, game id, survey key or leaderboard id reaches the log in full.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/services/cloud_services_check.h"
#include "game/services/in_app_updates.h"
#include "game/services/play_game_services.h"
#include "game/services/video_ad_management.h"
#include "meta_fixture.h"
#include "platform/services/cloud_standin.h"
#include "platform/services/leaderboard_standin.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_registry.h"
#include "platform/services/survey_standin.h"
#include "platform/services/update_standin.h"
#include "platform/services/video_ad_standin.h"

namespace {

namespace ps = platform::services;

// The stand-ins as one service set. They outlive every scene built on them, as an SDK outlives
// the activity that uses it.
struct Standins {
  ps::PrimaryAdStandin ads;
  ps::VideoAdStandin videos;
  ps::SurveyStandin surveys;
  ps::LeaderboardStandin board{nullptr};
  ps::UpdateStandin updates;
  ps::CloudStandin cloud;
  ps::ServiceStandin* all[6] = {&ads, &videos, &surveys, &board, &updates, &cloud};

  ps::ServiceSet set() { return {&ads, &videos, &surveys, &board, &updates, &cloud}; }
  void Release(double ms) {
    for (ps::ServiceStandin* s : all) s->Advance(ms);
  }
  void Settle() {
    for (ps::ServiceStandin* s : all) s->Settle();
  }
};

// The menu scene of meta_fixture.h with every service component of the game scene.
struct Game {
  Game() {
    games = &g.scene->CreateObject("PlayGameServices").AddComponent<PlayGameServices>();
    videos = &g.scene->CreateObject("VideoAdManagement").AddComponent<VideoAdManagement>();
    updates = &g.scene->CreateObject("InAppUpdates").AddComponent<InAppUpdates>();
    g.scene->CreateObject("CloudServicesCheck").AddComponent<CloudServicesCheck>();
  }
  meta_test::MetaScene g;
  PlayGameServices* games = nullptr;
  VideoAdManagement* videos = nullptr;
  InAppUpdates* updates = nullptr;
};

class ServicesThreading : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Settings::All();
    engine::Settings::Set("ads.rewarded_seconds", "1");
    engine::Settings::Set("videoads.video_seconds", "1");
    engine::MainThreadQueue::Main().Drain();
    game = std::make_unique<Game>();
  }
  void TearDown() override {
    game.reset();
    engine::MainThreadQueue::Main().Drain();
    engine::Settings::Clear();
    for (auto& [k, v] : saved_) engine::Settings::Set(k, v);
  }

  // One frame of 1/60 s: the stand-ins release their callbacks to their threads, the game's
  // frame runs alongside them, and the frame ends once they are through. The frame's first step
  // drains the main-thread queue, whose lock would order whatever a thread did before posting
  // ahead of the rest of the frame; so before it the game loop reads what the services' callbacks
  // act on, unordered with anything those threads do in this frame.
  void Frame() {
    services.Release(1000.0 / 60.0);
    sink_ = sink_ + ReadWhatCallbacksActOn();
    game->g.Frame(game->g.Idle());
    services.Settle();
  }
  long ReadWhatCallbacksActOn() const {
    const meta_test::MetaScene& g = game->g;
    long n = GameManager::RewardPurpose + GameManager::Score + GameManager::Coins +
             GameManager::isGameStarted + GameManager::GetLives() + GameManager::GetCoins() +
             GameManager::GetHighScore() + (engine::Time::timeScale() > 0);
    for (const engine::GameObject* p : g.screens->popUp) n += p->activeSelf();
    n += g.surveys->isPaused + g.surveys->surveyCompleted;
    n += static_cast<long>(g.ads->statusHistory().size() + game->games->status().size() +
                           game->games->reReports() + game->updates->status().size());
    // The services' own state too: a callback that calls its service from the service's
    // thread (a new request from a sign-in handler, say) is as wrong.
    for (const ps::ServiceStandin* s : services.all) n += static_cast<long>(s->pendingTimers());
    return n;
  }
  void Seconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += 1.0 / 60.0) Frame();
  }
  // Frames until `done` holds (at most `limit` seconds); whether it came.
  bool Until(const std::function<bool()>& done, double limit = 10) {
    for (double t = 0; t < limit; t += 1.0 / 60.0) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // The primary manager's rewarded video has loaded and nothing is on screen.
  bool RewardedReady() {
    AdManager* m = AdManager::instance;
    return m && m->rewardedAd && m->rewardedAd->IsLoaded() &&
           services.ads.showing() == ps::PrimaryAdStandin::Showing::None;
  }
  void BeginAndLoad() {
    game->g.scene->Begin();
    Seconds(4.2);
  }
  static bool Logged(const std::string& text) {
    return engine::Log::Captured().find(text) != std::string::npos;
  }

  Standins services;
  ps::ScopedServices installed{services.set()};
  std::unique_ptr<Game> game;

 private:
  std::map<std::string, std::string, std::less<>> saved_;
  volatile long sink_ = 0;
};

TEST_F(ServicesThreading, EveryServiceAnswersFromItsThreadAndActsOnTheGameLoop) {
  BeginAndLoad();
  meta_test::MetaScene& g = game->g;
  ASSERT_EQ(g.ActivePopup(), 1);
  // Start-up: both networks' bottom banners, a survey on offer, the player signed in, the
  // update check answered and the cloud check logged.
  EXPECT_TRUE(Until([&] { return services.ads.BannerVisible(ps::BannerPosition::Bottom); }, 1));
  EXPECT_TRUE(services.videos.BannerVisibleAt(ps::VideoBannerPosition::BottomCenter));
  EXPECT_TRUE(services.surveys.IsSurveyPresent());
  EXPECT_TRUE(Logged("User logged in successfully."));
  EXPECT_EQ(game->updates->status(), "No Updates Available");
  EXPECT_TRUE(Logged("Cloud services are available and running"));

  // A revive by a primary rewarded video watched to its end.
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;
  ASSERT_TRUE(Until([&] { return RewardedReady(); }));
  g.ads->ButtonClick("ShowRewardedAd");
  ASSERT_EQ(services.ads.showing(), ps::PrimaryAdStandin::Showing::Rewarded);
  ASSERT_TRUE(Until([&] { return GameManager::GetLives() == 2; }));
  EXPECT_EQ(services.ads.rewardsEarned(), 1);
  EXPECT_EQ(g.ActivePopup(), 0);
  EXPECT_TRUE(services.ads.PressClose());

  // The same on the secondary network once the revive is over: a completed rewarded video pays
  // on closing.
  ASSERT_TRUE(Until([] { return GameManager::RewardPurpose == 0; }));
  GameManager::RewardPurpose = 2;
  ASSERT_TRUE(Until([&] { return services.videos.IsLoaded(game->videos->RewardAdID); }));
  game->videos->ButtonClick("ShowRewardedAd");
  ASSERT_EQ(services.videos.showingPlacement(), game->videos->RewardAdID);
  Seconds(1.1);
  ASSERT_TRUE(services.videos.PressClose());
  ASSERT_TRUE(Until([&] { return GameManager::GetLives() == 3; }));

  // A survey answered to its end: game time stands still while it is open, then 50 coins.
  const int coins = GameManager::GetCoins();
  GameManager::RewardPurpose = 0;
  g.surveys->OnSurveyButtonClick();
  ASSERT_TRUE(services.surveys.open());
  ASSERT_TRUE(Until([] { return engine::Time::timeScale() == 0.0f; }));
  for (int q = 0; q < ps::SurveyStandin::kQuestions; ++q) services.surveys.Answer(0);
  ASSERT_TRUE(Until([&] { return GameManager::GetCoins() == coins + 50; }));
  ASSERT_TRUE(Until([] { return engine::Time::timeScale() == 1.0f; }));
  Seconds(0.5);
  EXPECT_EQ(GameManager::GetCoins(), coins + 50) << "paid once";
  EXPECT_EQ(GameManager::GetLives(), 3);

  // A new best reaches the board.
  GameManager::SetHighScore(77);
  game->games->ReportScoreToLeaderBoard();
  ASSERT_TRUE(Until([] { return Logged("Score reported SuccessFully"); }));
  EXPECT_EQ(services.board.playerBest(), std::optional<int64_t>(77));
}

TEST_F(ServicesThreading, LateAnswersLandInTheGameAsItIsThen) {
  engine::Settings::Set("leaderboard.latency_ms", "6000");
  engine::Settings::Set("update.latency_ms", "6000");
  engine::Settings::Set("update.latest_version", "99.0");
  BeginAndLoad();
  meta_test::MetaScene& g = game->g;
  EXPECT_EQ(game->updates->status(), "") << "the store has not answered yet";

  // The rank button before the sign-in has come back: the status and a sign-in attempt that
  // joins the one under way; the board opens on a press after it succeeded.
  ASSERT_FALSE(services.board.IsInitialized());
  g.screens->ButtonClick("RankButton");
  EXPECT_EQ(game->games->status(), "Not Initialized Google Play");
  ASSERT_TRUE(Until([&] { return services.board.IsInitialized(); }));
  Frame();
  g.screens->ButtonClick("RankButton");
  EXPECT_EQ(game->games->status(), "Initialized Google Play");
  EXPECT_TRUE(services.board.panelOpen());
  services.board.ClosePanel();

  // The update answer comes long after the home screen opened, and its flow asks the player.
  ASSERT_TRUE(Until([&] { return game->updates->status() == "UpdateAvailable"; }));
  ASSERT_TRUE(Until([&] { return services.updates.flowOpen(); }, 2));
  EXPECT_TRUE(services.updates.Decline());
  EXPECT_EQ(g.ActivePopup(), 1);

  // A reward earned after the next video was asked for, and after the player switched the
  // app out and back: routed once, by the purpose that stands when it arrives.
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;
  ASSERT_TRUE(Until([&] { return RewardedReady(); }));
  g.ads->ButtonClick("ShowRewardedAd");
  const size_t texts = g.ads->statusHistory().size();
  g.scene->SendAppPause(true);
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  g.scene->SendAppPause(false);
  ASSERT_TRUE(Until([&] { return services.ads.rewardsEarned() == 1; }));
  Seconds(0.7);
  EXPECT_EQ(GameManager::GetLives(), 2);
  EXPECT_EQ(GameManager::RewardPurpose, 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(g.ads->statusHistory().size(), texts) << "the reward writes no status";
}

TEST_F(ServicesThreading, CallbacksInFlightAsTheSceneEndsStayOutOfTheNextScene) {
  engine::Settings::Set("ads.rewarded_seconds", "5");
  BeginAndLoad();
  // A rewarded video of each network, a survey and a score report, all about to end.
  ASSERT_TRUE(
      Until([&] { return RewardedReady() && services.videos.IsLoaded(game->videos->RewardAdID); }));
  GameManager::RewardPurpose = 2;
  game->g.ads->ButtonClick("ShowRewardedAd");
  game->videos->ButtonClick("ShowRewardedAd");
  Seconds(1.1);
  ASSERT_TRUE(services.videos.PressClose());
  game->g.surveys->OnSurveyButtonClick();
  ASSERT_TRUE(services.surveys.open());
  for (int q = 0; q < ps::SurveyStandin::kQuestions; ++q) services.surveys.Answer(0);
  GameManager::SetHighScore(40);
  game->games->ReportScoreToLeaderBoard();
  EXPECT_EQ(services.ads.rewardsEarned(), 0);

  // The scene goes while the stand-ins' threads deliver the reward, the completions and the
  // report result. Nothing of it may reach the scene built next.
  services.Release(6000);
  game.reset();
  services.Settle();
  EXPECT_EQ(services.ads.rewardsEarned(), 1);
  EXPECT_GE(engine::MainThreadQueue::Main().Pending(), 4u);
  EXPECT_TRUE(services.ads.PressClose());
  game = std::make_unique<Game>();
  meta_test::MetaScene& g = game->g;
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;
  const int coins = GameManager::GetCoins();
  g.scene->Begin();
  Seconds(4.2);
  EXPECT_EQ(g.ActivePopup(), 1) << "no revive from the scene before";
  EXPECT_EQ(GameManager::GetLives(), 1);
  EXPECT_EQ(GameManager::GetCoins(), coins);
  EXPECT_EQ(GameManager::RewardPurpose, 2);
  EXPECT_EQ(game->games->reReports(), 0);

  // The SDKs carry on for the new scene: its own video pays, once.
  ASSERT_TRUE(Until([&] { return RewardedReady(); }));
  g.ads->ButtonClick("ShowRewardedAd");
  ASSERT_TRUE(Until([&] { return GameManager::GetLives() == 2; }));
  Seconds(0.5);
  EXPECT_EQ(GameManager::GetLives(), 2);
  EXPECT_EQ(services.ads.rewardsEarned(), 2);
}

TEST_F(ServicesThreading, NoIdOrKeyReachesTheLogInFull) {
  // Valid and invalid values alike: the survey key's and the game id's complaints name them
  // shortened too.
  const std::map<std::string, std::string> secrets = {
      {"ads.banner_unit", "ca-app-pub-1234567890123456/1111111111"},
      {"ads.interstitial_unit", "ca-app-pub-1234567890123456/2222222222"},
      {"ads.rewarded_unit", "ca-app-pub-1234567890123456/3333333333"},
      {"videoads.game_id", "not-a-number-4455667788"},
      {"survey.api_key", "0123abcd-not-a-uuid-key-9876543210fe"},
      {"leaderboard.id", "CgkIzzzzzzzzzzzzEAIQAQ"},
  };
  game.reset();
  for (const auto& [k, v] : secrets) engine::Settings::Set(k, v);
  game = std::make_unique<Game>();
  BeginAndLoad();
  game->g.ads->ButtonClick("ShowRewardedAd");
  game->g.ads->ButtonClick("ShowInterstitialAd");
  game->g.surveys->OnSurveyButtonClick();
  GameManager::SetHighScore(12);
  game->games->ReportScoreToLeaderBoard();
  game->games->GetLeaderBoardScores();
  Seconds(2);
  const std::string log = engine::Log::Captured();
  ASSERT_FALSE(log.empty());
  for (const auto& [k, v] : secrets) {
    SCOPED_TRACE(k);
    EXPECT_EQ(log.find(v), std::string::npos);
  }
  EXPECT_NE(log.find(engine::Settings::Redacted("survey.api_key", secrets.at("survey.api_key"))),
            std::string::npos)
      << "the key's complaint names it shortened";
}

}  // namespace
