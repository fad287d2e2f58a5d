/*
 * Implements the service interfaces without doing any of their work: a call is noted as a text
 * line in the log and its arguments, listeners or callbacks are kept. The Fire, Complete and Fail
 * methods later deliver an outcome to what was kept, synchronously on the thread that calls them.
 * Kept requests are addressed by call order, counted from 0, or by placement id. State is guarded
 * by a mutex, but callbacks are copied out and run after it is released, so they may call back
 * into the same fake.
 */
#include "platform/services/fakes.h"

#include <thread>

namespace platform::services {

// Blocks until fn has returned, so the caller can read what fn wrote without further locking. fn
// must not wait for the calling thread, which is stuck in join, and must not let an exception
// escape, since that ends the process.
void RunOnOtherThread(const std::function<void()>& fn) {
  std::thread t(fn);
  t.join();
}

void CallLog::Record(std::string line) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(line));
}

// Returns a copy, so the caller can walk the lines while other threads go on recording.
std::vector<std::string> CallLog::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Matches from the start of the line, so the choice of prefix matters: in the video ad fake "Load"
// counts both "Load(x)" and "LoadBanner(x)", while "Load(" counts only the first. An empty prefix
// counts every line.
int CallLog::Count(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const std::string& c : calls_)
    if (std::string_view(c).starts_with(prefix)) ++n;
  return n;
}

// Empties the text log only; callbacks and requests kept by a fake stay, and so do their indexes.
void CallLog::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

namespace {
const char* PositionName(BannerPosition p) {
  return p == BannerPosition::Top ? "Top" : "Bottom";
}
const char* PositionName(VideoBannerPosition p) {
  return p == VideoBannerPosition::TopCenter ? "TopCenter" : "BottomCenter";
}
const char* Yes(bool b) {
  return b ? "true" : "false";
}

// A fake calls what it holds outside its lock, since a handler may call the fake again; these
// copy it out under the lock first.
template <class T>
T CopyUnderLock(std::mutex& mutex, const T& value) {
  // The value comes in by reference so that the copy is made by the return statement, while the
  // lock is still held. Taking it by value would copy it before locking.
  std::lock_guard lock(mutex);
  return value;
}
/// Keeps `item` at the end of `list` under the lock and hands it back.
template <class T>
std::shared_ptr<T> KeepUnderLock(std::mutex& mutex, std::vector<std::shared_ptr<T>>& list,
                                 std::shared_ptr<T> item) {
  std::lock_guard lock(mutex);
  // The list and the caller share one object, so an outcome can still be delivered after the
  // caller has dropped its own reference.
  list.push_back(item);
  return item;
}
/// Entry `index` of `list` (in call order), or none when there is no such entry yet.
template <class T>
std::optional<T> EntryUnderLock(std::mutex& mutex, const std::vector<T>& list, size_t index) {
  std::lock_guard lock(mutex);
  // With two entries, indexes 0 and 1 give a copy and 2 gives nullopt. The copy stays valid even
  // if the list grows and reallocates afterwards.
  if (index >= list.size()) return std::nullopt;
  return list[index];
}
}  // namespace

// ---- primary ads --------------------------------------------------------------------------

void FakeAd::FireLoaded() const {
  // The Fire methods of an ad only call the matching listener, if there is one. They neither check
  // nor change the ad's state, so the caller decides which events come and in what order.
  if (listeners.onLoaded) listeners.onLoaded();
}
void FakeAd::FireFailedToLoad(AdError error) const {
  if (listeners.onFailedToLoad) listeners.onFailedToLoad(error);
}
void FakeAd::FireOpening() const {
  if (listeners.onOpening) listeners.onOpening();
}
void FakeAd::FireClosed() const {
  if (listeners.onClosed) listeners.onClosed();
}
void FakeAd::FireFailedToShow(AdError error) const {
  if (listeners.onFailedToShow) listeners.onFailedToShow(error);
}
void FakeAd::FireEarnedReward(AdReward reward) const {
  if (listeners.onEarnedReward) listeners.onEarnedReward(reward);
}

void FakePrimaryAdSdk::SetIosAppPauseOnBackground(bool pause) {
  Record(std::string("SetIosAppPauseOnBackground(") + Yes(pause) + ")");
  std::lock_guard lock(mutex_);
  // Only the latest value is kept here; earlier ones can be seen in the log lines.
  iosPause_ = pause;
}

void FakePrimaryAdSdk::SetRequestConfiguration(const AdRequestConfiguration& configuration) {
  Record(std::string("SetRequestConfiguration(sameAppKey=") + Yes(configuration.sameAppKeyEnabled) +
         ")");
  std::lock_guard lock(mutex_);
  configuration_ = configuration;
}

void FakePrimaryAdSdk::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
  Record("Initialize");
  std::lock_guard lock(mutex_);
  // Callbacks are added, not replaced, so after two calls to Initialize a single FireInitComplete
  // answers both.
  init_.push_back(std::move(onComplete));
}

std::shared_ptr<BannerAd> FakePrimaryAdSdk::CreateBanner(const std::string& adUnitId,
                                                         BannerSize size, BannerPosition position,
                                                         AdListeners listeners) {
  // The log line carries the unit id and position, as in "CreateBanner(id,Top)"; the size goes
  // only to the ad object.
  Record("CreateBanner(" + adUnitId + "," + PositionName(position) + ")");
  return KeepUnderLock(
      mutex_, banners_,
      std::make_shared<FakeBannerAd>(adUnitId, size, position, std::move(listeners)));
}

std::shared_ptr<InterstitialAd> FakePrimaryAdSdk::CreateInterstitial(const std::string& adUnitId,
                                                                     AdListeners listeners) {
  Record("CreateInterstitial(" + adUnitId + ")");
  // Ads are kept in creation order, so the last element of interstitials() is the one created most
  // recently.
  return KeepUnderLock(mutex_, interstitials_,
                       std::make_shared<FakeInterstitialAd>(adUnitId, std::move(listeners)));
}

std::shared_ptr<RewardedAd> FakePrimaryAdSdk::CreateRewarded(const std::string& adUnitId,
                                                             AdListeners listeners) {
  Record("CreateRewarded(" + adUnitId + ")");
  return KeepUnderLock(mutex_, rewardeds_,
                       std::make_shared<FakeRewardedAd>(adUnitId, std::move(listeners)));
}

void FakePrimaryAdSdk::ExecuteInUpdate(std::function<void()> task) {
  Record("ExecuteInUpdate");
  std::lock_guard lock(mutex_);
  // Nothing runs here; the task waits until RunNextFrameTasks is called.
  nextFrame_.push_back(std::move(task));
}

void FakePrimaryAdSdk::FireInitComplete(AdInitStatus status) {
  // The loop walks a copy, so a callback may call Initialize again without disturbing it. The
  // stored callbacks are not removed, and firing again calls them again.
  for (auto& cb : CopyUnderLock(mutex_, init_))
    if (cb) cb(status);
}

int FakePrimaryAdSdk::RunNextFrameTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out gives next-frame behaviour: a task queued by a running task waits for
    // the following call. If two tasks are queued and the first adds a third, this call returns 2
    // and one task stays pending.
    tasks.swap(nextFrame_);
  }
  for (auto& t : tasks)
    if (t) t();
  // Empty tasks are skipped above but still counted here.
  return static_cast<int>(tasks.size());
}

size_t FakePrimaryAdSdk::pendingNextFrameTasks() const {
  std::lock_guard lock(mutex_);
  return nextFrame_.size();
}

// The list is a snapshot, but its pointers lead to the same ad objects the game holds, so firing
// on them reaches the game's listeners.
std::vector<std::shared_ptr<FakeBannerAd>> FakePrimaryAdSdk::banners() const {
  std::lock_guard lock(mutex_);
  return banners_;
}
std::vector<std::shared_ptr<FakeInterstitialAd>> FakePrimaryAdSdk::interstitials() const {
  std::lock_guard lock(mutex_);
  return interstitials_;
}
std::vector<std::shared_ptr<FakeRewardedAd>> FakePrimaryAdSdk::rewardeds() const {
  std::lock_guard lock(mutex_);
  return rewardeds_;
}
std::optional<bool> FakePrimaryAdSdk::iosPauseOnBackground() const {
  std::lock_guard lock(mutex_);
  return iosPause_;
}
std::optional<AdRequestConfiguration> FakePrimaryAdSdk::requestConfiguration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}

// ---- secondary video ads -------------------------------------------------------------------

void FakeVideoAdSdk::Initialize(const std::string& gameId, bool testMode,
                                VideoAdInitListener* listener) {
  Record("Initialize(" + gameId + "," + Yes(testMode) + ")");
  std::lock_guard lock(mutex_);
  // One listener is held, so a later Initialize replaces it. It is a plain pointer that the fake
  // does not own: it must still exist when an init event is fired.
  init_ = listener;
}

void FakeVideoAdSdk::SetBannerPosition(VideoBannerPosition position) {
  Record(std::string("SetBannerPosition(") + PositionName(position) + ")");
  std::lock_guard lock(mutex_);
  position_ = position;
}

void FakeVideoAdSdk::LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) {
  Record("LoadBanner(" + placementId + ")");
  std::lock_guard lock(mutex_);
  // Replaces the callbacks of any earlier banner load. The placement id is found only in the log
  // line, so the banner Fire methods take none.
  bannerLoad_ = std::move(options);
}

void FakeVideoAdSdk::ShowBanner(const std::string& placementId, VideoBannerShowOptions options) {
  Record("ShowBanner(" + placementId + ")");
  std::lock_guard lock(mutex_);
  bannerShow_ = std::move(options);
}

void FakeVideoAdSdk::HideBanner(bool destroy) {
  // Leaves the stored banner callbacks in place, so banner events can still be fired after hiding.
  Record(std::string("HideBanner(") + Yes(destroy) + ")");
}

void FakeVideoAdSdk::Load(const std::string& placementId, VideoAdLoadListener* listener) {
  Record("Load(" + placementId + ")");
  std::lock_guard lock(mutex_);
  // Loads pile up instead of replacing each other; LoadListener picks the newest one for a
  // placement. The listener is not owned and must outlive any event fired at it.
  loads_.emplace_back(placementId, listener);
}

void FakeVideoAdSdk::Show(const std::string& placementId, VideoAdShowListener* listener) {
  Record("Show(" + placementId + ")");
  std::lock_guard lock(mutex_);
  shows_.emplace_back(placementId, listener);
}

VideoBannerPosition FakeVideoAdSdk::bannerPosition() const {
  std::lock_guard lock(mutex_);
  return position_;
}

VideoAdLoadListener* FakeVideoAdSdk::LoadListener(const std::string& placementId) const {
  std::lock_guard lock(mutex_);
  // Searches from the newest load backwards. After loads of "a" with listener x, "b" with y and
  // "a" with z, asking for "a" gives z. A null listener in the newest entry is returned as it is
  // and hides older ones.
  for (auto it = loads_.rbegin(); it != loads_.rend(); ++it)
    if (it->first == placementId) return it->second;
  return nullptr;
}

VideoAdShowListener* FakeVideoAdSdk::ShowListener(const std::string& placementId) const {
  std::lock_guard lock(mutex_);
  // As with loads, the most recent show of the placement wins, and the entry stays so that several
  // events can be sent to it.
  for (auto it = shows_.rbegin(); it != shows_.rend(); ++it)
    if (it->first == placementId) return it->second;
  return nullptr;
}

void FakeVideoAdSdk::FireInitComplete() {
  // The pointer is read under the lock but called after it is released, so the listener may start
  // a load from inside the callback.
  if (auto* l = CopyUnderLock(mutex_, init_)) l->OnInitializationComplete();
}

void FakeVideoAdSdk::FireInitFailed(VideoAdInitError error, const std::string& message) {
  if (auto* l = CopyUnderLock(mutex_, init_)) l->OnInitializationFailed(error, message);
}

void FakeVideoAdSdk::FireBannerLoaded() {
  // Does nothing when no banner load has been made or its load callback is empty.
  if (auto cb = CopyUnderLock(mutex_, bannerLoad_.loadCallback)) cb();
}

void FakeVideoAdSdk::FireBannerError(const std::string& message) {
  if (auto cb = CopyUnderLock(mutex_, bannerLoad_.errorCallback)) cb(message);
}

void FakeVideoAdSdk::FireBannerShown() {
  // Uses the callbacks given to ShowBanner, not those given to LoadBanner.
  if (auto cb = CopyUnderLock(mutex_, bannerShow_.showCallback)) cb();
}

void FakeVideoAdSdk::FireLoaded(const std::string& placementId) {
  // LoadListener takes and releases the lock itself, so the callback runs unlocked. A placement
  // that was never loaded is silently ignored.
  if (auto* l = LoadListener(placementId)) l->OnVideoAdLoaded(placementId);
}

void FakeVideoAdSdk::FireFailedToLoad(const std::string& placementId, VideoAdLoadError error,
                                      const std::string& message) {
  if (auto* l = LoadListener(placementId)) l->OnVideoAdFailedToLoad(placementId, error, message);
}

void FakeVideoAdSdk::FireShowFailure(const std::string& placementId, VideoAdShowError error,
                                     const std::string& message) {
  // The failure goes to the listener passed to Show, which is stored apart from the one passed to
  // Load for the same placement.
  if (auto* l = ShowListener(placementId)) l->OnVideoAdShowFailure(placementId, error, message);
}

// No order is enforced between start, click and complete; a caller that wants a realistic run must
// fire them in sequence.
void FakeVideoAdSdk::FireShowStart(const std::string& placementId) {
  if (auto* l = ShowListener(placementId)) l->OnVideoAdShowStart(placementId);
}

void FakeVideoAdSdk::FireShowClick(const std::string& placementId) {
  if (auto* l = ShowListener(placementId)) l->OnVideoAdShowClick(placementId);
}

void FakeVideoAdSdk::FireShowComplete(const std::string& placementId,
                                      VideoAdCompletionState state) {
  // The state is passed on as given, so the caller chooses how the video ended.
  if (auto* l = ShowListener(placementId)) l->OnVideoAdShowComplete(placementId, state);
}

// ---- surveys ------------------------------------------------------------------------------

void FakeSurveySdk::Start(const SurveyParams& params) {
  // Only the three mode flags appear in the log line; the full parameters of each start are kept
  // for starts().
  Record(std::string("Start(offerwall=") + Yes(params.offerwallMode()) +
         ",release=" + Yes(params.releaseMode()) + ",reward=" + Yes(params.rewardMode()) + ")");
  std::lock_guard lock(mutex_);
  starts_.push_back(params);
}

void FakeSurveySdk::Show() {
  // Showing raises no survey event by itself; events come only from Fire.
  Record("Show");
}

void FakeSurveySdk::OnBackPressed() {
  Record("OnBackPressed");
}

HandlerId FakeSurveySdk::AddHandler(SurveyEvent event, SurveyHandler handler) {
  Record(std::string("AddHandler(") + SurveyEventName(event) + ")");
  std::lock_guard lock(mutex_);
  HandlerId id = NextHandlerId();
  handlers_.push_back({id, event, std::move(handler)});
  // The history notes true for an added handler and false for a removed one, in order. It only
  // grows, while handlers_ holds just the current subscriptions.
  subscriptions_.emplace_back(true, event);
  return id;
}

bool FakeSurveySdk::RemoveHandler(HandlerId id) {
  std::lock_guard lock(mutex_);
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (it->id != id) continue;
    Record(std::string("RemoveHandler(") + SurveyEventName(it->event) + ")");
    // The event is read from the entry here, before erase invalidates the iterator. The return
    // straight after erasing is needed for the same reason.
    subscriptions_.emplace_back(false, it->event);
    handlers_.erase(it);
    return true;
  }
  // An unknown id leaves neither a log line nor a history entry.
  return false;
}

std::vector<SurveyParams> FakeSurveySdk::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

size_t FakeSurveySdk::handlerCount(SurveyEvent event) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Entry& e : handlers_)
    if (e.event == event) ++n;
  return n;
}

std::vector<std::pair<bool, SurveyEvent>> FakeSurveySdk::subscriptions() const {
  std::lock_guard lock(mutex_);
  return subscriptions_;
}

void FakeSurveySdk::Fire(SurveyEvent event, const SurveyInfo* info) {
  std::vector<SurveyHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    // The matching handlers are copied first, so a handler may add or remove handlers while it
    // runs. The set is fixed at this point: one removed by an earlier handler during the same Fire
    // is still called.
    for (const Entry& e : handlers_)
      if (e.event == event) handlers.push_back(e.handler);
  }
  for (auto& h : handlers) h(info);
}

// ---- leaderboard --------------------------------------------------------------------------

void FakeLeaderboardService::InitializeRuntime() {
  Record("InitializeRuntime");
  // Only this call sets the flag; Initialize below leaves just a log line and triggers no sign-in
  // event.
  runtimeInitialized = true;
}

void FakeLeaderboardService::Initialize() {
  Record("Initialize");
}

HandlerId FakeLeaderboardService::AddSignInSucceeded(std::function<void()> handler) {
  Record("AddSignInSucceeded");
  return succeeded_.Add(std::move(handler));
}

HandlerId FakeLeaderboardService::AddSignInFailed(std::function<void()> handler) {
  Record("AddSignInFailed");
  return failed_.Add(std::move(handler));
}

bool FakeLeaderboardService::RemoveHandler(HandlerId id) {
  Record("RemoveHandler");
  // The failed list is tried only when the succeeded list did not have the id, so an id must not
  // occur in both. The log line is written even when neither list has it.
  return succeeded_.Remove(id) || failed_.Remove(id);
}

void FakeLeaderboardService::ShowLeaderboards() {
  Record("ShowLeaderboards");
}

void FakeLeaderboardService::ShowLeaderboard(const std::string& name) {
  Record("ShowLeaderboard(" + name + ")");
}

void FakeLeaderboardService::ShowLeaderboard(const std::string& name, LeaderboardTimeScope scope) {
  // The scope is added after the name, as in "ShowLeaderboard(x,Week)", which tells this overload
  // apart from the one above. A scope other than AllTime or Week is logged as Today.
  Record("ShowLeaderboard(" + name + "," +
         (scope == LeaderboardTimeScope::AllTime ? "AllTime"
          : scope == LeaderboardTimeScope::Week  ? "Week"
                                                 : "Today") +
         ")");
}

void FakeLeaderboardService::ReportScore(int64_t value, const std::string& name,
                                         ScoreReported onResult) {
  Record("ReportScore(" + std::to_string(value) + "," + name + ")");
  std::lock_guard lock(mutex_);
  // The value and name are paired apart from the callback, so that reports() can hand out the
  // first part alone.
  reports_.push_back({{value, name}, std::move(onResult)});
}

void FakeLeaderboardService::LoadLocalUserScore(const std::string& name,
                                                LocalScoreLoaded onLoaded) {
  Record("LoadLocalUserScore(" + name + ")");
  std::lock_guard lock(mutex_);
  // The board name is kept with the callback because CompleteLocalLoad passes it back as the first
  // argument.
  localLoads_.emplace_back(name, std::move(onLoaded));
}

void FakeLeaderboardService::LoadScores(const std::string& name, int firstRank, int count,
                                        LeaderboardTimeScope, LeaderboardUserScope,
                                        ScoresLoaded onLoaded) {
  // The two scope parameters are neither logged nor stored; only the name, first rank and count
  // can be checked.
  Record("LoadScores(" + name + "," + std::to_string(firstRank) + "," + std::to_string(count) +
         ")");
  std::lock_guard lock(mutex_);
  scoreLoads_.emplace_back(name, std::move(onLoaded));
}

void FakeLeaderboardService::FireSignInSucceeded() {
  succeeded_.Call();
}
void FakeLeaderboardService::FireSignInFailed() {
  failed_.Call();
}
size_t FakeLeaderboardService::signInHandlerCount() const {
  return succeeded_.size() + failed_.size();
}

std::vector<FakeLeaderboardService::Report> FakeLeaderboardService::reports() const {
  std::lock_guard lock(mutex_);
  std::vector<Report> out;
  for (auto& r : reports_) out.push_back(r.first);
  return out;
}

void FakeLeaderboardService::CompleteReport(size_t index, bool success) {
  // Covers both an index that has no report yet and a report made without a callback; either is
  // ignored. Completed reports stay in the list, so indexes never shift, and completing one twice
  // calls its callback twice.
  if (auto r = EntryUnderLock(mutex_, reports_, index); r && r->second) r->second(success);
}

size_t FakeLeaderboardService::localLoads() const {
  std::lock_guard lock(mutex_);
  return localLoads_.size();
}

void FakeLeaderboardService::CompleteLocalLoad(size_t index, std::optional<int64_t> score) {
  // The score is passed through unchanged, including nullopt. The index counts local score loads
  // only, separately from the loads made by LoadScores.
  if (auto load = EntryUnderLock(mutex_, localLoads_, index); load && load->second)
    load->second(load->first, score);
}

size_t FakeLeaderboardService::scoreLoads() const {
  std::lock_guard lock(mutex_);
  return scoreLoads_.size();
}

void FakeLeaderboardService::CompleteScoreLoad(size_t index,
                                               const std::vector<LeaderboardScore>& scores) {
  // Delivers the given list as it is; it is not cut to the rank range or count that was requested.
  if (auto load = EntryUnderLock(mutex_, scoreLoads_, index); load && load->second)
    load->second(load->first, scores);
}

// ---- in-app update ------------------------------------------------------------------------

namespace {
template <class Op>
void RunNow(const std::shared_ptr<Op>& op) {
  // The runner calls what it is given at once on the current thread, so no callback thread is
  // needed.
  op->SetLateHandlerRunner([](std::function<void()> fn) { fn(); });
}
}  // namespace

std::shared_ptr<AppUpdateInfoOperation> FakeUpdateService::RequestUpdateInfo() {
  Record("RequestUpdateInfo");
  auto op = std::make_shared<AppUpdateInfoOperation>();
  // Set before the operation is stored or returned, so nobody can get hold of it without its
  // runner.
  RunNow(op);
  return KeepUnderLock(mutex_, info_, std::move(op));
}

std::shared_ptr<AppUpdateFlowOperation> FakeUpdateService::StartUpdate(
    const AppUpdateInfo& info, const AppUpdateOptions& options) {
  // An example of the resulting line's end is ",Flexible,allowAssetPackDeletion=false)", so a
  // prefix count can stop after the update type.
  Record(std::string("StartUpdate(") + UpdateAvailabilityName(info.availability) + "," +
         (options.type == UpdateType::Immediate ? "Immediate" : "Flexible") +
         ",allowAssetPackDeletion=" + Yes(options.allowAssetPackDeletion) + ")");
  auto op = std::make_shared<AppUpdateFlowOperation>();
  RunNow(op);
  std::lock_guard lock(mutex_);
  // The arguments and the operation are stored together: flows() exposes the first, CompleteFlow
  // finishes the second.
  flows_.push_back({{info, options}, op});
  return op;
}

size_t FakeUpdateService::infoRequests() const {
  std::lock_guard lock(mutex_);
  return info_.size();
}

void FakeUpdateService::CompleteInfo(size_t index, const AppUpdateInfo& info) {
  const auto entry = EntryUnderLock(mutex_, info_, index);
  if (!entry) return;
  const auto& op = *entry;
  // Finish records the outcome and returns the handlers, which are called here with the fake's
  // lock already released. The local entry keeps the operation alive through the loop, even if a
  // handler drops the game's reference.
  for (auto& h : op->Finish(info, UpdateErrorCode::NoError)) h(*op);
}

void FakeUpdateService::FailInfo(size_t index, UpdateErrorCode error) {
  const auto entry = EntryUnderLock(mutex_, info_, index);
  if (!entry) return;
  const auto& op = *entry;
  // A failure carries a default-constructed info next to the error code.
  for (auto& h : op->Finish(AppUpdateInfo{}, error)) h(*op);
}

std::vector<FakeUpdateService::Flow> FakeUpdateService::flows() const {
  std::lock_guard lock(mutex_);
  std::vector<Flow> out;
  for (auto& f : flows_) out.push_back(f.first);
  return out;
}

void FakeUpdateService::CompleteFlow(size_t index, UpdateFlowStatus status, UpdateErrorCode error) {
  const auto entry = EntryUnderLock(mutex_, flows_, index);
  if (!entry) return;
  const auto& op = entry->second;
  // The status and error are passed on as given, with no check that they fit together.
  for (auto& h : op->Finish(status, error)) h(*op);
}

// ---- cloud --------------------------------------------------------------------------------

std::shared_ptr<DependencyTask> FakeCloudSdk::CheckAndFixDependenciesAsync() {
  Record("CheckAndFixDependenciesAsync");
  // The runner is inline, so continuations run on the thread that calls CompleteCheck, or straight
  // away inside ContinueWith when the check has already finished.
  return KeepUnderLock(mutex_, tasks_,
                       std::make_shared<DependencyTask>([](std::function<void()> fn) { fn(); }));
}

const CloudApp* FakeCloudSdk::DefaultInstance() {
  // Reads are counted in an atomic instead of the log, so Count finds no line for them. Reads that
  // return null count too.
  reads_.fetch_add(1);
  // The switch is independent of CompleteCheck: finishing a check as Available does not set it.
  // For a continuation to see the app, it has to be set before the check is completed.
  return appAvailable ? &app_ : nullptr;
}

size_t FakeCloudSdk::checks() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void FakeCloudSdk::CompleteCheck(size_t index, DependencyStatus status) {
  // Completing the same check again has no effect, since the task keeps its first result.
  if (auto task = EntryUnderLock(mutex_, tasks_, index)) DependencyTask::Complete(*task, status);
}

// ---- notifications ------------------------------------------------------------------------

void FakeNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
  Record("RegisterNotificationChannel(" + channel.id + "," + channel.name + ")");
  std::lock_guard lock(mutex_);
  channels_.push_back(channel);
}

int FakeNotificationService::SendNotification(const Notification& notification,
                                              const std::string& channelId) {
  Record("SendNotification(" + notification.title + "," + channelId + ")");
  std::lock_guard lock(mutex_);
  // The id is stored and then returned before it is raised: with nextId_ at 5, the entry gets 5,
  // the caller gets 5 and the next one gets 6. One lock covers both steps, so concurrent sends
  // cannot share an id.
  sent_.push_back({nextId_, channelId, notification});
  return nextId_++;
}

std::optional<NotificationIntent> FakeNotificationService::GetLastNotificationIntent() {
  Record("GetLastNotificationIntent");
  std::lock_guard lock(mutex_);
  // Reading does not clear the intent; it is returned again until SetLastIntent changes it.
  return intent_;
}

void FakeNotificationService::CancelAllDisplayedNotifications() {
  Record("CancelAllDisplayedNotifications");
  std::lock_guard lock(mutex_);
  // Only the calls are counted; the list returned by sent() keeps its entries.
  ++cancels_;
}

HandlerId FakeNotificationService::AddReceivedHandler(
    std::function<void(const NotificationIntent&)> h) {
  Record("AddReceivedHandler");
  return received_.Add(std::move(h));
}

bool FakeNotificationService::RemoveHandler(HandlerId id) {
  Record("RemoveHandler");
  return received_.Remove(id);
}

void FakeNotificationService::SetLastIntent(std::optional<NotificationIntent> intent) {
  std::lock_guard lock(mutex_);
  // Passing nullopt removes the intent, as if the app had not been opened from a notification.
  intent_ = std::move(intent);
}

std::vector<NotificationChannel> FakeNotificationService::channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

std::vector<NotificationIntent> FakeNotificationService::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

int FakeNotificationService::cancelDisplayedCalls() const {
  std::lock_guard lock(mutex_);
  return cancels_;
}

void FakeNotificationService::FireReceived(const NotificationIntent& intent) {
  // Reaches the received handlers only; the intent returned by GetLastNotificationIntent is left
  // alone.
  received_.Call(intent);
}

// ---- share --------------------------------------------------------------------------------

void FakeShareService::Share(std::string_view text, std::string_view link,
                             std::function<void(bool)> onDone) {
  // The log line has the link but not the text; the text can be read from shares().
  Record("Share(" + std::string(link) + ")");
  std::lock_guard lock(mutex_);
  // The views are copied into strings because the caller's buffers may be gone by the time
  // shares() is read.
  shares_.push_back({{std::string(text), std::string(link)}, std::move(onDone)});
}

bool FakeShareService::OpenUrl(std::string_view address) {
  Record("OpenUrl(" + std::string(address) + ")");
  std::lock_guard lock(mutex_);
  // The address is noted whatever openResult says, so refused openings show up in openedUrls() as
  // well.
  opened_.emplace_back(address);
  return openResult;
}

std::vector<FakeShareService::Shared> FakeShareService::shares() const {
  std::lock_guard lock(mutex_);
  std::vector<Shared> out;
  for (auto& s : shares_) out.push_back(s.first);
  return out;
}

std::vector<std::string> FakeShareService::openedUrls() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

void FakeShareService::FireShareDone(size_t index, bool shared) {
  // Ignores an index without a share and a share without a callback. The callback is a copy and
  // runs unlocked, so it may start another share.
  if (auto share = EntryUnderLock(mutex_, shares_, index); share && share->second)
    share->second(shared);
}

}  // namespace platform::services
