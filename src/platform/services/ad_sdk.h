#pragma once
/// The primary ad network SDK as the game sees it: initialisation, banners at the top or
/// bottom of the screen, interstitials, rewarded videos, and an executor that runs a task on
/// the game loop in the next frame.
///
/// Threads. Calls are made on the game loop. Listener callbacks (AdListeners, the
/// initialisation callback) arrive on the SDK's own thread, like a real SDK's: a listener that
/// touches the game must post to engine::MainThreadQueue (see game_loop_handoff.h) and must not
/// call back into the SDK from there. ExecuteInUpdate tasks alone run on the game loop.
///
/// Ad objects. Each Create* call returns a new ad; the caller may drop its reference at any
/// time. Dropping it does not cancel a load or a show: the SDK keeps the ad alive until it has
/// finished, and its listeners still fire. A banner is displayed by the SDK as soon as it has
/// loaded, until Destroy(). An interstitial or rewarded video shows once; load a new one to
/// show again.

#include <functional>
#include <memory>
#include <string>

namespace platform::services {

/// Why a load or a show failed.
struct AdError {
  enum class Code { Internal, InvalidRequest, NetworkError, NoFill, NotReady, AlreadyUsed };
  Code code = Code::Internal;
  std::string message;
};
const char* AdErrorCodeName(AdError::Code code);

/// What a rewarded video pays (the game decides what it grants; it need not read this).
struct AdReward {
  std::string type;
  double amount = 0;
};

/// The SDK's initialisation result; `ready` tells whether ads can be requested.
struct AdInitStatus {
  bool ready = false;
  std::string description;
};

/// A default ad request. The game adds nothing to it.
struct AdRequest {};

/// The SDK-wide request options.
struct AdRequestConfiguration {
  bool sameAppKeyEnabled = false;
};

enum class BannerPosition { Top, Bottom };
/// The standard banner (320x50 on a phone; a full-width strip of kBannerStripHeight here).
enum class BannerSize { Standard };

/// The callbacks of one ad object. Banners use loaded, failed to load, opening (the banner was
/// tapped) and closed (back from it); interstitials add failed to show; rewarded videos add
/// earned reward, which comes before closed and only when the video ran to its end. Any of
/// them may be empty.
struct AdListeners {
  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void(const AdReward&)> onEarnedReward;
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  /// Loads and, once loaded, displays the banner. Loading again replaces what it shows.
  virtual void Load(const AdRequest& request) = 0;
  /// Removes the banner from the screen for good; its listeners fire no more.
  virtual void Destroy() = 0;
  virtual bool destroyed() const = 0;
  virtual BannerPosition position() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  /// Loaded and not shown yet.
  virtual bool IsLoaded() const = 0;
  /// Opens the full-screen ad. Not loaded (or shown before): failed to show, nothing opens.
  virtual void Show() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  /// Opens the video. Not loaded (or shown before): failed to show, nothing opens.
  virtual void Show() = 0;
};

class PrimaryAdSdk {
 public:
  virtual ~PrimaryAdSdk() = default;
  /// iOS only: pause the app while it is in the background. Recorded; no effect elsewhere.
  virtual void SetIosAppPauseOnBackground(bool pause) = 0;
  virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
  /// Starts the initialisation; `onComplete` is called once, on the SDK's thread.
  virtual void Initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
  virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, BannerSize size,
                                                 BannerPosition position,
                                                 AdListeners listeners) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId,
                                                             AdListeners listeners) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId,
                                                     AdListeners listeners) = 0;
  /// Any thread. Runs `task` on the game loop during the next frame.
  virtual void ExecuteInUpdate(std::function<void()> task) = 0;
};

/// Height of a banner strip in reference pixels (of 1920), at the very top or bottom of the
/// screen. Screens keep their controls out of these zones.
inline constexpr float kBannerStripHeight = 150.0f;

}  // namespace platform::services
