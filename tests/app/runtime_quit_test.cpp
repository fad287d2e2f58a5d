// An ordinary close loses nothing earned: a reward a service handed over in the last frame
// reaches the game (and the save) before the scene goes.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay_bot.h"
#include "app/game_content.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "engine/main_thread_queue.h"
#include "platform/services/service_overlays.h"
#include "platform/store/sqlite_pref_store.h"
#include "temp_dir.h"

namespace {

TEST(RuntimeQuit, ARewardHandedOverInTheLastFrameIsPaidBeforeTheGameCloses) {
  test_support::TempDir tmp;  // outlives the runtime and the store
  ASSERT_FALSE(tmp.path().empty());
  const std::string dir = tmp.path();
  {
    app::Runtime rt;
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir;
    o.seed = 7;
    std::string err;
    ASSERT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
    auto frame = [&rt] { rt.Step(engine::InputState{}); };
    for (int i = 0; i < 600 && app::ActivePopup() != 1; ++i) frame();
    ASSERT_EQ(app::ActivePopup(), 1);
    for (int i = 0; i < 60; ++i) frame();  // the rewarded video loads
    // Ball 1 needs one watched ad.
    ASSERT_TRUE(app::PressButton(rt.scene(), "ShopButton"));
    frame();
    ASSERT_TRUE(app::PressButton(rt.scene(), "Next"));
    frame();
    ASSERT_TRUE(app::PressButton(rt.scene(), "AdButton"));
    frame();
    auto& ads = platform::services::ServiceOverlays::Current()->primaryAds();
    for (int i = 0; i < 60 * 10 && ads.rewardsEarned() == 0; ++i) frame();
    ASSERT_EQ(ads.rewardsEarned(), 1);
    // The reward waits in the game loop's queue for a frame that will not come.
    EXPECT_GE(engine::MainThreadQueue::Main().Pending(), 1u);
    EXPECT_NE(rt.scene().Find("ServiceOverlays"), nullptr);
  }
  auto store = platform::SqlitePrefStore::Open(dir);
  EXPECT_EQ(store->GetInt("BallIndex1", -1), 1) << "the watched ad unlocked the ball";
  EXPECT_EQ(store->GetInt("AdLeftCountText1", -1), 0);
}

}  // namespace
