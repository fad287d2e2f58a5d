// The attract mode's menu driver: it presses the menu buttons a player would, in its order of
// preference, including buttons of screens built after it first looked.
#include <gtest/gtest.h>

#include "app/autoplay_bot.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/state/game_manager.h"

namespace {

using namespace engine;

struct Menus {
  Scene scene;
  GameObject& canvas;
  app::AutoplayBot bot{scene, /*driveMenus=*/true};
  Menus() : canvas(scene.CreateObject("Canvas")) {
    canvas.AddComponent<Canvas>();
    scene.Begin();
    GameManager::isGameStarted = false;
  }
  GameObject& Button(const char* command, int* clicks, float y) {
    GameObject& g = scene.CreateObject(command, &canvas);
    g.transform().SetLocalPosition({0, y, 0});
    g.AddComponent<UIRect>(300.0f, 120.0f);
    g.AddComponent<UIImage>();
    g.AddComponent<UIButton>(command).onClick = [clicks] { ++*clicks; };
    return g;
  }
  /// Frames of the bot thinking, then the scene running.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      InputState in;
      bot.Think(in);
      scene.Frame(in, 1.0 / 60);
    }
  }
};

TEST(MenuDriver, PressesTheMenusInOrderAndFindsScreensBuiltLater) {
  Menus m;
  int play = 0, close = 0, restart = 0;
  GameObject& playButton = m.Button("PlayButton", &play, -200);
  m.Frames(1);
  EXPECT_EQ(play, 1);
  // A press waits half a second before the next, so a screen can open.
  m.Frames(20);
  EXPECT_EQ(play, 1);

  // An ad's close button and a game-over screen, built after the driver indexed the buttons:
  // the close button goes first, then the restart once the play button is gone.
  GameObject& closeButton = m.Button("AdClose", &close, 0);
  m.Button("RestartButton", &restart, 200);
  m.Frames(11);
  EXPECT_EQ(close, 1);
  EXPECT_EQ(play, 1);
  closeButton.SetActive(false);
  playButton.SetActive(false);
  m.Frames(31);
  EXPECT_EQ(restart, 1);
  EXPECT_EQ(close, 1);
  EXPECT_EQ(play, 1);
}

TEST(MenuDriver, LeavesMenusAloneWhenNotDriving) {
  Menus m;
  int play = 0;
  m.Button("PlayButton", &play, 0);
  m.bot.SetDriveMenus(false);
  m.Frames(40);
  EXPECT_EQ(play, 0);
}

}  // namespace
