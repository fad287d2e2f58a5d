// The novice bot: random gaps between taps in its range, only while a run is in play, and
// its own reproducible stream that leaves the game's draws alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/novice_bot.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/state/game_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Frames in which the bot tapped, over `frames` frames of play (a run in play throughout
/// unless `playing` says otherwise for a frame).
template <class Playing>
std::vector<int> TapFrames(app::NoviceBot& bot, int frames, Playing playing) {
  std::vector<int> taps;
  for (int f = 0; f < frames; ++f) {
    GameManager::isGameStarted = playing(f);
    engine::InputState in;
    bot.Think(in);
    if (in.pointerDown) {
      EXPECT_TRUE(in.pointerHeld && in.keyTap) << "a tap of the ball, not of a button";
      taps.push_back(f);
    }
    engine::Time::BeginFrame(kFrame);
  }
  GameManager::isGameStarted = false;
  return taps;
}

std::vector<int> TapFrames(app::NoviceBot& bot, int frames) {
  return TapFrames(bot, frames, [](int) { return true; });
}

struct NoviceBotTest : ::testing::Test {
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override {
    engine::Time::Reset();
    GameManager::isGameStarted = false;
  }
};

TEST_F(NoviceBotTest, GapsBetweenTapsAreSpreadOverHalfASecondToOnePointSix) {
  app::NoviceBot bot(42);
  const std::vector<int> taps = TapFrames(bot, 60 * 400);
  ASSERT_GT(taps.size(), 200u);
  EXPECT_EQ(bot.taps(), static_cast<long long>(taps.size()));
  // The first tap waits a gap too: the ball is not kicked the instant play starts.
  EXPECT_GE(taps[0], 30);
  std::vector<double> gaps;
  for (size_t i = 1; i < taps.size(); ++i) gaps.push_back((taps[i] - taps[i - 1]) * kFrame);
  const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
  // A tap lands on the first frame at or after its moment: up to one frame late.
  EXPECT_GE(*shortest, 0.5 - 1e-9);
  EXPECT_LE(*longest, 1.6 + kFrame + 1e-9);
  // Random, not one fixed rhythm: the whole range is used, evenly.
  EXPECT_LT(*shortest, 0.55);
  EXPECT_GT(*longest, 1.55);
  int shortHalf = 0;
  for (double g : gaps) shortHalf += g < 1.05;
  EXPECT_NEAR(double(shortHalf) / gaps.size(), 0.5, 0.08);
}

TEST_F(NoviceBotTest, TapsOnlyWhileARunIsInPlayAndWaitsAGapWhenOneStarts) {
  app::NoviceBot bot(7);
  // Play from frame 600 to 1800 only (menus before, a game-over screen after).
  const std::vector<int> taps = TapFrames(bot, 3000, [](int f) { return f >= 600 && f < 1800; });
  ASSERT_FALSE(taps.empty());
  EXPECT_GE(taps.front(), 600 + 30);
  EXPECT_LT(taps.back(), 1800);
}

TEST_F(NoviceBotTest, SameSeedSameTapsAndTheGameStreamIsLeftAlone) {
  engine::Random::Seed(5);
  const int expected = engine::Random::Range(0, 1 << 30);
  engine::Random::Seed(5);
  app::NoviceBot a(11), b(11), c(12);
  const std::vector<int> tapsA = TapFrames(a, 60 * 60);
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), expected) << "the bot drew from the game's stream";
  engine::Time::Reset();
  EXPECT_EQ(TapFrames(b, 60 * 60), tapsA);
  engine::Time::Reset();
  EXPECT_NE(TapFrames(c, 60 * 60), tapsA);
}

}  // namespace
