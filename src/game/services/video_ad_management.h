#pragma once
/// The secondary video-ad manager, on the installed secondary video-ad SDK
/// (Services::VideoAds()): initialises it when created and, once ready, shows its own bottom
/// banner and loads one interstitial and one rewarded video. It takes the primary manager's
/// command keys; a rewarded video watched to completion is routed (RouteReward) and the next
/// one loaded. No other game code calls it; scene buttons may.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Main thread
/// only. It has the SDK's listener slots, but the SDK is handed a relay instead of the
/// component: SDK callbacks come on the SDK's thread, possibly after the scene is gone, and the
/// relay only posts them to the main-thread queue; at its next drain they reach these slots,
/// and only if this manager is still the live one.

#include <string>
#include <string_view>

#include "engine/object.h"
#include "platform/services/video_ad_sdk.h"

class VideoAdManagement : public engine::Component,
                          public platform::services::VideoAdInitListener,
                          public platform::services::VideoAdLoadListener,
                          public platform::services::VideoAdShowListener {
 public:
  static inline VideoAdManagement* instance = nullptr;
  static constexpr int kAdUnavailablePopup = 14;

  /// The network's game id and the placements (settings videoads.*), read when created.
  std::string ProjectID;
  std::string BannerAdID;
  std::string InterstitalAdID;
  std::string RewardAdID;

  ~VideoAdManagement() override;

  /// Takes the primary manager's command keys; any other key does nothing.
  void ButtonClick(std::string_view whichCase);
  void LoadBanner();
  void RewardLoadAd();
  void RewardShowAd();
  void InterstitalLoadAd();
  void InterstitalShowAd();

  // The SDK's listener slots, on the game loop (the relay hands them over).
  void OnInitializationComplete() override;
  void OnInitializationFailed(platform::services::VideoAdInitError error,
                              const std::string& message) override;
  void OnVideoAdLoaded(const std::string& placementId) override;
  void OnVideoAdFailedToLoad(const std::string& placementId,
                             platform::services::VideoAdLoadError error,
                             const std::string& message) override;
  void OnVideoAdShowFailure(const std::string& placementId,
                            platform::services::VideoAdShowError error,
                            const std::string& message) override;
  void OnVideoAdShowStart(const std::string& placementId) override;
  void OnVideoAdShowClick(const std::string& placementId) override;
  void OnVideoAdShowComplete(const std::string& placementId,
                             platform::services::VideoAdCompletionState state) override;

  /// Tells this manager's callbacks apart from an earlier scene's.
  unsigned session() const { return session_; }

  void OnCreate() override;

 private:
  void ShowBannerAd();
  class Relay;
  static Relay* NewRelay(unsigned session);

  unsigned session_ = 0;
  /// What the SDK calls back; lives as long as the program.
  Relay* relay_ = nullptr;
};
