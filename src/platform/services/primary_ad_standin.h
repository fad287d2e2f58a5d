#pragma once
/// The primary ad network, played locally. Initialisation finishes after ads.init_ms; each load
/// finishes after ads.load_ms and fills with the chance ads.fill (drawn when the load is asked
/// for, from the stand-in's own seeded generator, so a run replays exactly). A loaded banner is
/// a "Test Ad" strip at the top or bottom edge; an interstitial is a full-screen ad whose close
/// button becomes pressable after ads.interstitial_seconds; a rewarded video counts down
/// ads.rewarded_seconds and earns its reward only when it runs to the end — closing it earlier
/// earns nothing. Every listener callback arrives on the stand-in's callback thread.
///
/// Main thread only (the SDK calls, Advance, the overlay buttons); ExecuteInUpdate is
/// thread-safe. Works without views (tests); BindViews attaches the overlay once.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/service_standin.h"

namespace platform::services {

class PrimaryAdStandin final : public ServiceStandin, public PrimaryAdSdk {
 public:
  enum class Showing { None, Interstitial, Rewarded };

  /// `nextFrame` is the queue ExecuteInUpdate posts to (the game loop's); it must outlive the
  /// stand-in.
  explicit PrimaryAdStandin(engine::MainThreadQueue& nextFrame = engine::MainThreadQueue::Main());
  ~PrimaryAdStandin() override;

  void BindViews(const BannerStripView& banners, const FullscreenAdView& fullscreen);

  // PrimaryAdSdk
  void SetIosAppPauseOnBackground(bool pause) override { iosPauseOnBackground_ = pause; }
  void SetRequestConfiguration(const AdRequestConfiguration& c) override { configuration_ = c; }
  void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, BannerSize size,
                                         BannerPosition position, AdListeners listeners) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId,
                                                     AdListeners listeners) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId,
                                             AdListeners listeners) override;
  void ExecuteInUpdate(std::function<void()> task) override;

  // What a player sees, for tests and the scenario read-outs.
  bool initialized() const { return initialized_; }
  bool iosPauseOnBackground() const { return iosPauseOnBackground_; }
  const AdRequestConfiguration& requestConfiguration() const { return configuration_; }
  bool BannerVisible(BannerPosition position) const;
  Showing showing() const { return showing_ ? showingKind_ : Showing::None; }
  /// The full-screen ad's close button can be pressed.
  bool CloseEnabled() const;
  /// Presses the close button; false when nothing is shown or it is not pressable yet.
  bool PressClose();
  /// The back key over the full-screen ad: it closes the ad only once the ad may end without a
  /// loss (an interstitial whose close button woke, a rewarded video that earned its reward);
  /// before that it does nothing, as on a phone. False when nothing was closed.
  bool PressBack();
  /// Seconds the full-screen ad has been open.
  double shownSeconds() const { return shownMs_ / 1000.0; }
  int loadsRequested() const { return loadsRequested_; }
  int loadsFilled() const { return loadsFilled_; }
  int rewardsEarned() const { return rewardsEarned_; }

  class Ad;  // the one ad object type behind the three interfaces

 protected:
  void OnAdvance(double ms) override;

 private:
  friend class Ad;
  void Load(const std::shared_ptr<Ad>& ad);
  void Show(const std::shared_ptr<Ad>& ad);
  void DestroyBanner(const std::shared_ptr<Ad>& ad);
  void Close();
  void SyncBanners();
  void SyncFullscreen();
  void BannerTapped(BannerPosition position);

  engine::MainThreadQueue& nextFrame_;
  engine::Rng fillRng_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // ads check it before calling back
  bool iosPauseOnBackground_ = false;
  AdRequestConfiguration configuration_;
  bool initialized_ = false, initializing_ = false;
  std::vector<std::function<void(const AdInitStatus&)>> initWaiters_;
  std::vector<std::shared_ptr<Ad>> busy_;     // loading: kept alive until they finish
  std::vector<std::shared_ptr<Ad>> banners_;  // loaded and on screen
  std::shared_ptr<Ad> showing_;
  Showing showingKind_ = Showing::None;
  double shownMs_ = 0;
  bool rewardEarned_ = false;
  int shownSecond_ = -1;  // last countdown second written to the view
  int loadsRequested_ = 0, loadsFilled_ = 0, rewardsEarned_ = 0;
  BannerStripView bannerView_;
  FullscreenAdView fullscreenView_;
};

}  // namespace platform::services
