#pragma once
/// The device's local-notification service, played locally. Scheduled reminders are kept in
/// the store it is handed, with their fire times, so they survive restarts. While the game runs,
/// CheckDue (each frame) moves reminders whose time has come to "displayed" (the tray), shows
/// each as a toast with its large icon and tells the received handlers (on the callback
/// thread). Reminders that came due while the game was not running are found displayed when the
/// stand-in is created, without a toast. The launch channel (the app's --from-notification) is
/// handed out once by GetLastNotificationIntent.
///
/// Main thread only. The store and the toast must outlive the stand-in (either may be null).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "platform/services/notification_service.h"
#include "platform/services/service_standin.h"
#include "platform/services/toast.h"

namespace platform::services {

class NotificationStandin final : public ServiceStandin, public NotificationService {
 public:
  /// Key of the reminders in the store.
  static constexpr const char* kStoreKey = "services.notifications";
  static constexpr double kToastSeconds = 3.5;

  /// Loads the saved reminders; those due by `now` are displayed.
  NotificationStandin(engine::PrefStore* store, Toast* toast, engine::UtcTime now);
  ~NotificationStandin() override;

  // NotificationService
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& notification, const std::string& channelId) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;
  void CancelAllDisplayedNotifications() override;
  HandlerId AddReceivedHandler(std::function<void(const NotificationIntent&)> h) override;
  bool RemoveHandler(HandlerId id) override;

  /// The channel of the reminder the app was launched by ("" for none); read once.
  void SetLaunchChannel(std::string channelId) { launchChannel_ = std::move(channelId); }
  const std::string& launchChannel() const { return launchChannel_; }

  /// Each frame: displays what came due by `now`, with a toast, and tells the handlers at the
  /// next release. No allocation when nothing is due.
  void CheckDue(engine::UtcTime now);
  /// CheckDue, then deliver (handlers have run when it returns).
  void Tick(engine::UtcTime now) {
    CheckDue(now);
    ServiceStandin::Tick(0);
  }
  using ServiceStandin::Tick;

  std::vector<NotificationIntent> Scheduled() const;
  std::vector<NotificationIntent> Displayed() const;
  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
  /// Reminders shown as toasts since start.
  int toasts() const { return toasts_; }

 private:
  struct Record {
    NotificationIntent intent;
    bool displayed = false;
  };
  void Load(engine::UtcTime now);
  void Save();

  engine::PrefStore* store_;
  Toast* toast_;
  std::map<std::string, NotificationChannel> channels_;
  std::vector<Record> records_;
  int nextId_ = 1;
  std::string launchChannel_;
  HandlerList<const NotificationIntent&> received_;
  int toasts_ = 0;
};

}  // namespace platform::services
