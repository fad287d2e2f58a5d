// Reminders: the channels, each reminder's fire time and icons, the tray cleared at start, and
// a launch by a reminder opening its screen once loading has finished.

#include <gtest/gtest.h>

#include "meta_fixture.h"
#include "platform/services/service_registry.h"

namespace meta_test {
namespace {

TEST(Notifications, ChannelsAreRegisteredAtStartAndTheTrayIsCleared) {
  MetaScene game;
  game.scene->Begin();
  ASSERT_EQ(game.notes.channels.size(), 3u);
  // Id and name in the order of registration, 3 then 2 then 1; the loop compares by position, so a
  // reordering fails too.
  const std::pair<const char*, const char*> expected[3] = {
      {"3", "BallTimer"}, {"2", "GiftCards"}, {"1", "DailyRewards"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game.notes.channels[i].id, expected[i].first);
    EXPECT_EQ(game.notes.channels[i].name, expected[i].second);
    EXPECT_EQ(game.notes.channels[i].description, "Reminder notifications");
    EXPECT_EQ(game.notes.channels[i].importance,
              platform::services::NotificationImportance::Default);
  }
  EXPECT_EQ(game.notes.clearDisplayedCalls, 1);
  EXPECT_FALSE(GameManager::LastActiveNotificationChannelName.has_value());
  // With no launching intent, loading ends on the home screen, popup 1.
  game.Seconds(4.2);
  EXPECT_EQ(game.ActivePopup(), 1);
}

// The reminder fires half an hour before the gift's day is over: 10:00 plus 24 h less 30 min is
// 09:30 on the 23rd.
TEST(Notifications, ABallGiftedAtTenRemindsAtHalfPastNineTheNextDay) {
  MetaScene game;
  game.scene->Begin();
  GameManager::totalBallCount = static_cast<int>(game.balls.size());
  game.clock.Set(*engine::ParseIso8601("2026-12-22T10:00:00Z"));
  const Prize prize = GameManager::GiveIndexedRewardScratchCard(2);
  ASSERT_EQ(prize.kind, PrizeKind::Ball);
  const auto ball = game.notes.On("3");
  ASSERT_EQ(ball.size(), 1u);
  EXPECT_EQ(ball[0].notification.title, "BallTimer");
  EXPECT_EQ(ball[0].notification.text, "You've Half an hour left for gifted ball to be Locked.");
  EXPECT_EQ(engine::FormatIso8601(ball[0].notification.fireTime), "2026-12-23T09:30:00Z");
  EXPECT_EQ(ball[0].notification.smallIcon, "ball_small");
  EXPECT_EQ(ball[0].notification.largeIcon, "ball_large");
}

// Channels are matched as text: "01" gets no icons although it equals 1 as a number. An unknown or
// empty channel is still sent, just without icons.
TEST(Notifications, EachChannelCarriesItsIconsAndAnUnknownOneNone) {
  MetaScene game;
  game.scene->Begin();
  struct Case {
    const char* channel;
    const char* small;
    const char* large;
  };
  for (const Case& c :
       {Case{"1", "dailyreward_small", "dailyreward_large"}, Case{"2", "gift_small", "gift_large"},
        Case{"3", "ball_small", "ball_large"}, Case{"4", "", ""}, Case{"", "", ""},
        Case{"01", "", ""}}) {
    game.notifier->SetNotification("Title", "Text", 2.0, c.channel);
    ASSERT_FALSE(game.notes.sent.empty());
    // This reference points into `sent`, which may reallocate on the next send, so it is taken
    // anew on each pass.
    const auto& sent = game.notes.sent.back();
    EXPECT_EQ(sent.channel, c.channel);
    EXPECT_EQ(sent.notification.smallIcon, c.small) << "channel '" << c.channel << "'";
    EXPECT_EQ(sent.notification.largeIcon, c.large) << "channel '" << c.channel << "'";
    // The delay is in hours: 2.0 from kStart at 10:00 gives 12:00.
    EXPECT_EQ(sent.notification.fireTime, kStart + 2h);
  }
}

// Each channel gets a new scene, so the remembered channel and the open screen of one case cannot
// leak into the next.
TEST(Notifications, ALaunchFromEachChannelOpensItsScreenAfterLoadingOnce) {
  for (auto [channel, popup] : {std::pair{"1", 13}, {"2", 10}, {"3", 4}}) {
    SCOPED_TRACE(std::string("channel ") + channel);
    MetaScene game;
    platform::services::NotificationIntent intent;
    intent.channel = channel;
    // Has to be set before Begin, which is where the intent is read and the channel remembered.
    game.notes.launchIntent = intent;
    game.scene->Begin();
    EXPECT_EQ(GameManager::LastActiveNotificationChannelName, channel);
    EXPECT_EQ(game.notes.clearDisplayedCalls, 1);
    game.Seconds(2.0);
    EXPECT_EQ(game.ActivePopup(), 8);  // still loading
    // Together with the 2.0 s above this makes 4.2 s, the time BeginAndLoad allows for loading.
    game.Seconds(2.2);
    EXPECT_EQ(game.ActivePopup(), popup);
    EXPECT_FALSE(GameManager::LastActiveNotificationChannelName.has_value());
    // Once: going home later stays home.
    game.screens->PopUpOnOff(1);
    game.Seconds(5.0);
    EXPECT_EQ(game.ActivePopup(), 1);
  }
}

TEST(Notifications, RemindersAreDroppedWithoutAServiceAndTheHookGoesWithTheComponent) {
  {
    // The inner block destroys the scene at its closing brace, so the checks after it see what the
    // component leaves behind in static state.
    MetaScene game;
    game.notifier->service = nullptr;
    game.scene->Begin();
    // The hook is installed even without a service; a reminder is dropped only when it is sent,
    // which logs a message and leaves the count at 0.
    EXPECT_TRUE(static_cast<bool>(GameManager::scheduleNotification));
    game.notifier->SetNotification("T", "X", 1.0, "1");
    EXPECT_EQ(game.notifier->scheduledCount(), 0);
    EXPECT_NE(engine::Log::Captured().find("no notification service"), std::string::npos);
  }
  EXPECT_FALSE(static_cast<bool>(GameManager::scheduleNotification));
  EXPECT_EQ(MyMobileNotifications::instance, nullptr);
}

TEST(Notifications, TheInstalledServiceServesWhenNoneIsWired) {
  // Declared before the scene, as is the scope that installs it, so both outlive the component
  // that uses them.
  RecordingNotifications installed;
  platform::services::ServiceSet set;
  set.notifications = &installed;
  platform::services::ScopedServices scope(set);
  MetaScene game;
  // Removes the recorder wired by the fixture, so the component has to fall back to the installed
  // service.
  game.notifier->service = nullptr;
  game.scene->Begin();
  EXPECT_EQ(installed.channels.size(), 3u);
  EXPECT_EQ(installed.clearDisplayedCalls, 1);
  game.notifier->SetNotification("T", "X", 1.0, "2");
  EXPECT_EQ(installed.On("2").size(), 1u);
  // The fixture's own recorder stays empty: the reminder went to the installed service alone.
  EXPECT_TRUE(game.notes.sent.empty());
}

}  // namespace
}  // namespace meta_test
