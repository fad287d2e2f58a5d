#pragma once
/// All local stand-in services with their overlays, as one scene object.
///
/// Build() adds a root object "ServiceOverlays" to the scene, with a Canvas of sortingOrder 100
/// (so the overlays draw over the game's UI and take taps first) and this component, which owns
/// every stand-in. It builds every overlay once, hidden (banner strips, full-screen ads, the
/// survey, leaderboard and update panels, the toast), installs the stand-ins in Services, and
/// registers the scenario read-outs listed in README.md ("## Service settings").
///
/// Each frame the component moves the stand-ins' time on by the unscaled frame time, lets due
/// reminders fire, and releases the callbacks gathered during the frame to the stand-ins'
/// callback threads; they run while the rest of the frame goes on, and a sequence after the
/// frame hooks waits for them. So every callback of frame N is in the main-thread queue by the
/// drain of frame N + 1.
///
/// Ownership: the scene owns the object; the stand-ins and their threads live until it is
/// destroyed (the threads are joined then). The store and platform handed in must outlive the
/// scene. Main thread only.

#include <memory>
#include <string>

#include "engine/main_thread_queue.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "platform/services/cloud_standin.h"
#include "platform/services/leaderboard_standin.h"
#include "platform/services/notification_standin.h"
#include "platform/services/primary_ad_standin.h"
#include "platform/services/service_registry.h"
#include "platform/services/share_standin.h"
#include "platform/services/survey_standin.h"
#include "platform/services/toast.h"
#include "platform/services/update_standin.h"
#include "platform/services/video_ad_standin.h"

namespace platform::services {

struct ServiceOptions {
  /// Where reminders and the leaderboard table are kept (null: nowhere, they end with the run).
  engine::PrefStore* store = nullptr;
  /// Clipboard and browser for sharing (null: no share service).
  engine::Platform* platform = nullptr;
  /// The reminder channel the app was launched by (--from-notification); empty for none.
  std::string launchChannel;
  /// Where the primary SDK's next-frame executor posts; null: the game loop's queue.
  engine::MainThreadQueue* nextFrame = nullptr;
  /// Frames wait for the online board's replies (headless runs, whose frames take no real
  /// time: without the wait a script could never see a reply arrive).
  bool waitForNetwork = false;
};

class ServiceOverlays final : public engine::Component {
 public:
  static constexpr int kSortingOrder = 100;

  /// Builds the overlays and stand-ins in `scene` (before or after Begin) and installs them.
  static ServiceOverlays& Build(engine::Scene& scene, const ServiceOptions& options);
  /// The overlays built last, while their scene lives; null otherwise.
  static ServiceOverlays* Current();

  explicit ServiceOverlays(const ServiceOptions& options);
  ~ServiceOverlays() override;

  PrimaryAdStandin& primaryAds() { return *primaryAds_; }
  VideoAdStandin& videoAds() { return *videoAds_; }
  SurveyStandin& surveys() { return *surveys_; }
  LeaderboardStandin& leaderboard() { return *leaderboard_; }
  UpdateStandin& updates() { return *updates_; }
  CloudStandin& cloud() { return *cloud_; }
  NotificationStandin& notifications() { return *notifications_; }
  /// Null when no platform was given.
  ShareStandin* share() { return share_.get(); }
  Toast& toast() { return toast_; }
  /// The stand-ins as the game sees them.
  ServiceSet set();

  void OnStart() override;
  void OnFrame() override;

  /// A full-screen layer is up: an interstitial or rewarded video of either network, the
  /// survey, the leaderboard panel or the update prompt. Each stands for another app's window
  /// in front of the game, so while one is up the game is paused beneath it (the app loop's
  /// business) and no tap or key reaches the game.
  bool FullscreenUp() const;
  /// The back key while a layer is up goes to the top-most layer and to nothing else: it acts
  /// as that layer's close button once the layer can be closed, and does nothing before (a
  /// rewarded video still playing, an interstitial whose close button is still asleep, the
  /// update installing). True when a layer was closed.
  bool PressBack();

  /// Waits for every callback released so far (the end-of-frame step; tests may call it).
  void SettleAll();

 private:
  void BuildViews(engine::GameObject& root);
  engine::Sequence SettleAfterEachFrame();

  Toast toast_;
  bool settlerResumed_ = false;  // the end-of-frame sequence has begun its rounds
  bool waitForNetwork_ = false;
  std::unique_ptr<PrimaryAdStandin> primaryAds_;
  std::unique_ptr<VideoAdStandin> videoAds_;
  std::unique_ptr<SurveyStandin> surveys_;
  std::unique_ptr<LeaderboardStandin> leaderboard_;
  std::unique_ptr<UpdateStandin> updates_;
  std::unique_ptr<CloudStandin> cloud_;
  std::unique_ptr<NotificationStandin> notifications_;
  std::unique_ptr<ShareStandin> share_;
};

}  // namespace platform::services
