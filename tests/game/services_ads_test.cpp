// The primary ad manager on the fake ad SDK: what each command asks of the SDK, the status
// texts, the banner's single life, and rewards that come late, from the SDK's thread, or after
// the scene that asked for them has gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/ad_manager.h"
#include "game/state/game_manager.h"
#include "platform/services/service_settings.h"
#include "services_fixture.h"

namespace services_game_test {
namespace {

namespace ps = platform::services;
using Texts = std::vector<std::string>;

// Each test gets a newly built game that has not begun, so it can choose its stage: Begin alone
// stops before the loading bar has made its ad requests, while BeginAndLoad leaves one ad of each
// format requested. Commands go in through ads() and their effects are read from the fake behind
// sdk().
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override { sg.Build(); }
  // The manager is looked up on each call rather than stored, so after a rebuild this gives the
  // new scene's manager.
  AdManager& ads() { return *sg.g().ads; }
  ps::FakePrimaryAdSdk& sdk() { return sg.fakes.primaryAds; }
  ServicesGame sg;
};

// Start-up has three stages: Begin configures and initialises the SDK, the end of the loading bar
// requests one ad per format, and the late ready report removes the banner. The ids are compared
// with the configured units, so a format requested with another format's id fails.
TEST_F(AdsTest, StartUpInitialisesTheSdkAndTheLoadingBarAsksForOneAdOfEachFormat) {
  sg.scene().Begin();
  EXPECT_EQ(sdk().iosPauseOnBackground(), std::optional<bool>(true));
  ASSERT_TRUE(sdk().requestConfiguration().has_value());
  EXPECT_TRUE(sdk().requestConfiguration()->sameAppKeyEnabled);
  EXPECT_EQ(sdk().Count("Initialize"), 1);
  EXPECT_TRUE(sdk().rewardeds().empty()) << "nothing is requested before the loading bar ends";

  sg.g().Seconds(4.2);
  ASSERT_EQ(sdk().rewardeds().size(), 1u);
  ASSERT_EQ(sdk().interstitials().size(), 1u);
  ASSERT_EQ(sdk().banners().size(), 1u);
  EXPECT_EQ(sdk().rewardeds()[0]->unitId, ps::ReadPrimaryAdUnits().rewarded);
  EXPECT_EQ(sdk().interstitials()[0]->unitId, ps::ReadPrimaryAdUnits().interstitial);
  EXPECT_EQ(sdk().banners()[0]->unitId, ps::ReadPrimaryAdUnits().banner);
  EXPECT_EQ(sdk().banners()[0]->position(), ps::BannerPosition::Bottom);
  for (const auto& a : {sdk().rewardeds()[0]->loads.load(), sdk().interstitials()[0]->loads.load(),
                        sdk().banners()[0]->loads.load()})
    EXPECT_EQ(a, 1);
  // No status label is attached here, yet the texts are still recorded in the history, in request
  // order.
  EXPECT_EQ(ads().statusText, nullptr);
  EXPECT_EQ(ads().statusHistory(), Texts({"Requesting Rewarded Ad.", "Requesting Interstitial Ad.",
                                          "Requesting Banner Ad."}));

  // The SDK reports itself ready only now: the banner goes on the next frame, for good.
  ps::RunOnOtherThread([&] { sdk().FireInitComplete(); });
  // The ready report arrives on another thread and only queues the removal. The banner must
  // therefore survive until the SDK's next-frame tasks run, and exactly one such task is expected.
  EXPECT_FALSE(sdk().banners()[0]->destroyed());
  EXPECT_EQ(sdk().RunNextFrameTasks(), 1);
  EXPECT_TRUE(sdk().banners()[0]->destroyed());
  // The total still being one shows that no new banner was requested in place of the removed one.
  EXPECT_EQ(sdk().banners().size(), 1u);
}

// Only Begin has run, so there is no rewarded ad at all. The command must report that, request one
// ad and load it once without showing it, and leave both the lives and the pending purpose
// untouched.
TEST_F(AdsTest, ShowRewardedBeforeAnyRequestWritesBothTextsRequestsAndRoutesNothing) {
  sg.scene().Begin();
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;
  ads().ButtonClick("ShowRewardedAd");
  EXPECT_EQ(ads().statusHistory(),
            Texts({"Rewarded ad is not ready yet.", "Requesting Rewarded Ad."}));
  ASSERT_EQ(sdk().rewardeds().size(), 1u);
  EXPECT_EQ(sdk().rewardeds()[0]->shows, 0);
  EXPECT_EQ(sdk().rewardeds()[0]->loads, 1);
  sg.g().Frames(2);
  EXPECT_EQ(GameManager::GetLives(), 1);
  EXPECT_EQ(GameManager::RewardPurpose, 2) << "the code waits for a reward that may still come";
}

// The loaded flag is set by hand for each row. Either way the manager must end up holding a new ad
// that has been loaded once, so a next one is on its way even when nothing could be shown.
TEST_F(AdsTest, ShowInterstitialShowsOnlyALoadedOneAndAlwaysRequestsTheNext) {
  struct Case {
    bool loaded;
    int shows;
    Texts texts;
  } cases[] = {
      {false, 0, {"Interstitial ad is not ready yet", "Requesting Interstitial Ad."}},
      {true, 1, {"Requesting Interstitial Ad."}},
  };
  sg.g().BeginAndLoad();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded ? "loaded" : "still loading");
    // This keeps a handle on the ad being shown, because the command replaces the manager's own
    // with the next request.
    auto current = sdk().interstitials().back();
    const size_t before = sdk().interstitials().size();
    const size_t texts = ads().statusHistory().size();
    current->loaded = c.loaded;
    ads().ButtonClick("ShowInterstitialAd");
    EXPECT_EQ(current->shows, c.shows);
    ASSERT_EQ(sdk().interstitials().size(), before + 1);
    EXPECT_EQ(ads().interstitialAd, sdk().interstitials().back());
    EXPECT_EQ(sdk().interstitials().back()->loads, 1);
    // The history keeps growing over the rows, so only the texts added after the remembered size
    // are compared.
    EXPECT_EQ(Texts(ads().statusHistory().begin() + texts, ads().statusHistory().end()), c.texts);
  }
}

// The second row starts with the banner left by the first, so a replacement is tested across rows
// as well as within one.
TEST_F(AdsTest, ABannerRequestReplacesTheLastBannerAtItsOwnPosition) {
  struct Case {
    const char* first;
    const char* second;
    ps::BannerPosition position;
  } cases[] = {{"RequestBottomBannerAd", "RequestTopBannerAd", ps::BannerPosition::Top},
               {"RequestTopBannerAd", "RequestBottomBannerAd", ps::BannerPosition::Bottom}};
  sg.scene().Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    ads().ButtonClick(c.first);
    ads().ButtonClick(c.second);
    int shown = 0;
    // This counts the banners still standing among those ever created; a replaced one that was
    // never destroyed would make it 2.
    for (const auto& b : sdk().banners()) shown += b->destroyed() ? 0 : 1;
    EXPECT_EQ(shown, 1);
    ASSERT_FALSE(sdk().banners().back()->destroyed());
    EXPECT_EQ(sdk().banners().back()->position(), c.position);
    EXPECT_EQ(ads().bannerView, sdk().banners().back());
  }
}

// Destroying is a command to the SDK, not a release of the object: after one destroy call the
// manager still holds the same banner.
TEST_F(AdsTest, DestroyBannerWithoutABannerDoesNothingAndWithOneKeepsTheReference) {
  sg.scene().Begin();
  // Calls made during start-up are dropped first, so the empty list below speaks only for the
  // destroy command.
  sdk().ClearCalls();
  ads().ButtonClick("DestroyBannerAd");
  EXPECT_TRUE(sdk().calls().empty());
  EXPECT_TRUE(ads().statusHistory().empty());

  ads().ButtonClick("RequestBottomBannerAd");
  ads().ButtonClick("DestroyBannerAd");
  ASSERT_EQ(sdk().banners().size(), 1u);
  EXPECT_EQ(sdk().banners()[0]->destroyCalls, 1);
  EXPECT_EQ(ads().bannerView, sdk().banners()[0]);
}

// Keys must match exactly. The list has a wrong case, a trailing space, app-open commands this
// manager does not handle and a button key from elsewhere. The counts of one are the ads from the
// loading bar, so nothing was added.
TEST_F(AdsTest, UnknownOrEmptyKeysDoNothing) {
  sg.g().BeginAndLoad();
  sdk().ClearCalls();
  const size_t texts = ads().statusHistory().size();
  for (const char* key : {"", "showrewardedad", "ShowRewardedAd ", "RequestAppOpenAd",
                          "ShowAppOpenAd", "PlayButton"}) {
    SCOPED_TRACE(key);
    ads().ButtonClick(key);
  }
  EXPECT_TRUE(sdk().calls().empty());
  EXPECT_EQ(ads().statusHistory().size(), texts);
  EXPECT_EQ(sdk().rewardeds().size(), 1u);
  EXPECT_EQ(sdk().interstitials().size(), 1u);
  EXPECT_EQ(sdk().banners().size(), 1u);
}

// Showing the video requests the next one at once, so the reward comes from an ad the manager has
// already replaced. It must still count: one queued task, run on the game loop, takes lives from 1
// to 2 and moves from screen 1 to screen 0.
TEST_F(AdsTest, ARewardFromTheSdkThreadIsRoutedOnceOnTheGameLoopAfterTheNextRequest) {
  sg.g().BeginAndLoad();
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;  // revive
  auto shown = sdk().rewardeds()[0];
  shown->loaded = true;
  ads().ButtonClick("ShowRewardedAd");
  EXPECT_EQ(shown->shows, 1);
  ASSERT_EQ(sdk().rewardeds().size(), 2u);
  EXPECT_EQ(ads().statusHistory().back(), "Requesting Rewarded Ad.");

  // The reward fired on the other thread may only be queued. Lives and screen are checked before
  // draining, because changing them here would mean touching game state off the game loop.
  ps::RunOnOtherThread([&] { shown->FireEarnedReward(); });
  EXPECT_EQ(GameManager::GetLives(), 1) << "nothing happens before the hand-over";
  EXPECT_EQ(sg.g().ActivePopup(), 1);
  ASSERT_EQ(ServicesGame::Pending(), 1u);
  EXPECT_EQ(ServicesGame::Drain(), 1);
  EXPECT_EQ(GameManager::GetLives(), 2);
  EXPECT_EQ(sg.g().ActivePopup(), 0);
  // Further frames would expose a reward that stayed queued or was paid a second time.
  sg.g().Frames(3);
  EXPECT_EQ(GameManager::GetLives(), 2) << "routed once";
}

// Three ads fire the same five events, so the shared hooks count 3 each. A failure to show counts
// just 1, because only the rewarded video passes it on.
TEST_F(AdsTest, HooksAreRaisedOnTheGameLoopAndFailedToShowOnlyByRewardedVideos) {
  sg.g().BeginAndLoad();
  int loaded = 0, failed = 0, opening = 0, closed = 0, failedToShow = 0;
  ads().OnAdLoadedEvent.listeners.push_back([&] { ++loaded; });
  ads().OnAdFailedToLoadEvent.listeners.push_back([&] { ++failed; });
  ads().OnAdOpeningEvent.listeners.push_back([&] { ++opening; });
  ads().OnAdClosedEvent.listeners.push_back([&] { ++closed; });
  ads().OnAdFailedToShowEvent.listeners.push_back([&] { ++failedToShow; });
  // The ads are cast to their common base so that one loop can drive the three formats.
  ps::RunOnOtherThread([&] {
    for (const ps::FakeAd* ad : {static_cast<const ps::FakeAd*>(sdk().rewardeds()[0].get()),
                                 static_cast<const ps::FakeAd*>(sdk().interstitials()[0].get()),
                                 static_cast<const ps::FakeAd*>(sdk().banners()[0].get())}) {
      ad->FireLoaded();
      ad->FireFailedToLoad();
      ad->FireOpening();
      ad->FireClosed();
      ad->FireFailedToShow();
    }
  });
  // Nothing may have reached the listeners before the drain. They run on the thread that drains,
  // which is why plain integers are enough as counters.
  EXPECT_EQ(loaded + failed + opening + closed + failedToShow, 0);
  ServicesGame::Drain();
  EXPECT_EQ(loaded, 3);
  EXPECT_EQ(failed, 3);
  EXPECT_EQ(opening, 3);
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(failedToShow, 1);
}

// A reward belongs to the scene that requested its ad. The new scene is given 1 life and purpose
// 2, exactly what a reward needs to pay out, so a stale one that got through would show as 2 lives
// and a change of screen.
TEST_F(AdsTest, ARewardThatOutlivesItsSceneIsDropped) {
  sg.g().BeginAndLoad();
  // Holding the old ad here keeps it alive after its scene has gone, so that it can still fire.
  auto old = sdk().rewardeds()[0];
  sg.game.reset();
  sg.Build();
  sg.g().BeginAndLoad();
  GameManager::SetLives(1);
  GameManager::RewardPurpose = 2;
  ps::RunOnOtherThread([&] { old->FireEarnedReward(); });
  sg.g().Frames(2);
  EXPECT_EQ(GameManager::GetLives(), 1);
  EXPECT_EQ(sg.g().ActivePopup(), 1);
  // The new scene's own video still pays.
  ps::RunOnOtherThread([&] { sdk().rewardeds().back()->FireEarnedReward(); });
  // The dropped reward left purpose 2 in place, so the new scene's video can use it: a single
  // frame hands the reward over and lives go from 1 to 2.
  sg.g().Frames(1);
  EXPECT_EQ(GameManager::GetLives(), 2);
}

}  // namespace
}  // namespace services_game_test
