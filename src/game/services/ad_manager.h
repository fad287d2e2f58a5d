#pragma once
/// The primary ad manager: every ad the game shows (one banner, interstitials, rewarded videos)
/// goes through ButtonClick commands to the installed primary ad SDK
/// (platform::services::Services::PrimaryAds()). An earned reward of a rewarded video is routed
/// by RouteReward; the five hooks below tell scene listeners what happened to any ad.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Main thread
/// only. SDK callbacks arrive on the SDK's thread; they are posted to the main-thread queue and
/// act at its next drain, and only if the manager that asked for the ad is still the live one
/// (a callback outliving its scene is dropped). The ad objects are shared with the SDK; letting
/// go of one here never cancels it. Without an installed SDK commands write their status texts
/// and are recorded, and no ad is made.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "platform/services/ad_sdk.h"

/// A listener list without arguments, filled in by the scene.
struct AdEventHook {
  std::vector<std::function<void()>> listeners;
  void Raise() const {
    for (const auto& l : listeners)
      if (l) l();
  }
};

class AdManager : public engine::Component {
 public:
  static inline AdManager* instance = nullptr;

  std::shared_ptr<platform::services::RewardedAd> rewardedAd;
  std::shared_ptr<platform::services::BannerAd> bannerView;
  std::shared_ptr<platform::services::InterstitialAd> interstitialAd;
  AdEventHook OnAdLoadedEvent;
  AdEventHook OnAdClosedEvent;
  AdEventHook OnAdOpeningEvent;
  AdEventHook OnAdFailedToLoadEvent;
  /// Raised only by rewarded videos.
  AdEventHook OnAdFailedToShowEvent;
  /// Scene label for the status texts; may stay null.
  engine::UIText* statusText = nullptr;

  ~AdManager() override;

  /// Takes an ad command: "RequestTopBannerAd", "RequestBottomBannerAd", "DestroyBannerAd",
  /// "RequestInterstitialAd", "ShowInterstitialAd", "RequestRewardedAd", "ShowRewardedAd".
  /// Any other key (the app-open ones included) does nothing beyond being recorded.
  void ButtonClick(std::string_view key);

  /// The earned-reward handler of rewarded videos: performs the reward routing (RouteReward).
  void OnUserEarnedRewardEvents();

  /// Every command received, oldest first.
  const std::vector<std::string>& requests() const { return requests_; }
  /// Every status text written, oldest first (the label shows the last).
  const std::vector<std::string>& statusHistory() const { return statusHistory_; }
  /// Tells this manager's SDK callbacks apart from those of an earlier scene's manager.
  unsigned session() const { return session_; }

  void OnCreate() override;

 private:
  void RequestBannerAd(int i);
  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  void Status(std::string_view text);
  /// Listeners shared by the three formats; `rewarded` adds failed-to-show and earned reward.
  platform::services::AdListeners Listeners(bool rewarded) const;

  std::vector<std::string> requests_;
  std::vector<std::string> statusHistory_;
  unsigned session_ = 0;
};
