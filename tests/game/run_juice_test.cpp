// The run's flourishes as the bot meets them in the real game: a ring pass lights the hoop,
// pops the score and lets the shown points fade; a clean pass is called out; the fatal hit
// flashes, shakes hard and slows the burst, while the game-over screen comes exactly when it
// did. None of it changes the run itself.
#include "game/screens/run_juice.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay_bot.h"
#include "app_game_fixture.h"
#include "engine/particles.h"
#include "engine/text_mesh.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/screens/camera_shake.h"
#include "game/state/game_manager.h"

namespace {

RunJuice* Juice(app::Runtime& rt) {
  engine::GameObject* g = rt.scene().Find("Canvas/Juice");
  return g ? g->GetComponent<RunJuice>() : nullptr;
}

TEST(RunJuice, ARingPassLightsTheHoopPopsTheScoreAndTheShownPointsFade) {
  app_game::Game g(3);
  g.StartRun();
  RunJuice* juice = Juice(g.rt);
  ASSERT_NE(juice, nullptr);
  app::AutoplayBot bot(g.rt.scene(), false);
  int score = GameManager::Score, f = 0;
  for (; f < 60 * 30 && GameManager::Score == score; ++f) {
    engine::InputState in;
    bot.Think(in);
    g.rt.Step(in);
  }
  ASSERT_GT(GameManager::Score, score) << "the bot passed no ring";
  EXPECT_EQ(juice->passes(), 1);

  // The ring that scored shows its points; the flash sits on it.
  engine::GameObject* show = nullptr;
  engine::GameObject* ring = nullptr;
  for (engine::GameObject* s : GamePlayManager::Instance->subLevels)
    if (engine::GameObject* p = s->Find("GoalScoreShow"); p && p->activeSelf()) {
      show = p;
      ring = s->Find("Ring");
    }
  ASSERT_NE(show, nullptr);
  engine::GameObject* flash = g.rt.scene().Find("HoopFlash");
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_NEAR(flash->transform().position().x, ring->transform().position().x, 1e-3);
  EXPECT_NEAR(flash->transform().position().y, ring->transform().position().y, 1e-3);
  EXPECT_EQ(juice->streak() > 0, juice->callout->activeSelf());
  if (juice->streak() == 1) {
    EXPECT_EQ(juice->callout->GetComponent<engine::UIText>()->text(), "PERFECT");
  }

  float biggest = 0;
  for (int i = 0; i < 8; ++i) {
    g.Frames(1);
    biggest = std::max(biggest, juice->scoreLabel->transform().localScale().x);
  }
  EXPECT_GT(biggest, 1.2f) << "the score pops";
  g.Frames(30);
  EXPECT_FLOAT_EQ(juice->scoreLabel->transform().localScale().x, 1.0f) << "and settles";
  EXPECT_TRUE(show->activeSelf()) << "the points stay up until the ring is armed again";
  EXPECT_LE(show->GetComponent<engine::TextMesh>()->color.a, 0.01f) << "but faded out";
}

TEST(RunJuice, TheFatalHitFlashesShakesHardAndSlowsTheBurstButNotTheGameOver) {
  app_game::Game g(7);
  g.StartRun();
  RunJuice* juice = Juice(g.rt);
  ASSERT_NE(juice, nullptr);
  // One tap, then the fall onto the first obstacle (the content's standard lost run).
  engine::InputState tap;
  tap.pointerDown = tap.pointerHeld = true;
  tap.keyTap = true;
  g.rt.Step(tap);
  Player* ball = CameraFollow::Instance->Player->GetComponent<Player>();
  int f = 0;
  for (; f < 600 && !ball->gameOverStarted(); ++f) g.Frames(1);
  ASSERT_TRUE(ball->gameOverStarted());
  g.Frames(1);
  ASSERT_NE(CameraShake::instance, nullptr);
  EXPECT_GT(CameraShake::instance->remaining(), RunJuice::kDeathShakeSeconds - 0.05f);
  EXPECT_TRUE(juice->hitFlash->activeSelf());
  ASSERT_NE(ball->blastParticle, nullptr);
  EXPECT_LT(ball->blastParticle->speed, 0.5f) << "the burst starts slow";
  g.Frames(40);
  EXPECT_FALSE(juice->hitFlash->activeSelf());
  EXPECT_FLOAT_EQ(ball->blastParticle->speed, 1.0f);
  // 1.3 s of game time after the hit, as without any of it (78 frames, two already run).
  g.Frames(76 - 41);
  EXPECT_EQ(app::ActivePopup(), 0);
  g.Frames(2);
  EXPECT_EQ(app::ActivePopup(), 3);
}

// The juice watches whichever ball the camera follows now: while another ball is followed the
// run ball's fatal hit goes unremarked, and once the run ball is followed again it flashes.
TEST(RunJuice, WatchesTheBallTheCameraFollowsNow) {
  app_game::Game g(7);
  g.StartRun();
  RunJuice* juice = Juice(g.rt);
  ASSERT_NE(juice, nullptr);
  engine::GameObject* runBall = CameraFollow::Instance->Player;
  engine::GameObject* other = nullptr;
  for (engine::GameObject* b : GamePlayManager::Instance->Balls)
    if (b && b != runBall && b->GetComponent<Player>()) other = b;
  ASSERT_NE(other, nullptr);
  engine::InputState tap;
  tap.pointerDown = tap.pointerHeld = true;
  tap.keyTap = true;
  g.rt.Step(tap);
  Player* ball = runBall->GetComponent<Player>();
  CameraFollow::Instance->Player = other;
  for (int f = 0; f < 600 && !ball->gameOverStarted(); ++f) {
    g.Frames(1);
    CameraFollow::Instance->Player = other;  // the follower may be writing it back
  }
  ASSERT_TRUE(ball->gameOverStarted());
  g.Frames(1);
  EXPECT_FALSE(juice->hitFlash->activeSelf()) << "not the followed ball";
  CameraFollow::Instance->Player = runBall;
  g.Frames(1);
  EXPECT_TRUE(juice->hitFlash->activeSelf());
}

// The same seed and the same taps play the same run with the flourishes off.
TEST(RunJuice, ChangesNothingOfTheRun) {
  // The run's own state: the counters and where the ball and the camera are (the hash of the
  // whole scene would see the flourishes' own objects).
  std::vector<std::vector<long long>> runs[2];
  for (int off = 0; off < 2; ++off) {
    app_game::Game g(11);
    if (off) Juice(g.rt)->SetEnabled(false);
    g.StartRun();
    app::AutoplayBot bot(g.rt.scene(), false);
    for (int f = 0; f < 60 * 20; ++f) {
      engine::InputState in;
      bot.Think(in);
      g.rt.Step(in);
      if (f % 30 != 0) continue;
      const engine::GameObject* ball = CameraFollow::Instance->Player;
      const engine::Vec3 b = ball ? ball->transform().position() : engine::Vec3{};
      runs[off].push_back({GameManager::Score, GameManager::LevelCount, GameManager::Coins,
                           std::llround(b.x * 1e4), std::llround(b.y * 1e4),
                           std::llround(CameraFollow::Instance->transform().position().y * 1e4),
                           GameManager::isGameStarted});
    }
    EXPECT_GT(GameManager::LevelCount, 1) << "a ring was passed";
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
