#pragma once
/// Where the game finds its platform services. The app installs the local stand-ins at start-up
/// (ServiceOverlays::Build); tests install fakes. Game code asks for a service when it needs
/// one; a null pointer means none is installed, and the caller logs and carries on.
///
/// Main thread only. The installer keeps the services alive while they are installed and
/// uninstalls them before they go.

#include "platform/services/ad_sdk.h"
#include "platform/services/cloud_sdk.h"
#include "platform/services/leaderboard_service.h"
#include "platform/services/notification_service.h"
#include "platform/services/share_service.h"
#include "platform/services/survey_sdk.h"
#include "platform/services/update_service.h"
#include "platform/services/video_ad_sdk.h"

namespace platform::services {

struct ServiceSet {
  PrimaryAdSdk* primaryAds = nullptr;
  VideoAdSdk* videoAds = nullptr;
  SurveySdk* surveys = nullptr;
  LeaderboardService* leaderboard = nullptr;
  AppUpdateService* updates = nullptr;
  CloudSdk* cloud = nullptr;
  NotificationService* notifications = nullptr;
  ShareService* share = nullptr;
};

class Services {
 public:
  static PrimaryAdSdk* PrimaryAds() { return set_.primaryAds; }
  static VideoAdSdk* VideoAds() { return set_.videoAds; }
  static SurveySdk* Surveys() { return set_.surveys; }
  static LeaderboardService* Leaderboard() { return set_.leaderboard; }
  static AppUpdateService* Updates() { return set_.updates; }
  static CloudSdk* Cloud() { return set_.cloud; }
  static NotificationService* Notifications() { return set_.notifications; }
  static ShareService* Share() { return set_.share; }

  static const ServiceSet& Installed() { return set_; }
  static void Install(const ServiceSet& set) { set_ = set; }
  static void Uninstall() { set_ = {}; }

 private:
  static inline ServiceSet set_{};
};

/// Installs a set for a scope and puts the previous one back at its end (tests).
class ScopedServices {
 public:
  explicit ScopedServices(const ServiceSet& set) : previous_(Services::Installed()) {
    Services::Install(set);
  }
  ~ScopedServices() { Services::Install(previous_); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  ServiceSet previous_;
};

}  // namespace platform::services
