// The game's pictures are painted when first needed and may come from the disk cache: every
// one of them must come out exactly as a fresh painting of the same inputs, whichever way it
// was made, in whatever order, and however often its copy was dropped and made again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/art_cache.h"
#include "app/game_content.h"
#include "app/runtime.h"
#include "engine/texture.h"
#include "temp_dir.h"

namespace {

using test_support::TempDir;

struct Game {
  TempDir data;
  app::Runtime rt;
  explicit Game(bool cacheOn = false) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = data.path();
    o.seed = 5;
    o.fresh = true;
    o.autoplay = true;
    if (!cacheOn) o.sets = {{"art.cache", "off"}};
    std::string err;
    ok = rt.Init(o, app::MakeDefaultContent(), &err) == 0;
    EXPECT_TRUE(ok) << err;
  }
  bool ok = false;
};

/// Every painted picture of the game in the store now (other tests' own pictures left out).
std::vector<engine::SpriteHandle> PaintedPictures() {
  std::vector<engine::SpriteHandle> out;
  for (uint32_t id = 1; id <= engine::Textures::Count(); ++id) {
    const engine::Texture* t = engine::Textures::Get({id});
    if (t->recipe && !t->name.starts_with("test.") && !t->name.starts_with("platform_test"))
      out.push_back({id});
  }
  return out;
}

/// Bytes of pixels the pictures hold on the CPU side.
size_t HeldBytes(const std::vector<engine::SpriteHandle>& pictures) {
  size_t bytes = 0;
  for (engine::SpriteHandle h : pictures) bytes += engine::Textures::Get(h)->pixels.size() * 4;
  return bytes;
}

TEST(ArtPixels, EveryPictureLazyOrCachedIsTheFreshPaintingsPixels) {
  Game game;
  ASSERT_TRUE(game.ok);
  const std::vector<engine::SpriteHandle> pictures = PaintedPictures();
  // The world, the screens, the rewards and the service overlays.
  ASSERT_GT(pictures.size(), 150u);
  for (const char* name : {"ball.Classic", "bg.vignette", "ring.net", "ui.icon.play",
                           "reward.card.coating", "wall.Brick.left"})
    if (!engine::Textures::Find(name)) ADD_FAILURE() << "no picture " << name;

  // Fresh paintings, last picture first: no picture may depend on what was painted before it.
  std::vector<std::vector<uint32_t>> fresh(pictures.size());
  for (size_t i = pictures.size(); i-- > 0;) fresh[i] = engine::Textures::Get(pictures[i])->recipe();

  auto expectAll = [&](const char* how) {
    size_t wrong = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const engine::Texture* t = engine::Textures::Get(pictures[i]);
      ASSERT_EQ(fresh[i].size(), size_t(t->width) * t->height) << t->name;
      if (engine::Textures::Pixels(pictures[i]) != fresh[i] && wrong++ < 5)
        ADD_FAILURE() << how << ": " << t->name << " differs from a fresh painting";
    }
    EXPECT_EQ(wrong, 0u) << how;
  };
  expectAll("made on first use");
  for (engine::SpriteHandle h : pictures) engine::Textures::ReleasePixels(h);
  EXPECT_EQ(HeldBytes(pictures), 0u) << "released pictures kept pixels";
  expectAll("made again after a release");

  // Through the disk: one run stores every picture, a later one loads each of them.
  TempDir cacheDir;
  {
    app::ArtCache store(cacheDir / "art", 77);
    engine::Textures::SetCache(&store);
    for (engine::SpriteHandle h : pictures) engine::Textures::ReleasePixels(h);
    expectAll("painted into the cache");
    EXPECT_EQ(store.stored(), int(pictures.size()));
  }
  app::ArtCache load(cacheDir / "art", 77);
  engine::Textures::SetCache(&load);
  for (engine::SpriteHandle h : pictures) engine::Textures::ReleasePixels(h);
  const size_t paintedBefore = engine::Textures::PaintedCount();
  expectAll("loaded from the cache");
  EXPECT_EQ(load.loaded(), int(pictures.size()));
  EXPECT_EQ(engine::Textures::PaintedCount(), paintedBefore) << "painted although cached";
  engine::Textures::SetCache(nullptr);
}

TEST(ArtPixels, AHeadlessRunThatDrawsNothingPaintsNothing) {
  const size_t before = engine::Textures::PaintedCount();
  Game game(true);
  ASSERT_TRUE(game.ok);
  EXPECT_EQ(engine::Textures::PaintedCount(), before) << "the start painted";
  // Pictures an earlier game of this process made go, so that any use shows.
  for (engine::SpriteHandle h : PaintedPictures()) engine::Textures::ReleasePixels(h);
  // A few seconds of attract mode: menus, a run, its screens.
  for (int i = 0; i < 600; ++i) game.rt.Step(engine::InputState{});
  EXPECT_EQ(engine::Textures::PaintedCount(), before);
  EXPECT_EQ(HeldBytes(PaintedPictures()), 0u);
}

}  // namespace
