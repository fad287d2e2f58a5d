#pragma once
/// Scriptable fakes of every platform service, for tests of the game's managers. Each fake
/// records what it was asked (a readable log line per call in `calls()`, plus typed records)
/// and does nothing by itself: the test fires the callbacks it wants, when it wants, on the
/// calling thread or — through RunOnOtherThread — on a thread of its own, the way the real
/// services do.
///
/// Thread-safety: calls and fires may come from different threads; records are kept under a
/// lock and listeners are called outside it. A fake must outlive the code that holds it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ad_sdk.h"
#include "platform/services/cloud_sdk.h"
#include "platform/services/leaderboard_service.h"
#include "platform/services/notification_service.h"
#include "platform/services/service_registry.h"
#include "platform/services/share_service.h"
#include "platform/services/survey_sdk.h"
#include "platform/services/update_service.h"
#include "platform/services/video_ad_sdk.h"

namespace platform::services {

/// Runs `fn` on a new thread and waits for it: a callback "from the SDK's thread".
void RunOnOtherThread(const std::function<void()>& fn);

/// The call log shared by the fakes.
class CallLog {
 public:
  void Record(std::string line);
  std::vector<std::string> calls() const;
  /// Times a line starting with `prefix` was recorded.
  int Count(std::string_view prefix) const;
  void ClearCalls();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// ---- primary ads --------------------------------------------------------------------------

/// Listener firing shared by the fake ad objects.
class FakeAd {
 public:
  explicit FakeAd(std::string unitId, AdListeners listeners)
      : unitId(std::move(unitId)), listeners(std::move(listeners)) {}
  const std::string unitId;
  const AdListeners listeners;
  std::atomic<int> loads{0};

  void FireLoaded() const;
  void FireFailedToLoad(AdError error = {AdError::Code::NoFill, "No fill."}) const;
  void FireOpening() const;
  void FireClosed() const;
  void FireFailedToShow(AdError error = {AdError::Code::NotReady, "Not ready."}) const;
  void FireEarnedReward(AdReward reward = {"Reward", 10}) const;
};

class FakeBannerAd final : public BannerAd, public FakeAd {
 public:
  FakeBannerAd(std::string unitId, BannerSize size, BannerPosition position, AdListeners l)
      : FakeAd(std::move(unitId), std::move(l)), size(size), position_(position) {}
  void Load(const AdRequest&) override { ++loads; }
  void Destroy() override {
    ++destroyCalls;
    destroyed_ = true;
  }
  bool destroyed() const override { return destroyed_; }
  BannerPosition position() const override { return position_; }
  const BannerSize size;
  std::atomic<int> destroyCalls{0};

 private:
  BannerPosition position_;
  std::atomic<bool> destroyed_{false};
};

/// A full-screen ad, interstitial or rewarded: counts its loads and shows.
template <class FullScreenAd>
class FakeFullScreenAd final : public FullScreenAd, public FakeAd {
 public:
  using FakeAd::FakeAd;
  void Load(const AdRequest&) override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override { ++shows; }
  /// What IsLoaded answers; the test sets it.
  std::atomic<bool> loaded{false};
  std::atomic<int> shows{0};
};
using FakeInterstitialAd = FakeFullScreenAd<InterstitialAd>;
using FakeRewardedAd = FakeFullScreenAd<RewardedAd>;

class FakePrimaryAdSdk final : public PrimaryAdSdk, public CallLog {
 public:
  void SetIosAppPauseOnBackground(bool pause) override;
  void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
  void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, BannerSize size,
                                         BannerPosition position, AdListeners listeners) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId,
                                                     AdListeners listeners) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId,
                                             AdListeners listeners) override;
  void ExecuteInUpdate(std::function<void()> task) override;

  /// Calls every initialisation callback received so far.
  void FireInitComplete(AdInitStatus status = {true, "ready"});
  /// Runs and forgets the ExecuteInUpdate tasks (what the next frame would do).
  int RunNextFrameTasks();
  size_t pendingNextFrameTasks() const;

  std::vector<std::shared_ptr<FakeBannerAd>> banners() const;
  std::vector<std::shared_ptr<FakeInterstitialAd>> interstitials() const;
  std::vector<std::shared_ptr<FakeRewardedAd>> rewardeds() const;
  std::optional<bool> iosPauseOnBackground() const;
  std::optional<AdRequestConfiguration> requestConfiguration() const;

 private:
  mutable std::mutex mutex_;
  std::optional<bool> iosPause_;
  std::optional<AdRequestConfiguration> configuration_;
  std::vector<std::function<void(const AdInitStatus&)>> init_;
  std::vector<std::function<void()>> nextFrame_;
  std::vector<std::shared_ptr<FakeBannerAd>> banners_;
  std::vector<std::shared_ptr<FakeInterstitialAd>> interstitials_;
  std::vector<std::shared_ptr<FakeRewardedAd>> rewardeds_;
};

// ---- secondary video ads -------------------------------------------------------------------

class FakeVideoAdSdk final : public VideoAdSdk, public CallLog {
 public:
  bool IsInitialized() const override { return initialized; }
  void Initialize(const std::string& gameId, bool testMode, VideoAdInitListener* listener) override;
  void SetBannerPosition(VideoBannerPosition position) override;
  void LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) override;
  void ShowBanner(const std::string& placementId, VideoBannerShowOptions options) override;
  void HideBanner(bool destroy) override;
  void Load(const std::string& placementId, VideoAdLoadListener* listener) override;
  void Show(const std::string& placementId, VideoAdShowListener* listener) override;

  /// What IsInitialized answers.
  std::atomic<bool> initialized{false};
  VideoBannerPosition bannerPosition() const;

  // Fire to the listener last handed over for that purpose (and placement).
  void FireInitComplete();
  void FireInitFailed(VideoAdInitError error, const std::string& message);
  void FireBannerLoaded();
  void FireBannerError(const std::string& message);
  void FireBannerShown();
  void FireLoaded(const std::string& placementId);
  void FireFailedToLoad(const std::string& placementId, VideoAdLoadError error,
                        const std::string& message);
  void FireShowFailure(const std::string& placementId, VideoAdShowError error,
                       const std::string& message);
  void FireShowStart(const std::string& placementId);
  void FireShowClick(const std::string& placementId);
  void FireShowComplete(const std::string& placementId, VideoAdCompletionState state);

 private:
  VideoAdLoadListener* LoadListener(const std::string& placementId) const;
  VideoAdShowListener* ShowListener(const std::string& placementId) const;

  mutable std::mutex mutex_;
  VideoBannerPosition position_ = VideoBannerPosition::BottomCenter;
  VideoAdInitListener* init_ = nullptr;
  VideoBannerLoadOptions bannerLoad_;
  VideoBannerShowOptions bannerShow_;
  std::vector<std::pair<std::string, VideoAdLoadListener*>> loads_;
  std::vector<std::pair<std::string, VideoAdShowListener*>> shows_;
};

// ---- surveys ------------------------------------------------------------------------------

class FakeSurveySdk final : public SurveySdk, public CallLog {
 public:
  void Start(const SurveyParams& params) override;
  bool IsSurveyPresent() const override { return present; }
  void Show() override;
  void OnBackPressed() override;
  HandlerId AddHandler(SurveyEvent event, SurveyHandler handler) override;
  bool RemoveHandler(HandlerId id) override;

  /// What IsSurveyPresent answers.
  std::atomic<bool> present{false};
  std::vector<SurveyParams> starts() const;
  size_t handlerCount(SurveyEvent event) const;
  /// Every subscription change in order: (true: added / false: removed, event).
  std::vector<std::pair<bool, SurveyEvent>> subscriptions() const;
  /// Calls the handlers subscribed to `event`.
  void Fire(SurveyEvent event, const SurveyInfo* info = nullptr);

 private:
  struct Entry {
    HandlerId id;
    SurveyEvent event;
    SurveyHandler handler;
  };
  mutable std::mutex mutex_;
  std::vector<SurveyParams> starts_;
  std::vector<Entry> handlers_;
  std::vector<std::pair<bool, SurveyEvent>> subscriptions_;
};

// ---- leaderboard --------------------------------------------------------------------------

class FakeLeaderboardService final : public LeaderboardService, public CallLog {
 public:
  bool IsRuntimeInitialized() const override { return runtimeInitialized; }
  void InitializeRuntime() override;
  bool IsInitialized() const override { return initialized; }
  void Initialize() override;
  HandlerId AddSignInSucceeded(std::function<void()> handler) override;
  HandlerId AddSignInFailed(std::function<void()> handler) override;
  bool RemoveHandler(HandlerId id) override;
  void ShowLeaderboards() override;
  void ShowLeaderboard(const std::string& name) override;
  void ShowLeaderboard(const std::string& name, LeaderboardTimeScope scope) override;
  void ReportScore(int64_t value, const std::string& name, ScoreReported onResult) override;
  void LoadLocalUserScore(const std::string& name, LocalScoreLoaded onLoaded) override;
  void LoadScores(const std::string& name, int firstRank, int count, LeaderboardTimeScope timeScope,
                  LeaderboardUserScope userScope, ScoresLoaded onLoaded) override;

  std::atomic<bool> runtimeInitialized{false};
  /// What IsInitialized answers (a fired sign-in does not change it; set it too).
  std::atomic<bool> initialized{false};

  void FireSignInSucceeded();
  void FireSignInFailed();
  size_t signInHandlerCount() const;

  struct Report {
    int64_t value;
    std::string name;
  };
  std::vector<Report> reports() const;
  /// Answers report `index` (0-based, in call order).
  void CompleteReport(size_t index, bool success);
  size_t localLoads() const;
  void CompleteLocalLoad(size_t index, std::optional<int64_t> score);
  size_t scoreLoads() const;
  void CompleteScoreLoad(size_t index, const std::vector<LeaderboardScore>& scores);

 private:
  mutable std::mutex mutex_;
  HandlerList<> succeeded_, failed_;
  std::vector<std::pair<Report, ScoreReported>> reports_;
  std::vector<std::pair<std::string, LocalScoreLoaded>> localLoads_;
  std::vector<std::pair<std::string, ScoresLoaded>> scoreLoads_;
};

// ---- in-app update ------------------------------------------------------------------------

class FakeUpdateService final : public AppUpdateService, public CallLog {
 public:
  std::shared_ptr<AppUpdateInfoOperation> RequestUpdateInfo() override;
  std::shared_ptr<AppUpdateFlowOperation> StartUpdate(const AppUpdateInfo& info,
                                                      const AppUpdateOptions& options) override;

  size_t infoRequests() const;
  /// Finishes information request `index` (handlers run on the calling thread).
  void CompleteInfo(size_t index, const AppUpdateInfo& info);
  void FailInfo(size_t index, UpdateErrorCode error);

  struct Flow {
    AppUpdateInfo info;
    AppUpdateOptions options;
  };
  std::vector<Flow> flows() const;
  void CompleteFlow(size_t index, UpdateFlowStatus status, UpdateErrorCode error);

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<AppUpdateInfoOperation>> info_;
  std::vector<std::pair<Flow, std::shared_ptr<AppUpdateFlowOperation>>> flows_;
};

// ---- cloud --------------------------------------------------------------------------------

class FakeCloudSdk final : public CloudSdk, public CallLog {
 public:
  std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync() override;
  const CloudApp* DefaultInstance() override;

  size_t checks() const;
  /// Finishes check `index`; its continuations run on the calling thread.
  void CompleteCheck(size_t index, DependencyStatus status);
  /// Whether DefaultInstance returns an app.
  std::atomic<bool> appAvailable{true};
  int defaultInstanceReads() const { return reads_.load(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<DependencyTask>> tasks_;
  const CloudApp app_{"[DEFAULT]", "fake"};
  std::atomic<int> reads_{0};
};

// ---- notifications ------------------------------------------------------------------------

class FakeNotificationService final : public NotificationService, public CallLog {
 public:
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& notification, const std::string& channelId) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;
  void CancelAllDisplayedNotifications() override;
  HandlerId AddReceivedHandler(std::function<void(const NotificationIntent&)> h) override;
  bool RemoveHandler(HandlerId id) override;

  /// What GetLastNotificationIntent answers (every time, as the device does).
  void SetLastIntent(std::optional<NotificationIntent> intent);
  std::vector<NotificationChannel> channels() const;
  std::vector<NotificationIntent> sent() const;
  int cancelDisplayedCalls() const;
  void FireReceived(const NotificationIntent& intent);

 private:
  mutable std::mutex mutex_;
  std::optional<NotificationIntent> intent_;
  std::vector<NotificationChannel> channels_;
  std::vector<NotificationIntent> sent_;
  int cancels_ = 0;
  int nextId_ = 1;
  HandlerList<const NotificationIntent&> received_;
};

// ---- share --------------------------------------------------------------------------------

class FakeShareService final : public ShareService, public CallLog {
 public:
  void Share(std::string_view text, std::string_view link,
             std::function<void(bool shared)> onDone) override;
  bool OpenUrl(std::string_view address) override;

  struct Shared {
    std::string text, link;
  };
  std::vector<Shared> shares() const;
  std::vector<std::string> openedUrls() const;
  /// What OpenUrl answers.
  std::atomic<bool> openResult{true};
  void FireShareDone(size_t index, bool shared);

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Shared, std::function<void(bool)>>> shares_;
  std::vector<std::string> opened_;
};

/// One fake of each service, and the set to install.
struct FakeServices {
  FakePrimaryAdSdk primaryAds;
  FakeVideoAdSdk videoAds;
  FakeSurveySdk surveys;
  FakeLeaderboardService leaderboard;
  FakeUpdateService updates;
  FakeCloudSdk cloud;
  FakeNotificationService notifications;
  FakeShareService share;
  ServiceSet set() {
    return {&primaryAds, &videoAds, &surveys,       &leaderboard,
            &updates,    &cloud,    &notifications, &share};
  }
};

}  // namespace platform::services
