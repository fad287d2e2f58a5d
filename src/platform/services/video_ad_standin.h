#pragma once
/// The secondary video-ad network, played locally. Initialisation finishes after
/// videoads.init_ms and fails for a game id that is not all digits. Loads finish after
/// videoads.load_ms and fill with the chance videoads.fill (drawn at request time from the
/// stand-in's own seeded generator). The banner placement is a "Test Video Ad" strip shown at
/// the position set last; the video placements open a full-screen video of
/// videoads.video_seconds. An interstitial can be skipped after 3 s (skipped) or closed at the
/// end (completed); a rewarded video can be closed at any time, reporting skipped before its
/// end and videoads.outcome after it. Showing a placement that has not loaded fails with
/// NOT_READY. Every listener call arrives on the stand-in's callback thread.
///
/// Main thread only. Listeners are not owned (see video_ad_sdk.h). Works without views.

#include <map>
#include <string>

#include "engine/random.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/service_standin.h"
#include "platform/services/video_ad_sdk.h"

namespace platform::services {

class VideoAdStandin final : public ServiceStandin, public VideoAdSdk {
 public:
  /// Seconds before an interstitial video can be skipped.
  static constexpr double kSkipAfterSeconds = 3.0;

  VideoAdStandin();
  ~VideoAdStandin() override;

  void BindViews(const BannerStripView& banner, const FullscreenAdView& fullscreen);

  // VideoAdSdk
  bool IsInitialized() const override { return initialized_; }
  void Initialize(const std::string& gameId, bool testMode, VideoAdInitListener* listener) override;
  void SetBannerPosition(VideoBannerPosition position) override { bannerPosition_ = position; }
  void LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) override;
  void ShowBanner(const std::string& placementId, VideoBannerShowOptions options) override;
  void HideBanner(bool destroy) override;
  void Load(const std::string& placementId, VideoAdLoadListener* listener) override;
  void Show(const std::string& placementId, VideoAdShowListener* listener) override;

  // What a player sees.
  bool testMode() const { return testMode_; }
  /// The banner is on screen at this position.
  bool BannerVisibleAt(VideoBannerPosition position) const {
    return bannerShown_ && shownPosition_ == position;
  }
  bool bannerLoaded() const { return bannerLoaded_; }
  bool IsLoaded(const std::string& placementId) const;
  /// The placement on screen; empty when none.
  const std::string& showingPlacement() const { return showingPlacement_; }
  bool CloseEnabled() const;
  /// Presses the close (or skip) button; false when there is none to press yet.
  bool PressClose();
  /// The back key over the video: an interstitial closes once it can be skipped, a rewarded
  /// video only after it has played to its end (back never skips a reward away). False when
  /// nothing was closed.
  bool PressBack();
  /// Taps the video (a click).
  void TapVideo();
  int completions(VideoAdCompletionState state) const {
    auto it = completions_.find(state);
    return it == completions_.end() ? 0 : it->second;
  }

 protected:
  void OnAdvance(double ms) override;

 private:
  enum class Kind { None, Interstitial, Rewarded };
  Kind KindOf(const std::string& placementId) const;
  double VideoMs() const;
  void SyncBanner();
  void SyncFullscreen();

  engine::Rng fillRng_;
  bool initialized_ = false, initializing_ = false, testMode_ = false;
  VideoBannerPosition bannerPosition_ = VideoBannerPosition::BottomCenter;
  VideoBannerPosition shownPosition_ = VideoBannerPosition::BottomCenter;
  bool bannerLoading_ = false, bannerLoaded_ = false, bannerShown_ = false;
  VideoBannerShowOptions bannerCallbacks_;
  std::map<std::string, bool> loaded_;   // placement → loaded and not shown yet
  std::map<std::string, bool> loading_;  // placement → a load is under way
  std::string showingPlacement_;
  Kind showingKind_ = Kind::None;
  VideoAdShowListener* showListener_ = nullptr;
  double shownMs_ = 0;
  int shownSecond_ = -1;
  bool shownEnded_ = false;
  std::map<VideoAdCompletionState, int> completions_;
  BannerStripView bannerView_;
  FullscreenAdView fullscreenView_;
};

/// The setting's spelling of a completion state ("completed", "skipped", "unknown").
bool ParseVideoAdCompletionState(std::string_view text, VideoAdCompletionState* state);

}  // namespace platform::services
