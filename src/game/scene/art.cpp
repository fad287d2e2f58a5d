/*
 * Paints the sprites for balls, hoop, pickups, lid, particles, walls, backgrounds, funnels and
 * obstacles in code, from the colours and sizes in the asset set. DrawAll fills the fixed part of
 * `art_`, while Funnel, FunnelBrace and Obstacle make their pictures on request and keep them in
 * `cache_` under a key built from the shape. Many pictures are handed over as recipes that run
 * after the method has returned, so a recipe must hold copies of what it uses. `drawn_` counts
 * pictures and `drawMs_` adds up the time spent inside these methods.
 */
#include "game/scene/art.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/shapes.h"

namespace content {

using engine::Color;
using engine::Paint;
using engine::Painter;
using engine::SpriteHandle;
using engine::Vec2;

namespace {

constexpr float kPi = engine::kPi;

Color Alpha(Color c, float a) {
  return c.WithAlpha(a);
}
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

// Weighted brightness of a colour; the weights add up to 1, so white gives 1 and black 0. DrawBall
// compares it with 0.5 to choose between a dark and a light outline.
float Luma(Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

/// Keeps what is inside the mask: each pixel's alpha is multiplied by coverage(x + .5, y + .5).
void Mask(std::vector<uint32_t>& px, int w, int h, const std::function<float(Vec2)>& coverage) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels lie row after row, so pixel (x, y) is at y * w + x.
      uint32_t& v = px[static_cast<size_t>(y) * w + x];
      const float c = std::clamp(coverage({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      // Alpha is the top byte. It is rounded, not cut off: alpha 255 at coverage 0.5 gives 127.5
      // and becomes 128.
      const uint32_t a = static_cast<uint32_t>(std::lround(((v >> 24) & 0xff) * c));
      // The lower 24 bits keep their colour even where alpha falls to 0.
      v = (v & 0x00ffffffu) | (a << 24);
    }
}

/// Blends black over `p` by the alpha of `shade`, stretched over the whole of `p` and read
/// between its pixels as a linearly filtering renderer would (pixel centres, edges clamped):
/// the same picture as drawing `shade` over `p` on screen.
void DarkenBy(Painter& p, const Painter& shade) {
  const int w = p.width(), h = p.height(), sw = shade.width(), sh = shade.height();
  auto alphaAt = [&](int x, int y) {
    return shade.At(std::clamp(x, 0, sw - 1), std::clamp(y, 0, sh - 1)).a;
  };
  for (int y = 0; y < h; ++y) {
    // Maps the centre of a target pixel into the shade's pixel grid. With a shade half as high as
    // the picture, row 0 gives 0.5 * 0.5 - 0.5 = -0.25.
    const float sy = (y + 0.5f) * sh / h - 0.5f;
    // It has to be floor and not a plain cast: -0.25 must give row -1 with a fraction of 0.75. A
    // cast would give row 0 and a negative fraction. Row -1 is then clamped to row 0 by alphaAt,
    // so the border repeats the edge pixel.
    const int y0 = static_cast<int>(std::floor(sy));
    const float fy = sy - y0;
    for (int x = 0; x < w; ++x) {
      const float sx = (x + 0.5f) * sw / w - 0.5f;
      const int x0 = static_cast<int>(std::floor(sx));
      const float fx = sx - x0;
      // Bilinear read: first along x in the upper and the lower row, then between the two rows by
      // `fy`.
      const float top = alphaAt(x0, y0) + (alphaAt(x0 + 1, y0) - alphaAt(x0, y0)) * fx;
      const float bottom =
          alphaAt(x0, y0 + 1) + (alphaAt(x0 + 1, y0 + 1) - alphaAt(x0, y0 + 1)) * fx;
      p.Blend(x, y, kBlack, top + (bottom - top) * fy);
    }
  }
}

// Coverage of a disc with an edge one pixel wide: 0.5 exactly on the radius, 1 half a pixel inside
// and 0 half a pixel outside. For r = 10 a point at distance 10.25 gives 0.25. The result is not
// limited to 0..1 here; Mask clamps it.
float CircleCoverage(Vec2 p, Vec2 c, float r) {
  return 0.5f - ((p - c).Length() - r);
}

/// Open arc of an ellipse as round-ended line segments (angles in degrees, y down).
void Arc(Painter& p, Vec2 c, float rx, float ry, float a0, float a1, float width,
         const Paint& paint, int segments = 24) {
  // There are `segments` + 1 points, and the first one only sets `prev`. As y points down, 0
  // degrees is the right end, 90 the bottom and 270 the top, so 0 to 180 is the lower half of the
  // ellipse.
  Vec2 prev{};
  for (int i = 0; i <= segments; ++i) {
    const float a = (a0 + (a1 - a0) * i / segments) * engine::kDegToRad;
    const Vec2 q{c.x + std::cos(a) * rx, c.y + std::sin(a) * ry};
    if (i > 0) p.DrawLine(prev, q, width, paint);
    prev = q;
  }
}

std::vector<Vec2> RegularPolygon(Vec2 c, float r, int n, float rotationDeg) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    // The -90 puts point 0 straight above the centre when `rotationDeg` is 0; the others follow
    // clockwise on screen. The soccer pattern relies on this order.
    const float a = (rotationDeg + 360.0f * i / n - 90.0f) * engine::kDegToRad;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return pts;
}

/// Adds the time from construction to destruction to a total, in milliseconds.
class DrawTimer {
 public:
  // Stores the pointer and not the value, so the total must outlive the timer. Since the sum is
  // made in the destructor, every way out of the enclosing scope is counted.
  explicit DrawTimer(double* total) : total_(total), t0_(std::chrono::steady_clock::now()) {}
  ~DrawTimer() {
    *total_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
  }

 private:
  double* total_;
  std::chrono::steady_clock::time_point t0_;
};

// World units to whole pixels, with a floor of 8 so that a very thin shape still has room for its
// outline and insets. At 120 pixels per unit, 0.5 units become 60 pixels, while 0.05 units would
// be 6 and become 8.
int Px(float units) {
  return std::max(8, static_cast<int>(std::lround(units * kPixelsPerUnit)));
}

// Builds the cache key from values with three decimals, for example "funnel.2.500.0.200.0". Sizes
// that print alike share one picture, so the rounding here also sets how finely pictures are told
// apart.
std::string Key(const char* kind, float a, float b, int n = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s.%.3f.%.3f.%d", kind, static_cast<double>(a),
                static_cast<double>(b), n);
  return buf;
}

// ---- balls ------------------------------------------------------------------------------

void DrawBallPattern(Painter& p, const BallLook& look, Vec2 c, float r) {
  // The measures are fractions of `r`, so a pattern keeps its look at any ball size. Shapes may
  // run past the rim, because DrawBall masks the finished picture to the circle. Details in `base`
  // are painted over `ink` and look like holes, so their order matters.
  const Color ink = look.ink, base = look.base;
  const float lw = std::max(2.0f, r * 0.07f);
  switch (look.pattern) {
    case BallPattern::Basketball:
      p.DrawLine({c.x, c.y - r}, {c.x, c.y + r}, lw, ink);
      p.DrawLine({c.x - r, c.y}, {c.x + r, c.y}, lw, ink);
      // The side seams are circles centred outside the ball: 1.32r - 0.98r = 0.34r, so each one
      // crosses the horizontal seam about a third of the radius from the centre.
      p.StrokeCircle({c.x - 1.32f * r, c.y}, 0.98f * r, lw, ink);
      p.StrokeCircle({c.x + 1.32f * r, c.y}, 0.98f * r, lw, ink);
      break;
    case BallPattern::Stripes:
      // Takes the values -2, 0 and 2, which gives three bands 0.32r high, centred at -0.72r, 0 and
      // 0.72r.
      for (int i = -2; i <= 2; i += 2)
        p.FillRect(c.x - r, c.y + i * 0.36f * r - 0.16f * r, 2 * r, 0.32f * r, ink);
      break;
    case BallPattern::Dots: {
      const float d = 0.46f * r;
      for (int row = -3; row <= 3; ++row)
        for (int col = -3; col <= 3; ++col) {
          // Odd rows shift by half a spacing, and `row & 1` is 1 for negative odd rows too. With
          // rows 0.87 of a spacing apart, neighbouring dots form nearly equilateral triangles.
          const Vec2 q{c.x + (col + (row & 1) * 0.5f) * d, c.y + row * d * 0.87f};
          p.FillCircle(q, 0.15f * r, ink);
        }
      break;
    }
    case BallPattern::Star:
      p.StrokeCircle(c, 0.8f * r, lw, Alpha(ink, 0.8f));
      p.FillStar(c, 0.66f * r, 0.28f * r, 5, 0, ink);
      break;
    case BallPattern::Smile:
      p.FillCircle({c.x - 0.32f * r, c.y - 0.2f * r}, 0.12f * r, ink);
      p.FillCircle({c.x + 0.32f * r, c.y - 0.2f * r}, 0.12f * r, ink);
      Arc(p, {c.x, c.y + 0.02f * r}, 0.5f * r, 0.46f * r, 25, 155, lw * 1.3f, ink);
      break;
    case BallPattern::EightBall:
      p.FillCircle({c.x, c.y - 0.08f * r}, 0.46f * r, ink);
      // The two rings make the figure 8. Their centres are 0.3r apart while their outer radii add
      // up to 0.145r + 0.185r = 0.33r, so they overlap slightly and read as one digit.
      p.StrokeCircle({c.x, c.y - 0.25f * r}, 0.1f * r, 0.09f * r, base);
      p.StrokeCircle({c.x, c.y + 0.05f * r}, 0.14f * r, 0.09f * r, base);
      break;
    case BallPattern::Soccer: {
      const auto centre = RegularPolygon(c, 0.3f * r, 5, 0);
      p.FillPolygon(centre, ink);
      for (int i = 0; i < 5; ++i) {
        // The same angle at which RegularPolygon placed corner i of the centre patch, so each seam
        // starts on a corner. The outer patches, turned by 36 degrees, point a corner at the
        // centre. That corner lies at 0.92r - 0.3r = 0.62r, which is where the seam ends.
        const float a = (360.0f * i / 5 - 90.0f) * engine::kDegToRad;
        const Vec2 q{c.x + std::cos(a) * 0.92f * r, c.y + std::sin(a) * 0.92f * r};
        p.FillPolygon(RegularPolygon(q, 0.3f * r, 5, 36), ink);
        p.DrawLine(centre[i], {c.x + std::cos(a) * 0.62f * r, c.y + std::sin(a) * 0.62f * r}, lw,
                   ink);
      }
      break;
    }
    case BallPattern::Checker: {
      // Six by six cells of half a radius reach 1.5r to each side, enough to cover the ball. The
      // parity test also works for negative indices, so the pattern runs on across the centre.
      const float s = 0.5f * r;
      for (int row = -3; row < 3; ++row)
        for (int col = -3; col < 3; ++col)
          if (((row + col) & 1) == 0) p.FillRect(c.x + col * s, c.y + row * s, s, s, ink);
      break;
    }
    case BallPattern::Heart:
      p.FillHeart({c.x, c.y + 0.04f * r}, 0.95f * r, ink);
      p.FillHeart({c.x - 0.62f * r, c.y - 0.55f * r}, 0.3f * r, Alpha(ink, 0.8f));
      p.FillHeart({c.x + 0.6f * r, c.y + 0.62f * r}, 0.26f * r, Alpha(ink, 0.8f));
      break;
    case BallPattern::Swirl: {
      Vec2 prev = c;
      for (int i = 1; i <= 60; ++i) {
        // Angle and distance grow together with `t`: 3.2 pi is 1.6 turns, and the last point lies
        // at 1.05r, just past the rim, so the line runs out of the ball instead of stopping inside
        // it.
        const float t = i / 60.0f, a = t * 3.2f * kPi;
        const Vec2 q{c.x + std::cos(a) * t * 1.05f * r, c.y + std::sin(a) * t * 1.05f * r};
        p.DrawLine(prev, q, 0.16f * r, ink);
        prev = q;
      }
      break;
    }
    case BallPattern::Target:
      p.StrokeCircle(c, 0.82f * r, 0.18f * r, ink);
      p.StrokeCircle(c, 0.46f * r, 0.18f * r, ink);
      p.FillCircle(c, 0.14f * r, ink);
      break;
    case BallPattern::Zigzag:
      for (float yOff : {-0.42f, 0.42f}) {
        // Eight steps of 0.275r cover 2.2r, from -1.1r to 1.1r, so both ends lie outside the ball
        // and are masked away.
        Vec2 prev{c.x - 1.1f * r, c.y + yOff * r};
        for (int i = 1; i <= 8; ++i) {
          const Vec2 q{c.x - 1.1f * r + i * 0.275f * r,
                       c.y + yOff * r + ((i & 1) ? -0.2f : 0.2f) * r};
          p.DrawLine(prev, q, 0.14f * r, ink);
          prev = q;
        }
      }
      break;
    case BallPattern::Moon:
      p.FillCircle({c.x - 0.08f * r, c.y}, 0.58f * r, ink);
      // A disc in the ball's own colour covers part of the ink disc and leaves the crescent. It
      // must come after the ink disc and before the stars.
      p.FillCircle({c.x + 0.16f * r, c.y - 0.12f * r}, 0.5f * r, base);
      p.FillStar({c.x + 0.5f * r, c.y + 0.45f * r}, 0.16f * r, 0.07f * r, 5, 0, ink);
      p.FillStar({c.x + 0.3f * r, c.y - 0.62f * r}, 0.11f * r, 0.05f * r, 5, 0, ink);
      break;
    case BallPattern::Beach: {
      const Color third = Mix(ink, Color::RGB(0x3a86ff), 0.85f);
      for (int i = 0; i < 6; ++i) {
        const float a0 = (60.0f * i - 90.0f) * engine::kDegToRad,
                    a1 = (60.0f * (i + 1) - 90.0f) * engine::kDegToRad;
        std::vector<Vec2> wedge{c};
        // The outer edge of a wedge is made of straight pieces. At 1.2r even the middle of a piece
        // stays outside the ball, so no flat side shows after masking.
        for (int k = 0; k <= 8; ++k) {
          const float a = a0 + (a1 - a0) * k / 8;
          wedge.push_back({c.x + std::cos(a) * 1.2f * r, c.y + std::sin(a) * 1.2f * r});
        }
        // Wedges 0 and 3 take the ink and 1 and 4 the third colour; 2 and 5 are left out and show
        // the base.
        if (i % 3 == 0) p.FillPolygon(wedge, ink);
        if (i % 3 == 1) p.FillPolygon(wedge, third);
      }
      p.FillCircle(c, 0.14f * r, Darker(base, 0.15f));
      break;
    }
  }
}

}  // namespace

SpriteHandle DrawBall(const std::string& name, const BallLook& look, int size) {
  // The recipe holds its own copy of `look`, so it does not depend on the caller's object.
  return engine::Textures::AddPainted(name, size, size, [look, size] {
  Painter p(size, size);
  const Vec2 c{size * 0.5f, size * 0.5f};
  // Leaves a margin of 1.5 pixels to the picture's edge. The fills below use r + 1, so pixels on
  // the rim have their full colour before the mask fades their alpha over the one pixel around
  // `r`.
  const float r = size * 0.5f - 1.5f;
  p.FillCircle(c, r + 1, look.base);
  DrawBallPattern(p, look, c, r);
  // Light from the top left: a soft highlight and a darker lower right, then a crisp outline
  // so every ball reads against any background.
  p.FillCircle(c, r + 1,
               Paint::Radial({c.x - 0.4f * r, c.y - 0.45f * r}, 1.7f * r, Alpha(kWhite, 0.38f),
                             Alpha(kBlack, 0.32f)));
  p.FillCircle({c.x - 0.38f * r, c.y - 0.42f * r}, 0.16f * r, Alpha(kWhite, 0.35f));
  const Color outline =
      Luma(look.base) > 0.5f ? Darker(look.base, 0.55f) : Lighter(look.base, 0.25f);
  p.StrokeCircle(c, r - 0.02f * r, std::max(2.0f, 0.05f * r), outline);
  std::vector<uint32_t> px = p.TakePixels();
  // Must be the last step: pattern, shading and outline may all reach beyond the circle, and this
  // trims them together.
  Mask(px, size, size, [c, r](Vec2 q) { return CircleCoverage(q, c, r); });
  return px;
  });
}

ArtFactory::ArtFactory(const AssetSet& assets) : assets_(assets) {}

// Each step writes its own fields of `art_`. Funnels, braces and obstacles are left out here, as
// their sizes come with the calls that ask for them.
void ArtFactory::DrawAll() {
  DrawTimer timer(&drawMs_);
  DrawBalls();
  DrawRing();
  DrawPickups();
  DrawBoundaries();
  DrawParticles();
  DrawWalls();
  DrawBackgrounds();
}

void ArtFactory::DrawBalls() {
  // Cleared first so that entry i of the pictures belongs to entry i of the ball data, even after
  // a second call.
  art_.balls.clear();
  for (const BallData& b : assets_.balls.balls) {
    art_.balls.push_back(DrawBall("ball." + b.name, b.look, kBallPixels));
    ++drawn_;
  }
}

void ArtFactory::DrawRing() {
  const LayoutData& l = assets_.layout;
  const Color ring = assets_.themes.palette.ring;
  // The hoop seen slightly from above: an ellipse whose far half is drawn behind the ball and
  // whose near half in front of it. Both pictures share one frame so they line up.
  const float wUnits = 2 * (l.rimHalfGap + l.rimRadius) + 0.1f, hUnits = 0.62f;
  // The width holds both rim tubes, from outer edge to outer edge, with 0.05 units to spare on
  // either side.
  const int w = Px(wUnits), h = Px(hUnits);
  const Vec2 c{w * 0.5f, h * 0.5f};
  const float rx = l.rimHalfGap * kPixelsPerUnit, ry = 0.17f * kPixelsPerUnit;
  const float tube = 2 * l.rimRadius * kPixelsPerUnit;
  // With y down, 180 to 360 degrees passes over the top of the ellipse, which is the far half; the
  // front picture takes 0 to 180. Both use the same centre and radii, so the halves meet at the
  // two side points.
  art_.ringBack = Painter::Later("ring.back", w, h, [=](Painter& p) {
    Arc(p, c, rx, ry, 180, 360, tube, Darker(ring, 0.35f), 40);
  });
  art_.ringFront = Painter::Later("ring.front", w, h, [=](Painter& p) {
    p.SetShadow({0, 2}, 3, Alpha(kBlack, 0.35f));
    Arc(p, c, rx, ry, 0, 180, tube, ring, 40);
    // The shadow belongs to the tube alone; without this the highlight and the end caps would cast
    // one too.
    p.ClearShadow();
    Arc(p, {c.x, c.y - tube * 0.18f}, rx, ry, 20, 160, tube * 0.3f,
        Alpha(Lighter(ring, 0.5f), 0.8f), 30);
    p.FillCircle({c.x - rx, c.y}, tube * 0.5f, Darker(ring, 0.1f));
    p.FillCircle({c.x + rx, c.y}, tube * 0.5f, Darker(ring, 0.1f));
  });
  {
    // The net hangs from the rim: a tapering mesh of crossing strings.
    const int nw = Px(2 * l.rimHalfGap), nh = Px(0.95f);
    const Color net = assets_.themes.palette.net;
    art_.net = Painter::Later("ring.net", nw, nh, [=](Painter& p) {
    const float top = 3, bottom = nh - 3;
    // Gives x for a string at share `t` of the width and height `y`. The net narrows by 38 per
    // cent towards the bottom, less 3 pixels for the line width: for nw = 200 the half width is 97
    // at the top and 59 at the bottom.
    auto xAt = [&](float t, float y) {
      const float k = (y - top) / (bottom - top);
      const float half = nw * 0.5f * (1 - 0.38f * k) - 3;
      return nw * 0.5f + (t * 2 - 1) * half;
    };
    const int strings = 7;
    // Eight knots along the top each send one string to the next knot at the bottom and one to the
    // previous, which makes the crossing mesh. At the sides the target is clamped, so the leftward
    // string from t = 0 runs down the edge.
    for (int i = 0; i <= strings; ++i) {
      const float t = static_cast<float>(i) / strings;
      p.DrawLine({xAt(t, top), top}, {xAt(std::min(1.0f, t + 1.0f / strings), bottom), bottom}, 3,
                 Alpha(net, 0.9f));
      p.DrawLine({xAt(t, top), top}, {xAt(std::max(0.0f, t - 1.0f / strings), bottom), bottom}, 3,
                 Alpha(net, 0.9f));
    }
    for (int k = 1; k <= 3; ++k) {
      const float y = top + (bottom - top) * k / 3.0f;
      p.DrawLine({xAt(0, y), y}, {xAt(1, y), y}, 2.5f, Alpha(net, 0.75f));
    }
    });
  }
  drawn_ += 3;
}

void ArtFactory::DrawPickups() {
  const Palette& pal = assets_.themes.palette;
  {
    // Drawn at a little over the coin's on-screen size (0.6 units, 72 pixels).
    const int s = 96;
    // The measures below are on a 128-pixel grid. At 96 pixels `k` is 0.75, so the rim radius of
    // 60 becomes 45 and leaves 3 pixels around the coin.
    const float k = s / 128.0f;
    // `pal` is a reference, but capturing by value copies the palette itself into the recipe.
    art_.coin = Painter::Later("pickup.coin", s, s, [=](Painter& p) {
    const Vec2 c{s * 0.5f, s * 0.5f};
    p.FillCircle(c, 60 * k, Darker(pal.coin, 0.35f));
    p.FillCircle(c, 56 * k,
                 Paint::Radial({c.x - 18 * k, c.y - 20 * k}, 80 * k, Lighter(pal.coin, 0.45f),
                               Darker(pal.coin, 0.1f)));
    p.StrokeCircle(c, 44 * k, 4 * k, Darker(pal.coin, 0.3f));
    // The dark star is slightly larger and lower than the light one painted over it, which makes
    // the star look raised.
    p.FillStar({c.x, c.y + 2 * k}, 30 * k, 13 * k, 5, 0, Darker(pal.coin, 0.28f));
    p.FillStar({c.x - k, c.y}, 28 * k, 12 * k, 5, 0, Lighter(pal.coin, 0.35f));
    p.FillCircle({c.x - 24 * k, c.y - 28 * k}, 8 * k, Alpha(kWhite, 0.6f));
    });
  }
  {
    // The heart shows 0.8 units wide: 96 pixels.
    const int s = 96;
    const float k = s / 128.0f;
    art_.heart = Painter::Later("pickup.heart", s, s, [=](Painter& p) {
    const Vec2 c{s * 0.5f, s * 0.52f};
    p.FillHeart(c, 120 * k, Darker(pal.heart, 0.4f));
    p.FillHeart({c.x, c.y - 2 * k}, 108 * k,
                Paint::Linear({0, 10 * k}, Lighter(pal.heart, 0.3f), {0, 118 * k},
                              Darker(pal.heart, 0.15f)));
    p.FillCircle({c.x - 26 * k, c.y - 22 * k}, 11 * k, Alpha(kWhite, 0.7f));
    });
  }
  drawn_ += 2;
}

void ArtFactory::DrawBoundaries() {
  const Palette& pal = assets_.themes.palette;
  {
    // The lid: a translucent bar with arrows pointing down (the way back is closed).
    const float lenUnits = 2 * assets_.scene.walls.innerX + 1.0f;
    const int w = Px(lenUnits), h = Px(assets_.layout.lidThickness);
    art_.lid = Painter::Later("boundary.lid", w, h, [=](Painter& p) {
    p.FillRoundRect(0, 0, w, h, h * 0.5f, Alpha(pal.lid, 0.75f));
    // The arrows scale with the lid's thickness: each runs from 0.31h to 0.72h, so it stays inside
    // the bar.
    const float a = h * 0.32f;
    for (float x = 30; x < w - 20; x += 60)
      p.FillPolygon(
          std::vector<Vec2>{
              {x - a, h * 0.5f - a * 0.6f}, {x + a, h * 0.5f - a * 0.6f}, {x, h * 0.5f + a * 0.7f}},
          Alpha(Darker(pal.lid, 0.55f), 0.9f));
    p.StrokeRoundRect(1, 1, w - 2, h - 2, h * 0.5f - 1, 2, Lighter(pal.lid, 0.5f));
    });
  }
  ++drawn_;
}

// Returns a picture for the nearest quarter unit, and for at least half a unit: 2.6 gives 2.5 and
// 0.3 gives 0.5. The picture can therefore differ in length from the plank, and whoever places it
// has to stretch it.
SpriteHandle ArtFactory::Funnel(float length) {
  // Planks of nearly the same length share a picture: a few per cent of stretch do not show.
  length = std::max(0.5f, std::round(length * 4) / 4);
  // Built from the rounded length; with the raw length nearly every plank would get its own entry.
  const std::string key = Key("funnel", length, assets_.layout.funnelThickness);
  // The look-up comes before the timer and the counter, so a repeated request adds to neither.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  DrawTimer timer(&drawMs_);
  const Color c = assets_.themes.palette.funnel;
  // A rail: rounded, lit from above, with a bright running edge the ball rolls on and studs.
  const int w = Px(length), h = Px(assets_.layout.funnelThickness);
  ++drawn_;
  return cache_[key] = Painter::Later("boundary." + key, w, h, [=](Painter& p) {
  p.FillRoundRect(0, 0, w, h, h * 0.3f, Darker(c, 0.45f));
  p.FillRoundRect(1.5f, 1.5f, w - 3, h - 4, h * 0.3f,
                  Paint::Linear({0, 0}, Lighter(c, 0.3f), {0, float(h)}, Darker(c, 0.15f)));
  p.FillRoundRect(3, 2, w - 6, h * 0.18f, h * 0.09f, Lighter(c, 0.65f));
  // Studs sit 2.2 heights apart, starting 0.9 of a height from the left end, and none is centred
  // within half a height of the right end, where the rail is rounded.
  for (float x = h * 0.9f; x < w - h * 0.5f; x += h * 2.2f)
    p.FillCircle({x, h * 0.58f}, h * 0.12f, Alpha(Darker(c, 0.5f), 0.8f));
  });
}

// `outline` is in world units around the centre of the picture, y up, and must have at least two
// points. The points go into the key in order, so the same shape listed from another corner makes
// a second picture.
SpriteHandle ArtFactory::FunnelBrace(const std::vector<Vec2>& outline, Vec2 size) {
  std::string key = "brace";
  for (const Vec2& p : outline) key += Key("", p.x, p.y);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  DrawTimer timer(&drawMs_);
  const Color c = assets_.themes.palette.funnel;
  const int w = Px(size.x), h = Px(size.y);
  // Picture pixels: x to the right from the left edge, y down from the top.
  std::vector<Vec2> px;
  // Scales by w / size.x and not by the pixels per unit, because Px rounds and has a minimum. For
  // a brace of 2 x 1 units in 240 x 120 pixels, (-1, 0.5) becomes (0, 0) and (1, -0.5) becomes
  // (240, 120).
  for (const Vec2& p : outline)
    px.push_back({(p.x + size.x * 0.5f) * w / size.x, (size.y * 0.5f - p.y) * h / size.y});
  // Unlike the rail, this is painted right away and then committed, so its full cost shows in
  // `drawMs_`.
  Painter p(w, h);
  // A web under the rail, darker than the rail and fading down, with a lit bottom edge.
  p.FillPolygon(px, Paint::Linear({0, 0}, Darker(c, 0.25f), {0, float(h)}, Darker(c, 0.5f)));
  p.StrokePolygon(px, 3, Darker(c, 0.6f));
  // Takes the lower of the first two points as the bottom, so one of those two has to lie on the
  // bottom edge.
  const float bottom = px[0].y > px[1].y ? px[0].y : px[1].y;
  for (size_t i = 0; i < px.size(); ++i) {
    // The modulo joins the last point to the first, so the closing edge is tested as well. An edge
    // gets the lit line when both its ends are within half a pixel of the bottom.
    const Vec2 a = px[i], b = px[(i + 1) % px.size()];
    if (std::fabs(a.y - bottom) < 0.5f && std::fabs(b.y - bottom) < 0.5f) {
      const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
      p.FillRect(x0 + 2, bottom - 6, x1 - x0 - 4, 3, Alpha(Lighter(c, 0.3f), 0.7f));
    }
  }
  ++drawn_;
  return cache_[key] = p.Commit("boundary." + key);
}

void ArtFactory::DrawParticles() {
  art_.spark = Painter::Later("fx.spark", 32, 32, [](Painter& p) {
    // Fades from opaque white in the middle to nothing at the rim, which gives the spark its glow
    // without a hard edge.
    p.FillCircle({16, 16}, 15, Paint::Radial({16, 16}, 15, kWhite, Alpha(kWhite, 0)));
  });
  art_.star = Painter::Later("fx.star", 48, 48,
                             [](Painter& p) { p.FillStar({24, 25}, 22, 9, 5, 0, kWhite); });
  art_.smallHeart =
      Painter::Later("fx.heart", 48, 48, [](Painter& p) { p.FillHeart({24, 25}, 44, kWhite); });
  art_.shard =
      Painter::Later("fx.shard", 32, 32, [](Painter& p) { p.FillCircle({16, 16}, 14, kWhite); });
  drawn_ += 4;
}

void ArtFactory::DrawWalls() {
  const float thick = assets_.scene.walls.thickness;
  const int w = Px(thick), period = Px(kWallPeriod);
  const int rows = Px(kWallPictureHeight);
  for (int design = 0; design < 2; ++design) {
    const WallDesign& d = assets_.themes.walls[design];
    for (int side = 0; side < 2; ++side) {
      // side 0 is the left wall: its playfield face is the right edge of the picture.
      const bool faceRight = side == 0;
      // Entries are ordered by design, then side: 0 and 1 are the left and right wall of the first
      // design, 2 and 3 those of the second. The recipe copies the design `d` along with the
      // sizes.
      art_.walls[design * 2 + side] = engine::Textures::AddPainted(
          "wall." + d.name + (side == 0 ? ".left" : ".right"), w, rows, [=] {
      Painter p(w, period);
      // Turns a distance from the playfield face into a picture column, so one drawing serves both
      // sides: for w = 100, X(18) is 82 on the left wall and 18 on the right one.
      auto X = [&](float fromFace) { return faceRight ? w - fromFace : fromFace; };
      switch (d.style) {
        case WallStyle::Bricks: {
          p.FillRect(0, 0, w, period, Darker(d.base, 0.45f));
          // Six rows fill the period exactly. The number must stay even: row 5 is shifted and row
          // 0 is not, so the bond carries on where one period meets the next.
          const float bh = period / 6.0f, bw = w * 0.62f;
          for (int row = 0; row < 6; ++row) {
            const float off = (row & 1) ? bw * 0.5f : 0;
            // Starts one brick to the left of the picture so that shifted rows also begin with a
            // cut brick instead of a gap.
            for (float x = -bw + off; x < w; x += bw)
              p.FillRoundRect(x + 3, row * bh + 3, bw - 6, bh - 6, 4,
                              Paint::Linear({0, row * bh}, Lighter(d.base, 0.12f),
                                            {0, (row + 1) * bh}, Darker(d.base, 0.12f)));
          }
          break;
        }
        case WallStyle::Neon: {
          p.FillRect(0, 0, w, period, d.base);
          for (int k = 0; k < 4; ++k) {
            // Chevrons are a quarter period apart with half that distance at each end, so the
            // spacing is even across the joint. Each has its tip away from the playfield.
            const float y = period * (k + 0.5f) / 4;
            const float x0 = X(18), x1 = X(58);
            p.DrawLine({x0, y - 16}, {x1, y}, 5, Alpha(d.accent, 0.55f));
            p.DrawLine({x1, y}, {x0, y + 16}, 5, Alpha(d.accent, 0.55f));
          }
          break;
        }
        case WallStyle::Stripes: {
          p.FillRect(0, 0, w, period, d.base);
          // The bands drop by 0.6w on their way across, so some have to start above the picture to
          // fill its upper right corner.
          for (float y = -w; y < period + w; y += 40)
            p.FillPolygon(
                std::vector<Vec2>{
                    {0, y}, {float(w), y + w * 0.6f}, {float(w), y + w * 0.6f + 18}, {0, y + 18}},
                d.accent);
          break;
        }
        case WallStyle::Panels: {
          p.FillRect(0, 0, w, period, d.base);
          for (int k = 0; k < 2; ++k)
            p.StrokeRoundRect(8, k * period * 0.5f + 8, w - 16, period * 0.5f - 16, 10, 4,
                              Lighter(d.base, 0.3f));
          break;
        }
      }
      // The face toward the ball: a bright trim with a thin dark line behind it.
      const float trim = 16;
      // Painted after the style's pattern so that it covers whatever reaches the face.
      p.FillRect(faceRight ? w - trim : 0, 0, trim, period,
                 Paint::Linear({X(trim), 0}, d.accent, {X(0), 0}, Lighter(d.accent, 0.45f)));
      p.FillRect(faceRight ? w - trim - 4 : trim, 0, 4, period, Alpha(kBlack, 0.45f));
      if (d.style == WallStyle::Neon)
        p.FillRect(faceRight ? w - trim - 14 : trim + 4, 0, 10, period, Alpha(d.accent, 0.18f));
      // Repeat the period over the whole picture so a strip can move by whole periods.
      std::vector<uint32_t> px(static_cast<size_t>(w) * rows);
      const auto& tile = p.pixels();
      // Row y is a copy of period row y % period: with a period of 240, row 250 repeats row 10.
      // The picture's height need not be a multiple of the period.
      for (int y = 0; y < rows; ++y)
        std::copy_n(tile.begin() + static_cast<size_t>(y % period) * w, w,
                    px.begin() + static_cast<size_t>(y) * w);
      return px;
      });
      ++drawn_;
    }
  }
}

void ArtFactory::DrawBackgrounds() {
  // Soft pictures, drawn at a quarter of the screen's resolution and stretched (the renderer
  // filters linearly). Decorations are laid out on a 600 x 960 design grid scaled by `k`.
  constexpr float kScale = 0.25f;
  const int w = static_cast<int>(kBackgroundWidth * kPixelsPerUnit * kScale);
  const int h = static_cast<int>(kBackgroundHeight * kPixelsPerUnit * kScale);
  const float k = w / 600.0f;
  // From the design grid to pixels. Sizes such as radii and line widths do not pass through here
  // and need their own factor `k`.
  auto P = [k](float x, float y) { return Vec2{x * k, y * k}; };
  const float W = 600, H = 960;
  // One vignette over every theme keeps the playfield's middle the brightest part. It is
  // painted coarse, as a soft picture of its own, and darkens a copy of each theme for the
  // world, so a frame of play draws one full-screen picture instead of two. The screens'
  // backdrops keep the plain theme.
  art_.backgrounds.clear();
  // Both lists are refilled in the same loop, so an index means the same theme in each.
  art_.worldBackgrounds.clear();
  for (size_t i = 0; i < assets_.themes.backgrounds.size(); ++i) {
    const BackgroundData& bg = assets_.themes.backgrounds[i];
    // The theme as the screens show it, and the world's copy darkened by the vignette; each is
    // painted when first needed.
    auto paint = [=](Painter& p) {
    p.FillAll(Paint::Linear({0, 0}, bg.top, {0, float(h)}, bg.bottom));
    // Decorations are placed from a fixed seed so a theme looks the same on every launch.
    uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(i + 1);
    // A xorshift generator giving values from 0 up to but not including 1. A state of 0 would stay
    // 0 for good, which is why the seed uses i + 1. The seed is set inside the recipe, so the
    // plain and the darkened picture get identical decorations. Adding or removing a draw shifts
    // all later ones.
    auto rnd = [&seed]() {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      return (seed & 0xffffff) / float(0x1000000);
    };
    switch (bg.decor) {
      case BackgroundDecor::Stars:
        for (int n = 0; n < 70; ++n) {
          const Vec2 q = P(rnd() * W, rnd() * H);
          const float r = (1.2f + rnd() * 2.8f) * k;
          // Every ninth one is a four-pointed star, 8 of the 70; the rest are dots of at least 0.7
          // pixels, so that small ones do not vanish at this low resolution.
          if (n % 9 == 0)
            p.FillStar(q, r * 2.6f, r, 4, 0, Alpha(bg.accent, 0.75f));
          else
            p.FillCircle(q, std::max(0.7f, r * 0.7f), Alpha(bg.accent, 0.35f + rnd() * 0.5f));
        }
        p.FillCircle(P(W * 0.78f, H * 0.12f), 38 * k, Alpha(bg.accent, 0.85f));
        // A second disc in the sky's top colour covers part of the first and leaves a crescent, so
        // it has to be painted after it.
        p.FillCircle(P(W * 0.78f + 16, H * 0.12f - 10), 34 * k, bg.top);
        break;
      case BackgroundDecor::Hills:
        p.FillCircle(P(W * 0.3f, H * 0.22f), 70 * k, Alpha(bg.accent, 0.8f));
        // Painted from back to front, with base lines at 0.62, 0.74 and 0.86 of the height; each
        // layer is darker and denser than the one behind it. The outlines close 10 units outside
        // the picture so that no side edge shows.
        for (int layer = 0; layer < 3; ++layer) {
          std::vector<Vec2> hill;
          const float base = H * (0.62f + layer * 0.12f);
          hill.push_back(P(-10, H + 10));
          for (int n = 0; n <= 16; ++n)
            hill.push_back(P(W * n / 16.0f, base - 40 * std::sin(n * 0.8f + layer * 1.7f) -
                                                18 * std::sin(n * 1.9f + layer)));
          hill.push_back(P(W + 10, H + 10));
          p.FillPolygon(hill,
                        Alpha(Darker(bg.bottom, 0.15f + layer * 0.18f), 0.55f + layer * 0.15f));
        }
        break;
      case BackgroundDecor::Bubbles:
        for (int n = 0; n < 34; ++n) {
          const Vec2 q = P(rnd() * W, rnd() * H);
          const float r = (6 + rnd() * 26) * k;
          p.StrokeCircle(q, r, 2.5f * k, Alpha(bg.accent, 0.35f));
          p.FillCircle({q.x - r * 0.35f, q.y - r * 0.35f}, r * 0.18f, Alpha(bg.accent, 0.4f));
        }
        break;
      case BackgroundDecor::Grid: {
        const float horizon = H * 0.55f;
        for (int n = -12; n <= 12; ++n)
          p.DrawLine(P(W * 0.5f + n * 12.0f, horizon), P(W * 0.5f + n * 90.0f, H), 2 * k,
                     Alpha(bg.accent, 0.35f));
        for (int n = 0; n < 10; ++n) {
          const float t = n / 10.0f;
          const float y = horizon + (H - horizon) * t * t;
          p.DrawLine(P(0, y), P(W, y), 2 * k, Alpha(bg.accent, 0.2f + 0.3f * t));
        }
        p.FillCircle(P(W * 0.5f, horizon - 60), 90 * k,
                     Paint::Linear(P(0, horizon - 150), Alpha(Color::RGB(0xffd23f), 0.9f),
                                   P(0, horizon + 30), Alpha(bg.accent, 0.8f)));
        // Bars in the sky colour cut the sun into slices; they grow from 5 to 9 units in thickness
        // towards the horizon.
        for (int n = 0; n < 5; ++n)
          p.FillRect((W * 0.5f - 95) * k, (horizon - 80 + n * 18) * k, 190 * k, (5 + n) * k,
                     bg.top);
        for (int n = 0; n < 30; ++n)
          p.FillCircle(P(rnd() * W, rnd() * horizon * 0.7f), 0.8f, Alpha(kWhite, 0.6f));
        break;
      }
      case BackgroundDecor::Confetti: {
        const Color colours[3] = {bg.accent, Color::RGB(0xffd166), Color::RGB(0xef476f)};
        for (int n = 0; n < 60; ++n) {
          const Vec2 q = P(rnd() * W, rnd() * H);
          // 6.28 is about a full turn, so a strip can lie at any angle. `len` is half its length,
          // as it is drawn both ways from `q`.
          const float a = rnd() * 6.28f, len = (5 + rnd() * 7) * k;
          const Vec2 d{std::cos(a) * len, std::sin(a) * len};
          p.DrawLine(q - d, q + d, 4 * k, Alpha(colours[n % 3], 0.45f));
        }
        break;
      }
      case BackgroundDecor::Waves:
        for (int n = 0; n < 9; ++n) {
          const float y0 = H * (0.1f + n * 0.1f);
          Vec2 prev = P(0, y0);
          for (int m = 1; m <= 20; ++m) {
            // Adding `n` to the phase shifts each wave against the one above, so the crests do not
            // line up.
            const Vec2 q = P(W * m / 20.0f, y0 + 10 * std::sin(m * 1.05f + n));
            p.DrawLine(prev, q, 3 * k, Alpha(bg.accent, 0.12f + 0.03f * n));
            prev = q;
          }
        }
        break;
    }
    };
    art_.backgrounds.push_back(Painter::Later("bg." + bg.name, w, h, paint));
    art_.worldBackgrounds.push_back(
        Painter::Later("bg." + bg.name + ".vignetted", w, h, [paint](Painter& p) {
          // Paints the whole theme again instead of reading the plain picture, so neither picture
          // depends on the other having been painted. The vignette's centre is at 72 of 160, a
          // little above the middle.
          paint(p);
          Painter vignette(90, 160);
          vignette.FillAll(Paint::Radial({45, 72}, 120, Alpha(kBlack, 0), Alpha(kBlack, 0.4f)));
          DarkenBy(p, vignette);
        }));
    drawn_ += 2;
  }
}

// Returns the picture for an obstacle's shape and size, shared by all obstacles with the same key.
// `size.x` is the full length for bars and crosses, but the radius for blades, circles and saws.
SpriteHandle ArtFactory::Obstacle(const ObstacleData& o) {
  const Palette& pal = assets_.themes.palette;
  const Color body = pal.obstacle, stripe = pal.obstacleStripe;
  const std::string key =
      Key(ToString(o.shape), o.size.x, o.size.y, o.shape == ShapeKind::Blades ? o.count : 0);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  DrawTimer timer(&drawMs_);
  // Stays empty for ShapeKind::None; that empty handle is cached and counted like a picture.
  SpriteHandle h{};
  // A hazard bar: rounded, striped diagonally, with a dark outline; `p` is a painter the size
  // of the whole picture and the bar runs from `a` to `b` with thickness `t` (pixels).
  // Held by the pictures' recipes, so it keeps its own copies of the colours.
  auto hazardBar = [body, stripe](Painter& p, Vec2 a, Vec2 b, float t) {
    p.DrawLine(a, b, t, Darker(stripe, 0.2f));
    // Four pixels thinner than the line beneath it, which leaves a dark outline of 2 pixels all
    // round.
    p.DrawLine(a, b, t - 4, body);
    const Vec2 d = b - a;
    const float len = d.Length();
    // Stops before the division below when the ends coincide; the bar is then just a round dot.
    if (len < 1) return;
    const Vec2 u = d * (1 / len), n{-u.y, u.x};
    // Slanted bands across the straight part of the bar, centred along it; they never reach
    // into the rounded ends, so the body's outline stays whole.
    const float w = std::clamp(t * 0.7f, 8.0f, 22.0f), slant = std::min(t * 0.5f, 16.0f);
    const float half = t * 0.5f - 3.5f, room = len - w - slant;
    if (room >= 0 && half > 1) {
      // Bands and gaps are equally wide. With t = 24 and len = 200, `w` is 16.8, `slant` 12 and
      // `room` 171.2, so 171.2 / 33.6 gives 5 and one more makes 6 bands. They start at 13.6 and
      // end at 198.4, and their slanted side starts at 1.6, so 1.6 pixels stay free at both ends.
      const int count = static_cast<int>(room / (2 * w)) + 1;
      const float first = slant + (room - (count - 1) * 2 * w) * 0.5f;
      for (int i = 0; i < count; ++i) {
        const float at = first + i * 2 * w;
        const std::vector<Vec2> band{a + u * at + n * half, a + u * (at + w) + n * half,
                                     a + u * (at + w - slant) - n * half,
                                     a + u * (at - slant) - n * half};
        p.FillPolygon(band, Alpha(stripe, 0.85f));
      }
    }
    p.DrawLine(a + n * (t * 0.5f - 5), b + n * (t * 0.5f - 5), 2.5f, Alpha(kWhite, 0.35f));
  };
  switch (o.shape) {
    case ShapeKind::None:
      break;
    case ShapeKind::Bar: {
      const int w = Px(o.size.x), t = Px(o.size.y);
      h = Painter::Later("obstacle." + key, w, t, [=](Painter& p) {
        // The line ends are set in by half the thickness because its round caps add that much
        // again; the bar then just fills the picture.
        hazardBar(p, {t * 0.5f, t * 0.5f}, {w - t * 0.5f, t * 0.5f}, float(t));
      });
      break;
    }
    case ShapeKind::Cross: {
      const int w = Px(o.size.x), t = Px(o.size.y);
      h = Painter::Later("obstacle." + key, w, w, [=](Painter& p) {
        hazardBar(p, {t * 0.5f, w * 0.5f}, {w - t * 0.5f, w * 0.5f}, float(t));
        hazardBar(p, {w * 0.5f, t * 0.5f}, {w * 0.5f, w - t * 0.5f}, float(t));
        // The hub comes after both bars and hides the place where the second crosses the first.
        p.FillCircle({w * 0.5f, w * 0.5f}, t * 0.75f, Darker(stripe, 0.1f));
        p.FillCircle({w * 0.5f, w * 0.5f}, t * 0.35f, Lighter(body, 0.3f));
      });
      break;
    }
    case ShapeKind::Blades: {
      const int r = Px(o.size.x), t = Px(o.size.y), w = 2 * r + 4, count = o.count;
      h = Painter::Later("obstacle." + key, w, w, [=](Painter& p) {
      const Vec2 c{w * 0.5f, w * 0.5f};
      for (int i = 0; i < count; ++i) {
        // Counter-clockwise in the world is clockwise in picture rows (y down).
        const float a = -360.0f * i / count * engine::kDegToRad;
        const Vec2 u{std::cos(a), std::sin(a)};
        // The end point stops half a thickness short so that the round tip reaches exactly `r`;
        // the picture has 2 more pixels beyond that. The inner end is hidden under the hub.
        hazardBar(p, c + u * (t * 0.3f), c + u * (r - t * 0.5f), float(t));
      }
      p.FillCircle(c, t * 0.9f, Darker(stripe, 0.1f));
      p.FillCircle(c, t * 0.45f, Lighter(body, 0.3f));
      });
      break;
    }
    case ShapeKind::Circle: {
      const int w = 2 * Px(o.size.x);
      h = Painter::Later("obstacle." + key, w, w, [=](Painter& p) {
      const Vec2 c{w * 0.5f, w * 0.5f};
      const float r = w * 0.5f - 1;
      p.FillCircle(c, r, Darker(stripe, 0.2f));
      p.FillCircle(c, r - 3,
                   Paint::Radial({c.x - r * 0.35f, c.y - r * 0.35f}, r * 1.6f, Lighter(body, 0.25f),
                                 Darker(body, 0.35f)));
      p.StrokeCircle(c, r * 0.62f, std::max(3.0f, r * 0.14f), Alpha(stripe, 0.85f));
      p.FillStar(c, r * 0.36f, r * 0.16f, 6, 0, Alpha(stripe, 0.9f));
      });
      break;
    }
    case ShapeKind::Saw: {
      const int w = 2 * Px(o.size.x);
      h = Painter::Later("obstacle." + key, w, w, [=](Painter& p) {
      const Vec2 c{w * 0.5f, w * 0.5f};
      const float r = w * 0.5f - 1;
      // Every polygon edge costs a distance per pixel: a dozen or so teeth keep saws cheap.
      const int teeth = std::clamp(static_cast<int>(r / 7), 12, 16);
      p.FillCircle(c, r * 0.8f, Darker(stripe, 0.1f));
      p.FillStar(c, r, r * 0.76f, teeth, 0,
                 Paint::Linear({0, 0}, Color::RGB(0xe6e9ef), {0, float(w)}, Color::RGB(0x8d96a6)));
      p.StrokeCircle(c, r * 0.78f, 2, Alpha(Darker(stripe, 0.1f), 0.6f));
      // The discs go from large to small, each covering the middle of the one before, so their
      // order makes the rings.
      p.FillCircle(c, r * 0.55f, Color::RGB(0x5c6370));
      p.FillCircle(c, r * 0.4f, body);
      p.FillCircle(c, r * 0.14f, Darker(stripe, 0.1f));
      });
      break;
    }
  }
  ++drawn_;
  cache_[key] = h;
  return h;
}

}  // namespace content
