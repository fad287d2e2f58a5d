#include "platform/services/primary_ad_standin.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/settings.h"
#include "platform/services/service_settings.h"

namespace platform::services {

const char* AdErrorCodeName(AdError::Code code) {
  switch (code) {
    case AdError::Code::Internal:
      return "Internal";
    case AdError::Code::InvalidRequest:
      return "InvalidRequest";
    case AdError::Code::NetworkError:
      return "NetworkError";
    case AdError::Code::NoFill:
      return "NoFill";
    case AdError::Code::NotReady:
      return "NotReady";
    case AdError::Code::AlreadyUsed:
      return "AlreadyUsed";
  }
  // Reached by a value outside the enumeration, which the switch lets through.
  return "Internal";
}

namespace {
enum class Kind { Banner, Interstitial, Rewarded };
// A fixed seed makes fills and misses repeat from run to run when requests come in the same order.
constexpr uint64_t kFillSeed = 0x5eed0fadULL;
}  // namespace

/// One ad of any format. Calls reach the stand-in only while it lives; listener calls check
/// `dead` on the callback thread, so a destroyed banner stays silent.
class PrimaryAdStandin::Ad final : public BannerAd,
                                   public InterstitialAd,
                                   public RewardedAd,
                                   public std::enable_shared_from_this<PrimaryAdStandin::Ad> {
 public:
  Ad(PrimaryAdStandin& owner, Kind kind, std::string unitId, BannerPosition position,
     AdListeners listeners)
      : owner_(&owner),
        alive_(owner.alive_),
        kind_(kind),
        unitId_(std::move(unitId)),
        position_(position),
        listeners_(std::move(listeners)) {}

  // BannerAd / InterstitialAd / RewardedAd
  void Load(const AdRequest&) override {
    // `owner_` is a raw pointer, so `alive_` must be checked before each use. `shared_from_this`
    // requires the ad to be held by a `shared_ptr`, which the Create methods ensure.
    if (!alive_.expired()) owner_->Load(shared_from_this());
  }
  // `dead_` is set before the banner leaves the screen, so callbacks already waiting are skipped
  // when they run. A second call does nothing.
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    dead_->store(true);
    if (!alive_.expired()) owner_->DestroyBanner(shared_from_this());
  }
  bool destroyed() const override { return destroyed_; }
  BannerPosition position() const override { return position_; }
  // `loaded_` stays true after a showing; `shown_` is what makes a full-screen ad single-use.
  bool IsLoaded() const override { return loaded_ && !shown_; }
  void Show() override {
    if (!alive_.expired()) owner_->Show(shared_from_this());
  }

  // Hands one listener call to the callback thread, unless the ad is dead by the time it runs.
  template <class Fn, class... Args>
  void Fire(PrimaryAdStandin& sdk, const Fn& fn, Args... args) {
    if (!fn) return;
    // Copies the listener, its arguments and the shared flag, so the call does not need the ad
    // object to exist when it runs.
    sdk.Deliver([dead = dead_, fn, args...] {
      if (!dead->load()) fn(args...);
    });
  }

  PrimaryAdStandin* owner_;
  std::weak_ptr<int> alive_;
  Kind kind_;
  std::string unitId_;
  BannerPosition position_;
  AdListeners listeners_;
  // Shared with the queued callbacks and atomic, because the callback thread reads it while the
  // game loop may set it.
  std::shared_ptr<std::atomic<bool>> dead_ = std::make_shared<std::atomic<bool>>(false);
  bool loading_ = false, loaded_ = false, shown_ = false, destroyed_ = false;
};

PrimaryAdStandin::PrimaryAdStandin(engine::MainThreadQueue& nextFrame)
    : ServiceStandin("primary-ads"), nextFrame_(nextFrame), fillRng_(kFillSeed) {}

PrimaryAdStandin::~PrimaryAdStandin() {
  // Called in the destructor body, while the members of this class still exist.
  StopCallbacks();
}

void PrimaryAdStandin::BindViews(const BannerStripView& banners,
                                 const FullscreenAdView& fullscreen) {
  bannerView_ = banners;
  fullscreenView_ = fullscreen;
  if (bannerView_.topButton)
    bannerView_.topButton->onClick = [this] { BannerTapped(BannerPosition::Top); };
  if (bannerView_.bottomButton)
    bannerView_.bottomButton->onClick = [this] { BannerTapped(BannerPosition::Bottom); };
  if (fullscreenView_.close.button)
    fullscreenView_.close.button->onClick = [this] { PressClose(); };
  SyncBanners();
  SyncFullscreen();
}

void PrimaryAdStandin::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
  // Queued before the check below, so a caller arriving during initialization is answered together
  // with the first one. A call after completion runs the same path with no delay.
  if (onComplete) initWaiters_.push_back(std::move(onComplete));
  if (initializing_) return;
  const double delay = initialized_ ? 0 : SettingNumber("ads.init_ms", 250, 0, 60000);
  initializing_ = true;
  After(delay, [this] {
    initialized_ = true;
    initializing_ = false;
    const AdInitStatus status{true, "test ad network ready"};
    // Each delivery holds its own copy of the function, so the list can be cleared right after.
    for (auto& fn : initWaiters_) Deliver([fn, status] { fn(status); });
    initWaiters_.clear();
  });
}

// The banner appears on screen once `Load` has succeeded, not here. The requested size is ignored.
std::shared_ptr<BannerAd> PrimaryAdStandin::CreateBanner(const std::string& adUnitId, BannerSize,
                                                         BannerPosition position,
                                                         AdListeners listeners) {
  return std::make_shared<Ad>(*this, Kind::Banner, adUnitId, position, std::move(listeners));
}

std::shared_ptr<InterstitialAd> PrimaryAdStandin::CreateInterstitial(const std::string& adUnitId,
                                                                     AdListeners listeners) {
  // The position is a filler: `Load` adds nothing but banners to `banners_`, so it is not read for
  // full-screen ads.
  return std::make_shared<Ad>(*this, Kind::Interstitial, adUnitId, BannerPosition::Bottom,
                              std::move(listeners));
}

std::shared_ptr<RewardedAd> PrimaryAdStandin::CreateRewarded(const std::string& adUnitId,
                                                             AdListeners listeners) {
  return std::make_shared<Ad>(*this, Kind::Rewarded, adUnitId, BannerPosition::Bottom,
                              std::move(listeners));
}

void PrimaryAdStandin::ExecuteInUpdate(std::function<void()> task) {
  if (task) nextFrame_.Post(std::move(task));
}

// Ends in exactly one of `onLoaded` or `onFailedToLoad`, unless the ad is destroyed first. Calls
// on a destroyed or still loading ad are ignored and not counted.
void PrimaryAdStandin::Load(const std::shared_ptr<Ad>& ad) {
  if (ad->destroyed_ || ad->loading_) return;
  ++loadsRequested_;
  if (ad->shown_) {
    ad->Fire(
        *this, ad->listeners_.onFailedToLoad,
        AdError{AdError::Code::InvalidRequest, "This ad was shown already; create a new one."});
    return;
  }
  // Drawn now, on the game loop, so the outcome depends only on the order of requests.
  const double fill = SettingNumber("ads.fill", 1, 0, 1);
  // Drawn even when the unit id is empty, so a request that gets this far uses one random number
  // whatever its outcome.
  const bool fills = fillRng_.Value() < fill;
  const bool validUnit = !ad->unitId_.empty();
  ad->loading_ = true;
  busy_.push_back(ad);
  // The task holds the ad, so it survives the wait even if the game drops its pointer.
  After(SettingNumber("ads.load_ms", 300, 0, 60000), [this, ad, fills, validUnit] {
    ad->loading_ = false;
    // Relies on the ad being in `busy_` exactly once, which the `loading_` check at the top
    // guarantees.
    busy_.erase(std::find(busy_.begin(), busy_.end(), ad));
    // Comes after the bookkeeping, so an ad destroyed while loading still leaves `busy_`, but
    // neither appears nor calls a listener.
    if (ad->destroyed_) return;
    if (!validUnit) {
      ad->Fire(*this, ad->listeners_.onFailedToLoad,
               AdError{AdError::Code::InvalidRequest, "Invalid request: the ad unit id is empty."});
      return;
    }
    if (!fills) {
      ad->Fire(*this, ad->listeners_.onFailedToLoad, AdError{AdError::Code::NoFill, "No fill."});
      return;
    }
    ++loadsFilled_;
    ad->loaded_ = true;
    if (ad->kind_ == Kind::Banner) {
      // A banner loaded again keeps its place and is not listed twice, so `BannerTapped` ranks
      // banners by their first successful load.
      if (std::find(banners_.begin(), banners_.end(), ad) == banners_.end()) banners_.push_back(ad);
      SyncBanners();
    }
    ad->Fire(*this, ad->listeners_.onLoaded);
  });
}

void PrimaryAdStandin::Show(const std::shared_ptr<Ad>& ad) {
  if (ad->kind_ == Kind::Banner) return;
  // Tested before the ad's own state, so calling `Show` again on the ad now on screen reports that
  // another ad is being shown.
  if (showing_) {
    ad->Fire(*this, ad->listeners_.onFailedToShow,
             AdError{AdError::Code::AlreadyUsed, "Another ad is being shown."});
    return;
  }
  if (!ad->IsLoaded()) {
    ad->Fire(*this, ad->listeners_.onFailedToShow,
             AdError{ad->shown_ ? AdError::Code::AlreadyUsed : AdError::Code::NotReady,
                     ad->shown_ ? "This ad was shown already." : "The ad has not loaded yet."});
    return;
  }
  // Set when the showing starts rather than when it ends, so `IsLoaded` turns false at once.
  ad->shown_ = true;
  showing_ = ad;
  showingKind_ = ad->kind_ == Kind::Rewarded ? Showing::Rewarded : Showing::Interstitial;
  shownMs_ = 0;
  rewardEarned_ = false;
  // Matches no countdown value, which forces `SyncFullscreen` to write the texts the first time.
  shownSecond_ = -1;
  SyncFullscreen();
  ad->Fire(*this, ad->listeners_.onOpening);
}

// A banner destroyed before it loaded is not in the list, and then nothing is erased.
void PrimaryAdStandin::DestroyBanner(const std::shared_ptr<Ad>& ad) {
  auto it = std::find(banners_.begin(), banners_.end(), ad);
  if (it != banners_.end()) banners_.erase(it);
  SyncBanners();
}

bool PrimaryAdStandin::BannerVisible(BannerPosition position) const {
  for (auto& b : banners_)
    if (b->position_ == position) return true;
  return false;
}

bool PrimaryAdStandin::CloseEnabled() const {
  if (!showing_) return false;
  if (showingKind_ == Showing::Rewarded) return true;  // closing early forfeits the reward
  // The setting is in seconds and the clock in milliseconds: with 3, closing is refused at 2999 ms
  // and allowed at 3000.
  return shownMs_ >= SettingNumber("ads.interstitial_seconds", 3, 0, 60) * 1000.0;
}

bool PrimaryAdStandin::PressClose() {
  if (!CloseEnabled()) return false;
  Close();
  return true;
}

// Stricter than the close button: during a rewarded ad it is refused until the reward is earned,
// so going back cannot forfeit it. The result tells whether the ad was closed.
bool PrimaryAdStandin::PressBack() {
  if (!showing_) return false;
  if (showingKind_ == Showing::Rewarded && !rewardEarned_) return false;
  return PressClose();
}

void PrimaryAdStandin::Close() {
  // Taken into a local because `showing_` must be empty before the sync hides the view, while the
  // ad is still needed to fire `onClosed`. Callers must make sure an ad is showing.
  std::shared_ptr<Ad> ad = std::move(showing_);
  showing_.reset();
  showingKind_ = Showing::None;
  SyncFullscreen();
  ad->Fire(*this, ad->listeners_.onClosed);
}

void PrimaryAdStandin::OnAdvance(double ms) {
  if (!showing_) return;
  shownMs_ += ms;
  // `rewardEarned_` limits this to one reward per showing. With 5 seconds set, a step from 4990 to
  // 5006 ms earns it, and the listener hears of it then, not at closing.
  if (showingKind_ == Showing::Rewarded && !rewardEarned_ &&
      shownMs_ >= SettingNumber("ads.rewarded_seconds", 5, 0.5, 120) * 1000.0) {
    rewardEarned_ = true;
    ++rewardsEarned_;
    showing_->Fire(*this, showing_->listeners_.onEarnedReward, AdReward{"Reward", 10});
  }
  SyncFullscreen();
}

// With several banners loaded at one edge, only the one added last gets the tap; with none,
// nothing happens.
void PrimaryAdStandin::BannerTapped(BannerPosition position) {
  // The newest banner at that edge is the one on top. A real tap opens the advertiser's page;
  // here the player comes straight back, so opening and closed follow each other.
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    if ((*it)->position_ != position) continue;
    (*it)->Fire(*this, (*it)->listeners_.onOpening);
    (*it)->Fire(*this, (*it)->listeners_.onClosed);
    return;
  }
}

void PrimaryAdStandin::SyncBanners() {
  // The strip stays visible while at least one loaded banner remains at that edge.
  if (bannerView_.top) bannerView_.top->SetActive(BannerVisible(BannerPosition::Top));
  if (bannerView_.bottom) bannerView_.bottom->SetActive(BannerVisible(BannerPosition::Bottom));
}

void PrimaryAdStandin::SyncFullscreen() {
  FullscreenAdView& v = fullscreenView_;
  if (!v.root) return;
  if (!showing_) {
    v.root->SetActive(false);
    return;
  }
  const bool rewarded = showingKind_ == Showing::Rewarded;
  const double totalMs = rewarded ? SettingNumber("ads.rewarded_seconds", 5, 0.5, 120) * 1000.0
                                  : SettingNumber("ads.interstitial_seconds", 3, 0, 60) * 1000.0;
  const double leftMs = std::max(0.0, totalMs - shownMs_);
  // Rounded up, so 4200 ms left shows 5 and 1 ms left still shows 1; zero appears exactly when the
  // time is over.
  const int second = leftMs <= 0 ? 0 : static_cast<int>(std::ceil(leftMs / 1000.0));
  // A hidden root marks the first sync of a new showing, so the texts that do not change are
  // written once.
  if (!v.root->activeSelf()) {
    v.title->SetText(rewarded ? "Rewarded video" : "Interstitial");
    v.body->SetText(rewarded ? "Watch to the end to earn your reward." : "This is a test ad.");
    v.progressTrack->SetActive(rewarded);
    v.root->SetActive(true);
  }
  // Updated before the early return below, so the bar moves on every advance while the texts
  // change once per second.
  if (rewarded) v.progress->fillAmount = totalMs > 0 ? static_cast<float>(shownMs_ / totalMs) : 1;
  if (second == shownSecond_) return;
  shownSecond_ = second;
  char line[64];
  if (rewarded) {
    if (second > 0)
      std::snprintf(line, sizeof line, "Reward in %d s", second);
    else
      std::snprintf(line, sizeof line, "Reward earned!");
    v.countdown->SetText(line);
    v.close.label->SetText(second > 0 ? "Skip (no reward)" : "Close");
    v.close.button->interactable = true;
  } else {
    v.countdown->SetText("");
    if (second > 0)
      std::snprintf(line, sizeof line, "Close in %d", second);
    else
      std::snprintf(line, sizeof line, "Close");
    v.close.label->SetText(line);
    // Zero seconds left is the same condition `CloseEnabled` tests, so the button becomes active
    // at the moment a press is accepted.
    v.close.button->interactable = second <= 0;
  }
}

}  // namespace platform::services
