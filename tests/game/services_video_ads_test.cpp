// The secondary video-ad manager on the fake video-ad SDK: start-up, which completions pay,
// what a show failure shows, and the banner's position after an interstitial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/video_ad_management.h"
#include "game/state/game_manager.h"
#include "services_fixture.h"

namespace services_game_test {
namespace {

namespace ps = platform::services;
using State = ps::VideoAdCompletionState;
using Calls = std::vector<std::string>;

// Runs the video-ad manager in a built scene against a fake SDK that records its calls as text, so
// a test can compare both what was called and in which order. SDK callbacks are fired from another
// thread, and the manager's reaction is expected only once ServicesGame::Drain has run on the test
// thread. Tests therefore fire, drain, then check. Clearing the call list in between limits a
// check to the calls made since.
class VideoAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sg.Build();
    videos = &sg.scene().CreateObject("VideoAdManagement").AddComponent<VideoAdManagement>();
  }
  ps::FakeVideoAdSdk& sdk() { return sg.fakes.videoAds; }
  // The scene must begin while the SDK still reports itself uninitialised. With the flag already
  // true the manager leaves the SDK alone, so no banner or video would be requested.
  void Ready() {
    sg.g().BeginAndLoad();
    sdk().initialized = true;
    ps::RunOnOtherThread([&] { sdk().FireInitComplete(); });
    ServicesGame::Drain();
  }
  ServicesGame sg;
  VideoAdManagement* videos = nullptr;
};

TEST_F(VideoAdsTest, OnceInitialisedItShowsABottomBannerAndLoadsOneVideoOfEachKind) {
  sg.scene().Begin();
  EXPECT_EQ(sdk().calls(), Calls({"Initialize(1486550,false)"}));
  sdk().ClearCalls();
  sdk().initialized = true;
  ps::RunOnOtherThread([&] { sdk().FireInitComplete(); });
  EXPECT_TRUE(sdk().calls().empty()) << "nothing before the hand-over";
  ServicesGame::Drain();
  EXPECT_EQ(sdk().calls(), Calls({"SetBannerPosition(BottomCenter)", "LoadBanner(Banner_Android)",
                                  "Load(Interstitial_Android)", "Load(Rewarded_Android)"}));
  // The banner is shown only after its load is reported, so this needs a second callback and a
  // second drain.
  ps::RunOnOtherThread([&] { sdk().FireBannerLoaded(); });
  ServicesGame::Drain();
  EXPECT_EQ(sdk().calls().back(), "ShowBanner(Banner_Android)");
}

TEST_F(VideoAdsTest, AnAlreadyInitialisedSdkIsLeftAlone) {
  sdk().initialized = true;
  sg.scene().Begin();
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(VideoAdsTest, OnlyACompletedRewardedVideoRoutesAndLoadsTheNext) {
  // Payment depends on both placement and state: a completed interstitial pays nothing, and
  // neither does a rewarded video that was skipped or ended in an unknown state.
  struct Case {
    const char* command;
    const char* placement;
    State state;
    bool pays;
  } cases[] = {
      {"ShowRewardedAd", "Rewarded_Android", State::Skipped, false},
      {"ShowRewardedAd", "Rewarded_Android", State::Unknown, false},
      {"ShowInterstitialAd", "Interstitial_Android", State::Completed, false},
      {"ShowRewardedAd", "Rewarded_Android", State::Completed, true},
  };
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " " + ps::VideoAdCompletionStateName(c.state));
    videos->ButtonClick(c.command);
    // Drops the calls made by the click itself, leaving only what the completion causes.
    sdk().ClearCalls();
    // Lives restart at 1 for each case, so with purpose 2 a paid completion reads 2 and an unpaid
    // one stays at 1.
    GameManager::SetLives(1);
    GameManager::RewardPurpose = 2;
    ps::RunOnOtherThread([&] { sdk().FireShowComplete(c.placement, c.state); });
    EXPECT_EQ(GameManager::GetLives(), 1);
    ServicesGame::Drain();
    EXPECT_EQ(GameManager::GetLives(), c.pays ? 2 : 1);
    EXPECT_EQ(sdk().calls(), c.pays ? Calls({"Load(Rewarded_Android)"}) : Calls{});
  }
}

TEST_F(VideoAdsTest, ARewardedShowFailureOpensTheAdUnavailableNoticeAnInterstitialOneDoesNot) {
  struct Case {
    const char* command;
    const char* placement;
    bool notice;
  } cases[] = {{"ShowInterstitialAd", "Interstitial_Android", false},
               {"ShowRewardedAd", "Rewarded_Android", true}};
  Ready();
  engine::GameObject* notice = sg.g().screens->popUp[14];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    // Hidden again for each case, so a notice left open by an earlier one cannot count.
    notice->SetActive(false);
    GameManager::RewardPurpose = 3;
    videos->ButtonClick(c.command);
    ps::RunOnOtherThread(
        [&] { sdk().FireShowFailure(c.placement, ps::VideoAdShowError::NotReady, "not ready"); });
    ServicesGame::Drain();
    EXPECT_EQ(notice->activeSelf(), c.notice);
    EXPECT_EQ(sg.g().ActivePopup(), 1) << "an overlay over the screen that was up";
    EXPECT_EQ(GameManager::RewardPurpose, 3);
    EXPECT_NE(engine::Log::Captured().find(std::string("Error showing Ad Unit ") + c.placement +
                                           ": NOT_READY - not ready"),
              std::string::npos);
  }
}

TEST_F(VideoAdsTest, AfterAnInterstitialTheBannerIsBackAtTheBottom) {
  Ready();
  // Start-up already puts the banner at the bottom, so it is moved to the top first to make its
  // return visible.
  videos->ButtonClick("RequestTopBannerAd");
  EXPECT_EQ(sdk().bannerPosition(), ps::VideoBannerPosition::TopCenter);
  sdk().ClearCalls();
  videos->ButtonClick("ShowInterstitialAd");
  EXPECT_EQ(sdk().bannerPosition(), ps::VideoBannerPosition::BottomCenter);
  // The next interstitial is requested by the click, with no completion fired.
  EXPECT_EQ(sdk().calls(),
            Calls({"Show(Interstitial_Android)", "Load(Interstitial_Android)",
                   "SetBannerPosition(BottomCenter)", "LoadBanner(Banner_Android)"}));
  sdk().ClearCalls();
  // Keys must match exactly: an empty, a lower-case and an unhandled one all reach the SDK with
  // nothing.
  for (const char* key : {"", "showinterstitialad", "RequestAppOpenAd"}) videos->ButtonClick(key);
  EXPECT_TRUE(sdk().calls().empty());
}

}  // namespace
}  // namespace services_game_test
