// The local stand-in services on their own (no scene): what each reports, when, and on which
// thread; plus the hand-over of a service thread's callback to the game loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/main_thread_queue.h"
#include "engine/prefs.h"
#include "platform/null/null_platform.h"
#include "platform/services/cloud_standin.h"
#include "platform/services/fakes.h"
#include "platform/services/game_loop_handoff.h"
#include "platform/services/leaderboard_standin.h"
#include "platform/services/notification_standin.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_settings.h"
#include "platform/services/share_standin.h"
#include "platform/services/survey_standin.h"
#include "platform/services/toast.h"
#include "platform/services/update_standin.h"
#include "platform/services/video_ad_standin.h"
#include "platform/services_test_util.h"

using namespace platform::services;
using services_test::Heard;
using services_test::Names;
using services_test::ServicesTest;

namespace {

// Each callback keeps a reference to heard, so the Heard must still be alive whenever an ad runs
// one. Error codes are recorded by name, so an expectation such as "failed:NoFill" checks the
// cause as well as the event. The reward's contents are ignored; only the fact that it was earned
// is recorded.
AdListeners Listen(Heard& heard) {
  AdListeners l;
  l.onLoaded = [&heard] { heard.Add("loaded"); };
  l.onFailedToLoad = [&heard](const AdError& e) {
    heard.Add(std::string("failed:") + AdErrorCodeName(e.code));
  };
  l.onOpening = [&heard] { heard.Add("opening"); };
  l.onClosed = [&heard] { heard.Add("closed"); };
  l.onFailedToShow = [&heard](const AdError& e) {
    heard.Add(std::string("failedToShow:") + AdErrorCodeName(e.code));
  };
  l.onEarnedReward = [&heard](const AdReward&) { heard.Add("earned"); };
  return l;
}

// ---- primary ads --------------------------------------------------------------------------

using ServicesPrimaryAds = ServicesTest;

// Checks both sides of the latency boundary: at 299 ms nothing may have been reported, and 1 ms
// more brings the total to 300 and settles the load. The two extreme fill values leave no chance
// in the outcome, so each case has a single right answer.
TEST_F(ServicesPrimaryAds, FillDecidesTheLoadWhichFinishesOnlyOnceTheLatencyHasPassed) {
  struct Case {
    const char* fill;
    Names heard;
    bool loaded;
  } cases[] = {{"1", {"loaded"}, true}, {"0", {"failed:NoFill"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ads.fill ") + c.fill);
    Set("ads.fill", c.fill);
    Set("ads.load_ms", "300");
    PrimaryAdStandin ads;
    Heard heard;
    auto interstitial = ads.CreateInterstitial(ReadPrimaryAdUnits().interstitial, Listen(heard));
    // The banner shares the interstitial's Heard but is not loaded until the interstitial's events
    // have been compared, so it cannot disturb that comparison.
    auto banner = ads.CreateBanner(ReadPrimaryAdUnits().banner, BannerSize::Standard,
                                   BannerPosition::Bottom, Listen(heard));
    interstitial->Load({});
    ads.Tick(299);
    EXPECT_TRUE(heard.names().empty());
    EXPECT_FALSE(interstitial->IsLoaded());
    ads.Tick(1);
    // The names are read straight after Tick, with no wait of their own. This relies on Tick not
    // returning until the callbacks that came due have finished on their own thread. If Tick only
    // queued them, this line would race.
    EXPECT_EQ(heard.names(), c.heard);
    EXPECT_EQ(interstitial->IsLoaded(), c.loaded);
    EXPECT_TRUE(heard.AllOffThread(mainThread));

    // A banner shows itself once loaded, and a destroyed one leaves the screen.
    banner->Load({});
    // The banner needs its own full 300 ms, counted from its own Load. When the fill is 0 it stays
    // off the screen, so the same c.loaded decides both checks.
    ads.Tick(300);
    EXPECT_EQ(ads.BannerVisible(BannerPosition::Bottom), c.loaded);
    EXPECT_FALSE(ads.BannerVisible(BannerPosition::Top));
    banner->Destroy();
    EXPECT_FALSE(ads.BannerVisible(BannerPosition::Bottom));
  }
}

TEST_F(ServicesPrimaryAds, PartialFillIsTheSameSequenceEveryRun) {
  Set("ads.fill", "0.5");
  Set("ads.load_ms", "0");
  auto outcomes = [] {
    PrimaryAdStandin ads;
    std::vector<bool> out;
    for (int i = 0; i < 60; ++i) {
      // The listeners are left empty, so finishing a load must cope with callbacks that were not
      // set.
      auto ad = ads.CreateRewarded("unit", {});
      ad->Load({});
      // With a latency of 0, a tick of no length is enough to settle the load before IsLoaded is
      // read.
      ads.Tick(0);
      out.push_back(ad->IsLoaded());
    }
    return out;
  };
  std::vector<bool> first = outcomes();
  EXPECT_EQ(outcomes(), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // Half of 60 loads would be 30. The strict bounds accept 16 to 44 filled loads, which rules out
  // a fill that is ignored or treated as all or nothing without tying the test to one exact
  // sequence.
  EXPECT_GT(filled, 15);
  EXPECT_LT(filled, 45);
}

// The reward threshold is inclusive: with a 5 second video, closing at 4999 ms earns nothing and
// closing at 5000 ms does. The 9000 ms case keeps ticking long after the threshold to show that
// the reward is not given again.
TEST_F(ServicesPrimaryAds, RewardedEarnsOnceOnlyWhenWatchedToTheEnd) {
  Set("ads.rewarded_seconds", "5");
  Set("ads.load_ms", "300");
  struct Case {
    double closeAfterMs;
    Names heard;
  } cases[] = {
      {2000, {"opening", "closed"}},
      {4999, {"opening", "closed"}},
      {5000, {"opening", "earned", "closed"}},
      {9000, {"opening", "earned", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeAfterMs);
    PrimaryAdStandin ads;
    Heard heard;
    auto rewarded = ads.CreateRewarded(ReadPrimaryAdUnits().rewarded, Listen(heard));
    rewarded->Load({});
    ads.Tick(300);
    // Drops the "loaded" entry so that the expected lists can start at "opening".
    heard.Clear();
    rewarded->Show();
    EXPECT_EQ(ads.showing(), PrimaryAdStandin::Showing::Rewarded);
    EXPECT_TRUE(ads.CloseEnabled()) << "a rewarded video may always be left";
    // Time passes in frame-sized steps, as in play.
    for (double t = 0; t < c.closeAfterMs; t += 50) ads.Tick(std::min(50.0, c.closeAfterMs - t));
    EXPECT_TRUE(ads.PressClose());
    // PressClose only starts the closing here; the tick of no length gives its callbacks their
    // chance to run before the list is compared.
    ads.Tick(0);
    EXPECT_EQ(heard.names(), c.heard);
    EXPECT_EQ(ads.showing(), PrimaryAdStandin::Showing::None);
    EXPECT_FALSE(rewarded->IsLoaded()) << "a shown ad does not show again";
  }
}

// Unlike a rewarded video, an interstitial refuses to close until its set seconds have passed. The
// ad is first shown without any load, and that failed attempt must not spoil the later load and
// show of the same object.
TEST_F(ServicesPrimaryAds, ShowingWhatIsNotLoadedFailsAndInterstitialsHoldTheirCloseButton) {
  Set("ads.interstitial_seconds", "3");
  PrimaryAdStandin ads;
  Heard heard;
  auto interstitial = ads.CreateInterstitial("unit", Listen(heard));
  interstitial->Show();
  ads.Tick(0);
  EXPECT_EQ(heard.names(), Names({"failedToShow:NotReady"}));
  EXPECT_EQ(ads.showing(), PrimaryAdStandin::Showing::None);

  heard.Clear();
  interstitial->Load({});
  // No load latency is set in this test, so the tick is simply long enough for the default one.
  ads.Tick(1000);
  interstitial->Show();
  // The refused press at 2999 ms must leave the ad running. One more millisecond makes 3000, and
  // the same call then succeeds, with a single "closed" in the list.
  ads.Tick(2999);
  EXPECT_FALSE(ads.PressClose());
  ads.Tick(1);
  EXPECT_TRUE(ads.PressClose());
  ads.Tick(0);
  EXPECT_EQ(heard.names(), Names({"loaded", "opening", "closed"}));
}

// Covers two kinds of work still under way: an initialisation that takes 250 ms, and a load whose
// ad object the caller has already let go.
TEST_F(ServicesPrimaryAds, DroppedAdsStillFinishAndInitialisationCompletesLater) {
  Set("ads.init_ms", "250");
  PrimaryAdStandin ads;
  Heard heard;
  ads.Initialize([&heard](const AdInitStatus& s) { heard.Add(s.ready ? "ready" : "not ready"); });
  {
    auto ad = ads.CreateRewarded("unit", Listen(heard));
    ad->Load({});
  }  // the game replaced its reference; the load must still report
  ads.Tick(249);
  EXPECT_TRUE(heard.names().empty());
  EXPECT_FALSE(ads.initialized());
  // Brings the total to 349 ms, so both the initialisation and the load come due within this one
  // tick. The expected order also fixes that "ready" is reported before "loaded".
  ads.Tick(100);
  EXPECT_EQ(heard.names(), Names({"ready", "loaded"}));
  EXPECT_TRUE(ads.initialized());
}

TEST_F(ServicesPrimaryAds, NextFrameExecutorRunsOnTheGameLoopAtTheNextDrain) {
  engine::MainThreadQueue queue;
  PrimaryAdStandin ads(queue);
  std::thread::id ranOn;
  // The work is posted from a foreign thread to show that it does not run there. The captures are
  // references to locals, which is sound only because the work is drained before this function
  // returns.
  RunOnOtherThread([&] { ads.ExecuteInUpdate([&] { ranOn = std::this_thread::get_id(); }); });
  EXPECT_EQ(queue.Pending(), 1u);
  // Drain runs the work on the thread that calls it, here the test's own, and returns how many
  // items it ran.
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(ranOn, mainThread);
}

// ---- video ads ----------------------------------------------------------------------------

class VideoListener : public VideoAdInitListener,
                      public VideoAdLoadListener,
                      public VideoAdShowListener {
 public:
  // One object serves as the init, load and show listener, so all three kinds of callback land in
  // a single list and their order relative to each other can be compared.
  Heard heard;
  void OnInitializationComplete() override { heard.Add("init"); }
  // Only the error's name is recorded. The message text is dropped, so its wording can change
  // without breaking these tests.
  void OnInitializationFailed(VideoAdInitError e, const std::string&) override {
    heard.Add(std::string("initFailed:") + VideoAdInitErrorName(e));
  }
  void OnVideoAdLoaded(const std::string& p) override { heard.Add("loaded:" + p); }
  void OnVideoAdFailedToLoad(const std::string& p, VideoAdLoadError e,
                             const std::string&) override {
    heard.Add("loadFailed:" + p + ":" + VideoAdLoadErrorName(e));
  }
  void OnVideoAdShowFailure(const std::string& p, VideoAdShowError e, const std::string&) override {
    heard.Add("showFailed:" + p + ":" + VideoAdShowErrorName(e));
  }
  void OnVideoAdShowStart(const std::string& p) override { heard.Add("start:" + p); }
  void OnVideoAdShowClick(const std::string& p) override { heard.Add("click:" + p); }
  void OnVideoAdShowComplete(const std::string& p, VideoAdCompletionState s) override {
    heard.Add("complete:" + p + ":" + VideoAdCompletionStateName(s));
  }
};

using ServicesVideoAds = ServicesTest;

// The outcome setting counts only for a video watched to its end: leaving at 4000 of 5000 ms gives
// SKIPPED even when the setting says "completed". An unrecognised value such as "sometimes" falls
// back to COMPLETED and logs one warning.
TEST_F(ServicesVideoAds, RewardedCompletionStateFollowsTheOutcomeSettingOnlyWhenWatchedToTheEnd) {
  Set("videoads.video_seconds", "5");
  struct Case {
    const char* outcome;
    double watchMs;
    const char* state;
    int warnings;
  } cases[] = {
      {"completed", 5000, "COMPLETED", 0}, {"skipped", 5000, "SKIPPED", 0},
      {"unknown", 5000, "UNKNOWN", 0},     {"completed", 4000, "SKIPPED", 0},
      {"sometimes", 5000, "COMPLETED", 1},
  };
  const std::string rewarded = ReadVideoAdPlacements().rewarded;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " after " + std::to_string(c.watchMs));
    Set("videoads.outcome", c.outcome);
    // Warnings are counted per case, so whatever the previous case logged has to go first.
    engine::Log::ClearCaptured();
    VideoAdStandin sdk;
    VideoListener l;
    sdk.Initialize(ReadVideoGameId(), false, &l);
    // Each stage gets its own tick because the next depends on it: a load needs a finished
    // initialisation, and a show needs a finished load.
    sdk.Tick(1000);
    sdk.Load(rewarded, &l);
    sdk.Tick(1000);
    sdk.Show(rewarded, &l);
    sdk.Tick(c.watchMs);
    EXPECT_TRUE(sdk.PressClose());
    sdk.Tick(0);
    EXPECT_EQ(l.heard.names(), Names({"init", "loaded:" + rewarded, "start:" + rewarded,
                                      "complete:" + rewarded + ":" + c.state}));
    EXPECT_TRUE(l.heard.AllOffThread(mainThread));
    EXPECT_EQ(Warnings(), c.warnings);
  }
}

// Each way of failing has its own error name, and the order of the list shows which failures are
// reported at once and which wait for a latency.
TEST_F(ServicesVideoAds, FailuresNameTheirCause) {
  const VideoAdPlacements p = ReadVideoAdPlacements();
  {
    VideoAdStandin sdk;
    VideoListener l;
    sdk.Initialize("not-a-number", false, &l);
    // Show is called while the initialisation is still pending. That is why "showFailed" precedes
    // "initFailed" in the list although Initialize was called first.
    sdk.Show(p.rewarded, &l);
    sdk.Tick(1000);
    EXPECT_EQ(l.heard.names(), Names({"showFailed:" + p.rewarded + ":NOT_INITIALIZED",
                                      "initFailed:INVALID_ARGUMENT"}));
    EXPECT_FALSE(sdk.IsInitialized());
  }
  Set("videoads.fill", "0");
  VideoAdStandin sdk;
  VideoListener l;
  sdk.Initialize(ReadVideoGameId(), false, &l);
  sdk.Tick(1000);
  l.heard.Clear();
  sdk.Show(p.rewarded, &l);
  // The known placement is requested first yet reported last. The unknown one is refused ahead of
  // it as an invalid argument, while the known one waits out its load before ending in NO_FILL.
  sdk.Load(p.interstitial, &l);
  sdk.Load("Nowhere_Android", &l);
  sdk.Tick(1000);
  EXPECT_EQ(l.heard.names(), Names({"showFailed:" + p.rewarded + ":NOT_READY",
                                    "loadFailed:Nowhere_Android:INVALID_ARGUMENT",
                                    "loadFailed:" + p.interstitial + ":NO_FILL"}));
}

// An interstitial can be left after 3000 ms of its 5000 ms video, and leaving then counts as
// SKIPPED. The banner half separates loading from showing: a loaded banner stays hidden until
// ShowBanner is called.
TEST_F(ServicesVideoAds, InterstitialSkipsOnlyAfterThreeSecondsAndBannerShowsWhereItWasPut) {
  Set("videoads.video_seconds", "5");
  const VideoAdPlacements p = ReadVideoAdPlacements();
  VideoAdStandin sdk;
  VideoListener l;
  sdk.Initialize(ReadVideoGameId(), true, &l);
  sdk.Tick(1000);
  sdk.Load(p.interstitial, &l);
  sdk.Tick(1000);
  sdk.Show(p.interstitial, &l);
  sdk.Tick(2999);
  EXPECT_FALSE(sdk.PressClose());
  sdk.Tick(1);
  EXPECT_TRUE(sdk.PressClose());
  sdk.Tick(0);
  EXPECT_EQ(l.heard.names().back(), "complete:" + p.interstitial + ":SKIPPED");

  Heard banner;
  sdk.SetBannerPosition(VideoBannerPosition::TopCenter);
  sdk.LoadBanner(p.banner, {[&] { banner.Add("loaded"); },
                            [&](const std::string& m) { banner.Add("error:" + m); }});
  sdk.Tick(1000);
  EXPECT_FALSE(sdk.BannerVisibleAt(VideoBannerPosition::TopCenter)) << "loading does not show";
  // The first callback is left empty; the other two record hiding and showing. Visibility changes
  // within the ShowBanner call, so the next line needs no tick, whereas the recorded names are
  // read only after a later one.
  sdk.ShowBanner(p.banner, {{}, [&] { banner.Add("hidden"); }, [&] { banner.Add("shown"); }});
  EXPECT_TRUE(sdk.BannerVisibleAt(VideoBannerPosition::TopCenter));
  sdk.HideBanner(true);
  sdk.Tick(0);
  EXPECT_FALSE(sdk.BannerVisibleAt(VideoBannerPosition::TopCenter));
  EXPECT_EQ(banner.names(), Names({"loaded", "shown", "hidden"}));
}

// ---- surveys ------------------------------------------------------------------------------

using ServicesSurvey = ServicesTest;

// Each case plays a list of player actions and compares the whole event sequence. Completing takes
// three answers, and the survey then closes by itself. An ineligible player is turned away by the
// second answer and still has to close it. Leaving with back is the one ending that keeps the
// offer present.
TEST_F(ServicesSurvey, EventsComeInTheOrderAPlayerCausesThem) {
  enum class Act { Show, Answer, NoThanks, Close, Back };
  struct Case {
    const char* name;
    const char* available;
    const char* eligible;
    std::string apiKey;
    std::vector<Act> acts;
    Names events;
    bool presentAfter;
  } cases[] = {
      {"completed",
       "1",
       "1",
       std::string(defaults::kSurveyApiKey),
       {Act::Show, Act::Answer, Act::Answer, Act::Answer},
       {"SurveyReceived", "SurveyOpened", "SurveyCompleted", "SurveyClosed"},
       false},
      {"not eligible",
       "1",
       "0",
       std::string(defaults::kSurveyApiKey),
       {Act::Show, Act::Answer, Act::Answer, Act::Close},
       {"SurveyReceived", "SurveyOpened", "UserNotEligible", "SurveyClosed"},
       false},
      {"rejected",
       "1",
       "1",
       std::string(defaults::kSurveyApiKey),
       {Act::Show, Act::NoThanks},
       {"SurveyReceived", "SurveyOpened", "UserRejectedSurvey", "SurveyClosed"},
       false},
      {"left with back",
       "1",
       "1",
       std::string(defaults::kSurveyApiKey),
       {Act::Show, Act::Answer, Act::Back},
       {"SurveyReceived", "SurveyOpened", "SurveyClosed"},
       true},
      {"none on offer",
       "0",
       "1",
       std::string(defaults::kSurveyApiKey),
       {Act::Show},
       {"SurveyNotAvailable"},
       false},
      {"malformed key", "1", "1", "not-a-key", {Act::Show}, {"SurveyNotAvailable"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("survey.available", c.available);
    Set("survey.eligible", c.eligible);
    engine::Log::ClearCaptured();
    SurveyStandin sdk;
    Heard heard;
    std::optional<SurveyInfo> completedInfo;
    // Handlers are added in an order unlike that of the events, so a correct list can only come
    // from the order in which the events fire. They are added before Start so that not even the
    // first event is missed.
    for (SurveyEvent e :
         {SurveyEvent::Completed, SurveyEvent::Opened, SurveyEvent::Closed, SurveyEvent::Received,
          SurveyEvent::NotAvailable, SurveyEvent::UserNotEligible, SurveyEvent::UserRejected})
      sdk.AddHandler(e, [&heard, &completedInfo, e](const SurveyInfo* info) {
        heard.Add(SurveyEventName(e));
        // The info may be null, and it is copied rather than kept as a pointer, so the check after
        // the loop does not depend on how long the original lives.
        if (e == SurveyEvent::Completed && info) completedInfo = *info;
      });
    sdk.Start(SurveyParams(c.apiKey).OfferwallMode(false).ReleaseMode(false).RewardMode(true));
    // Waits out the time an offer takes to arrive. Without it, Show would come before there was
    // anything to open.
    sdk.Tick(500);
    for (Act a : c.acts) {
      switch (a) {
        case Act::Show:
          // Also called in the cases without an offer, where it must open nothing and add no event
          // after "SurveyNotAvailable".
          sdk.Show();
          break;
        case Act::Answer:
          sdk.Answer(1);
          break;
        case Act::NoThanks:
          sdk.NoThanks();
          break;
        case Act::Close:
          sdk.Close();
          break;
        case Act::Back:
          sdk.OnBackPressed();
          break;
      }
      // Every action is followed by a short frame, so its events are delivered before the next
      // action is taken.
      sdk.Tick(16);
    }
    EXPECT_EQ(heard.names(), c.events);
    EXPECT_TRUE(heard.AllOffThread(mainThread));
    EXPECT_FALSE(sdk.open());
    EXPECT_EQ(sdk.IsSurveyPresent(), c.presentAfter);
    // The name is wrapped in a std::string so that the text is compared, not the two pointers.
    // Completion info must arrive in the completed case and in no other.
    EXPECT_EQ(completedInfo.has_value(), std::string(c.name) == "completed");
    EXPECT_EQ(Warnings(), c.apiKey == "not-a-key" ? 1 : 0);
  }
}

// Removing a handler works once: the second attempt with the same id returns false.
TEST_F(ServicesSurvey, UnsubscribedHandlersHearNothingAndARestartLooksForANewOffer) {
  SurveyStandin sdk;
  Heard heard;
  HandlerId id = sdk.AddHandler(SurveyEvent::Received, [&](const SurveyInfo*) { heard.Add("r"); });
  sdk.Start(SurveyParams(std::string(defaults::kSurveyApiKey)));
  sdk.Tick(499);
  EXPECT_FALSE(sdk.IsSurveyPresent()) << "the offer takes its time";
  sdk.Tick(1);
  EXPECT_TRUE(sdk.IsSurveyPresent());
  EXPECT_TRUE(sdk.RemoveHandler(id));
  EXPECT_FALSE(sdk.RemoveHandler(id));
  // Starting again discards the current offer at once, and the new one takes another 500 ms to
  // arrive. It comes after the handler was removed, so the list still holds only the first "r".
  sdk.Start(SurveyParams(std::string(defaults::kSurveyApiKey)));
  EXPECT_FALSE(sdk.IsSurveyPresent());
  sdk.Tick(500);
  EXPECT_TRUE(sdk.IsSurveyPresent());
  EXPECT_EQ(heard.names(), Names({"r"}));
}

// Both letter cases are accepted. The key without hyphens is 36 characters long, the same as a
// valid one, so it fails on its form and not its length. The others are one character short, one
// too long, have "_" in place of a hyphen, or begin with "g", which is not a hex digit.
TEST(ServicesSettings, ApiKeyFormIsEightFourFourFourTwelveHexDigits) {
  struct Case {
    const char* key;
    bool ok;
  } cases[] = {
      {"00000000-0000-4000-8000-000000000000", true},
      {"3fa85f64-5717-4562-B3FC-2C963F66AFA6", true},
      {"3fa85f64571745624b3fc2c963f66afa6000", false},
      {"3fa85f64-5717-4562-b3fc-2c963f66afa", false},
      {"3fa85f64-5717-4562-b3fc-2c963f66afa6x", false},
      {"3fa85f64-5717-4562-b3fc_2c963f66afa6", false},
      {"gfa85f64-5717-4562-b3fc-2c963f66afa6", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUuidForm(c.key), c.ok) << c.key;
}

// ---- leaderboard --------------------------------------------------------------------------

using ServicesLeaderboard = ServicesTest;

// Signed in, a score of 42 is accepted and read back; offline, sign-in fails, the report gets
// false and the load gets no value. In both cases each callback is still called.
TEST_F(ServicesLeaderboard, SignInFollowsTheOnlineSettingAndServesOnlyASignedInPlayer) {
  struct Case {
    const char* online;
    const char* signIn;
    bool reported;
    std::optional<int64_t> loaded;
  } cases[] = {{"1", "succeeded", true, 42}, {"0", "failed", false, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("leaderboard.online ") + c.online);
    Set("leaderboard.online", c.online);
    // A store for each case keeps the 42 saved online from turning up in the offline case.
    engine::MemoryPrefStore store;
    LeaderboardStandin board(&store);
    Heard heard;
    board.AddSignInSucceeded([&] { heard.Add("succeeded"); });
    board.AddSignInFailed([&] { heard.Add("failed"); });
    // Must come before Initialize, since signing in without the run time fails.
    board.InitializeRuntime();
    board.Initialize();
    board.Tick(200);
    EXPECT_EQ(heard.names(), Names({c.signIn}));
    EXPECT_EQ(board.IsInitialized(), c.reported);

    std::optional<bool> reported;
    // Starts at -1 so that "called with no value" can be told from "not called". Had it started
    // empty, the offline case would pass even if the callback were lost.
    std::optional<int64_t> loaded = -1;
    board.ReportScore(42, kPlayerHighScoreBoard, [&](bool ok) { reported = ok; });
    // Requested before the report has been answered, yet expected to return 42, so the two
    // requests have to take effect in the order they were made.
    board.LoadLocalUserScore(kPlayerHighScoreBoard,
                             [&](const std::string&, std::optional<int64_t> s) { loaded = s; });
    board.Tick(200);
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_TRUE(heard.AllOffThread(mainThread));
  }
}

// The store outlives the first board and is handed to the second, which stands for restarting the
// game. Of 90 and then 70, the best kept is 90.
TEST_F(ServicesLeaderboard, TableKeepsThePlayersBestAcrossARestart) {
  engine::MemoryPrefStore store;
  {
    LeaderboardStandin board(&store);
    board.InitializeRuntime();
    board.Initialize();
    board.Tick(200);
    board.ReportScore(90, kPlayerHighScoreBoard, {});
    board.ReportScore(70, kPlayerHighScoreBoard, {});  // lower: the best stays
    board.Tick(200);
    EXPECT_EQ(board.scoresSent(), 2) << "every score sent counts, kept or not";
  }
  LeaderboardStandin board(&store);
  board.InitializeRuntime();
  // The best is read back as soon as the run time is up, without signing in.
  EXPECT_EQ(board.playerBest(), 90);
  std::vector<LeaderboardScore> ranking = board.Ranking();
  // Stops the test if the table is too short: the page requested below covers ranks 2, 3 and 4.
  ASSERT_GE(ranking.size(), 4u);
  auto you = std::find_if(ranking.begin(), ranking.end(), [](auto& s) { return s.isLocalPlayer; });
  ASSERT_NE(you, ranking.end());
  EXPECT_EQ(you->value, 90);
  // Ranks start at 1 and indices at 0, so an entry's own index is rank - 1, the one above is at
  // rank - 2 and the one below at rank. For rank 3 these are indices 1 and 3. The player therefore
  // needs a neighbour on both sides, or these lookups leave the table.
  EXPECT_GT(ranking[you->rank - 2].value, 90) << "everyone above ranks higher";
  EXPECT_LT(ranking[you->rank].value, 90) << "everyone below ranks lower";

  // Before sign-in nothing is served; after it, a page starts at the rank asked for.
  std::vector<LeaderboardScore> page{{1, 1, "x", false}};
  board.LoadScores(kPlayerHighScoreBoard, 2, 3, LeaderboardTimeScope::Today,
                   LeaderboardUserScope::Global,
                   [&](const std::string&, const std::vector<LeaderboardScore>& s) { page = s; });
  board.Tick(200);
  EXPECT_TRUE(page.empty());
  board.Initialize();
  board.Tick(200);
  // The same request again, now signed in. Three entries from rank 2 are expected, so the first
  // must match index 1 of the full ranking.
  board.LoadScores(kPlayerHighScoreBoard, 2, 3, LeaderboardTimeScope::Today,
                   LeaderboardUserScope::Global,
                   [&](const std::string&, const std::vector<LeaderboardScore>& s) { page = s; });
  board.Tick(200);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0].rank, 2);
  EXPECT_EQ(page[0].value, ranking[1].value);
}

// Passes no store at all, so the board has to work without one. A sign-in that failed for want of
// the run time must not prevent a later attempt once it is there.
TEST_F(ServicesLeaderboard, NothingWorksBeforeTheRunTimeAndUnknownBoardsAreRefused) {
  LeaderboardStandin board(nullptr);
  Heard heard;
  board.AddSignInFailed([&] { heard.Add("failed"); });
  board.Initialize();
  board.Tick(200);
  EXPECT_EQ(heard.names(), Names({"failed"}));
  board.InitializeRuntime();
  board.Initialize();
  board.Tick(200);
  // Left empty so that a callback that does not come fails the check; a plain bool set to false
  // would hide it.
  std::optional<bool> ok;
  board.ReportScore(5, "Some Other Board", [&](bool r) { ok = r; });
  board.Tick(200);
  EXPECT_EQ(ok, false);
  EXPECT_EQ(board.scoresSent(), 1) << "a refused score was still sent";
  board.ShowLeaderboard("Some Other Board");
  EXPECT_FALSE(board.panelOpen());
  board.ShowLeaderboards();
  EXPECT_TRUE(board.panelOpen());
  EXPECT_GE(Warnings(), 2);
}

// ---- in-app update ------------------------------------------------------------------------

TEST(ServicesUpdate, VersionsCompareAsDottedNumbers) {
  struct Case {
    const char* a;
    const char* b;
    // The sign of a compared with b, or no value when either text is not a well-formed version.
    std::optional<int> order;
  } cases[] = {
      {"1.0", "1.0", 0},           {"1.0.1", "1.0", 1},
      {"1.10", "1.9", 1},          {"2", "10", -1},
      {"1.2", "1.2.0", 0},         {"0.1.0", "0.2", -1},
      {"3.0.0", "2.99.99", 1},     {"1..2", "1", std::nullopt},
      {"", "1", std::nullopt},     {"1.2a", "1", std::nullopt},
      {"1.2.", "1", std::nullopt}, {"v1.2", "1", std::nullopt},
      {"1.-2", "1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    // Parts compare as numbers, so "1.10" is above "1.9", and absent parts count as zero, so "1.2"
    // equals "1.2.0". An empty part, a trailing dot, a letter or a minus sign makes the text
    // malformed and gives no order at all.
    EXPECT_EQ(CompareVersions(c.a, c.b), c.order);
    // Swapping the arguments must flip the sign. Malformed input has no order to negate, so it is
    // left out.
    if (c.order) {
      EXPECT_EQ(CompareVersions(c.b, c.a), -*c.order);
    }
  }
}

using ServicesUpdateCheck = ServicesTest;

// The app's own version with ".1" appended is newer whatever that version is, so this case
// survives version changes. An unreadable store version such as "soon" is a successful check with
// no update, while the error setting wins over even a much newer version.
TEST_F(ServicesUpdateCheck, StoreVersionAndErrorDecideWhatTheCheckReports) {
  const std::string app(AppVersion());
  struct Case {
    std::string latest;
    const char* error;
    bool successful;
    UpdateAvailability availability;
    UpdateErrorCode code;
  } cases[] = {
      {app, "0", true, UpdateAvailability::UpdateNotAvailable, UpdateErrorCode::NoError},
      {app + ".1", "0", true, UpdateAvailability::UpdateAvailable, UpdateErrorCode::NoError},
      {"0.0.1", "0", true, UpdateAvailability::UpdateNotAvailable, UpdateErrorCode::NoError},
      {"99", "0", true, UpdateAvailability::UpdateAvailable, UpdateErrorCode::NoError},
      {"soon", "0", true, UpdateAvailability::UpdateNotAvailable, UpdateErrorCode::NoError},
      {"99", "1", false, UpdateAvailability::Unknown, UpdateErrorCode::ErrorApiNotAvailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latest + (std::string(c.error) == "1" ? " with error" : ""));
    Set("update.latest_version", c.latest.c_str());
    Set("update.error", c.error);
    UpdateStandin updates;
    auto op = updates.RequestUpdateInfo();
    Heard heard;
    // The callback is attached before the operation finishes and must fire once, when the total
    // reaches 300 ms.
    op->OnCompleted([&](const AppUpdateInfoOperation&) { heard.Add("done"); });
    updates.Tick(299);
    EXPECT_FALSE(op->IsDone());
    updates.Tick(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(op->IsSuccessful(), c.successful);
    EXPECT_EQ(op->Error(), c.code);
    EXPECT_EQ(op->GetResult().availability, c.availability);
    EXPECT_EQ(heard.names(), Names({"done"}));
    EXPECT_TRUE(heard.AllOffThread(mainThread));
  }
}

// Runs one flow to a refusal and one to completion from the same update info, so declining does
// not use the info up.
TEST_F(ServicesUpdateCheck, ImmediateFlowAsksThePlayerAndReportsTheirChoice) {
  Set("update.latest_version", "9.0.0");
  UpdateStandin updates;
  auto info = updates.RequestUpdateInfo();
  updates.Tick(300);
  const auto immediate = AppUpdateOptions::ImmediateAppUpdateOptions(false);

  auto declined = updates.StartUpdate(info->GetResult(), immediate);
  EXPECT_TRUE(updates.flowOpen());
  EXPECT_TRUE(updates.Decline());
  // The choice closes the question, but the operation is read only after this tick has let it
  // finish.
  updates.Tick(0);
  EXPECT_EQ(declined->GetResult(), UpdateFlowStatus::Canceled);
  EXPECT_EQ(declined->Error(), UpdateErrorCode::ErrorUserCanceled);

  auto accepted = updates.StartUpdate(info->GetResult(), immediate);
  EXPECT_TRUE(updates.Accept());
  // Stops 10 ms short of the installing and closing stages together, and the next tick goes 10 ms
  // past. The margin on each side keeps the check off the exact boundary.
  updates.Tick((UpdateStandin::kInstallSeconds + UpdateStandin::kDoneSeconds) * 1000 - 10);
  EXPECT_FALSE(accepted->IsDone()) << "installing takes a moment";
  updates.Tick(20);
  EXPECT_TRUE(accepted->IsSuccessful());
  EXPECT_EQ(accepted->GetResult(), UpdateFlowStatus::Completed);
  EXPECT_FALSE(updates.flowOpen());

  AppUpdateInfo none;
  none.availability = UpdateAvailability::UpdateNotAvailable;
  // Without an available update no flow opens, yet the caller still gets an operation, and it ends
  // with an error it can handle in the usual way.
  auto refused = updates.StartUpdate(none, immediate);
  EXPECT_FALSE(updates.flowOpen());
  updates.Tick(0);
  EXPECT_EQ(refused->Error(), UpdateErrorCode::ErrorUpdateUnavailable);
}

// ---- cloud --------------------------------------------------------------------------------

using ServicesCloud = ServicesTest;

// Setting values are matched with their case: "Available" is not recognised, so like "broken" it
// falls back to the available status and logs one warning. Only the available status makes the
// default app exist.
TEST_F(ServicesCloud, StatusSettingMapsToTheCheckResultAndGatesTheDefaultApp) {
  struct Case {
    const char* setting;
    DependencyStatus status;
    const char* name;
    int warnings;
  } cases[] = {
      {"available", DependencyStatus::Available, "Available", 0},
      {"unavailable_disabled", DependencyStatus::UnavailableDisabled, "UnavailableDisabled", 0},
      {"unavailable_invalid", DependencyStatus::UnavailableInvalid, "UnavailableInvalid", 0},
      {"unavailable_missing", DependencyStatus::UnavailableMissing, "UnavailableMissing", 0},
      {"unavailable_permission", DependencyStatus::UnavailablePermission, "UnavailablePermission",
       0},
      {"unavailable_updating", DependencyStatus::UnavailableUpdating, "UnavailableUpdating", 0},
      {"unavailable_update_required", DependencyStatus::UnavailableUpdateRequired,
       "UnavailableUpdateRequired", 0},
      {"unavailable_other", DependencyStatus::UnavailableOther, "UnavailableOther", 0},
      {"Available", DependencyStatus::Available, "Available", 1},
      {"broken", DependencyStatus::Available, "Available", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Set("cloud.status", c.setting);
    engine::Log::ClearCaptured();
    CloudStandin cloud;
    auto task = cloud.CheckAndFixDependenciesAsync();
    Heard heard;
    // Written on the callback thread and read here without a lock, which relies on Tick having
    // waited for the continuation.
    bool appSeen = false;
    DependencyTask::ContinueWith(task, [&](const DependencyTask& t) {
      heard.Add(DependencyStatusName(t.Result()));
      appSeen = cloud.DefaultInstance() != nullptr;  // read from the continuation's thread
    });
    cloud.Tick(199);
    EXPECT_FALSE(task->IsCompleted());
    cloud.Tick(1);
    EXPECT_EQ(heard.names(), Names({c.name}));
    EXPECT_TRUE(heard.AllOffThread(mainThread));
    EXPECT_EQ(appSeen, c.status == DependencyStatus::Available);
    EXPECT_EQ(Warnings(), c.warnings);
  }
}

// ---- notifications ------------------------------------------------------------------------

using ServicesNotifications = ServicesTest;

// Builds a reminder whose icons follow from its channel. The body is fixed, which is why the toast
// expected for the title "DailyRewards" reads "DailyRewards: ready".
Notification Reminder(const std::string& channel, const char* title, engine::UtcTime at) {
  ReminderIcons icons = IconsForChannel(channel);
  return {title, "ready", std::string(icons.small), std::string(icons.large), at};
}

// This service takes the current time in Tick and at construction, not elapsed milliseconds, so a
// restart after hours away is just a new instance with a later time over the same store.
TEST_F(ServicesNotifications, DueRemindersAreShownWhileRunningAndFoundDisplayedAfterARestart) {
  using std::chrono::hours;
  using std::chrono::minutes;
  const engine::UtcTime t0 = *engine::ParseIso8601("2026-12-22T10:00:00Z");
  engine::MemoryPrefStore store;
  {
    Toast toast;
    NotificationStandin service(&store, &toast, t0);
    service.RegisterNotificationChannel({"1", "DailyRewards", "Reminder notifications"});
    Heard heard;
    service.AddReceivedHandler(
        [&](const NotificationIntent& n) { heard.Add(n.notification.title); });
    service.SendNotification(Reminder("1", "DailyRewards", t0 + hours(1)), "1");
    service.SendNotification(Reminder("2", "GiftCards", t0 + hours(24)), "2");
    service.Tick(t0 + minutes(59));
    EXPECT_TRUE(heard.names().empty());
    EXPECT_EQ(service.Displayed().size(), 0u);
    // A reminder is due at exactly its fire time. The one for 1 hour moves from scheduled to
    // displayed, and the one for 24 hours stays scheduled.
    service.Tick(t0 + hours(1));
    EXPECT_EQ(heard.names(), Names({"DailyRewards"}));
    EXPECT_TRUE(heard.AllOffThread(mainThread));
    EXPECT_EQ(toast.current(), "DailyRewards: ready");
    ASSERT_EQ(service.Displayed().size(), 1u);
    EXPECT_EQ(service.Scheduled().size(), 1u);
    service.Tick(t0 + hours(2));
    EXPECT_EQ(heard.names().size(), 1u) << "a reminder fires once";
  }
  // The game was closed while the gift reminder came due.
  Toast toast;
  // Opened at 25 hours, so the gift reminder set for 24 is already past and joins the daily one in
  // the tray, making two. Whatever is found due at construction raises no toast.
  NotificationStandin service(&store, &toast, t0 + hours(25));
  EXPECT_EQ(service.Displayed().size(), 2u);
  EXPECT_EQ(service.Scheduled().size(), 0u);
  EXPECT_EQ(toast.shownCount(), 0) << "what fired while away waits in the tray, untoasted";
  service.SendNotification(Reminder("3", "BallTimer", t0 + hours(48)), "3");
  service.CancelAllDisplayedNotifications();
  EXPECT_EQ(service.Displayed().size(), 0u);

  // A third instance over the same store shows what was really saved. At 26 hours the reminder for
  // 48 is still ahead, and its channel, icon and fire time must come back intact.
  NotificationStandin again(&store, nullptr, t0 + hours(26));
  ASSERT_EQ(again.Scheduled().size(), 1u) << "clearing the tray keeps what is still to come";
  const NotificationIntent kept = again.Scheduled()[0];
  EXPECT_EQ(kept.channel, "3");
  EXPECT_EQ(kept.notification.largeIcon, "ball_large");
  EXPECT_EQ(kept.notification.fireTime, t0 + hours(48));
}

// The reminder is due at the very moment it is sent, and a new service over the same store then
// acts as the launch caused by tapping it.
TEST_F(ServicesNotifications, LaunchChannelIsHandedOutOnceAndIconsFollowTheChannel) {
  const engine::UtcTime t0 = *engine::ParseIso8601("2026-12-22T10:00:00Z");
  engine::MemoryPrefStore store;
  {
    NotificationStandin before(&store, nullptr, t0);
    before.SendNotification(Reminder("2", "GiftCards", t0), "2");
  }
  NotificationStandin service(&store, nullptr, t0);
  service.SetLaunchChannel("2");
  auto intent = service.GetLastNotificationIntent();
  ASSERT_TRUE(intent);
  EXPECT_EQ(intent->channel, "2");
  EXPECT_EQ(intent->notification.title, "GiftCards") << "the tapped reminder comes with it";
  // Reading the intent uses it up, so the game cannot respond twice to one tap.
  EXPECT_FALSE(service.GetLastNotificationIntent());

  struct Case {
    const char* channel;
    const char* small;
    const char* large;
  } cases[] = {{"1", "dailyreward_small", "dailyreward_large"},
               {"2", "gift_small", "gift_large"},
               {"3", "ball_small", "ball_large"},
               {"4", "", ""},
               {"", "", ""}};
  // A channel that has no icons gives empty names, not those of another channel.
  for (const Case& c : cases) {
    ReminderIcons icons = IconsForChannel(c.channel);
    EXPECT_EQ(icons.small, c.small) << c.channel;
    EXPECT_EQ(icons.large, c.large) << c.channel;
  }
}

// ---- share --------------------------------------------------------------------------------

using ServicesShare = ServicesTest;

// The scheme is matched without regard to case, but it alone is not enough: an address with no
// host, or with a space at its start or inside, is refused too.
TEST_F(ServicesShare, OnlyHttpsAddressesReachTheBrowser) {
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=io.hoopfall.game", true},
      {"HTTPS://example.org", true},
      {"http://example.org", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {" https://example.org", false},
      {"https://exa mple.org", false},
      {"", false},
  };
  platform::NullPlatform platform;
  ShareStandin share(platform, nullptr);
  int refused = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(share.OpenUrl(c.address), c.opened) << c.address;
    refused += c.opened ? 0 : 1;
  }
  // The addresses reach the platform in order and unchanged, with "HTTPS" still in capitals. Each
  // refusal logs exactly one warning, hence the count kept in the loop.
  EXPECT_EQ(platform.openedUrls(), std::vector<std::string>({cases[0].address, cases[1].address}));
  EXPECT_EQ(Warnings(), refused);
}

// The link is appended directly to the text with nothing added between them; the line break the
// text ends with is what separates the two.
TEST_F(ServicesShare, SharingCopiesTextAndLinkAndSaysSo) {
  platform::NullPlatform platform;
  Toast toast;
  ShareStandin share(platform, &toast);
  Heard heard;
  const std::string text = "\nHey, here is the next generation 3D Ball Game! \nTry it now! \n";
  share.Share(text, std::string(defaults::kStoreLink),
              [&](bool shared) { heard.Add(shared ? "shared" : "not shared"); });
  share.Tick(0);
  EXPECT_EQ(platform.clipboard(), text + std::string(defaults::kStoreLink));
  EXPECT_EQ(toast.current(), "Copied to clipboard");
  EXPECT_EQ(heard.names(), Names({"shared"}));
  EXPECT_TRUE(heard.AllOffThread(mainThread));
}

// ---- the hand-over to the game loop -------------------------------------------------------

TEST(ServicesHandoff, ServiceThreadCallbacksReachTheGameOnlyThroughTheQueue) {
  engine::MainThreadQueue queue;
  CloudStandin cloud;
  std::thread::id heardOn, ranOn;
  bool gameSawIt = false;
  // Wraps the handler so that calling the wrapper only posts to the queue. The handler itself then
  // runs wherever the queue is drained.
  auto onGameLoop = OnGameLoop<DependencyStatus>(
      [&](DependencyStatus s) {
        ranOn = std::this_thread::get_id();
        gameSawIt = s == DependencyStatus::Available;
      },
      queue);
  DependencyTask::ContinueWith(cloud.CheckAndFixDependenciesAsync(), [&](const DependencyTask& t) {
    heardOn = std::this_thread::get_id();
    onGameLoop(t.Result());
  });
  cloud.Tick(1000);
  EXPECT_EQ(heardOn, cloud.callbackThread().workerId());
  EXPECT_NE(heardOn, std::this_thread::get_id());
  // The service has already reported by now, yet the flag is still false: the value waits in the
  // queue. Since the handler runs during Drain on this thread, the flag needs no lock.
  EXPECT_FALSE(gameSawIt) << "nothing reaches the game before the drain";
  EXPECT_EQ(queue.Pending(), 1u);
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_TRUE(gameSawIt);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Posting only stores a task; Flush releases what is held and waits for it, which is why the
// vector can be read right after without a lock.
TEST(ServicesCallbackThread, RunsReleasedTasksInOrderAndDropsHeldOnesAtStop) {
  CallbackThread thread("test");
  std::vector<int> ran;
  for (int i = 0; i < 5; ++i) thread.Post([&ran, i] { ran.push_back(i); });
  EXPECT_EQ(thread.held(), 5u);
  EXPECT_TRUE(ran.empty()) << "held until released";
  thread.Flush();
  EXPECT_EQ(ran, std::vector<int>({0, 1, 2, 3, 4}));
  thread.Post([&ran] { ran.push_back(99); });
  // The task adding 99 is still held at this point and is discarded. The one posted after Stop is
  // not taken up either, and the final Flush must return without running anything, so the size
  // stays at five.
  thread.Stop();
  thread.Post([&ran] { ran.push_back(100); });
  thread.Flush();
  EXPECT_EQ(ran.size(), 5u);
}

// ---- fakes --------------------------------------------------------------------------------

TEST(ServicesFakes, RecordCallsAndFireListenersFromAnotherThread) {
  // Declared before the scope that installs its services, so the fakes are still there when that
  // scope ends.
  FakeServices fakes;
  ScopedServices installed(fakes.set());
  ASSERT_EQ(Services::PrimaryAds(), &fakes.primaryAds);
  Heard heard;
  auto rewarded = Services::PrimaryAds()->CreateRewarded("unit", Listen(heard));
  rewarded->Load({});
  auto fake = fakes.primaryAds.rewardeds().at(0);
  EXPECT_EQ(fake->loads.load(), 1);
  // The fake runs the listener on whichever thread calls the Fire method, so the test supplies a
  // foreign one to imitate a real service.
  RunOnOtherThread([&] { fake->FireEarnedReward(); });
  EXPECT_EQ(heard.names(), Names({"earned"}));
  // Has to be checked here, because the survey events below are fired from this thread and would
  // be recorded as such.
  EXPECT_TRUE(heard.AllOffThread(std::this_thread::get_id()));

  HandlerId id = fakes.surveys.AddHandler(SurveyEvent::Completed, [&](const SurveyInfo* info) {
    heard.Add(info ? info->rewardName : "none");
  });
  SurveyInfo info;
  info.rewardName = "Coins";
  fakes.surveys.Fire(SurveyEvent::Completed, &info);
  fakes.surveys.RemoveHandler(id);
  // Fired again after removal to show that the handler is gone: "Coins" appears only once.
  fakes.surveys.Fire(SurveyEvent::Completed, &info);
  EXPECT_EQ(heard.names(), Names({"earned", "Coins"}));
  // The record holds the calls made to the service, not the events fired by the test. Removal is
  // logged under the event's name although only the id was passed in, so the fake has to remember
  // which event each id belongs to.
  EXPECT_EQ(fakes.surveys.calls(), std::vector<std::string>({"AddHandler(SurveyCompleted)",
                                                             "RemoveHandler(SurveyCompleted)"}));
  // Load is missing from this list because it is counted on the ad object itself.
  EXPECT_EQ(fakes.primaryAds.calls(), std::vector<std::string>({"CreateRewarded(unit)"}));
}

}  // namespace
