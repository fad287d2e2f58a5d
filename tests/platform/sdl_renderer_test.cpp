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

const engine::Color sRed{1, 0, 0, 1}, sBlue{0, 0, 1, 1}, sHalf{0, 0, 1, 0.5f};

engine::DrawList Framed(void (*build)(engine::DrawList&, engine::SpriteHandle, engine::SpriteHandle),
                        engine::SpriteHandle opaque, engine::SpriteHandle holed) {
  engine::DrawList list;
  list.viewX = 0, list.viewY = 0, list.viewW = 64, list.viewH = 64;
  list.PushClip(0, 0, 64, 64);
  build(list, opaque, holed);
  list.PopClip();
  return list;
}

TEST(SdlRendererCovered, LeavesOutWhatAnOpaqueRectangleDrawnLaterCoversAndNothingElse) {
  const engine::SpriteHandle opaque = Picture("test.cover.opaque", false);
  const engine::SpriteHandle holed = Picture("test.cover.holed", true);
  struct Case {
    const char* what;
    void (*build)(engine::DrawList&, engine::SpriteHandle opaque, engine::SpriteHandle holed);
    int hidden;
  };
  // Mostly a red quad at (10, 10) 20x20, then (or before) what may cover it.
  const Case cases[] = {
      {"under a solid rectangle",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(5, 5, 40, 40, sBlue);
       },
       1},
      {"under an opaque picture",
       [](engine::DrawList& l, engine::SpriteHandle o, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(5, 5, 40, 40, {1, 1, 1, 1}, o);
       },
       1},
      {"under a picture with a see-through pixel",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle h) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(5, 5, 40, 40, {1, 1, 1, 1}, h);
       },
       0},
      {"under a translucent rectangle",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(5, 5, 40, 40, sHalf);
       },
       0},
      {"reaching a pixel out of the cover",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(11, 5, 40, 40, sBlue);
       },
       0},
      {"to the cover's far edge, which is not on whole pixels",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.AddRect(4.6f, 5, 25.8f, 40, sBlue);  // ends at 30.4; a renderer may stop at 29
       },
       0},
      {"drawn over the cover instead",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(5, 5, 40, 40, sBlue);
         l.AddRect(10, 10, 20, 20, sRed);
       },
       0},
      {"beside a cover cut short by its clip",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(10, 10, 20, 20, sRed);
         l.PushClip(0, 0, 20, 64);
         l.AddRect(5, 5, 40, 40, sBlue);
         l.PopClip();
       },
       0},
      {"clipped to the part a clipped cover hides",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.PushClip(0, 0, 20, 64);
         l.AddRect(10, 10, 20, 20, sRed);
         l.PopClip();
         l.PushClip(0, 0, 20, 64);
         l.AddRect(5, 5, 40, 40, sBlue);
         l.PopClip();
       },
       1},
      {"a turned quad inside the cover",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         engine::DrawQuad q;
         q.corners[0] = {20, 8}, q.corners[1] = {32, 20}, q.corners[2] = {20, 32},
         q.corners[3] = {8, 20};
         q.color = sRed;
         l.AddQuad(q);
         l.AddRect(5, 5, 40, 40, sBlue);
       },
       1},
      {"the same rectangle drawn twice, off whole pixels (a banner over a banner)",
       [](engine::DrawList& l, engine::SpriteHandle, engine::SpriteHandle) {
         l.AddRect(3.4f, 40.8f, 50.3f, 23.2f, sRed);
         l.AddRect(3.4f, 40.8f, 50.3f, 23.2f, sBlue);
       },
       1},
      {"the same rectangle, once solid and once a picture",
       [](engine::DrawList& l, engine::SpriteHandle o, engine::SpriteHandle) {
         l.AddRect(3.4f, 40.8f, 50.3f, 23.2f, sRed);
         l.AddRect(3.4f, 40.8f, 50.3f, 23.2f, {1, 1, 1, 1}, o);
       },
       0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HiddenAndSamePixels(Framed(c.build, opaque, holed), 64, 64, c.what), c.hidden)
        << c.what;

  // The overdraw figure counts what is drawn: beside the clear and the view's fill, the cover
  // alone, or the cover and the quad drawn over it.
  const platform::ViewRect view{0, 0, 64, 64};
  EXPECT_DOUBLE_EQ(
      platform::SdlRenderer::PixelsFilled(Framed(cases[0].build, opaque, holed), view, 64, 64),
      2 * 64 * 64 + 40 * 40);
  EXPECT_DOUBLE_EQ(
      platform::SdlRenderer::PixelsFilled(Framed(cases[6].build, opaque, holed), view, 64, 64),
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
