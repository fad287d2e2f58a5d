/*
 * Turns a title, text, delay in hours and channel id into a notification for the device service.
 * Creation installs a hook in GameManager that forwards to SetNotification, so game state code can
 * schedule without knowing this component. Channels are registered only in OnStart, so a reminder
 * scheduled between creation and start names a channel this component has not registered yet. The
 * service is looked up afresh by each method that needs it, and a missing one turns the call into
 * a no-op.
 */
#include "game/screens/my_mobile_notifications.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "platform/services/notification_service.h"
#include "platform/services/service_registry.h"

using Constants::Utility;
namespace svc = platform::services;

namespace {

struct Icons {
  std::string_view small, large;
};

/// The reminder icons by channel: "1" daily reward, "2" gift, "3" ball; none otherwise.
Icons IconsOf(std::string_view channelId) {
  if (channelId == "1") return {Utility::DAILYREWARD_SMALL, Utility::DAILYREWARD_LARGE};
  if (channelId == "2") return {Utility::GIFT_SMALL, Utility::GIFT_LARGE};
  if (channelId == "3") return {Utility::BALL_SMALL, Utility::BALL_LARGE};
  return {};
}

}  // namespace

MyMobileNotifications::~MyMobileNotifications() {
  // If a newer component has already taken over `instance`, the hook is also the newer one's, so
  // destroying the older must leave both alone.
  if (instance != this) return;
  instance = nullptr;
  GameManager::scheduleNotification = nullptr;
}

void MyMobileNotifications::OnCreate() {
  instance = this;
  // The hook captures a bare `this`, so it must not outlive the component; the destructor clears
  // it.
  GameManager::scheduleNotification = [this](std::string_view title, std::string_view text,
                                             double hours, std::string_view channel) {
    SetNotification(title, text, hours, channel);
  };
}

svc::NotificationService* MyMobileNotifications::Service() const {
  return service ? service : svc::Services::Notifications();
}

void MyMobileNotifications::OnStart() {
  SetNotificationChannel("3", Utility::BALL_TIMER);
  SetNotificationChannel("2", Utility::GIFT_CARDS);
  SetNotificationChannel("1", Utility::DAILY_REWARDS);
  svc::NotificationService* device = Service();
  if (!device) {
    engine::Log::Warning("MyMobileNotifications: no notification service; reminders are off");
    return;
  }
  // Without a launching reminder the stored channel name keeps its previous value; it is not reset
  // here.
  if (std::optional<svc::NotificationIntent> intent = device->GetLastNotificationIntent())
    GameManager::LastActiveNotificationChannelName = intent->channel;
  // Only what the tray shows goes; reminders that have not fired yet stay scheduled.
  device->CancelAllDisplayedNotifications();
}

void MyMobileNotifications::SetNotificationChannel(std::string_view channelId,
                                                   std::string_view channelName) {
  svc::NotificationService* device = Service();
  if (!device) return;
  svc::NotificationChannel channel;
  channel.id = channelId;
  channel.name = channelName;
  channel.description = kChannelDescription;
  channel.importance = svc::NotificationImportance::Default;
  device->RegisterNotificationChannel(channel);
}

void MyMobileNotifications::SetNotification(std::string_view title, std::string_view description,
                                            double time, std::string_view channelId) {
  svc::NotificationService* device = Service();
  if (!device) {
    engine::Log::Info("MyMobileNotifications: no notification service; reminder \"" +
                      std::string(title) + "\" dropped");
    return;
  }
  svc::Notification n;
  n.title = title;
  n.text = description;
  const Icons icons = IconsOf(channelId);
  n.smallIcon = icons.small;
  n.largeIcon = icons.large;
  // Whole seconds: stamps and the clock count in seconds, and 23.5 hours is exact in them.
  const auto delay = std::chrono::seconds(std::llround(time * 3600.0));
  // Rounding is to the nearest second: 0.0001 hours is 0.36 s, which becomes 0 and is due at once.
  // A negative `time` is not rejected and gives a moment in the past.
  n.fireTime = engine::Clock::UtcNow() + delay;
  device->SendNotification(n, std::string(channelId));
  // Counts reminders handed to the service; dropped ones returned earlier.
  ++scheduled_;
}
