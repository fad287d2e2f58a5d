// Same seed and the same recorded taps give the same state, frame for frame; on the real game
// the seed alone decides a whole stretch of attract-mode play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_content.h"
#include "app/game_content.h"
#include "app/runtime.h"

namespace {

/// Runs `frames` headless frames of `content` from `o` (its data folder a fresh temporary one),
/// with `input(frame)` as each frame's input, and folds every frame's state hash in: a run that
/// diverges and later comes to rest in the same place still differs.
template <class Input>
uint64_t Run(app::Options o, std::unique_ptr<app::GameContent> content, int frames, Input input) {
  char dir[] = "/tmp/hoopfall-determinism-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  o.headless = true;
  o.quiet = true;
  o.dataDir = dir;
  uint64_t hash = 0;
  {
    app::Runtime rt;
    std::string err;
    EXPECT_EQ(rt.Init(o, std::move(content), &err), 0) << err;
    for (int f = 0; f < frames; ++f) {
      rt.Step(input(f));
      hash = (hash ^ rt.StateHash()) * 1099511628211ULL;
    }
  }
  std::system((std::string("rm -rf ") + dir).c_str());
  return hash;
}

uint64_t Play(unsigned long long seed, const std::vector<int>& tapFrames, int frames) {
  app::Options o;
  o.seed = seed;
  size_t next = 0;
  return Run(o, app::MakeDemoContent(), frames, [&](int f) {
    engine::InputState in;
    if (next < tapFrames.size() && tapFrames[next] == f) {
      in.pointerDown = in.pointerHeld = true;
      in.keyTap = true;
      ++next;
    }
    return in;
  });
}

TEST(Determinism, SameSeedAndTapsGiveTheSameStateHash) {
  const std::vector<int> taps = {10, 40, 70, 95, 130, 160, 200, 230, 260, 300, 340, 380};
  uint64_t first = Play(42, taps, 600);
  uint64_t second = Play(42, taps, 600);
  EXPECT_EQ(first, second);
  std::vector<int> other = taps;
  other[3] += 3;  // one tap three frames (two physics steps) later
  EXPECT_NE(Play(42, other, 600), first) << "the hash must notice a different input";
}

// The real content with the bot playing (attract mode: it also presses play, tap-to-play and
// restart), ads off so that no full-screen ad decides when play resumes: 70 s of game time,
// the loading screen included, folded frame by frame.
uint64_t PlayRealGame(unsigned long long seed, int frames) {
  app::Options o;
  o.seed = seed;
  o.autoplay = true;
  o.sets = {{"ads.fill", "0"}, {"videoads.fill", "0"}};
  return Run(o, app::MakeDefaultContent(), frames, [](int) { return engine::InputState{}; });
}

TEST(Determinism, TheRealGameReplaysFromItsSeedAndDiffersAcrossSeeds) {
  constexpr int kFrames = 70 * 60;
  const uint64_t first = PlayRealGame(42, kFrames);
  EXPECT_EQ(PlayRealGame(42, kFrames), first);
  EXPECT_NE(PlayRealGame(43, kFrames), first) << "the seed must reach the game";
}

}  // namespace
