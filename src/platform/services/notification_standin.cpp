/*
 * Keeps reminders as records that move one way, from scheduled to displayed, until the tray is
 * cleared. CheckDue moves those that come due during play, with a toast and a call to the received
 * handlers; Load does it silently for those that came due earlier. Changes to the records are
 * saved as a whole JSON list, while channels and the launch channel live only in memory.
 */
#include "platform/services/notification_standin.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace platform::services {

ReminderIcons IconsForChannel(std::string_view channelId) {
  if (channelId == "1") return {"dailyreward_small", "dailyreward_large"};
  if (channelId == "2") return {"gift_small", "gift_large"};
  if (channelId == "3") return {"ball_small", "ball_large"};
  return {};
}

NotificationStandin::NotificationStandin(engine::PrefStore* store, Toast* toast,
                                         engine::UtcTime now)
    : ServiceStandin("notifications"), store_(store), toast_(toast) {
  Load(now);
}

NotificationStandin::~NotificationStandin() {
  // Stopped here, while the members of this class still exist.
  StopCallbacks();
}

void NotificationStandin::RegisterNotificationChannel(const NotificationChannel& channel) {
  // An empty channel also stands for "no launch reminder" in launchChannel_, so it cannot serve as
  // an id.
  if (channel.id.empty()) {
    engine::Log::Warning("notifications: a channel needs an id; not registered");
    return;
  }
  // Replaces an earlier channel with the same id. Channels are not saved, so they have to be
  // registered again after each start.
  channels_[channel.id] = channel;
}

int NotificationStandin::SendNotification(const Notification& notification,
                                          const std::string& channelId) {
  if (!channels_.contains(channelId))
    engine::Log::Warning("notifications: channel '" + channelId +
                         "' is not registered; the reminder is scheduled anyway");
  Record r;
  // The id is used up and saved together with the record. A fire time already past is accepted and
  // comes due at the next CheckDue.
  r.intent = {nextId_++, channelId, notification};
  records_.push_back(std::move(r));
  Save();
  // Read from the stored record, as r has been moved from.
  return records_.back().intent.id;
}

std::optional<NotificationIntent> NotificationStandin::GetLastNotificationIntent() {
  if (launchChannel_.empty()) return std::nullopt;
  // If no displayed reminder matches, for instance after the tray was cleared, the caller still
  // gets the channel, with id 0 and no content.
  NotificationIntent intent;
  intent.channel = launchChannel_;
  // The tapped reminder is the newest one of that channel in the tray, when there is one.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->displayed && it->intent.channel == launchChannel_) {
      intent = it->intent;
      break;
    }
  // Makes the next call return nullopt, so one launch is not handled twice.
  launchChannel_.clear();
  return intent;
}

void NotificationStandin::CancelAllDisplayedNotifications() {
  const size_t before = records_.size();
  std::erase_if(records_, [](const Record& r) { return r.displayed; });
  if (records_.size() != before) Save();
}

HandlerId NotificationStandin::AddReceivedHandler(
    std::function<void(const NotificationIntent&)> h) {
  return received_.Add(std::move(h));
}

bool NotificationStandin::RemoveHandler(HandlerId id) {
  return received_.Remove(id);
}

void NotificationStandin::CheckDue(engine::UtcTime now) {
  bool changed = false;
  for (Record& r : records_) {
    // The displayed flag also means "already announced", so a record gets one toast. A fire time
    // equal to now counts as due.
    if (r.displayed || r.intent.notification.fireTime > now) continue;
    r.displayed = true;
    changed = true;
    ++toasts_;
    const Notification& n = r.intent.notification;
    if (toast_) toast_->Show(n.title + ": " + n.text, n.largeIcon, kToastSeconds);
    // Handlers and intent are copied into the task, so records_ may change or be cleared before it
    // runs.
    auto handlers = received_.Snapshot();
    if (!handlers.empty())
      Deliver([handlers = std::move(handlers), intent = r.intent] {
        for (auto& h : handlers) h(intent);
      });
  }
  // One save covers all the reminders that came due in this call.
  if (changed) Save();
}

std::vector<NotificationIntent> NotificationStandin::Scheduled() const {
  std::vector<NotificationIntent> out;
  for (const Record& r : records_)
    if (!r.displayed) out.push_back(r.intent);
  return out;
}

std::vector<NotificationIntent> NotificationStandin::Displayed() const {
  std::vector<NotificationIntent> out;
  for (const Record& r : records_)
    if (r.displayed) out.push_back(r.intent);
  return out;
}

void NotificationStandin::Load(engine::UtcTime now) {
  if (!store_ || !store_->HasKey(kStoreKey)) return;
  nlohmann::json j = nlohmann::json::parse(store_->GetString(kStoreKey), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("items") || !j["items"].is_array()) {
    engine::Log::Warning(std::string("notifications: the saved reminders under '") + kStoreKey +
                         "' are unreadable and were dropped");
    return;
  }
  // Only a starting value; the loop raises it past each id it loads. A saved nextId of 3 with a
  // record of id 7 ends as 8.
  nextId_ = std::max(1, j.value("nextId", 1));
  bool changed = false;
  for (const auto& item : j["items"]) {
    if (!item.is_object()) continue;
    auto fire = engine::ParseIso8601(item.value("fire", std::string()));
    if (!fire) {
      engine::Log::Warning("notifications: a saved reminder has no valid fire time; dropped");
      // Causes a save at the end, so the dropped entry leaves the store and is not reported at
      // every start.
      changed = true;
      continue;
    }
    Record r;
    r.intent.id = item.value("id", 0);
    r.intent.channel = item.value("channel", std::string());
    r.intent.notification = {item.value("title", std::string()), item.value("text", std::string()),
                             item.value("small", std::string()), item.value("large", std::string()),
                             *fire};
    r.displayed = item.value("displayed", false);
    // It fired while the game was not running: it waits in the tray.
    if (!r.displayed && *fire <= now) {
      // Being marked here, it is skipped by CheckDue and gets neither toast nor handler call.
      r.displayed = true;
      changed = true;
    }
    nextId_ = std::max(nextId_, r.intent.id + 1);
    records_.push_back(std::move(r));
  }
  if (changed) Save();
}

void NotificationStandin::Save() {
  if (!store_) return;
  nlohmann::json items = nlohmann::json::array();
  for (const Record& r : records_) {
    const Notification& n = r.intent.notification;
    items.push_back({{"id", r.intent.id},
                     {"channel", r.intent.channel},
                     {"title", n.title},
                     {"text", n.text},
                     {"small", n.smallIcon},
                     {"large", n.largeIcon},
                     {"fire", engine::FormatIso8601(n.fireTime)},
                     {"displayed", r.displayed}});
  }
  // nextId is saved on its own because the records cannot always supply it: once reminder 5 is
  // cleared from the tray, only the saved 6 keeps its id from being reused after a restart.
  store_->SetString(kStoreKey,
                    nlohmann::json{{"version", 1}, {"nextId", nextId_}, {"items", items}}.dump());
}

}  // namespace platform::services
