#pragma once
/// The whole game as the app runs it headless, in a fresh data folder of its own, with ads
/// that never fill (no interstitial or video takes the screen): for tests that look at the
/// game as a player meets it. One at a time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/game_paths.h"
#include "app/runtime.h"
#include "temp_dir.h"
#include "engine/input.h"

namespace app_game {

struct Game {
  test_support::TempDir tmp;  // outlives the runtime: members go in reverse order
  std::string dir = tmp.path();
  app::Runtime rt;
  explicit Game(unsigned long long seed) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir;
    o.seed = seed;
    o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}};
    std::string err;
    EXPECT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(engine::InputState{});
  }
  void StartRun() {
    for (int i = 0; i < 600 && app::ActivePopup() != 1; ++i) Frames(1);
    ASSERT_EQ(app::ActivePopup(), 1);
    ASSERT_TRUE(app::PressButton(rt.scene(), "PlayButton"));
    Frames(1);
    ASSERT_TRUE(app::PressButton(rt.scene(), "TapToPlayButton"));
    Frames(2);
  }
};

}  // namespace app_game
