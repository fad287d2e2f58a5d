// Read-outs of the whole game that a script cannot set up on its own: several screens up at
// once, and what a state dump holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_paths.h"
#include "app/runtime.h"
#include "temp_dir.h"
#include "engine/inspector.h"
#include "game/screens/general_functions.h"

namespace {

struct HomeScreen {
  test_support::TempDir tmp;  // outlives the runtime: members go in reverse order
  std::string dir = tmp.path();
  app::Runtime rt;
  HomeScreen() {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir;
    o.seed = 7;
    std::string err;
    EXPECT_EQ(rt.Init(o, app::MakeDefaultContent(), &err), 0) << err;
    for (int i = 0; i < 600 && app::ActivePopup() != 1; ++i) rt.Step({});
  }
  std::string Read(const char* path) { return engine::Inspector::Resolve(path).value_or("?"); }
};

TEST(GameReadouts, PopupsListsEveryScreenUpAndPopupTheFirst) {
  HomeScreen home;
  ASSERT_EQ(app::ActivePopup(), 1);
  EXPECT_EQ(home.Read("popups"), "1");
  GeneralFunctions::instance->popUp[10]->SetActive(true);
  EXPECT_EQ(home.Read("popups"), "1,10");
  EXPECT_EQ(home.Read("popup"), "1");
  for (auto* p : GeneralFunctions::instance->popUp) p->SetActive(false);
  EXPECT_EQ(home.Read("popups"), "");
  EXPECT_EQ(home.Read("popup"), "-1");
}

TEST(GameReadouts, DumpHoldsTheCameraEveryLabelAndTheScreens) {
  HomeScreen home;
  GeneralFunctions::instance->popUp[7]->SetActive(true);
  std::string file = home.dir + "/dump.json";
  std::string why;
  ASSERT_TRUE(home.rt.WriteDump(file, &why)) << why;
  std::ifstream in(file);
  auto j = nlohmann::json::parse(in);
  EXPECT_TRUE(j.contains("camera.x") && j.contains("camera.y")) << j.dump(1);
  EXPECT_EQ(j.value("label.Title", ""), "HOOPFALL");
  // Every screen up: the dump's reader sees the settings screen over home.
  EXPECT_EQ(j.value("popups", ""), "1,7");
  EXPECT_EQ(j.value("popup", -2.0), 1.0);
}

}  // namespace
