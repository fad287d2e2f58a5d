// The world's background: one picture fills the view in play, the theme darkened towards the
// edges, while the screens' backdrops show the same theme without the darkening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/runtime.h"
#include "app_game_fixture.h"
#include "engine/camera.h"
#include "engine/render_builder.h"
#include "engine/sprite_renderer.h"
#include "engine/texture.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace {

using app_game::Game;

// Shifts byte c down to the bottom: 0 to 2 are red, green and blue, 3 is alpha. For 0xff5ac828,
// channel 1 is 0xc8, that is 200.
int Channel(uint32_t px, int c) { return static_cast<int>((px >> (8 * c)) & 0xff); }

// Compares the box around the four corners with the view, so the order of the corners does not
// matter and edges that exactly meet the view's count as covering. The answer is exact for upright
// rectangles.
bool CoversView(const engine::DrawQuad& q, const engine::DrawList& l) {
  float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
  for (const engine::Vec2& c : q.corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return x0 <= l.viewX && y0 <= l.viewY && x1 >= l.viewX + l.viewW && y1 >= l.viewY + l.viewH;
}

TEST(WorldPictures, AFrameOfPlayCoversTheViewWithTheDarkenedThemeAlone) {
  Game g(7);
  g.StartRun();
  g.Frames(30);
  GeneralFunctions* gf = GeneralFunctions::instance;
  ASSERT_NE(gf, nullptr);
  const int theme = GameManager::GetBgNumber();
  ASSERT_GE(theme, 0);
  ASSERT_LT(theme, static_cast<int>(gf->bgThemePictures.size()));
  const auto* world = gf->bgThemeObjects[theme]->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(world, nullptr);

  engine::DrawList list;
  engine::BuildDrawList(g.rt.scene(), engine::Camera::main(), list, 1.0f, 0, 0, 540, 960);
  int covering = 0;
  // Picks the quads by their geometry, not their texture, so a full-view quad with some other
  // picture is caught as well.
  for (const engine::DrawQuad& q : list.quads)
    if (CoversView(q, list)) {
      ++covering;
      EXPECT_EQ(q.texture, world->sprite) << engine::Textures::Get(q.texture)->name;
    }
  EXPECT_EQ(covering, 1);
  ASSERT_FALSE(list.quads.empty());
  // Later quads are painted over earlier ones, so the first in the list lies beneath the rest of
  // the frame.
  EXPECT_EQ(list.quads.front().texture, world->sprite);

  // The same theme as the screens show it: same size, the middle as it is, the corners darker,
  // nothing lighter and nothing see-through.
  const engine::Texture* shaded = engine::Textures::Get(world->sprite);
  const engine::Texture* plain = engine::Textures::Get(gf->bgThemePictures[theme]);
  ASSERT_TRUE(shaded && plain);
  // Were both handles to lead to one texture, the "no lighter" loop below would compare a picture
  // with itself and prove nothing.
  ASSERT_NE(shaded, plain);
  ASSERT_EQ(shaded->width, plain->width);
  ASSERT_EQ(shaded->height, plain->height);
  const int w = plain->width, h = plain->height;
  const std::vector<uint32_t>& shadedPx = engine::Textures::Pixels(world->sprite);
  const std::vector<uint32_t>& plainPx = engine::Textures::Pixels(gf->bgThemePictures[theme]);
  // The loops below index both pixel lists with the same numbers, so both sizes have to be settled
  // first.
  ASSERT_EQ(shadedPx.size(), size_t(w) * h);
  ASSERT_EQ(plainPx.size(), size_t(w) * h);
  auto at = [w](const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * w + x]; };
  for (size_t i = 0; i < plainPx.size(); ++i) {
    ASSERT_EQ(Channel(shadedPx[i], 3), 255) << "pixel " << i;
    for (int c = 0; c < 3; ++c)
      ASSERT_LE(Channel(shadedPx[i], c), Channel(plainPx[i], c)) << "pixel " << i;
  }
  for (int c = 0; c < 3; ++c) {
    // One step of tolerance leaves room for rounding where the shading should take nothing away.
    EXPECT_NEAR(Channel(at(shadedPx, w / 2, h * 45 / 100), c),
                Channel(at(plainPx, w / 2, h * 45 / 100), c), 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
      const int before = Channel(at(plainPx, x, y), c);
      if (before < 40) continue;  // too dark to measure a share of
      // The vignette takes a quarter to two fifths of the light at the corners.
      const int after = Channel(at(shadedPx, x, y), c);
      // A channel of 200 in the plain picture has to end between 119 and 151 here; the one step on
      // either side allows for rounding.
      EXPECT_GE(after, before * 0.6 - 1) << "corner " << x << "," << y << " channel " << c;
      EXPECT_LE(after, before * 0.75 + 1) << "corner " << x << "," << y << " channel " << c;
    }
  }
}

TEST(WorldPictures, TheScreensBackdropsShowThePlainTheme) {
  Game g(7);
  g.Frames(1);
  GeneralFunctions* gf = GeneralFunctions::instance;
  ASSERT_NE(gf, nullptr);
  ASSERT_FALSE(gf->diffPopBgImagesList.empty());
  // The two lists run in parallel: one theme number picks the object in the world and the plain
  // picture for the screens.
  ASSERT_EQ(gf->bgThemePictures.size(), gf->bgThemeObjects.size());
  // The theme is read again after each SetBg, so the check holds for whichever theme that call
  // leaves in force.
  for (int round = 0; round < 4; ++round) {
    gf->SetBg();
    const int theme = GameManager::GetBgNumber();
    const auto* world = gf->bgThemeObjects[theme]->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(world, nullptr);
    for (engine::UIImage* image : gf->diffPopBgImagesList) {
      EXPECT_EQ(image->sprite, gf->bgThemePictures[theme]);
      EXPECT_NE(image->sprite, world->sprite);
    }
  }
}

}  // namespace
