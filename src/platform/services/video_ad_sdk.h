#pragma once
/// The secondary video-ad SDK: one initialisation, then placements addressed by id — a banner
/// placement (load, then show, at a settable position) and video placements (interstitial and
/// rewarded: load, then show) reporting through load and show listeners.
///
/// Threads. Calls are made on the game loop. Every listener and banner callback arrives on the
/// SDK's own thread: post to engine::MainThreadQueue before touching the game (see
/// game_loop_handoff.h), and do not call the SDK from there.
///
/// Listeners are not owned. One passed to Initialize, Load or Show must stay alive until its
/// callback came, or until the SDK is gone (the scene's end, for the stand-in).

#include <functional>
#include <string>

namespace platform::services {

enum class VideoAdInitError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class VideoAdLoadError {
  Unknown,
  InitializeFailed,
  InternalError,
  InvalidArgument,
  NoFill,
  Timeout
};
enum class VideoAdShowError {
  Unknown,
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError
};
/// How a shown video ended: watched to its end, skipped, or not known.
enum class VideoAdCompletionState { Skipped, Completed, Unknown };

/// Upper-case names as the SDK reports them ("NO_FILL", "NOT_READY", "COMPLETED", ...).
const char* VideoAdInitErrorName(VideoAdInitError e);
const char* VideoAdLoadErrorName(VideoAdLoadError e);
const char* VideoAdShowErrorName(VideoAdShowError e);
const char* VideoAdCompletionStateName(VideoAdCompletionState s);

enum class VideoBannerPosition { TopCenter, BottomCenter };

class VideoAdInitListener {
 public:
  virtual ~VideoAdInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(VideoAdInitError error, const std::string& message) = 0;
};

class VideoAdLoadListener {
 public:
  virtual ~VideoAdLoadListener() = default;
  virtual void OnVideoAdLoaded(const std::string& placementId) = 0;
  virtual void OnVideoAdFailedToLoad(const std::string& placementId, VideoAdLoadError error,
                                     const std::string& message) = 0;
};

class VideoAdShowListener {
 public:
  virtual ~VideoAdShowListener() = default;
  virtual void OnVideoAdShowFailure(const std::string& placementId, VideoAdShowError error,
                                    const std::string& message) = 0;
  virtual void OnVideoAdShowStart(const std::string& placementId) = 0;
  virtual void OnVideoAdShowClick(const std::string& placementId) = 0;
  virtual void OnVideoAdShowComplete(const std::string& placementId,
                                     VideoAdCompletionState state) = 0;
};

struct VideoBannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct VideoBannerShowOptions {
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

class VideoAdSdk {
 public:
  virtual ~VideoAdSdk() = default;
  virtual bool IsInitialized() const = 0;
  /// Starts the initialisation with the network's game id; the listener hears the result.
  virtual void Initialize(const std::string& gameId, bool testMode,
                          VideoAdInitListener* listener) = 0;

  virtual void SetBannerPosition(VideoBannerPosition position) = 0;
  /// Loads the banner placement; the banner appears only on ShowBanner.
  virtual void LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) = 0;
  /// Shows the loaded banner at the position set last. Not loaded: nothing is shown.
  virtual void ShowBanner(const std::string& placementId, VideoBannerShowOptions options) = 0;
  /// Hides the banner; `destroy` also forgets the loaded one.
  virtual void HideBanner(bool destroy) = 0;

  /// Loads a video placement.
  virtual void Load(const std::string& placementId, VideoAdLoadListener* listener) = 0;
  /// Shows a loaded video placement; one load shows once.
  virtual void Show(const std::string& placementId, VideoAdShowListener* listener) = 0;
};

}  // namespace platform::services
