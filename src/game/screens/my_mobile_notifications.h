#pragma once
/// The game's reminders on the device's local-notification service: registers the three
/// reminder channels, schedules a reminder when a time-locked reward is used (the next daily
/// reward, the next gift, the end of a 24-hour ball), and, when the scene starts, remembers the
/// channel of a reminder that launched the app (GameManager::LastActiveNotificationChannelName;
/// the end of loading opens its screen) and clears the app's notifications from the tray.
///
/// One per scene, published in `instance` when created and cleared when destroyed; while it
/// exists it is also GameManager::scheduleNotification (the ball reminder), cleared with it.
/// `service` is not owned: it must outlive this component (or be reset first). Left unset, the
/// service installed in platform::services::Services is used at each call; with neither,
/// reminders are logged and dropped. Main thread only.

#include <string_view>

#include "engine/object.h"

namespace platform::services {
class NotificationService;
}

class MyMobileNotifications : public engine::Component {
 public:
  static inline MyMobileNotifications* instance = nullptr;

  /// Every channel gets this description and the service's default importance.
  static constexpr std::string_view kChannelDescription = "Reminder notifications";

  /// The device's notification service; unset: the installed one. Swap only between frames.
  platform::services::NotificationService* service = nullptr;

  ~MyMobileNotifications() override;

  /// Registers channel `channelId` under `channelName`.
  void SetNotificationChannel(std::string_view channelId, std::string_view channelName);
  /// Schedules a reminder with this title and text on channel `channelId`, due `time` hours
  /// from UTC now. Channels "1", "2" and "3" carry their icons; any other id carries none.
  /// Every call schedules a new reminder; none is replaced or cancelled.
  void SetNotification(std::string_view title, std::string_view description, double time,
                       std::string_view channelId);

  /// Reminders scheduled through this component since it was created.
  int scheduledCount() const { return scheduled_; }

  void OnCreate() override;
  void OnStart() override;

 private:
  platform::services::NotificationService* Service() const;

  int scheduled_ = 0;
};
