/*
 * Plays a video-ad SDK locally: settings supply the delays, the fill rate, the video length and
 * the outcome, and the bound views show the banner and the video. Initialize must have completed
 * before a load or a video show is accepted. Loads end after a delay by marking the banner or
 * placement as loaded, and showing checks that mark. A running video is the state around
 * showingPlacement_, where an empty string means none: Show fills it, OnAdvance ages it and
 * PressClose ends it. Listener and banner callbacks go out through Deliver, while the views are
 * updated directly by SyncBanner and SyncFullscreen.
 */
#include "platform/services/video_ad_standin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "platform/services/service_settings.h"

namespace platform::services {

// As in the other name functions here, the return after the switch covers a value outside the
// enum.
const char* VideoAdInitErrorName(VideoAdInitError e) {
  switch (e) {
    case VideoAdInitError::Unknown:
      return "UNKNOWN";
    case VideoAdInitError::InternalError:
      return "INTERNAL_ERROR";
    case VideoAdInitError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case VideoAdInitError::AdBlockerDetected:
      return "AD_BLOCKER_DETECTED";
  }
  return "UNKNOWN";
}

const char* VideoAdLoadErrorName(VideoAdLoadError e) {
  switch (e) {
    case VideoAdLoadError::Unknown:
      return "UNKNOWN";
    case VideoAdLoadError::InitializeFailed:
      return "INITIALIZE_FAILED";
    case VideoAdLoadError::InternalError:
      return "INTERNAL_ERROR";
    case VideoAdLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case VideoAdLoadError::NoFill:
      return "NO_FILL";
    case VideoAdLoadError::Timeout:
      return "TIMEOUT";
  }
  return "UNKNOWN";
}

const char* VideoAdShowErrorName(VideoAdShowError e) {
  switch (e) {
    case VideoAdShowError::Unknown:
      return "UNKNOWN";
    case VideoAdShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case VideoAdShowError::NotReady:
      return "NOT_READY";
    case VideoAdShowError::VideoPlayerError:
      return "VIDEO_PLAYER_ERROR";
    case VideoAdShowError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case VideoAdShowError::NoConnection:
      return "NO_CONNECTION";
    case VideoAdShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case VideoAdShowError::InternalError:
      return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}

const char* VideoAdCompletionStateName(VideoAdCompletionState s) {
  switch (s) {
    case VideoAdCompletionState::Skipped:
      return "SKIPPED";
    case VideoAdCompletionState::Completed:
      return "COMPLETED";
    case VideoAdCompletionState::Unknown:
      return "UNKNOWN";
  }
  return "UNKNOWN";
}

// Matches lower-case words exactly, unlike the upper-case names above. On any other text it
// returns false and leaves *state untouched, so the caller has to choose the fallback.
bool ParseVideoAdCompletionState(std::string_view text, VideoAdCompletionState* state) {
  if (text == "completed")
    *state = VideoAdCompletionState::Completed;
  else if (text == "skipped")
    *state = VideoAdCompletionState::Skipped;
  else if (text == "unknown")
    *state = VideoAdCompletionState::Unknown;
  else
    return false;
  return true;
}

namespace {
// A fixed seed starts the fill draws from the same point in every run, so a partial fill rate
// gives a repeatable series of hits and misses.
constexpr uint64_t kFillSeed = 0x71de0adULL;

// An empty string fails. Characters are taken as unsigned char because std::isdigit is undefined
// for negative values.
bool AllDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
}  // namespace

VideoAdStandin::VideoAdStandin() : ServiceStandin("video-ads"), fillRng_(kFillSeed) {}

// Callbacks are stopped while the maps and views they may touch still exist; the base destructor
// would come too late for that.
VideoAdStandin::~VideoAdStandin() {
  StopCallbacks();
}

void VideoAdStandin::BindViews(const BannerStripView& banner, const FullscreenAdView& fullscreen) {
  bannerView_ = banner;
  fullscreenView_ = fullscreen;
  // Both strips share this handler. It looks at the banner state at the moment of the click, so it
  // uses the callbacks of the latest ShowBanner and ignores a click when no banner is up.
  auto click = [this] {
    if (bannerShown_ && bannerCallbacks_.clickCallback) Deliver(bannerCallbacks_.clickCallback);
  };
  if (bannerView_.topButton) bannerView_.topButton->onClick = click;
  if (bannerView_.bottomButton) bannerView_.bottomButton->onClick = click;
  if (fullscreenView_.close.button)
    fullscreenView_.close.button->onClick = [this] { PressClose(); };
  if (fullscreenView_.content) fullscreenView_.content->onClick = [this] { TapVideo(); };
  // Brings the new views in line with a banner or video that was already showing before they were
  // bound.
  SyncBanner();
  SyncFullscreen();
}

void VideoAdStandin::Initialize(const std::string& gameId, bool testMode,
                                VideoAdInitListener* listener) {
  // While an initialisation is pending, another call is dropped whole: its test mode is not taken
  // and its listener hears nothing.
  if (initializing_) return;
  testMode_ = testMode;
  initializing_ = true;
  // Initialising again after success skips the delay, and the game id is no longer checked below,
  // so it reports completion even for an id that would have failed the first time.
  const double delay = initialized_ ? 0 : SettingNumber("videoads.init_ms", 250, 0, 60000);
  After(delay, [this, gameId, listener] {
    // Cleared before the outcome is known, so a failed initialisation can be tried again.
    initializing_ = false;
    if (!initialized_ && !AllDigits(gameId)) {
      engine::Log::Warning("test video ads: the game id is not a number; initialisation fails");
      if (listener)
        Deliver([listener] {
          listener->OnInitializationFailed(VideoAdInitError::InvalidArgument,
                                           "Game id must be a number.");
        });
      return;
    }
    initialized_ = true;
    if (listener) Deliver([listener] { listener->OnInitializationComplete(); });
  });
}

// Reads the placements on each call. A banner id yields None, which is why Load and Show refuse it
// as an invalid argument; if both video ids were equal, interstitial would win.
VideoAdStandin::Kind VideoAdStandin::KindOf(const std::string& placementId) const {
  VideoAdPlacements p = ReadVideoAdPlacements();
  if (placementId == p.interstitial) return Kind::Interstitial;
  if (placementId == p.rewarded) return Kind::Rewarded;
  return Kind::None;
}

double VideoAdStandin::VideoMs() const {
  return SettingNumber("videoads.video_seconds", 5, 1, 120) * 1000.0;
}

// Looks up with find because operator[] would insert an entry and can't be used in a const method.
// An entry can also be present but false, once its video has been shown.
bool VideoAdStandin::IsLoaded(const std::string& placementId) const {
  auto it = loaded_.find(placementId);
  return it != loaded_.end() && it->second;
}

void VideoAdStandin::LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) {
  // Holds options by reference, which works because fail is called only before LoadBanner returns.
  // The delivered callback gets its own copy.
  auto fail = [this, &options](std::string message) {
    if (options.errorCallback) Deliver([cb = options.errorCallback, message] { cb(message); });
  };
  if (!initialized_) return fail("The SDK is not initialized.");
  if (placementId != ReadVideoAdPlacements().banner)
    return fail("Placement " + placementId + " is not a banner placement.");
  // A request during a running load is ignored without a callback; the first request's callbacks
  // report the result.
  if (bannerLoading_) return;
  // Drawn at the request rather than after the delay, so results follow the order of calls. A draw
  // of 0.4 fills at a rate of 0.5 but not at 0.3.
  const bool fills = fillRng_.Value() < SettingNumber("videoads.fill", 1, 0, 1);
  bannerLoading_ = true;
  After(SettingNumber("videoads.load_ms", 300, 0, 60000), [this, fills, options] {
    bannerLoading_ = false;
    if (!fills) {
      if (options.errorCallback)
        Deliver([cb = options.errorCallback] { cb("No fill for the banner placement."); });
      return;
    }
    bannerLoaded_ = true;
    if (options.loadCallback) Deliver(options.loadCallback);
  });
}

void VideoAdStandin::ShowBanner(const std::string& placementId, VideoBannerShowOptions options) {
  // Showing doesn't use up the loaded banner: after HideBanner(false) it can be shown again
  // without another load.
  if (!bannerLoaded_ || placementId != ReadVideoAdPlacements().banner) return;
  bannerCallbacks_ = std::move(options);
  bannerShown_ = true;
  shownPosition_ = bannerPosition_;
  SyncBanner();
  if (bannerCallbacks_.showCallback) Deliver(bannerCallbacks_.showCallback);
}

void VideoAdStandin::HideBanner(bool destroy) {
  // Remembered before the flag is cleared, so the hide callback comes only when a banner was
  // really up and a repeated hide stays silent.
  const bool wasShown = bannerShown_;
  bannerShown_ = false;
  if (destroy) bannerLoaded_ = false;
  SyncBanner();
  if (wasShown && bannerCallbacks_.hideCallback) Deliver(bannerCallbacks_.hideCallback);
}

void VideoAdStandin::Load(const std::string& placementId, VideoAdLoadListener* listener) {
  auto fail = [this, listener, placementId](VideoAdLoadError e, std::string message) {
    if (listener)
      Deliver([listener, placementId, e, message] {
        listener->OnVideoAdFailedToLoad(placementId, e, message);
      });
  };
  // The checks run from general to specific, and a refused call makes no fill draw, so it doesn't
  // shift the results of later loads.
  if (!initialized_) return fail(VideoAdLoadError::InitializeFailed, "The SDK is not initialized.");
  if (KindOf(placementId) == Kind::None)
    return fail(VideoAdLoadError::InvalidArgument, "Placement " + placementId + " was not found.");
  // Tracked per placement, so an interstitial and a rewarded video can load side by side while a
  // repeated request for either is ignored without a callback.
  if (loading_[placementId]) return;
  const bool fills = fillRng_.Value() < SettingNumber("videoads.fill", 1, 0, 1);
  loading_[placementId] = true;
  After(SettingNumber("videoads.load_ms", 300, 0, 60000), [this, placementId, listener, fills] {
    // Reset for both outcomes, otherwise a placement without fill could never be requested again.
    // A failed reload leaves an earlier loaded video in place.
    loading_[placementId] = false;
    if (!fills) {
      if (listener)
        Deliver([listener, placementId] {
          listener->OnVideoAdFailedToLoad(placementId, VideoAdLoadError::NoFill,
                                          "No fill for placement " + placementId + ".");
        });
      return;
    }
    loaded_[placementId] = true;
    if (listener) Deliver([listener, placementId] { listener->OnVideoAdLoaded(placementId); });
  });
}

void VideoAdStandin::Show(const std::string& placementId, VideoAdShowListener* listener) {
  auto fail = [this, listener, placementId](VideoAdShowError e, std::string message) {
    if (listener)
      Deliver([listener, placementId, e, message] {
        listener->OnVideoAdShowFailure(placementId, e, message);
      });
  };
  if (!initialized_) return fail(VideoAdShowError::NotInitialized, "The SDK is not initialized.");
  // Tested before the placement itself, so during a video even an unknown id is answered with
  // AlreadyShowing.
  if (!showingPlacement_.empty())
    return fail(VideoAdShowError::AlreadyShowing, "Another video is being shown.");
  const Kind kind = KindOf(placementId);
  if (kind == Kind::None)
    return fail(VideoAdShowError::InvalidArgument, "Placement " + placementId + " was not found.");
  if (!IsLoaded(placementId))
    return fail(VideoAdShowError::NotReady, "Placement " + placementId + " is not ready.");
  // The load is used up when the video starts, not when it closes, so the next one can already be
  // loaded while this one plays.
  loaded_[placementId] = false;
  showingPlacement_ = placementId;
  showingKind_ = kind;
  showListener_ = listener;
  shownMs_ = 0;
  // No text key in SyncFullscreen is negative, so -1 forces the countdown and button to be written
  // for the new video, even if the last one ended on the same key.
  shownSecond_ = -1;
  shownEnded_ = false;
  SyncFullscreen();
  if (listener) Deliver([listener, placementId] { listener->OnVideoAdShowStart(placementId); });
}

// A rewarded video can be closed from the start, at the price of the reward. An interstitial must
// first have run for kSkipAfterSeconds.
bool VideoAdStandin::CloseEnabled() const {
  if (showingPlacement_.empty()) return false;
  if (showingKind_ == Kind::Rewarded) return true;
  return shownMs_ >= kSkipAfterSeconds * 1000.0;
}

bool VideoAdStandin::PressBack() {
  if (showingPlacement_.empty()) return false;
  // Back doesn't close an unfinished rewarded video, though the close button does, so losing the
  // reward takes a press on that button.
  if (showingKind_ == Kind::Rewarded && !shownEnded_) return false;
  return PressClose();
}

bool VideoAdStandin::PressClose() {
  if (!CloseEnabled()) return false;
  VideoAdCompletionState state = VideoAdCompletionState::Skipped;
  // Closing early always reports Skipped. After the end an interstitial reports Completed, while a
  // rewarded video takes its state from the setting, which lets a fully watched video be reported
  // as skipped or unknown.
  if (shownEnded_) {
    state = VideoAdCompletionState::Completed;
    if (showingKind_ == Kind::Rewarded) {
      const std::string outcome = SettingText("videoads.outcome", "completed");
      if (!ParseVideoAdCompletionState(outcome, &state)) {
        engine::Log::Warning(
            "setting videoads.outcome must be completed, skipped or unknown, not '" + outcome +
            "'; using completed");
        state = VideoAdCompletionState::Completed;
      }
    }
  }
  ++completions_[state];
  std::string placement = std::move(showingPlacement_);
  // A moved-from string has no guaranteed content, and showingPlacement_ must be empty to mean
  // that no video is up, so it is cleared explicitly.
  showingPlacement_.clear();
  VideoAdShowListener* listener = showListener_;
  showListener_ = nullptr;
  showingKind_ = Kind::None;
  // The video state is already reset here, so this hides the view before the listener is told, and
  // a new Show is no longer refused as already showing.
  SyncFullscreen();
  if (listener)
    Deliver([listener, placement, state] { listener->OnVideoAdShowComplete(placement, state); });
  return true;
}

void VideoAdStandin::TapVideo() {
  if (showingPlacement_.empty() || !showListener_) return;
  // Copies the listener and placement, since the video may be closed before the callback runs. A
  // tap neither pauses nor closes the video.
  Deliver([listener = showListener_, placement = showingPlacement_] {
    listener->OnVideoAdShowClick(placement);
  });
}

void VideoAdStandin::OnAdvance(double ms) {
  if (showingPlacement_.empty()) return;
  shownMs_ += ms;
  // Once set, this stays set until the next Show, even if the video length setting grows
  // meanwhile. Reaching the end doesn't close the video; it waits for PressClose.
  if (shownMs_ >= VideoMs()) shownEnded_ = true;
  SyncFullscreen();
}

void VideoAdStandin::SyncBanner() {
  // Each strip is decided on its own, so showing at one position also switches off the strip at
  // the other.
  if (bannerView_.top) bannerView_.top->SetActive(BannerVisibleAt(VideoBannerPosition::TopCenter));
  if (bannerView_.bottom)
    bannerView_.bottom->SetActive(BannerVisibleAt(VideoBannerPosition::BottomCenter));
}

void VideoAdStandin::SyncFullscreen() {
  FullscreenAdView& v = fullscreenView_;
  if (!v.root) return;
  if (showingPlacement_.empty()) {
    v.root->SetActive(false);
    return;
  }
  const bool rewarded = showingKind_ == Kind::Rewarded;
  const double total = VideoMs();
  // The fixed texts are written only as the view goes from hidden to shown; later calls for the
  // same video touch just the progress and countdown.
  if (!v.root->activeSelf()) {
    v.title->SetText(rewarded ? "Rewarded video" : "Video ad");
    v.body->SetText(rewarded ? "Watch to the end to earn your reward." : "A short test video.");
    v.progressTrack->SetActive(true);
    v.root->SetActive(true);
  }
  // Capped because shownMs_ keeps growing while a finished video waits to be closed.
  v.progress->fillAmount = static_cast<float>(std::min(1.0, shownMs_ / total));
  const double leftMs = std::max(0.0, total - shownMs_);
  // Rounded up so that the countdown reaches 0 only at the end: 1200 ms into a 5 s video, 3800 ms
  // are left and it shows 4.
  const int second = shownEnded_ ? 0 : static_cast<int>(std::ceil(leftMs / 1000.0));
  // The skip button wakes up mid-video, so its countdown is part of what decides a rewrite.
  const bool closable = CloseEnabled();
  const int skipIn =
      closable ? 0 : static_cast<int>(std::ceil((kSkipAfterSeconds * 1000.0 - shownMs_) / 1000.0));
  // Packs both countdowns into one number, so 4 s left with 2 s to the skip gives 4002. The pairs
  // stay distinct as long as skipIn is below 1000.
  const int key = second * 1000 + skipIn;
  if (key == shownSecond_) return;
  shownSecond_ = key;
  // Setting this after the early return is enough: for an interstitial closable turns true just as
  // skipIn drops to 0, which changes the key.
  v.close.button->interactable = closable;
  char line[64];
  if (second > 0)
    std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Video ends in %d s", second);
  else
    std::snprintf(line, sizeof line, rewarded ? "Reward earned!" : "Thanks for watching");
  v.countdown->SetText(line);
  // Checked first so that a finished rewarded video offers "Close" and not "Skip (no reward)".
  if (second <= 0) {
    v.close.label->SetText("Close");
  } else if (rewarded) {
    v.close.label->SetText("Skip (no reward)");
  } else if (closable) {
    v.close.label->SetText("Skip");
  } else {
    std::snprintf(line, sizeof line, "Skip in %d", skipIn);
    v.close.label->SetText(line);
  }
}

}  // namespace platform::services
