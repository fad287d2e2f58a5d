// The SDL renderer leaves out what a later opaque rectangle covers, and only that: a frame
// drawn with covered quads left out has the same pixels as one drawn with every quad.
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "game/app_game_fixture.h"
#include "engine/camera.h"
#include "engine/render_builder.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"
#include "platform/sdl/letterbox.h"

namespace {

/// A software renderer drawing into a surface of its own, read back after each frame.
struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Canvas(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~Canvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(static_cast<size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * surface->w],
                  static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                  static_cast<size_t>(surface->w) * 4);
    return out;
  }
};

/// Draws the list both ways; returns how many quads were left out, after checking the pixels.
int HiddenAndSamePixels(const engine::DrawList& list, int w, int h, const std::string& what) {
  Canvas canvas(w, h);
  EXPECT_NE(canvas.renderer, nullptr) << SDL_GetError();
  if (!canvas.renderer) return -1;
  platform::SdlRenderer draw(canvas.renderer, nullptr);
  const platform::ViewRect view{list.viewX, list.viewY, list.viewW, list.viewH};
  draw.SetLeaveOutCovered(false);
  draw.Draw(list, view);
  const std::vector<uint32_t> every = canvas.Pixels();
  EXPECT_EQ(draw.lastFrame().quadsHidden, 0);
  draw.SetLeaveOutCovered(true);
  draw.Draw(list, view);
  const std::vector<uint32_t> culled = canvas.Pixels();
  size_t differ = 0;
  for (size_t i = 0; i < every.size(); ++i) differ += every[i] != culled[i];
  EXPECT_EQ(differ, 0u) << what << ": pixels changed by leaving quads out";
  return draw.lastFrame().quadsHidden;
}

engine::SpriteHandle Picture(const std::string& name, bool seeThroughCorner) {
  std::vector<uint32_t> px(8 * 8, engine::PackRGBA(40, 200, 90, 255));
  if (seeThroughCorner) px[0] = engine::PackRGBA(40, 200, 90, 0);
  return engine::Textures::Add(name, 8, 8, std::move(px));
}

enum class Cover { Solid, HalfAlpha, OpaquePicture, HoledPicture };

/// One quad (red, or turned 45 degrees) and one rectangle that may cover it, in a 64x64 view.
struct Layout {
  const char* what;
  float quad[4];   // x, y, w, h
  float cover[4];  // x, y, w, h
  Cover paint = Cover::Solid;
  bool coverFirst = false;  // the cover is drawn before the quad
  float coverClip = 0;      // > 0: the cover is clipped to x < coverClip
  bool quadClipped = false; // the quad is clipped the same way
  bool turned = false;      // the quad is a diamond inside its rectangle
  int hidden = 0;
};

engine::DrawList Build(const Layout& c, engine::SpriteHandle opaque, engine::SpriteHandle holed) {
  engine::DrawList l;
  l.viewX = 0, l.viewY = 0, l.viewW = 64, l.viewH = 64;
  l.PushClip(0, 0, 64, 64);
  auto quad = [&] {
    if (c.quadClipped) l.PushClip(0, 0, c.coverClip, 64);
    const float x = c.quad[0], y = c.quad[1], w = c.quad[2], h = c.quad[3];
    if (c.turned) {
      engine::DrawQuad q;
      q.corners[0] = {x + w / 2, y}, q.corners[1] = {x + w, y + h / 2};
      q.corners[2] = {x + w / 2, y + h}, q.corners[3] = {x, y + h / 2};
      q.color = {1, 0, 0, 1};
      l.AddQuad(q);
    } else {
      l.AddRect(x, y, w, h, {1, 0, 0, 1});
    }
    if (c.quadClipped) l.PopClip();
  };
  auto cover = [&] {
    if (c.coverClip > 0) l.PushClip(0, 0, c.coverClip, 64);
    const engine::SpriteHandle picture = c.paint == Cover::OpaquePicture ? opaque
                                         : c.paint == Cover::HoledPicture ? holed
                                                                           : engine::SpriteHandle{};
    const engine::Color color = picture ? engine::Color{1, 1, 1, 1}
                                : c.paint == Cover::HalfAlpha ? engine::Color{0, 0, 1, 0.5f}
                                                              : engine::Color{0, 0, 1, 1};
    l.AddRect(c.cover[0], c.cover[1], c.cover[2], c.cover[3], color, picture);
    if (c.coverClip > 0) l.PopClip();
  };
  if (c.coverFirst) cover(), quad();
  else quad(), cover();
  l.PopClip();
  return l;
}

TEST(SdlRendererCovered, LeavesOutWhatAnOpaqueRectangleDrawnLaterCoversAndNothingElse) {
  const engine::SpriteHandle opaque = Picture("test.cover.opaque", false);
  const engine::SpriteHandle holed = Picture("test.cover.holed", true);
  const float red[4] = {10, 10, 20, 20}, big[4] = {5, 5, 40, 40};
  auto row = [&](const char* what, const float* cover, int hidden) {
    Layout c{what, {}, {}};
    std::copy(red, red + 4, c.quad);
    std::copy(cover, cover + 4, c.cover);
    c.hidden = hidden;
    return c;
  };
  const float banner[4] = {3.4f, 40.8f, 50.3f, 23.2f}, shifted[4] = {11, 5, 40, 40};
  const float shortOfWhole[4] = {4.6f, 5, 25.8f, 40};  // ends at 30.4; a renderer may stop at 29
  std::vector<Layout> cases = {row("under a solid rectangle", big, 1),
                               row("under an opaque picture", big, 1),
                               row("under a picture with a see-through pixel", big, 0),
                               row("under a translucent rectangle", big, 0),
                               row("reaching a pixel out of the cover", shifted, 0),
                               row("to the cover's far edge, off whole pixels", shortOfWhole, 0),
                               row("drawn over the cover instead", big, 0),
                               row("beside a cover cut short by its clip", big, 0),
                               row("clipped to the part a clipped cover hides", big, 1),
                               row("a turned quad inside the cover", big, 1),
                               row("the same rectangle twice, off whole pixels (banner over banner)",
                                   banner, 1),
                               row("the same rectangle, once solid and once a picture", banner, 0)};
  cases[1].paint = Cover::OpaquePicture;
  cases[2].paint = Cover::HoledPicture;
  cases[3].paint = Cover::HalfAlpha;
  cases[6].coverFirst = true;
  cases[7].coverClip = 20;
  cases[8].coverClip = 20, cases[8].quadClipped = true;
  cases[9].turned = true;
  std::copy(banner, banner + 4, cases[10].quad);
  std::copy(banner, banner + 4, cases[11].quad);
  cases[11].paint = Cover::OpaquePicture;
  for (const Layout& c : cases)
    EXPECT_EQ(HiddenAndSamePixels(Build(c, opaque, holed), 64, 64, c.what), c.hidden) << c.what;

  // The overdraw figure counts what is drawn: beside the clear and the view's fill, the cover
  // alone, or the cover and the quad drawn over it.
  const platform::ViewRect view{0, 0, 64, 64};
  EXPECT_DOUBLE_EQ(platform::SdlRenderer::PixelsFilled(Build(cases[0], opaque, holed), view, 64, 64),
                   2 * 64 * 64 + 40 * 40);
  EXPECT_DOUBLE_EQ(platform::SdlRenderer::PixelsFilled(Build(cases[6], opaque, holed), view, 64, 64),
                   2 * 64 * 64 + 40 * 40 + 20 * 20);
}

// Frames of the game at a phone's size, an odd size and letterboxed into a landscape window:
// the home screen (its backdrop hides the whole world) and a run in play under the banners.
TEST(SdlRendererCovered, GameFramesKeepEveryPixel) {
  app_game::Game g(7);
  for (int i = 0; i < 600 && app::ActivePopup() != 1; ++i) g.Frames(1);
  ASSERT_EQ(app::ActivePopup(), 1);
  const int sizes[][2] = {{540, 960}, {431, 777}, {960, 540}};
  // On the home screen the theme's backdrop hides the whole world beneath it.
  const int theme = GameManager::GetBgNumber();
  ASSERT_GE(theme, 0);
  const engine::SpriteHandle backdrop = GeneralFunctions::instance->bgThemePictures.at(theme);
  auto check = [&](const char* screen, bool backdropHidesTheWorld) {
    for (const auto& s : sizes) {
      const platform::ViewRect v = platform::LetterboxViewport(s[0], s[1]);
      engine::DrawList list;
      engine::BuildDrawList(g.rt.scene(), engine::Camera::main(), list, 0.5f, v.x, v.y, v.w, v.h);
      const std::string what = std::string(screen) + " at " + std::to_string(s[0]) + "x" +
                               std::to_string(s[1]);
      const int hidden = HiddenAndSamePixels(list, s[0], s[1], what);
      if (!backdropHidesTheWorld) continue;
      const auto under = std::find_if(list.quads.begin(), list.quads.end(),
                                      [&](const engine::DrawQuad& q) { return q.texture == backdrop; });
      ASSERT_NE(under, list.quads.end()) << what;
      EXPECT_GE(under - list.quads.begin(), 4) << what << ": the world's picture, lid and walls";
      EXPECT_GE(hidden, under - list.quads.begin()) << what;
    }
  };
  check("home", true);
  g.StartRun();
  app::AutoplayBot bot(g.rt.scene(), false);
  for (int i = 0; i < 240; ++i) {
    engine::InputState in;
    bot.Think(in);
    g.rt.Step(in);
  }
  // Every ad banner strip up, both networks' at both edges: one lies over another.
  int strips = 0;
  g.rt.scene().ForEach<engine::UIButton>([&strips](engine::UIButton& b) {
    const std::string& n = b.gameObject().name();
    if (n.find("BannerTop") != std::string::npos || n.find("BannerBottom") != std::string::npos) {
      b.gameObject().SetActive(true);
      ++strips;
    }
  });
  EXPECT_GE(strips, 4);
  check("play", false);
}

}  // namespace

namespace {

// Opaque paint at full alpha goes out as a copy; anything less still blends with what is
// beneath (an opaque picture fading in, a solid veil).
TEST(SdlRendererCopies, FullAlphaOpaquePaintReplacesAndAnythingLessBlends) {
  const engine::SpriteHandle green = Picture("test.copy.opaque", false);
  struct Case {
    const char* what;
    engine::SpriteHandle texture;
    engine::Color color;
    bool blended;  // the red beneath shows through
  };
  const Case cases[] = {
      {"an opaque picture", green, {1, 1, 1, 1}, false},
      {"an opaque picture at half alpha", green, {1, 1, 1, 0.5f}, true},
      {"a solid fill", {}, {0, 0, 1, 1}, false},
      {"a solid fill at half alpha", {}, {0, 0, 1, 0.5f}, true},
  };
  for (const Case& c : cases) {
    engine::DrawList list;
    list.viewX = 0, list.viewY = 0, list.viewW = 32, list.viewH = 32;
    list.PushClip(0, 0, 32, 32);
    list.AddRect(0, 0, 32, 32, {1, 0, 0, 1});
    list.AddRect(0, 0, 32, 16, c.color, c.texture);  // the top half
    list.PopClip();
    Canvas canvas(32, 32);
    ASSERT_NE(canvas.renderer, nullptr) << SDL_GetError();
    platform::SdlRenderer draw(canvas.renderer, nullptr);
    draw.Draw(list, platform::ViewRect{0, 0, 32, 32});
    const uint32_t px = canvas.Pixels()[8 * 32 + 16];
    const int r = px & 0xff, g = (px >> 8) & 0xff, b = (px >> 16) & 0xff;
    if (c.blended) {
      EXPECT_NEAR(r, c.texture ? (40 + 255) / 2 : 255 / 2, 3) << c.what;
    } else {
      EXPECT_EQ(r, c.texture ? 40 : 0) << c.what;
      EXPECT_EQ(g, c.texture ? 200 : 0) << c.what;
      EXPECT_EQ(b, c.texture ? 90 : 255) << c.what;
    }
    // The bottom half stays red.
    EXPECT_EQ(canvas.Pixels()[24 * 32 + 16] & 0xffffff, 0x0000ffu) << c.what;
  }
}

}  // namespace
