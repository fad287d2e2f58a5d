#include "game/services/ad_manager.h"

#include <atomic>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "game/state/reward_routing.h"
#include "platform/services/game_loop_handoff.h"
#include "platform/services/service_registry.h"
#include "platform/services/service_settings.h"

namespace ps = platform::services;

namespace {

// Each manager gets its own number, so a callback of an ad that an earlier scene asked for
// finds out that its manager is gone even when a new one sits in `instance`.
std::atomic<unsigned> nextSession{1};

// The manager a callback of `session` may act on, or null.
AdManager* Live(unsigned session) {
  AdManager* m = AdManager::instance;
  return m && m->session() == session ? m : nullptr;
}

// A callback (any thread) that raises `hook` on the game loop.
template <class... Args>
std::function<void(Args...)> RaiseOnGameLoop(unsigned session, AdEventHook AdManager::*hook) {
  return ps::OnGameLoop<Args...>([session, hook](const std::decay_t<Args>&...) {
    if (AdManager* m = Live(session)) (m->*hook).Raise();
  });
}

}  // namespace

AdManager::~AdManager() {
  if (instance == this) instance = nullptr;
}

void AdManager::OnCreate() {
  instance = this;
  session_ = nextSession.fetch_add(1);
  ps::PrimaryAdSdk* sdk = ps::Services::PrimaryAds();
  if (!sdk) {
    engine::Log::Info("AdManager: no ad network is connected; ad commands are only recorded");
    return;
  }
  sdk->SetIosAppPauseOnBackground(true);
  ps::AdRequestConfiguration configuration;
  configuration.sameAppKeyEnabled = true;
  sdk->SetRequestConfiguration(configuration);
  const unsigned session = session_;
  // HandleInitCompleteAction: the SDK's thread hands the work to the next frame. A banner that
  // was asked for before the SDK was ready goes; nothing asks for it again.
  sdk->Initialize([sdk, session](const ps::AdInitStatus&) {
    sdk->ExecuteInUpdate([session] {
      AdManager* m = Live(session);
      if (m && m->bannerView) m->bannerView->Destroy();
    });
  });
}

void AdManager::ButtonClick(std::string_view key) {
  requests_.emplace_back(key);
  if (key == "RequestTopBannerAd") {
    RequestBannerAd(1);
  } else if (key == "RequestBottomBannerAd") {
    RequestBannerAd(0);
  } else if (key == "DestroyBannerAd") {
    // The reference stays: a later destroy asks the SDK again, which is harmless.
    if (bannerView) bannerView->Destroy();
  } else if (key == "RequestInterstitialAd") {
    RequestAndLoadInterstitialAd();
  } else if (key == "ShowInterstitialAd") {
    ShowInterstitialAd();
    RequestAndLoadInterstitialAd();
  } else if (key == "RequestRewardedAd") {
    RequestAndLoadRewardedAd();
  } else if (key == "ShowRewardedAd") {
    ShowRewardedAd();
    RequestAndLoadRewardedAd();
  }
  // "RequestAppOpenAd", "ShowAppOpenAd" and anything else: no app-open ads, nothing to do.
}

void AdManager::OnUserEarnedRewardEvents() {
  RouteReward();
}

void AdManager::Status(std::string_view text) {
  statusHistory_.emplace_back(text);
  if (statusText) statusText->SetText(text);
}

ps::AdListeners AdManager::Listeners(bool rewarded) const {
  const unsigned s = session_;
  ps::AdListeners l;
  l.onLoaded = RaiseOnGameLoop<>(s, &AdManager::OnAdLoadedEvent);
  l.onFailedToLoad = RaiseOnGameLoop<const ps::AdError&>(s, &AdManager::OnAdFailedToLoadEvent);
  l.onOpening = RaiseOnGameLoop<>(s, &AdManager::OnAdOpeningEvent);
  l.onClosed = RaiseOnGameLoop<>(s, &AdManager::OnAdClosedEvent);
  if (rewarded) {
    l.onFailedToShow = RaiseOnGameLoop<const ps::AdError&>(s, &AdManager::OnAdFailedToShowEvent);
    // The reward is routed by the code that stands when the hand-over runs, not when the
    // video was asked for: a later writer wins.
    l.onEarnedReward = ps::OnGameLoop<const ps::AdReward&>([s](const ps::AdReward&) {
      if (AdManager* m = Live(s))
        m->OnUserEarnedRewardEvents();
      else
        engine::Log::Info("AdManager: a reward came after its scene ended; dropped");
    });
  }
  return l;
}

void AdManager::RequestBannerAd(int i) {
  Status("Requesting Banner Ad.");
  ps::PrimaryAdSdk* sdk = ps::Services::PrimaryAds();
  if (bannerView) bannerView->Destroy();
  if (!sdk) return;
  bannerView = sdk->CreateBanner(ps::ReadPrimaryAdUnits().banner, ps::BannerSize::Standard,
                                 i != 0 ? ps::BannerPosition::Top : ps::BannerPosition::Bottom,
                                 Listeners(false));
  if (bannerView) bannerView->Load(ps::AdRequest{});
}

void AdManager::RequestAndLoadInterstitialAd() {
  Status("Requesting Interstitial Ad.");
  ps::PrimaryAdSdk* sdk = ps::Services::PrimaryAds();
  if (!sdk) return;
  interstitialAd = sdk->CreateInterstitial(ps::ReadPrimaryAdUnits().interstitial, Listeners(false));
  if (interstitialAd) interstitialAd->Load(ps::AdRequest{});
}

void AdManager::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded())
    interstitialAd->Show();
  else
    Status("Interstitial ad is not ready yet");
}

void AdManager::RequestAndLoadRewardedAd() {
  Status("Requesting Rewarded Ad.");
  ps::PrimaryAdSdk* sdk = ps::Services::PrimaryAds();
  if (!sdk) return;
  rewardedAd = sdk->CreateRewarded(ps::ReadPrimaryAdUnits().rewarded, Listeners(true));
  if (rewardedAd) rewardedAd->Load(ps::AdRequest{});
}

void AdManager::ShowRewardedAd() {
  if (!rewardedAd) {
    Status("Rewarded ad is not ready yet.");
    return;
  }
  Status("Rewarded ad is not null.");
  // Shown whether or not it has loaded: a video that is not ready reports failed to show.
  rewardedAd->Show();
}
