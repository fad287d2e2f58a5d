#pragma once
/// The device's local-notification service: channels, notifications scheduled for a fire time
/// with a small and a large icon, the intent the app was launched by (when a notification was
/// tapped), and clearing what the tray shows.
///
/// Threads. Calls are made on the game loop. Received handlers (a notification fired while the
/// app runs) are called on the service's own thread: post to engine::MainThreadQueue before
/// touching the game (game_loop_handoff.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/clock.h"
#include "platform/services/handler_list.h"

namespace platform::services {

enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  ///< an icon resource name; empty: none
  std::string largeIcon;
  engine::UtcTime fireTime{};
};

/// A notification the service knows: its id, channel and content.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  Notification notification;
};

/// The app's icon resources for a reminder channel: "1" daily reward, "2" gift, "3" ball
/// timer. Any other channel has none (both empty).
struct ReminderIcons {
  std::string_view small, large;
};
ReminderIcons IconsForChannel(std::string_view channelId);

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  /// Registers (or updates) a channel.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  /// Schedules a notification on a channel; returns its id. Every call schedules a new one.
  virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
  /// The notification whose tap launched the app; none when it was launched otherwise. Its
  /// channel tells which reminder it was.
  virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
  /// Removes every notification of the app shown in the tray; scheduled ones stay.
  virtual void CancelAllDisplayedNotifications() = 0;
  virtual HandlerId AddReceivedHandler(std::function<void(const NotificationIntent&)> h) = 0;
  virtual bool RemoveHandler(HandlerId id) = 0;
};

}  // namespace platform::services
