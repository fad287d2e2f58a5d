// Draws the program's icon at the usual sizes for a Linux desktop: the home screen's logo (the
// first ball dropping into the hoop) on a rounded night-purple tile, painted with the same art
// code as the game and written as PNG files, one per size.
//
//   hoopfall_make_icons ASSET_DIR OUT_DIR NAME SIZE...
// writes OUT_DIR/SIZExSIZE/apps/NAME.png for each size (the hicolor theme's layout).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/texture.h"
#include "game/scene/art.h"
#include "game/scene/asset_loader.h"
#include "game/scene/screens_art.h"
#include "platform/png_writer.h"

namespace {

using engine::Color;
using engine::Paint;
using engine::Painter;
using engine::Vec2;

constexpr int kMaster = 512;  // drawn once at this size, then scaled down

Color Unpack(uint32_t p) {
  return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
          ((p >> 24) & 0xff) / 255.0f};
}

// Lays a texture over the canvas with its top-left corner at (x, y), pixel for pixel.
void Stamp(Painter& p, engine::SpriteHandle sprite, int x, int y) {
  const engine::Texture* t = engine::Textures::Get(sprite);
  if (!t) return;
  const std::vector<uint32_t>& px = engine::Textures::Pixels(sprite);
  for (int ty = 0; ty < t->height; ++ty)
    for (int tx = 0; tx < t->width; ++tx)
      p.Blend(x + tx, y + ty, Unpack(px[static_cast<size_t>(ty) * t->width + tx]), 1.0f);
}

// The tile and the logo, as the home screen places them (hoop, ball 60 pixels above its
// centre, net 92 below), centred on the tile.
Painter DrawMaster(const content::AssetSet& assets) {
  const content::ScreensArt& art = content::DrawScreensArt();
  const content::BallLook look =
      assets.balls.balls.empty() ? content::BallLook{} : assets.balls.balls.front().look;
  const engine::SpriteHandle ball = content::DrawBall("icon.ball", look, 180);

  Painter p(kMaster, kMaster);
  const float inset = kMaster * 0.04f, side = kMaster - 2 * inset;
  p.FillRoundRect(inset, inset, side, side, kMaster * 0.2f,
                  Paint::Radial({kMaster * 0.5f, kMaster * 0.35f}, kMaster * 0.75f,
                                Color::RGB(0x4a2a8a), Color::RGB(0x160a30)));
  const int cx = kMaster / 2, hoopY = 236;
  Stamp(p, art.hoopBack, cx - 165, hoopY - 55);
  Stamp(p, ball, cx - 90, hoopY - 60 - 90);
  Stamp(p, art.net, cx - 140, hoopY + 92 - 85);
  Stamp(p, art.hoopFront, cx - 165, hoopY - 55);
  return p;
}

// Area-average scaling in premultiplied alpha, so edges do not darken.
std::vector<uint8_t> Scaled(const Painter& master, int size) {
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
  const double scale = static_cast<double>(kMaster) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int x0 = static_cast<int>(std::floor(x * scale)),
                x1 = std::max(x0 + 1, static_cast<int>(std::floor((x + 1) * scale)));
      const int y0 = static_cast<int>(std::floor(y * scale)),
                y1 = std::max(y0 + 1, static_cast<int>(std::floor((y + 1) * scale)));
      double r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx, ++n) {
          Color c = master.At(sx, sy);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      uint8_t* px = &out[(static_cast<size_t>(y) * size + x) * 4];
      const double alpha = a / n;
      auto channel = [&](double premul) {
        return static_cast<uint8_t>(
            std::lround(alpha > 0 ? std::clamp(premul / a, 0.0, 1.0) * 255.0 : 0.0));
      };
      px[0] = channel(r);
      px[1] = channel(g);
      px[2] = channel(b);
      px[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s ASSET_DIR OUT_DIR NAME SIZE...\n", argv[0]);
    return 64;
  }
  content::AssetSet assets;
  std::string error;
  if (!content::LoadAssets(argv[1], &assets, &error)) {
    std::fprintf(stderr, "hoopfall_make_icons: %s\n", error.c_str());
    return 2;
  }
  engine::Painter::SetParallelRows(false);
  const Painter master = DrawMaster(assets);
  const std::string file = std::string(argv[3]) + ".png";
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > kMaster) {
      std::fprintf(stderr, "hoopfall_make_icons: size '%s' must be 16 to %d\n", argv[i], kMaster);
      return 64;
    }
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::vector<uint8_t> pixels = Scaled(master, size);
    if (!platform::WritePng((dir / file).string(), size, size, pixels.data(), &error)) {
      std::fprintf(stderr, "hoopfall_make_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
