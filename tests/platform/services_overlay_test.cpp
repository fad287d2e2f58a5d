// The stand-ins as a player meets them: built into a scene by ServiceOverlays, driven by the
// frame loop, seen as overlays and worked through their buttons. Also how a callback from a
// service thread reaches the game: at the next frame's drain, never earlier.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/clock.h"
#include "engine/inspector.h"
#include "engine/main_thread_queue.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/null/null_platform.h"
#include "platform/services/game_loop_handoff.h"
#include "platform/services/service_overlays.h"
#include "platform/services/service_settings.h"
#include "platform/services_test_util.h"

using namespace platform::services;
using services_test::ServicesTest;

namespace {

// Gives each test its own scene with the overlays built into it, over a clock set by hand,
// preferences in memory and a null platform. Tests step the scene frame by frame and look at the
// result through object paths, label texts and inspector readouts.
class ServicesOverlays : public ServicesTest {
 protected:
  // The clock is installed before the overlays are built, and the queue is drained first so that
  // tasks left from earlier do not run in this test's frames. The scene begins once the overlays
  // are in it.
  void SetUp() override {
    ServicesTest::SetUp();
    engine::Clock::Install(&clock);
    engine::MainThreadQueue::Main().Drain();
    scene = std::make_unique<engine::Scene>();
    host = &ServiceOverlays::Build(*scene, {&store, &platform, "", nullptr});
    scene->Begin();
  }
  // The scene goes first, while the store, platform and clock its overlays were given still exist.
  // The drain then runs tasks still waiting, which may write to this fixture's flags, before the
  // fixture itself is gone. The clock is uninstalled before the member behind it is destroyed.
  void TearDown() override {
    scene.reset();
    engine::MainThreadQueue::Main().Drain();
    engine::Clock::Install(nullptr);
    ServicesTest::TearDown();
  }

  // Sixty calls make one second of scene time, which is how the frame counts in the tests are to
  // be read. Calendar time is separate: a test moves it with clock.Advance.
  void Frame(const engine::InputState& input = {}) { scene->Frame(input, 1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A pointer press and release on the point, as a finger would.
  void Tap(engine::Vec2 at) {
    // Takes two frames, the press in one and the release in the next, so tests that count time
    // must add them.
    engine::InputState down;
    down.pointerDown = down.pointerHeld = true;
    down.pointer = at;
    Frame(down);
    engine::InputState up;
    up.pointerUp = true;
    up.pointer = at;
    Frame(up);
  }
  engine::UIButton& Button(const char* command) {
    auto buttons = engine::FindButtons(*scene, command);
    // After the failure is recorded, at(0) throws on the empty list, which ends the test there
    // instead of handing back a reference to nothing. With several matches the first is used.
    if (buttons.empty()) ADD_FAILURE() << "no button " << command;
    return *buttons.at(0);
  }
  // False for an object switched off itself, for one under a switched-off parent, and also for a
  // path that finds nothing.
  bool Active(const char* path) {
    engine::GameObject* g = scene->Find(path);
    return g && g->activeInHierarchy();
  }
  // A missing object or one without a text gives a marker string, so a comparison fails with
  // something readable instead of following a null pointer.
  std::string Text(const char* path) {
    engine::GameObject* g = scene->Find(path);
    auto* t = g ? g->GetComponent<engine::UIText>() : nullptr;
    return t ? t->text() : "<none>";
  }
  std::string Readout(const char* path) {
    return engine::Inspector::Resolve(path).value_or("<unresolved>");
  }

  // Members are destroyed in reverse order, so the clock, store and platform declared ahead of the
  // scene outlive it even if TearDown does not run to its end.
  engine::ManualClock clock{*engine::ParseIso8601("2026-12-22T10:00:00Z")};
  engine::MemoryPrefStore store;
  platform::NullPlatform platform;
  std::unique_ptr<engine::Scene> scene;
  // Borrowed from the scene, and not to be used once the scene has been reset.
  ServiceOverlays* host = nullptr;
  // What the "game" saw, written only by tasks drained on the game loop.
  bool gameSawClose = false, gameSawReward = false, gameSawCompletion = false;
};

TEST_F(ServicesOverlays, AllHiddenUnderOneTopCanvasAndInstalledUntilTheSceneGoes) {
  engine::GameObject* root = scene->Find("ServiceOverlays");
  ASSERT_NE(root, nullptr);
  auto* canvas = root->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 100);
  // Checks each child's own flag, not the hierarchy's, so a hidden root could not make a visible
  // child pass.
  for (auto& child : root->children()) EXPECT_FALSE(child->activeSelf()) << child->name();
  EXPECT_EQ(Services::PrimaryAds(), &host->primaryAds());
  EXPECT_EQ(Services::Notifications(), &host->notifications());
  EXPECT_EQ(Services::Share(), host->share());
  EXPECT_EQ(Readout("ads.banner"), "none");

  // Destroying the scene has to clear the global lookups as well, or they would go on pointing at
  // services that died with it.
  scene.reset();
  EXPECT_EQ(Services::PrimaryAds(), nullptr);
  EXPECT_EQ(ServiceOverlays::Current(), nullptr);
  EXPECT_EQ(engine::Inspector::Resolve("ads.banner"), std::nullopt);
}

TEST_F(ServicesOverlays, InterstitialCloseButtonWakesOnlyAfterThreeSeconds) {
  Set("ads.interstitial_seconds", "3");
  AdListeners l;
  // OnGameLoop wraps the handler so that calling it posts a task to the main-thread queue; the
  // flag changes when a later frame drains that queue.
  l.onClosed = OnGameLoop([this] { gameSawClose = true; });
  auto ad = Services::PrimaryAds()->CreateInterstitial(ReadPrimaryAdUnits().interstitial, l);
  ad->Load({});
  Frames(30);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  Frame();
  EXPECT_TRUE(Active("ServiceOverlays/AdFullscreen"));
  EXPECT_EQ(Readout("ads.showing"), "interstitial");
  engine::UIButton& close = Button("AdClose");
  Frames(168);  // about 2.8 s shown
  EXPECT_FALSE(close.interactable);
  EXPECT_EQ(Text("ServiceOverlays/AdFullscreen/AdCard/Close/CloseLabel"), "Close in 1");
  // The tap's own two frames bring the time shown to about 171 frames, or 2.85 s, so the release
  // still falls before the limit.
  Tap(engine::ButtonCentre(close));
  EXPECT_TRUE(Active("ServiceOverlays/AdFullscreen")) << "a tap before 3 s closes nothing";

  // Twelve more frames make about 183, or 3.05 s.
  Frames(12);  // past 3 s
  EXPECT_TRUE(close.interactable);
  EXPECT_EQ(Text("ServiceOverlays/AdFullscreen/AdCard/Close/CloseLabel"), "Close");
  Tap(engine::ButtonCentre(close));
  EXPECT_FALSE(Active("ServiceOverlays/AdFullscreen"));
  // The panel is gone at once, but the close callback still has to travel through the queue, hence
  // the extra frames before the flag is read.
  Frames(2);
  EXPECT_TRUE(gameSawClose);
}

TEST_F(ServicesOverlays, AServiceThreadCallbackReachesTheGameAtTheNextFramesDrain) {
  Set("ads.rewarded_seconds", "1");
  Set("ads.load_ms", "0");
  std::thread::id heardOn;
  // Wrapped here and copied into the listener, so the listener can note the thread it runs on
  // first and then post to the game itself.
  auto toGame = OnGameLoop<const AdReward&>([this](const AdReward&) { gameSawReward = true; });
  AdListeners l;
  l.onEarnedReward = [&heardOn, toGame](const AdReward& r) {
    heardOn = std::this_thread::get_id();
    toGame(r);
  };
  auto ad = Services::PrimaryAds()->CreateRewarded(ReadPrimaryAdUnits().rewarded, l);
  ad->Load({});
  Frame();
  ad->Show();
  int frames = 0;
  // Stops right after the frame that counted the reward, before another drain can deliver it. The
  // limit of 200 frames, about 3.3 s against a video of 1 s, keeps a lost reward from hanging the
  // test.
  while (host->primaryAds().rewardsEarned() == 0 && frames < 200) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(host->primaryAds().rewardsEarned(), 1);
  // The frame in which the reward was earned has ended: the listener ran on the service's
  // thread and posted, but the game has not seen it yet.
  EXPECT_NE(heardOn, std::thread::id());
  EXPECT_NE(heardOn, mainThread);
  EXPECT_FALSE(gameSawReward);
  // Exactly one task waits: the reward was posted once and nothing else is queued that could blur
  // the next step.
  EXPECT_EQ(engine::MainThreadQueue::Main().Pending(), 1u);
  Frame();
  EXPECT_TRUE(gameSawReward);
  EXPECT_EQ(Text("ServiceOverlays/AdFullscreen/AdCard/Countdown"), "Reward earned!");
}

TEST_F(ServicesOverlays, BannersOccupyOnlyTheEdgeZonesAndTheToastRestsAboveThem) {
  Set("ads.load_ms", "0");
  auto top =
      Services::PrimaryAds()->CreateBanner("unit", BannerSize::Standard, BannerPosition::Top, {});
  auto bottom = Services::PrimaryAds()->CreateBanner("unit", BannerSize::Standard,
                                                     BannerPosition::Bottom, {});
  top->Load({});
  bottom->Load({});
  host->toast().Show("Copied to clipboard");
  Frames(2);
  EXPECT_EQ(Readout("ads.banner"), "both");
  // Expected top and bottom edges in the UI's reference units, measured from the top of the
  // screen, so the bottom strip starts one strip height above the reference height.
  struct Zone {
    const char* path;
    float top, bottom;
  } zones[] = {
      {"ServiceOverlays/AdBannerTop", 0, kBannerStripHeight},
      {"ServiceOverlays/AdBannerBottom", engine::kUIReferenceHeight - kBannerStripHeight,
       engine::kUIReferenceHeight},
  };
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.path);
    engine::GameObject* strip = scene->Find(z.path);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());
    auto node = engine::LayoutOf(*strip);
    ASSERT_TRUE(node);
    // The layout gives a centre and a size, so each edge is the centre less or plus half the
    // height.
    EXPECT_FLOAT_EQ(node->frame.centre.y - node->size.y * 0.5f, z.top);
    EXPECT_FLOAT_EQ(node->frame.centre.y + node->size.y * 0.5f, z.bottom);
    EXPECT_FLOAT_EQ(node->size.x, engine::kUIReferenceWidth);
  }
  auto toast = engine::LayoutOf(*scene->Find("ServiceOverlays/Toast"));
  ASSERT_TRUE(toast);
  // The toast's lower edge may touch the bottom banner's upper edge but not go past it.
  EXPECT_LE(toast->frame.centre.y + toast->size.y * 0.5f,
            engine::kUIReferenceHeight - kBannerStripHeight);
  EXPECT_EQ(Readout("toast"), "Copied to clipboard");

  top->Destroy();
  // No frame is stepped after Destroy, so the readout and the strip must follow it immediately.
  EXPECT_EQ(Readout("ads.banner"), "bottom");
  EXPECT_FALSE(Active("ServiceOverlays/AdBannerTop"));
}

TEST_F(ServicesOverlays, SurveyPanelIsAnsweredThroughItsButtons) {
  SurveySdk& sdk = *Services::Surveys();
  sdk.AddHandler(SurveyEvent::Completed, OnGameLoop<const SurveyInfo*>([this](const SurveyInfo*) {
                   gameSawCompletion = true;
                 }));
  sdk.Start(SurveyParams(ReadSurveyApiKey()).RewardMode(true));
  Frames(40);
  ASSERT_TRUE(sdk.IsSurveyPresent());
  sdk.Show();
  Frame();
  EXPECT_TRUE(Active("ServiceOverlays/SurveyPanel"));
  std::string lastQuestion;
  // Each tap has to bring up the next question before the loop comes round. Comparing with the
  // previous text catches a panel whose step number moves on while the question stays.
  for (int q = 1; q <= SurveyStandin::kQuestions; ++q) {
    SCOPED_TRACE(q);
    const std::string question = Text("ServiceOverlays/SurveyPanel/SurveyCard/Question");
    EXPECT_NE(question, lastQuestion);
    lastQuestion = question;
    EXPECT_EQ(Text("ServiceOverlays/SurveyPanel/SurveyCard/Step"),
              "Question " + std::to_string(q) + " of 3");
    // The button is looked up afresh for each question, so the loop does not rely on the same
    // object serving them all.
    Tap(engine::ButtonCentre(Button("SurveyAnswer2")));
  }
  EXPECT_FALSE(Active("ServiceOverlays/SurveyPanel"));
  // The panel closes with the last answer, while the completion handler waits for a drain of the
  // queue.
  Frames(2);
  EXPECT_TRUE(gameSawCompletion);
  EXPECT_EQ(Readout("survey.completed"), "1");
}

TEST_F(ServicesOverlays, LeaderboardPanelListsTheTableWithThePlayersRow) {
  LeaderboardService& board = *Services::Leaderboard();
  board.InitializeRuntime();
  board.Initialize();
  Frames(20);
  ASSERT_TRUE(board.IsInitialized());
  // The score goes in before the panel is opened, so the table it lists already holds the player's
  // row.
  board.ReportScore(100, kPlayerHighScoreBoard, {});
  board.ShowLeaderboards();
  Frame();
  EXPECT_TRUE(Active("ServiceOverlays/LeaderboardPanel"));
  // Rivals at 214, 160 and 118 stay ahead of a first score of 100.
  const char* row = "ServiceOverlays/LeaderboardPanel/LeaderboardCard/Row4/";
  EXPECT_EQ(Text((std::string(row) + "Rank").c_str()), "4");
  EXPECT_EQ(Text((std::string(row) + "Name").c_str()), "You  (you)");
  EXPECT_EQ(Text((std::string(row) + "Score").c_str()), "100");
  EXPECT_EQ(Readout("leaderboard.best"), "100");
  Tap(engine::ButtonCentre(Button("LeaderboardClose")));
  EXPECT_FALSE(Active("ServiceOverlays/LeaderboardPanel"));
}

TEST_F(ServicesOverlays, UpdateOverlayInstallsWhenThePlayerAgrees) {
  // A version far above the current one, so that the request finds an update to offer.
  Set("update.latest_version", "9.9.9");
  AppUpdateService& updates = *Services::Updates();
  auto info = updates.RequestUpdateInfo();
  Frames(20);
  ASSERT_TRUE(info->IsSuccessful());
  auto flow =
      updates.StartUpdate(info->GetResult(), AppUpdateOptions::ImmediateAppUpdateOptions(false));
  Frame();
  EXPECT_TRUE(Active("ServiceOverlays/UpdatePanel"));
  EXPECT_EQ(Text("ServiceOverlays/UpdatePanel/UpdateCard/Body"),
            "hoopfall 9.9.9 is ready to install.");
  Tap(engine::ButtonCentre(Button("UpdateNow")));
  // The button goes away as soon as it is pressed, while the panel stays up for the install; a
  // second press cannot start it again.
  EXPECT_FALSE(Active("ServiceOverlays/UpdatePanel/UpdateCard/Update")) << "no second press";
  Frames(60 * 3);
  EXPECT_TRUE(flow->IsSuccessful());
  EXPECT_FALSE(Active("ServiceOverlays/UpdatePanel"));
}

TEST_F(ServicesOverlays, AReminderThatComesDueWhileRunningShowsAsAToast) {
  NotificationService& n = *Services::Notifications();
  // The reminder below is sent to channel "2", so the channel is registered under that id first.
  n.RegisterNotificationChannel({"2", "GiftCards", "Reminder notifications"});
  const ReminderIcons icons = IconsForChannel("2");
  n.SendNotification({"GiftCards", "Hurry Up!!,Your Gift is Ready.", std::string(icons.small),
                      std::string(icons.large), clock.UtcNow() + std::chrono::minutes(1)},
                     "2");
  Frames(2);
  // The reminder is due a minute ahead by the clock, and stepping frames does not bring it closer.
  EXPECT_FALSE(Active("ServiceOverlays/Toast"));
  // Jumps one second past the due minute, so the next frame finds the reminder due without 3600
  // frames being stepped.
  clock.Advance(61);
  Frame();
  EXPECT_TRUE(Active("ServiceOverlays/Toast"));
  EXPECT_TRUE(Active("ServiceOverlays/Toast/ToastIcon")) << "the reminder's large icon";
  EXPECT_EQ(Readout("toast"), "GiftCards: Hurry Up!!,Your Gift is Ready.");
  EXPECT_EQ(Readout("notifications.displayed"), "1");
  // Four seconds of frames outlast the toast, which hides without being touched.
  Frames(60 * 4);
  EXPECT_FALSE(Active("ServiceOverlays/Toast"));
}

}  // namespace

// The back key over a full-screen layer is that layer's: it does nothing while the layer
// cannot be closed yet (a rewarded video still playing, an interstitial before it may be
// skipped, the update installing) and closes it afterwards; with no layer up it is nobody's.
TEST_F(ServicesOverlays, BackKeyClosesTheLayerOnTopOnlyOnceItCanBeClosed) {
  // With nothing on screen PressBack returns false, which leaves the key unused for the caller to
  // handle.
  EXPECT_FALSE(host->FullscreenUp());
  EXPECT_FALSE(host->PressBack());

  // The secondary network's videos: rewarded (5 s), then interstitial (skippable after 3 s).
  VideoAdStandin& video = host->videoAds();
  video.Initialize("1234567", true, nullptr);
  Frames(20);
  const VideoAdPlacements placements = ReadVideoAdPlacements();
  // Both placements are loaded up front, so the interstitial can be shown later without another
  // wait.
  video.Load(placements.rewarded, nullptr);
  video.Load(placements.interstitial, nullptr);
  Frames(30);
  video.Show(placements.rewarded, nullptr);
  EXPECT_TRUE(host->FullscreenUp());
  // 240 frames are 4 s of the 5 s video; the 70 further down bring it to 310, about 5.2 s, when
  // back is accepted.
  Frames(60 * 4);
  EXPECT_FALSE(host->PressBack()) << "back never skips a rewarded video away";
  EXPECT_EQ(video.showingPlacement(), placements.rewarded);
  Frames(70);
  EXPECT_TRUE(host->PressBack());
  EXPECT_FALSE(host->FullscreenUp());
  // Leaving by the back key after the end counts as a completed view, not a skipped one.
  EXPECT_EQ(video.completions(VideoAdCompletionState::Completed), 1);
  EXPECT_EQ(video.completions(VideoAdCompletionState::Skipped), 0);

  video.Show(placements.interstitial, nullptr);
  // 120 frames are 2 s, short of the 3 s limit; with the next 70 it is 190, about 3.2 s, and the
  // key works.
  Frames(60 * 2);
  EXPECT_FALSE(host->PressBack());
  Frames(70);
  EXPECT_TRUE(host->PressBack());
  EXPECT_FALSE(host->FullscreenUp());

  // The survey panel: back leaves it at once, and the survey stays on offer.
  SurveySdk& surveys = *Services::Surveys();
  surveys.Start(SurveyParams(ReadSurveyApiKey()).RewardMode(true));
  Frames(40);
  ASSERT_TRUE(surveys.IsSurveyPresent());
  surveys.Show();
  EXPECT_TRUE(host->FullscreenUp());
  EXPECT_TRUE(host->PressBack());
  EXPECT_FALSE(host->FullscreenUp());
  // Going back is not an answer: the survey must still be there to be shown again.
  EXPECT_TRUE(surveys.IsSurveyPresent());

  // The update prompt: back is "Not now"; during the install it does nothing.
  Set("update.latest_version", "9.9.9");
  AppUpdateService& updates = *Services::Updates();
  auto info = updates.RequestUpdateInfo();
  Frames(20);
  ASSERT_TRUE(info->IsSuccessful());
  const auto immediate = AppUpdateOptions::ImmediateAppUpdateOptions(false);
  auto declined = updates.StartUpdate(info->GetResult(), immediate);
  Frame();
  EXPECT_TRUE(host->FullscreenUp());
  EXPECT_TRUE(host->PressBack());
  EXPECT_FALSE(host->FullscreenUp());
  Frames(2);
  // Declining leaves this flow without success, yet the same update information serves to start a
  // second one below.
  EXPECT_FALSE(declined->IsSuccessful());
  auto accepted = updates.StartUpdate(info->GetResult(), immediate);
  Frame();
  // Accepts through the service instead of the button, so the install is under way when back is
  // pressed.
  ASSERT_TRUE(host->updates().Accept());
  EXPECT_FALSE(host->PressBack());
  EXPECT_TRUE(host->FullscreenUp());
  // The refused key press must not have disturbed the install, which still finishes within three
  // seconds of frames.
  Frames(60 * 3);
  EXPECT_TRUE(accepted->IsSuccessful());
}
