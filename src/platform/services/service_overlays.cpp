#include "platform/services/service_overlays.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/inspector.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/overlay_kit.h"

namespace platform::services {

namespace {

// Not owned. Build sets it and the destructor of the host it points to clears it. The read-outs go
// through it instead of holding a host, so they can stay registered after a scene ends.
ServiceOverlays* gCurrent = nullptr;

using Readout = std::string (*)(ServiceOverlays&);

std::string Flag(bool b) {
  return b ? "1" : "0";
}

// "both" has to be tested first, since a plain test of top would hide the bottom strip; bottom
// alone falls through to "bottom".
std::string BannerEdges(bool top, bool bottom) {
  return top && bottom ? "both" : top ? "top" : bottom ? "bottom" : "none";
}

// Paths for `expect` and the state dump, all exact (no prefix), so the game may add its own
// under "ads." and the like.
const std::pair<const char*, Readout> kReadouts[] = {
    {"ads.banner",
     [](ServiceOverlays& s) {
       return BannerEdges(s.primaryAds().BannerVisible(BannerPosition::Top),
                          s.primaryAds().BannerVisible(BannerPosition::Bottom));
     }},
    {"ads.showing",
     [](ServiceOverlays& s) -> std::string {
       switch (s.primaryAds().showing()) {
         case PrimaryAdStandin::Showing::Interstitial:
           return "interstitial";
         case PrimaryAdStandin::Showing::Rewarded:
           return "rewarded";
         case PrimaryAdStandin::Showing::None:
           break;
       }
       return "none";
     }},
    {"ads.rewards",
     [](ServiceOverlays& s) { return std::to_string(s.primaryAds().rewardsEarned()); }},
    {"ads.loads",
     [](ServiceOverlays& s) { return std::to_string(s.primaryAds().loadsRequested()); }},
    {"ads.fills", [](ServiceOverlays& s) { return std::to_string(s.primaryAds().loadsFilled()); }},
    {"ads.video.banner",
     [](ServiceOverlays& s) {
       return BannerEdges(s.videoAds().BannerVisibleAt(VideoBannerPosition::TopCenter),
                          s.videoAds().BannerVisibleAt(VideoBannerPosition::BottomCenter));
     }},
    {"ads.video.showing",
     [](ServiceOverlays& s) {
       const std::string& p = s.videoAds().showingPlacement();
       return p.empty() ? std::string("none") : p;
     }},
    {"ads.video.completed",
     [](ServiceOverlays& s) {
       return std::to_string(s.videoAds().completions(VideoAdCompletionState::Completed));
     }},
    {"survey.present", [](ServiceOverlays& s) { return Flag(s.surveys().IsSurveyPresent()); }},
    {"survey.open", [](ServiceOverlays& s) { return Flag(s.surveys().open()); }},
    {"survey.completed",
     [](ServiceOverlays& s) { return std::to_string(s.surveys().completedCount()); }},
    {"leaderboard.signedin",
     [](ServiceOverlays& s) { return Flag(s.leaderboard().IsInitialized()); }},
    {"leaderboard.open", [](ServiceOverlays& s) { return Flag(s.leaderboard().panelOpen()); }},
    {"leaderboard.best",
     [](ServiceOverlays& s) {
       // Having no best score reads "none", which keeps it apart from a best of 0.
       auto best = s.leaderboard().playerBest();
       return best ? std::to_string(*best) : std::string("none");
     }},
    {"leaderboard.rank",
     [](ServiceOverlays& s) {
       // A player who is not in the fetched ranking, or an empty ranking, falls out of the loop
       // and reads "none".
       for (const auto& e : s.leaderboard().Ranking())
         if (e.isLocalPlayer) return std::to_string(e.rank);
       return std::string("none");
     }},
    {"leaderboard.entries",
     [](ServiceOverlays& s) {
       // "1 Maya 214, 2 You 160, ...": the board as last fetched (the local table: all of it).
       std::string out;
       for (const auto& e : s.leaderboard().Ranking()) {
         if (!out.empty()) out += ", ";
         out += std::to_string(e.rank) + " " + e.playerName + " " + std::to_string(e.value);
       }
       return out;
     }},
    {"leaderboard.status",
     [](ServiceOverlays& s) {
       const OnlineBoard* board = s.leaderboard().online();
       return board ? board->status() : std::string("local");
     }},
    {"update.overlay", [](ServiceOverlays& s) { return Flag(s.updates().flowOpen()); }},
    {"update.checks",
     [](ServiceOverlays& s) { return std::to_string(s.updates().infoRequests()); }},
    {"cloud.checks", [](ServiceOverlays& s) { return std::to_string(s.cloud().checks()); }},
    {"notifications.scheduled",
     [](ServiceOverlays& s) { return std::to_string(s.notifications().Scheduled().size()); }},
    {"notifications.displayed",
     [](ServiceOverlays& s) { return std::to_string(s.notifications().Displayed().size()); }},
    {"notifications.toasts",
     [](ServiceOverlays& s) { return std::to_string(s.notifications().toasts()); }},
    {"notifications.channels",
     [](ServiceOverlays& s) { return std::to_string(s.notifications().channels().size()); }},
    {"toast", [](ServiceOverlays& s) { return std::string(s.toast().current()); }},
    {"share.count",
     [](ServiceOverlays& s) { return std::to_string(s.share() ? s.share()->shares() : 0); }},
};

// Registers each row twice: as a path of its own and as part of the "services" dump. The lambdas
// keep only the row's function pointer, so a host built later answers through gCurrent. With no
// host a path has no value and the dump gains no rows.
void RegisterReadouts() {
  for (const auto& [path, read] : kReadouts) {
    engine::Inspector::Register(path, [read = read](std::string_view) -> std::optional<std::string> {
      if (!gCurrent) return std::nullopt;
      return read(*gCurrent);
    });
  }
  engine::Inspector::RegisterDump("services", [](auto& out) {
    if (!gCurrent) return;
    for (const auto& [path, read] : kReadouts) out.emplace_back(path, read(*gCurrent));
  });
}

}  // namespace

ServiceOverlays::ServiceOverlays(const ServiceOptions& options)
    : primaryAds_(std::make_unique<PrimaryAdStandin>(
          options.nextFrame ? *options.nextFrame : engine::MainThreadQueue::Main())),
      videoAds_(std::make_unique<VideoAdStandin>()),
      surveys_(std::make_unique<SurveyStandin>()),
      leaderboard_(std::make_unique<LeaderboardStandin>(options.store)),
      updates_(std::make_unique<UpdateStandin>()),
      cloud_(std::make_unique<CloudStandin>()),
      notifications_(
          std::make_unique<NotificationStandin>(options.store, &toast_, engine::Clock::UtcNow())) {
  if (options.platform) share_ = std::make_unique<ShareStandin>(*options.platform, &toast_);
  notifications_->SetLaunchChannel(options.launchChannel);
  waitForNetwork_ = options.waitForNetwork;
}

ServiceOverlays::~ServiceOverlays() {
  if (gCurrent == this) gCurrent = nullptr;
  if (Services::Installed().primaryAds == primaryAds_.get()) Services::Uninstall();
}

ServiceOverlays* ServiceOverlays::Current() {
  return gCurrent;
}

// Borrowed pointers in the field order of ServiceSet, valid only while this host lives. The last
// is null without a platform.
ServiceSet ServiceOverlays::set() {
  return {primaryAds_.get(), videoAds_.get(), surveys_.get(),       leaderboard_.get(),
          updates_.get(),    cloud_.get(),    notifications_.get(), share_.get()};
}

// The views are bound before the set is installed, so a service found through Services already has
// its overlay. A second call replaces the installed set and gCurrent, but does not destroy the
// earlier host.
ServiceOverlays& ServiceOverlays::Build(engine::Scene& scene, const ServiceOptions& options) {
  engine::GameObject& root = scene.CreateObject("ServiceOverlays");
  // Ads and panels stand for other apps' windows: a touch on them never reaches the game.
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  canvas.capturesPointer = true;
  ServiceOverlays& host = root.AddComponent<ServiceOverlays>(options);
  host.BuildViews(root);
  Services::Install(host.set());
  gCurrent = &host;
  RegisterReadouts();
  return host;
}

void ServiceOverlays::BuildViews(engine::GameObject& root) {
  // Drawn in this order: the banners lowest, the toast over everything.
  const AdLook primary{"Test Ad", "hoopfall test ads", kit::colors::kPrimaryAd, "Ad"};
  const AdLook video{"Test Video Ad", "hoopfall test videos", kit::colors::kVideoAd, "VideoAd"};
  // Both networks' banners are built before either full-screen ad, so no banner covers a video.
  // Change this stacking and the order of tests in PressBack together.
  BannerStripView primaryBanners = BuildBannerStrips(root, primary);
  BannerStripView videoBanners = BuildBannerStrips(root, video);
  FullscreenAdView primaryFull = BuildFullscreenAd(root, primary);
  FullscreenAdView videoFull = BuildFullscreenAd(root, video);
  primaryAds_->BindViews(primaryBanners, primaryFull);
  videoAds_->BindViews(videoBanners, videoFull);
  surveys_->BindView(SurveyStandin::BuildView(root));
  leaderboard_->BindView(LeaderboardStandin::BuildView(root));
  updates_->BindView(UpdateStandin::BuildView(root));
  toast_.BindView(Toast::BuildView(root));
}

// Tests the same five layers as PressBack. A new full-screen layer has to be added to both, or the
// two would disagree about what is up.
bool ServiceOverlays::FullscreenUp() const {
  return primaryAds_->showing() != PrimaryAdStandin::Showing::None ||
         !videoAds_->showingPlacement().empty() || surveys_->open() ||
         leaderboard_->panelOpen() || updates_->flowOpen();
}

// Acts on one layer per press. With the leaderboard panel open over an interstitial, the first
// press closes the panel and the ad waits for the next. An ad that refuses to close returns false
// at once, without trying a layer beneath.
bool ServiceOverlays::PressBack() {
  // Top-most first, in the order BuildViews stacks them.
  if (updates_->flowOpen()) return updates_->Decline();
  if (leaderboard_->panelOpen()) {
    leaderboard_->ClosePanel();
    return true;
  }
  if (surveys_->open()) {
    surveys_->OnBackPressed();
    return true;
  }
  if (!videoAds_->showingPlacement().empty()) return videoAds_->PressBack();
  if (primaryAds_->showing() != PrimaryAdStandin::Showing::None) return primaryAds_->PressBack();
  return false;
}

void ServiceOverlays::OnStart() {
  StartSequence(SettleAfterEachFrame());
}

void ServiceOverlays::OnFrame() {
  // Unscaled time keeps ads and toasts moving while the game's own time is slowed or stopped. A
  // frame of 0.016 seconds is passed on as 16 ms; the toast alone takes seconds.
  const double seconds = engine::Time::unscaledDeltaTime();
  const double ms = seconds * 1000.0;
  primaryAds_->Advance(ms);
  videoAds_->Advance(ms);
  surveys_->Advance(ms);
  leaderboard_->Advance(ms);
  updates_->Advance(ms);
  cloud_->Advance(ms);
  notifications_->CheckDue(engine::Clock::UtcNow());
  notifications_->Advance(ms);
  if (share_) share_->Advance(ms);
  toast_.Tick(seconds);
  // Until the end-of-frame sequence takes over (it first resumes a frame after it started),
  // settle here, so no frame's callbacks miss the next drain.
  if (!settlerResumed_) SettleAll();
}

void ServiceOverlays::SettleAll() {
  primaryAds_->Settle();
  videoAds_->Settle();
  surveys_->Settle();
  leaderboard_->Settle();
  // An extra wait on top of the ordinary settle: it holds the frame for the online board's reply,
  // which Settle alone is not relied on to do.
  if (waitForNetwork_) leaderboard_->WaitForBoard();
  updates_->Settle();
  cloud_->Settle();
  notifications_->Settle();
  if (share_) share_->Settle();
}

engine::Sequence ServiceOverlays::SettleAfterEachFrame() {
  // Sequences resume after every frame hook, so the callbacks released in OnFrame get the rest
  // of the frame to run alongside the game before the frame ends.
  for (;;) {
    co_await engine::NextFrame();
    // From here on OnFrame leaves settling to this sequence. The flag is never cleared and the
    // loop has no exit, so the work goes on for as long as the engine resumes it.
    settlerResumed_ = true;
    SettleAll();
  }
}

}  // namespace platform::services
