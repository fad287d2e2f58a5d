/*
 * Loads and shows banner, interstitial and rewarded ads, and pays for a rewarded ad that was
 * watched to the end. Creation reads the ids and, if the SDK is not yet initialized, starts it
 * with a relay as its listener. The relay's reports travel through the main-thread queue to the
 * methods of the same name, and are dropped if the session is no longer current. Once
 * initialization completes, the first requests go out through ButtonClick, the same entry that
 * takes the command strings. The show commands also request the next ad.
 */
#include "game/services/video_ad_management.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "game/screens/general_functions.h"
#include "game/state/reward_routing.h"
#include "platform/services/game_loop_handoff.h"
#include "platform/services/service_registry.h"
#include "platform/services/service_settings.h"

namespace ps = platform::services;

namespace {

std::atomic<unsigned> nextSession{1};

// Posts `fn` to run on the game loop against the manager of `session`, if it is still live.
void OnLoop(unsigned session, std::function<void(VideoAdManagement&)> fn) {
  // The instance is looked up inside the task, on the game loop, because the manager may be
  // destroyed or replaced between posting and running.
  engine::MainThreadQueue::Main().Post([session, fn = std::move(fn)] {
    VideoAdManagement* m = VideoAdManagement::instance;
    if (m && m->session() == session) fn(*m);
  });
}

}  // namespace

// What the SDK is handed as the listener of one manager. The SDK keeps a plain pointer and may
// call it on its own thread after the manager's scene is gone (an SDK outlives scenes), so the
// relay knows only the manager's session, copies what it is told to the game loop, and is
// never freed while the program runs.
class VideoAdManagement::Relay final : public ps::VideoAdInitListener,
                                       public ps::VideoAdLoadListener,
                                       public ps::VideoAdShowListener {
 public:
  explicit Relay(unsigned session) : session_(session) {}
  void OnInitializationComplete() override {
    OnLoop(session_, [](VideoAdManagement& m) { m.OnInitializationComplete(); });
  }
  void OnInitializationFailed(ps::VideoAdInitError error, const std::string& message) override {
    // Error and message are captured by value: the task runs after this call has returned, when
    // the referenced string may be gone. The other slots copy their arguments for the same reason.
    OnLoop(session_,
           [error, message](VideoAdManagement& m) { m.OnInitializationFailed(error, message); });
  }
  void OnVideoAdLoaded(const std::string& placementId) override {
    OnLoop(session_, [placementId](VideoAdManagement& m) { m.OnVideoAdLoaded(placementId); });
  }
  void OnVideoAdFailedToLoad(const std::string& placementId, ps::VideoAdLoadError error,
                             const std::string& message) override {
    OnLoop(session_, [placementId, error, message](VideoAdManagement& m) {
      m.OnVideoAdFailedToLoad(placementId, error, message);
    });
  }
  void OnVideoAdShowFailure(const std::string& placementId, ps::VideoAdShowError error,
                            const std::string& message) override {
    OnLoop(session_, [placementId, error, message](VideoAdManagement& m) {
      m.OnVideoAdShowFailure(placementId, error, message);
    });
  }
  // Start and click need nothing from the game: not even a hand-over.
  void OnVideoAdShowStart(const std::string&) override {}
  void OnVideoAdShowClick(const std::string&) override {}
  void OnVideoAdShowComplete(const std::string& placementId,
                             ps::VideoAdCompletionState state) override {
    OnLoop(session_, [placementId, state](VideoAdManagement& m) {
      m.OnVideoAdShowComplete(placementId, state);
    });
  }

 private:
  // Set once in the constructor and constant from then on, so SDK threads can read it without a
  // lock.
  const unsigned session_;
};

VideoAdManagement::Relay* VideoAdManagement::NewRelay(unsigned session) {
  // Game loop only. One relay per manager ever created: a few bytes per scene.
  static std::vector<std::unique_ptr<Relay>> relays;
  // The vector owns the relays through pointers. When it grows, only the pointers move, so
  // addresses already given to the SDK stay valid as later scenes add their own relays.
  relays.push_back(std::make_unique<Relay>(session));
  return relays.back().get();
}

VideoAdManagement::~VideoAdManagement() {
  // Enough to silence late callbacks, since OnLoop then finds no manager for the session. If a
  // newer manager is already published, its pointer is kept and the session comparison drops the
  // old events instead. The relay is not freed here because the SDK may still call it.
  if (instance == this) instance = nullptr;
}

void VideoAdManagement::OnCreate() {
  instance = this;
  session_ = nextSession.fetch_add(1);
  // Needs the session drawn just above: the relay keeps that number for good, and one built
  // earlier would carry a number that does not match this manager.
  relay_ = NewRelay(session_);
  ProjectID = ps::ReadVideoGameId();
  const ps::VideoAdPlacements p = ps::ReadVideoAdPlacements();
  BannerAdID = p.banner;
  InterstitalAdID = p.interstitial;
  RewardAdID = p.rewarded;
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) {
    engine::Log::Info("VideoAdManagement: no video ad network is connected");
    return;
  }
  // An SDK that is already initialized is used as it stands. This manager's relay is then not
  // passed to Initialize and gets no completion call, so its ad requests begin with ButtonClick.
  if (sdk->IsInitialized()) return;
  sdk->Initialize(ProjectID, false, relay_);
}

// Maps a command string to SDK calls. A string that matches no branch does nothing, and without an
// SDK all commands are ignored.
void VideoAdManagement::ButtonClick(std::string_view whichCase) {
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) return;
  if (whichCase == "RequestTopBannerAd") {
    // Set before loading, because the banner is shown from the load callback and no position is
    // passed along there.
    sdk->SetBannerPosition(ps::VideoBannerPosition::TopCenter);
    LoadBanner();
  } else if (whichCase == "RequestBottomBannerAd") {
    sdk->SetBannerPosition(ps::VideoBannerPosition::BottomCenter);
    LoadBanner();
  } else if (whichCase == "DestroyBannerAd") {
    sdk->HideBanner(true);
  } else if (whichCase == "RequestInterstitialAd") {
    InterstitalLoadAd();
  } else if (whichCase == "ShowInterstitialAd") {
    InterstitalShowAd();
    // The next interstitial is requested right after the show call, without waiting for the shown
    // ad to end.
    ButtonClick("RequestInterstitialAd");
    // The banner comes back at the bottom after every interstitial, wherever it was before.
    sdk->SetBannerPosition(ps::VideoBannerPosition::BottomCenter);
    LoadBanner();
  } else if (whichCase == "RequestRewardedAd") {
    RewardLoadAd();
  } else if (whichCase == "ShowRewardedAd") {
    RewardShowAd();
    // Requested straight after the show call. When the ad is watched to its end,
    // OnVideoAdShowComplete sends one more request.
    RewardLoadAd();
  }
}

void VideoAdManagement::LoadBanner() {
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) return;
  const unsigned s = session_;
  ps::VideoBannerLoadOptions options;
  // Banner results come through these two callbacks and not through the relay, so they make their
  // own hand-over with the session. Showing is chained to loading: a loaded banner goes up without
  // a further command, as long as this manager is still live.
  options.loadCallback = [s] {
    OnLoop(s, [](VideoAdManagement& m) {
      engine::Log::Info("Banner loaded");
      m.ShowBannerAd();
    });
  };
  options.errorCallback = [s](const std::string& message) {
    OnLoop(s, [message](VideoAdManagement&) { engine::Log::Info("Banner Error: " + message); });
  };
  sdk->LoadBanner(BannerAdID, std::move(options));
}

void VideoAdManagement::ShowBannerAd() {
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) return;
  // Clicked, hidden and shown need nothing from the game.
  sdk->ShowBanner(BannerAdID, ps::VideoBannerShowOptions{[] {}, [] {}, [] {}});
}

// Rewarded and interstitial ads use the same Load and Show calls with the same relay. The
// placement id is all that tells them apart, which is why the result slots compare it with
// RewardAdID.
void VideoAdManagement::RewardLoadAd() {
  engine::Log::Info("Loading Ad: " + RewardAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(RewardAdID, relay_);
}

void VideoAdManagement::RewardShowAd() {
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Show(RewardAdID, relay_);
}

void VideoAdManagement::InterstitalLoadAd() {
  engine::Log::Info("Loading Ad: " + InterstitalAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(InterstitalAdID, relay_);
}

void VideoAdManagement::InterstitalShowAd() {
  engine::Log::Info("Showing Ad: " + InterstitalAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Show(InterstitalAdID, relay_);
}

// ---- the listener slots, on the game loop ------------------------------------------------------

void VideoAdManagement::OnInitializationComplete() {
  engine::Log::Info("initialized ad complete");
  // The banner appears by itself once it has loaded; the interstitial and the rewarded ad are only
  // loaded here and wait for their show commands.
  ButtonClick("RequestBottomBannerAd");
  ButtonClick("RequestInterstitialAd");
  ButtonClick("RequestRewardedAd");
}

// Only logged: no new attempt is started, and the first requests in OnInitializationComplete are
// not made.
void VideoAdManagement::OnInitializationFailed(ps::VideoAdInitError error, const std::string&) {
  engine::Log::Error(std::string("initilized failed ") + ps::VideoAdInitErrorName(error));
}

void VideoAdManagement::OnVideoAdLoaded(const std::string& placementId) {
  engine::Log::Info("Ad Loaded: " + placementId);
}

// No retry is started here; the placement is asked for again by its next request or show command.
void VideoAdManagement::OnVideoAdFailedToLoad(const std::string& placementId,
                                              ps::VideoAdLoadError error,
                                              const std::string& message) {
  engine::Log::Info("Error loading Ad Unit " + placementId + ": " +
                    ps::VideoAdLoadErrorName(error) + " - " + message);
}

void VideoAdManagement::OnVideoAdShowFailure(const std::string& placementId,
                                             ps::VideoAdShowError error,
                                             const std::string& message) {
  engine::Log::Info("Error showing Ad Unit " + placementId + ": " +
                    ps::VideoAdShowErrorName(error) + " - " + message);
  // A failed interstitial ends here with just the log line; only a failed rewarded ad brings up
  // the notice.
  if (placementId != RewardAdID) return;
  // The ad-unavailable notice, over whatever screen is up; the purpose code stays.
  GeneralFunctions* gf = GeneralFunctions::instance;
  // The list must be longer than the index, and the entry itself may be null; in either case the
  // notice is skipped.
  if (gf && static_cast<int>(gf->popUp.size()) > kAdUnavailablePopup &&
      gf->popUp[kAdUnavailablePopup])
    gf->popUp[kAdUnavailablePopup]->SetActive(true);
}

// The relay does not forward start and click events, so this slot and the next are not reached
// through it.
void VideoAdManagement::OnVideoAdShowStart(const std::string&) {}

void VideoAdManagement::OnVideoAdShowClick(const std::string&) {}

void VideoAdManagement::OnVideoAdShowComplete(const std::string& placementId,
                                              ps::VideoAdCompletionState state) {
  if (placementId != RewardAdID) return;
  // An ad that ended in another state, such as one that was skipped, pays nothing and requests no
  // further ad here.
  if (state != ps::VideoAdCompletionState::Completed) return;
  // Runs once for each completion report that passes both checks; what the player receives is
  // decided in RouteReward.
  RouteReward();
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(RewardAdID, relay_);
}
