#include "game/services/video_ad_management.h"

#include <atomic>
#include <functional>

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
  engine::MainThreadQueue::Main().Post([session, fn = std::move(fn)] {
    VideoAdManagement* m = VideoAdManagement::instance;
    if (m && m->session() == session) fn(*m);
  });
}

}  // namespace

VideoAdManagement::~VideoAdManagement() {
  if (instance == this) instance = nullptr;
}

void VideoAdManagement::OnCreate() {
  instance = this;
  session_ = nextSession.fetch_add(1);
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
  if (sdk->IsInitialized()) return;
  sdk->Initialize(ProjectID, false, this);
}

void VideoAdManagement::ButtonClick(std::string_view whichCase) {
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) return;
  if (whichCase == "RequestTopBannerAd") {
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
    ButtonClick("RequestInterstitialAd");
    // The banner comes back at the bottom after every interstitial, wherever it was before.
    sdk->SetBannerPosition(ps::VideoBannerPosition::BottomCenter);
    LoadBanner();
  } else if (whichCase == "RequestRewardedAd") {
    RewardLoadAd();
  } else if (whichCase == "ShowRewardedAd") {
    RewardShowAd();
    RewardLoadAd();
  }
}

void VideoAdManagement::LoadBanner() {
  ps::VideoAdSdk* sdk = ps::Services::VideoAds();
  if (!sdk) return;
  const unsigned s = session_;
  ps::VideoBannerLoadOptions options;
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

void VideoAdManagement::RewardLoadAd() {
  engine::Log::Info("Loading Ad: " + RewardAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(RewardAdID, this);
}

void VideoAdManagement::RewardShowAd() {
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Show(RewardAdID, this);
}

void VideoAdManagement::InterstitalLoadAd() {
  engine::Log::Info("Loading Ad: " + InterstitalAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(InterstitalAdID, this);
}

void VideoAdManagement::InterstitalShowAd() {
  engine::Log::Info("Showing Ad: " + InterstitalAdID);
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Show(InterstitalAdID, this);
}

// ---- SDK thread -----------------------------------------------------------------------------

void VideoAdManagement::OnInitializationComplete() {
  OnLoop(session_, [](VideoAdManagement& m) { m.InitializationComplete(); });
}

void VideoAdManagement::OnInitializationFailed(ps::VideoAdInitError error, const std::string&) {
  OnLoop(session_, [error](VideoAdManagement&) {
    engine::Log::Error(std::string("initilized failed ") + ps::VideoAdInitErrorName(error));
  });
}

void VideoAdManagement::OnVideoAdLoaded(const std::string& placementId) {
  OnLoop(session_,
         [placementId](VideoAdManagement&) { engine::Log::Info("Ad Loaded: " + placementId); });
}

void VideoAdManagement::OnVideoAdFailedToLoad(const std::string& placementId,
                                              ps::VideoAdLoadError error,
                                              const std::string& message) {
  OnLoop(session_, [placementId, error, message](VideoAdManagement&) {
    engine::Log::Info("Error loading Ad Unit " + placementId + ": " +
                      ps::VideoAdLoadErrorName(error) + " - " + message);
  });
}

void VideoAdManagement::OnVideoAdShowFailure(const std::string& placementId,
                                             ps::VideoAdShowError error,
                                             const std::string& message) {
  OnLoop(session_, [placementId, error, message](VideoAdManagement& m) {
    m.ShowFailure(placementId, error, message);
  });
}

void VideoAdManagement::OnVideoAdShowStart(const std::string&) {}

void VideoAdManagement::OnVideoAdShowClick(const std::string&) {}

void VideoAdManagement::OnVideoAdShowComplete(const std::string& placementId,
                                              ps::VideoAdCompletionState state) {
  OnLoop(session_,
         [placementId, state](VideoAdManagement& m) { m.ShowComplete(placementId, state); });
}

// ---- game loop ------------------------------------------------------------------------------

void VideoAdManagement::InitializationComplete() {
  engine::Log::Info("initialized ad complete");
  ButtonClick("RequestBottomBannerAd");
  ButtonClick("RequestInterstitialAd");
  ButtonClick("RequestRewardedAd");
}

void VideoAdManagement::ShowFailure(const std::string& placementId, ps::VideoAdShowError error,
                                    const std::string& message) {
  engine::Log::Info("Error showing Ad Unit " + placementId + ": " +
                    ps::VideoAdShowErrorName(error) + " - " + message);
  if (placementId != RewardAdID) return;
  // The ad-unavailable notice, over whatever screen is up; the purpose code stays.
  GeneralFunctions* gf = GeneralFunctions::instance;
  if (gf && static_cast<int>(gf->popUp.size()) > kAdUnavailablePopup &&
      gf->popUp[kAdUnavailablePopup])
    gf->popUp[kAdUnavailablePopup]->SetActive(true);
}

void VideoAdManagement::ShowComplete(const std::string& placementId,
                                     ps::VideoAdCompletionState state) {
  if (placementId != RewardAdID) return;
  if (state != ps::VideoAdCompletionState::Completed) return;
  RouteReward();
  if (ps::VideoAdSdk* sdk = ps::Services::VideoAds()) sdk->Load(RewardAdID, this);
}
