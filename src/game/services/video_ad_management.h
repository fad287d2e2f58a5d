#pragma once
/// The secondary video-ad manager, on the installed secondary video-ad SDK
/// (Services::VideoAds()): initialises it when created and, once ready, shows its own bottom
/// banner and loads one interstitial and one rewarded video. It takes the primary manager's
/// command keys; a rewarded video watched to completion is routed (RouteReward) and the next
/// one loaded. No other game code calls it; scene buttons may.
///
/// One per scene, published in `instance` when created and cleared when destroyed. It is the
/// SDK's listener: the SDK holds a pointer to it, so the SDK must not outlive the scene (the
/// stand-in goes with the scene; a test's fake outlives it but is not fired after). SDK
/// callbacks come on the SDK's thread and are only posted from there; they act on the game
/// loop at the next drain, and only if this manager is still the live one. Main thread
/// otherwise.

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

  // SDK listener slots: called on the SDK's thread, they hand the work to the game loop.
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
  // The same, on the game loop.
  void InitializationComplete();
  void ShowComplete(const std::string& placementId,
                    platform::services::VideoAdCompletionState state);
  void ShowFailure(const std::string& placementId, platform::services::VideoAdShowError error,
                   const std::string& message);
  void ShowBannerAd();

  unsigned session_ = 0;
};
