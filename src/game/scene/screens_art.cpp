// The screens' pictures. Glyphs are drawn in a 128-unit design square and placed through a
// small transform, so the same glyph serves as a button icon and, smaller and darker, inside
// a toggle's knob.

#include "game/scene/screens_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/shapes.h"

namespace content {

using engine::Color;
using engine::Paint;
using engine::Painter;
using engine::SpriteHandle;
using engine::Vec2;
namespace C = ui_colors;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

// Weighted brightness, with green counting most. The weights add up to 1, so white stays white and
// black stays black; alpha passes through unchanged.
Color Grey(Color c) {
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

/// Places the 128-unit design square of a glyph on a canvas.
struct Xf {
  Vec2 origin{0, 0};
  float scale = 1.0f;
  // Maps a design point to the canvas. With Square(28, 18, 76) the scale is 0.59375, so the middle
  // (64, 64) lands at (66, 56).
  Vec2 operator()(float x, float y) const { return {origin.x + x * scale, origin.y + y * scale}; }
  // For lengths such as radii and stroke widths, which must scale but not move with the origin.
  float L(float v) const { return v * scale; }
};
Xf Square(float x, float y, float size) {
  return {{x, y}, size / 128.0f};
}

/// A region cut out of a picture after drawing (keyholes, ribbons, windows).
struct Hole {
  // Rect uses x, y as its top-left corner and w, h as its size; Circle leaves h at 0.
  enum class Kind { Circle, Rect } kind;
  float x, y, w, h;  ///< circle: centre x, y and radius w
};
Hole CircleHole(Vec2 c, float r) {
  return {Hole::Kind::Circle, c.x, c.y, r, 0};
}
Hole RectHole(float x, float y, float w, float h) {
  return {Hole::Kind::Rect, x, y, w, h};
}

// How much of the pixel centred at p the hole takes, from 0 to 1. The edge is a ramp one pixel
// wide, so cut rims come out smooth: for a circle of radius 5, a distance of 4.5 gives 1, 5 gives
// 0.5 and 5.5 gives 0.
float HoleCoverage(const Hole& h, Vec2 p) {
  if (h.kind == Hole::Kind::Circle)
    return std::clamp(h.w - (Vec2{p.x - h.x, p.y - h.y}).Length() + 0.5f, 0.0f, 1.0f);
  // Negative inside the rectangle and positive outside, on each axis. The larger of dx and dy
  // decides, so a point must be inside on both axes to be cut.
  const float dx = std::max(h.x - p.x, p.x - (h.x + h.w));
  const float dy = std::max(h.y - p.y, p.y - (h.y + h.h));
  return std::clamp(0.5f - std::max(dx, dy), 0.0f, 1.0f);
}

// Lowers only the alpha, held in the top byte of each pixel, and leaves the colour bits as they
// were. px must hold at least w * h pixels, row by row.
void CutHoles(std::vector<uint32_t>& px, int w, int h, const std::vector<Hole>& holes) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float keep = 1.0f;
      // Multiplying what each hole leaves lets holes overlap without taking more than there is:
      // two half covers leave 0.25. The added 0.5 samples the pixel's centre.
      for (const Hole& hole : holes) keep *= 1.0f - HoleCoverage(hole, {x + 0.5f, y + 0.5f});
      if (keep >= 1.0f) continue;
      uint32_t& v = px[static_cast<size_t>(y) * w + x];
      // Rounded, not truncated: alpha 255 with keep 0.5 becomes 128.
      const uint32_t a = static_cast<uint32_t>(std::lround(((v >> 24) & 0xff) * keep));
      v = (v & 0x00ffffffu) | (a << 24);
    }
}

/// A picture painted by `draw` when first needed, with the holes cut out after.
SpriteHandle Later(const std::string& name, int w, int h, std::function<void(Painter&)> draw,
                   std::vector<Hole> holes = {}) {
  // With nothing to cut, the painter's own deferred path will do; the branch below exists to get
  // at the finished pixels.
  if (holes.empty()) return Painter::Later(name, w, h, std::move(draw));
  // The closure runs after this function has returned, so it owns the draw function, the holes and
  // the size instead of referring to the caller's.
  return engine::Textures::AddPainted(name, w, h, [w, h, draw = std::move(draw), holes] {
    Painter p(w, h);
    draw(p);
    std::vector<uint32_t> px = p.TakePixels();
    CutHoles(px, w, h, holes);
    return px;
  });
}

/// Open arc of a circle as round-ended segments; angles in degrees, y down (90 points down).
void Arc(Painter& p, Vec2 c, float r, float a0, float a1, float width, const Paint& paint,
         int segments = 28) {
  // Walks segments + 1 points and joins neighbours; the first point only sets prev. Round ends
  // fill the wedge that would open between two segments at a bend. segments must be above zero, as
  // it is the divisor.
  Vec2 prev{};
  for (int i = 0; i <= segments; ++i) {
    const float a = (a0 + (a1 - a0) * i / segments) * engine::kDegToRad;
    const Vec2 q{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
    if (i > 0) p.DrawLine(prev, q, width, paint);
    prev = q;
  }
}

// Starts at the second point, so a list of none or one draws nothing.
void Polyline(Painter& p, const std::vector<Vec2>& pts, float width, const Paint& paint) {
  for (size_t i = 1; i < pts.size(); ++i) p.DrawLine(pts[i - 1], pts[i], width, paint);
}

// ---- Glyphs (design square 0..128) ----------------------------------------------------------

void GlyphPlay(Painter& p, const Xf& t, const Paint& k) {
  // The triangle's box runs from 42 to 106, right of the middle, but its centre of mass is at x
  // 63.3, which makes it look centred.
  p.FillPolygon(std::vector<Vec2>{t(42, 24), t(106, 64), t(42, 104)}, k);
}
// The bars cover 32 to 56 and 72 to 96, mirrored about the middle at 64 with a gap of 16.
void GlyphPause(Painter& p, const Xf& t, const Paint& k) {
  p.FillRoundRect(t(32, 24).x, t(32, 24).y, t.L(24), t.L(80), t.L(7), k);
  p.FillRoundRect(t(72, 24).x, t(72, 24).y, t.L(24), t.L(80), t.L(7), k);
}
// The door is simply left unpainted between the three rectangles: 52 to 76 across and 76 to 114
// down. That is why this glyph needs no holes.
void GlyphHome(Painter& p, const Xf& t, const Paint& k) {
  p.FillPolygon(std::vector<Vec2>{t(64, 12), t(118, 60), t(10, 60)}, k);
  p.FillRect(t(26, 56).x, t(26, 56).y, t.L(26), t.L(58), k);  // left of the door
  p.FillRect(t(76, 56).x, t(76, 56).y, t.L(26), t.L(58), k);  // right of the door
  p.FillRect(t(26, 56).x, t(26, 56).y, t.L(76), t.L(20), k);  // above the door
}
void GlyphRestart(Painter& p, const Xf& t, const Paint& k) {
  const Vec2 c = t(64, 66);
  const float r = t.L(38), a0 = -60.0f;
  // Sweeps 285 degrees clockwise on screen, leaving the 75 degrees from 225 to 300 open at the top
  // for the arrowhead.
  Arc(p, c, r, a0, 225, t.L(15), k, 36);
  // Arrowhead at the arc's start, pointing back along it (against the drawing direction).
  const float a = a0 * engine::kDegToRad;
  const Vec2 end{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
  // The tangent at the arc's start, reversed. At -60 degrees it is about (-0.87, -0.5), up and to
  // the left, into the gap.
  const Vec2 dir{std::sin(a), -std::cos(a)};
  // The normal to dir, used to spread the two back corners of the head to either side.
  const Vec2 n{-dir.y, dir.x};
  const float s = t.L(22);
  // The tip lies one s ahead of the arc's end and the back corners 0.4 s behind it, so the head
  // overlaps the stroke and no seam shows.
  p.FillPolygon(std::vector<Vec2>{end + dir * s, end + n * s - dir * (s * 0.4f),
                                  end - n * s - dir * (s * 0.4f)},
                k);
}
void GlyphGear(Painter& p, const Xf& t, const Paint& k) {
  const Vec2 c = t(64, 64);
  p.StrokeCircle(c, t.L(34), t.L(26), k);
  for (int i = 0; i < 8; ++i) {
    // Eight teeth, one every 45 degrees; d points outward along the tooth and n across it.
    const float a = i * 45.0f * engine::kDegToRad;
    const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    const Vec2 base = c + d * t.L(40), tip = c + d * t.L(60);
    const float hw = t.L(11);
    // A tooth tapers from a half-width of 13.2 at radius 40 to 11 at radius 60, which stays 4
    // units inside the design square.
    p.FillPolygon(std::vector<Vec2>{base + n * (hw * 1.2f), tip + n * hw, tip - n * hw,
                                    base - n * (hw * 1.2f)},
                  k);
  }
}
void GlyphCart(Painter& p, const Xf& t, const Paint& k) {
  p.DrawLine(t(8, 24), t(28, 24), t.L(10), k);
  // The basket narrows downward, from 92 units wide at the top to 66 at the bottom.
  p.FillPolygon(std::vector<Vec2>{t(26, 32), t(118, 32), t(104, 80), t(38, 80)}, k);
  p.DrawLine(t(38, 80), t(42, 94), t.L(8), k);
  p.DrawLine(t(42, 94), t(104, 94), t.L(8), k);
  p.FillCircle(t(48, 110), t.L(10), k);
  p.FillCircle(t(98, 110), t.L(10), k);
}
void GlyphGift(Painter& p, const Xf& t, const Paint& k) {
  p.FillRoundRect(t(12, 44).x, t(12, 44).y, t.L(104), t.L(24), t.L(6), k);
  p.FillRoundRect(t(20, 72).x, t(20, 72).y, t.L(88), t.L(46), t.L(6), k);
  p.StrokeCircle(t(46, 28), t.L(13), t.L(9), k);
  p.StrokeCircle(t(82, 28), t.L(13), t.L(9), k);
}
// The ribbon is a strip from 58 to 70, centred on 64, running through both the lid and the box and
// 2 units past the bottom so no sliver is left. Hole functions need the same transform as their
// glyph, or the cuts land beside the picture.
std::vector<Hole> GiftHoles(const Xf& t) {
  return {RectHole(t(58, 44).x, t(58, 44).y, t.L(12), t.L(76))};
}
void GlyphTrophy(Painter& p, const Xf& t, const Paint& k) {
  p.FillPolygon(std::vector<Vec2>{t(30, 14), t(98, 14), t(92, 54), t(78, 70), t(50, 70), t(36, 54)},
                k);
  // The handles are half circles: 90 to 270 degrees bulges left and -90 to 90 bulges right, their
  // centres mirrored about 64.
  Arc(p, t(30, 34), t.L(15), 90, 270, t.L(8), k, 16);
  Arc(p, t(98, 34), t.L(15), -90, 90, t.L(8), k, 16);
  // The stem starts at 68, inside the cup that ends at 70, so the two join without a hairline.
  p.FillRect(t(56, 68).x, t(56, 68).y, t.L(16), t.L(24), k);
  p.FillRoundRect(t(34, 92).x, t(34, 92).y, t.L(60), t.L(20), t.L(5), k);
}
void GlyphShare(Painter& p, const Xf& t, const Paint& k) {
  // Both lines end inside the discs drawn below, which hide the line ends.
  p.DrawLine(t(36, 64), t(92, 30), t.L(9), k);
  p.DrawLine(t(36, 64), t(92, 98), t.L(9), k);
  p.FillCircle(t(34, 64), t.L(18), k);
  p.FillCircle(t(94, 28), t.L(18), k);
  p.FillCircle(t(94, 100), t.L(18), k);
}
void GlyphStar(Painter& p, const Xf& t, const Paint& k) {
  p.FillStar(t(64, 68), t.L(58), t.L(25), 5, 0, k);
}
void GlyphVideo(Painter& p, const Xf& t, const Paint& k) {
  p.FillRoundRect(t(8, 34).x, t(8, 34).y, t.L(80), t.L(62), t.L(14), k);
  // The lens starts at 92, leaving a gap of 4 after the body, and widens from 22 units to 58.
  p.FillPolygon(std::vector<Vec2>{t(92, 54), t(122, 36), t(122, 94), t(92, 76)}, k);
}
void GlyphSurvey(Painter& p, const Xf& t, const Paint& k) {
  p.FillRoundRect(t(22, 18).x, t(22, 18).y, t.L(84), t.L(102), t.L(12), k);
  p.FillRoundRect(t(44, 8).x, t(44, 8).y, t.L(40), t.L(22), t.L(8), k);
}
// Three list rows, 22 units apart. Each bar is 8 high and starts 4 above its bullet's centre, so
// the two line up: in the first row the bullet is at 50 and the bar covers 46 to 54.
std::vector<Hole> SurveyHoles(const Xf& t) {
  std::vector<Hole> h;
  for (int i = 0; i < 3; ++i) {
    h.push_back(CircleHole(t(42, 50 + i * 22), t.L(5)));
    h.push_back(RectHole(t(54, 46 + i * 22).x, t(54, 46 + i * 22).y, t.L(38), t.L(8)));
  }
  return h;
}
void GlyphCalendar(Painter& p, const Xf& t, const Paint& k) {
  p.FillRoundRect(t(12, 22).x, t(12, 22).y, t.L(104), t.L(96), t.L(14), k);
  // The binding tabs start 14 units above the page and run down into it; sharing its paint, they
  // show only where they stick out.
  p.FillRoundRect(t(32, 8).x, t(32, 8).y, t.L(12), t.L(26), t.L(5), k);
  p.FillRoundRect(t(84, 8).x, t(84, 8).y, t.L(12), t.L(26), t.L(5), k);
}
std::vector<Hole> CalendarHoles(const Xf& t) {
  std::vector<Hole> h;
  // A slit across the full page width separates the header from the days.
  h.push_back(RectHole(t(12, 40).x, t(12, 40).y, t.L(104), t.L(6)));
  for (int i = 0; i < 6; ++i) {
    // Six day windows in two rows of three: i = 4 is column 1, row 1, so it sits at (54, 84).
    const float x = 26 + (i % 3) * 28, y = 56 + (i / 3) * 28;
    h.push_back(RectHole(t(x, y).x, t(x, y).y, t.L(18), t.L(16)));
  }
  return h;
}
void GlyphQuestion(Painter& p, const Xf& t, const Paint& k) {
  // Runs past 360 so the hook is one unbroken sweep over the top; 400 degrees is the same
  // direction as 40.
  Arc(p, t(64, 46), t.L(28), 190, 400, t.L(16), k, 30);
  // 0.698 radians is 40 degrees, so the line starts exactly where the arc stops, near (85.4, 64).
  // The angle, centre and radius here must change together with the arc's.
  p.DrawLine(t(64 + 28 * std::cos(0.698f), 46 + 28 * std::sin(0.698f)), t(64, 84), t.L(16), k);
  p.FillCircle(t(64, 108), t.L(10), k);
}
void GlyphLock(Painter& p, const Xf& t, const Paint& k) {
  Arc(p, t(64, 50), t.L(26), 180, 360, t.L(13), k, 20);
  // The legs carry on from the arc's ends at 64 - 26 and 64 + 26, and finish at 62, under the
  // body's top edge at 58.
  p.DrawLine(t(38, 50), t(38, 62), t.L(13), k);
  p.DrawLine(t(90, 50), t(90, 62), t.L(13), k);
  p.FillRoundRect(t(22, 58).x, t(22, 58).y, t.L(84), t.L(62), t.L(12), k);
}
std::vector<Hole> LockHoles(const Xf& t) {
  // The slot begins at the circle's centre, so the two cuts overlap and read as one keyhole.
  return {CircleHole(t(64, 84), t.L(9)), RectHole(t(59, 84).x, t(59, 84).y, t.L(10), t.L(20))};
}
void GlyphCheck(Painter& p, const Xf& t, const Paint& k) {
  Polyline(p, {t(24, 68), t(52, 96), t(106, 34)}, t.L(20), k);
}
void GlyphCross(Painter& p, const Xf& t, const Paint& k) {
  p.DrawLine(t(32, 32), t(96, 96), t.L(20), k);
  p.DrawLine(t(96, 32), t(32, 96), t.L(20), k);
}
// The left shape is the right one mirrored about x 64: 46 becomes 82 and 88 becomes 40.
void GlyphChevron(Painter& p, const Xf& t, const Paint& k, bool right) {
  if (right)
    Polyline(p, {t(46, 22), t(88, 64), t(46, 106)}, t.L(20), k);
  else
    Polyline(p, {t(82, 22), t(40, 64), t(82, 106)}, t.L(20), k);
}
void GlyphHand(Painter& p, const Xf& t, const Paint& k) {
  // A fingertip touching the screen: ripples round the tip, the finger, and the hand below
  // with its folded knuckles and the thumb.
  Arc(p, t(58, 26), t.L(20), 200, 340, t.L(6), k, 12);
  // Shares its centre with the smaller ripple, so the two stay concentric.
  Arc(p, t(58, 26), t.L(32), 205, 335, t.L(6), k, 14);
  p.FillRoundRect(t(48, 20).x, t(48, 20).y, t.L(22), t.L(70), t.L(11), k);
  // The three folded fingers step down to the right, with tops at 52, 58 and 64, and end below the
  // palm's top at 70, so they merge with it.
  p.FillRoundRect(t(70, 52).x, t(70, 52).y, t.L(18), t.L(36), t.L(9), k);
  p.FillRoundRect(t(86, 58).x, t(86, 58).y, t.L(17), t.L(32), t.L(8), k);
  p.FillRoundRect(t(101, 64).x, t(101, 64).y, t.L(15), t.L(28), t.L(7), k);
  p.FillRoundRect(t(40, 70).x, t(40, 70).y, t.L(76), t.L(46), t.L(18), k);
  p.FillPolygon(std::vector<Vec2>{t(22, 74), t(34, 66), t(52, 92), t(42, 104)}, k);
  p.FillCircle(t(28, 70), t.L(8), k);
}
void GlyphMusic(Painter& p, const Xf& t, const Paint& k) {
  p.FillCircle(t(38, 96), t.L(17), k);
  p.FillCircle(t(94, 84), t.L(17), k);
  p.DrawLine(t(52, 96), t(52, 30), t.L(9), k);
  p.DrawLine(t(108, 84), t(108, 18), t.L(9), k);
  // The second note sits 12 units higher than the first, so the beam slopes up to the right to
  // cover both stem tops.
  p.FillPolygon(std::vector<Vec2>{t(48, 26), t(112, 12), t(112, 32), t(48, 46)}, k);
}
void GlyphSound(Painter& p, const Xf& t, const Paint& k) {
  p.FillPolygon(
      std::vector<Vec2>{t(12, 46), t(38, 46), t(68, 18), t(68, 110), t(38, 82), t(12, 82)}, k);
  // Two waves about one centre, opening 48 degrees to either side of straight right.
  Arc(p, t(70, 64), t.L(22), -48, 48, t.L(10), k, 12);
  Arc(p, t(70, 64), t.L(42), -48, 48, t.L(10), k, 16);
}
void GlyphVibration(Painter& p, const Xf& t, const Paint& k) {
  p.StrokeRoundRect(t(42, 14).x, t(42, 14).y, t.L(44), t.L(100), t.L(10), t.L(10), k);
  p.FillCircle(t(64, 100), t.L(5), k);
  // The zigzags beside the phone mirror each other about 64, so a change to one needs the same
  // change in the other.
  Polyline(p, {t(24, 36), t(14, 50), t(24, 64), t(14, 78), t(24, 92)}, t.L(7), k);
  Polyline(p, {t(104, 36), t(114, 50), t(104, 64), t(114, 78), t(104, 92)}, t.L(7), k);
}
/// A slash across the glyph square marks "off".
void GlyphSlash(Painter& p, const Xf& t, const Paint& k, const Paint& edge) {
  // The wide stroke goes first and the narrow one over it, leaving a rim of 5 units in the edge
  // colour along both sides.
  p.DrawLine(t(18, 18), t(110, 110), t.L(22), edge);
  p.DrawLine(t(18, 18), t(110, 110), t.L(12), k);
}

// Block letters for the toggles, drawn with strokes inside a box of height `h` at x.
float LetterO(Painter& p, float x, float y, float h, float w, const Paint& k) {
  // At h 46 and stroke 10 the radius is 19.32 and the returned advance is 56.
  const float r = h * 0.42f;
  p.StrokeCircle({x + r + w * 0.5f, y + h * 0.5f}, r, w, k);
  return 2 * r + w + h * 0.16f;
}
float LetterN(Painter& p, float x, float y, float h, float w, const Paint& k) {
  // Stroke centres are set in by half a width at top and bottom, so the round ends stay within the
  // letter's height.
  const float bw = h * 0.62f, top = y + w * 0.5f, bot = y + h - w * 0.5f;
  Polyline(p, {{x + w * 0.5f, bot}, {x + w * 0.5f, top}, {x + bw, bot}, {x + bw, top}}, w, k);
  return bw + w + h * 0.16f;
}
float LetterF(Painter& p, float x, float y, float h, float w, const Paint& k) {
  const float bw = h * 0.5f, top = y + w * 0.5f, bot = y + h - w * 0.5f, l = x + w * 0.5f;
  p.DrawLine({l, bot}, {l, top}, w, k);
  p.DrawLine({l, top}, {x + bw, top}, w, k);
  // The middle arm is at half height and a little shorter than the top one, 0.85 of its reach.
  p.DrawLine({l, y + h * 0.5f}, {x + bw * 0.85f, y + h * 0.5f}, w, k);
  return bw + w * 0.5f + h * 0.16f;
}

using Glyph = void (*)(Painter&, const Xf&, const Paint&);

// Returns the existing texture if the name is already registered, so asking again does not add a
// second one. The name is therefore the identity: two different glyphs must not share one.
SpriteHandle Icon(const char* name, Glyph g, std::vector<Hole> (*holes)(const Xf&) = nullptr) {
  const std::string texName = std::string("ui.icon.") + name;
  if (SpriteHandle h = engine::Textures::Find(texName)) return h;
  const Xf t = Square(0, 0, 128);
  // The holes are worked out now, from the same transform the glyph is later painted with, so cut
  // and paint agree.
  return Later(texName, 128, 128, [g, t](Painter& p) { g(p, t, kWhite); },
               holes ? holes(t) : std::vector<Hole>{});
}

// ---- Coloured pictures ------------------------------------------------------------------------

void DrawCoin(Painter& p, Vec2 c, float r) {
  const Color gold = C::kGold;
  p.FillCircle(c, r, Darker(gold, 0.38f));
  // The face is smaller than the dark disc and raised by 0.04 r, so the rim is 0.02 r thick at the
  // top and 0.10 r at the bottom, which gives the coin an edge. The gradient's centre is up and to
  // the left, as if lit from there.
  p.FillCircle(
      {c.x, c.y - r * 0.04f}, r * 0.94f,
      Paint::Radial({c.x - r * 0.3f, c.y - r * 0.35f}, r * 1.4f, Lighter(gold, 0.45f), gold));
  p.StrokeCircle(c, r * 0.76f, r * 0.06f, Darker(gold, 0.25f));
  // One plain star: at icon sizes shading inside it reads as a face.
  p.FillStar({c.x, c.y + r * 0.02f}, r * 0.48f, r * 0.24f, 5, 0, Darker(gold, 0.22f));
}

void DrawHeart(Painter& p, Vec2 c, float size) {
  const Color red = Color::RGB(0xff4d6d);
  // A darker copy, slightly larger and lower, stays visible as an edge under the bright heart.
  p.FillHeart({c.x, c.y + size * 0.03f}, size, Darker(red, 0.35f));
  p.FillHeart(c, size * 0.96f,
              Paint::Linear({c.x, c.y - size * 0.45f}, Lighter(red, 0.3f),
                            {c.x, c.y + size * 0.45f}, Darker(red, 0.1f)));
  p.FillCircle({c.x - size * 0.2f, c.y - size * 0.16f}, size * 0.09f, kWhite.WithAlpha(0.55f));
}

// Draws one half of the ring so that something can be painted between the halves. With y down, 0
// to 180 degrees is the lower, near half; the far half is darkened for depth.
void DrawHoop(Painter& p, Vec2 c, float rx, float ry, float tube, bool front) {
  const Color ring = Color::RGB(0xff6b1a);
  const float a0 = front ? 0.0f : 180.0f, a1 = front ? 180.0f : 360.0f;
  Vec2 prev{};
  for (int i = 0; i <= 40; ++i) {
    const float a = (a0 + (a1 - a0) * i / 40) * engine::kDegToRad;
    // Separate radii for x and y flatten the circle into an ellipse, a ring seen at a slant.
    const Vec2 q{c.x + std::cos(a) * rx, c.y + std::sin(a) * ry};
    if (i > 0) p.DrawLine(prev, q, tube, front ? ring : Darker(ring, 0.35f));
    prev = q;
  }
}

void DrawWheel(Painter& p, Vec2 c, float r, bool grey) {
  static const Color kSegments[8] = {
      Color::RGB(0xff5d73), Color::RGB(0xffd23f), Color::RGB(0x4d9de0), Color::RGB(0x7bd389),
      Color::RGB(0xb388ff), Color::RGB(0xff9f43), Color::RGB(0x2ec4b6), Color::RGB(0xf368e0)};
  // Colours go through this helper, so the greyed wheel has exactly the same shapes as the
  // coloured one.
  auto col = [grey](Color x) { return grey ? Grey(x) : x; };
  p.FillCircle(c, r, col(Color::RGB(0x3a2a5a)));
  const float inner = r * 0.9f;
  for (int i = 0; i < 8; ++i) {
    std::vector<Vec2> pts{c};
    for (int s = 0; s <= 8; ++s) {
      // The offset centres segment 0 on straight up: it spans -112.5 to -67.5 degrees, with -90 in
      // the middle. Each slice is a fan of the centre and nine rim points.
      const float a = ((i * 45.0f - 112.5f) + s * 45.0f / 8) * engine::kDegToRad;
      pts.push_back({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner});
    }
    p.FillPolygon(pts, col(kSegments[i]));
  }
  // Sixteen studs on the dark rim, between the slices' edge at 0.9 r and the wheel's edge. At 22.5
  // degree steps they fall on each slice's borders and on its middle.
  for (int i = 0; i < 16; ++i) {
    const float a = i * 22.5f * engine::kDegToRad;
    p.FillCircle({c.x + std::cos(a) * r * 0.95f, c.y + std::sin(a) * r * 0.95f}, r * 0.03f,
                 col(Color::RGB(0xfff3b0)));
  }
  p.FillCircle(c, r * 0.16f, col(Color::RGB(0xfff3b0)));
  p.FillCircle(c, r * 0.08f, col(Color::RGB(0x3a2a5a)));
}

void DrawCard(Painter& p, float x, float y, float w, float h, bool grey) {
  auto col = [grey](Color v) { return grey ? Grey(v) : v; };
  const float r = h * 0.1f;
  // This darker base reaches 3% of h below y + h, so the canvas needs that much room: a card at y
  // 8 with h 300 ends at 317.
  p.FillRoundRect(x, y + h * 0.03f, w, h, r, col(Color::RGB(0x6b4a12)));
  p.FillRoundRect(
      x, y, w, h * 0.97f, r,
      Paint::Linear({x, y}, col(Color::RGB(0xffe08a)), {x + w, y + h}, col(Color::RGB(0xe0a526))));
  p.FillRoundRect(
      x + w * 0.1f, y + h * 0.18f, w * 0.8f, h * 0.6f, r * 0.6f,
      Paint::Linear({x, y}, col(Color::RGB(0xd9dde3)), {x + w, y + h}, col(Color::RGB(0x9aa3ad))));
  for (int i = 0; i < 5; ++i) {
    // Stars step across from 0.2 w to 0.8 w and alternate between two heights, which keeps them on
    // the silver panel. They skip the grey helper because white has no hue to lose.
    const float sx = x + w * (0.2f + 0.15f * i), sy = y + h * (0.34f + 0.1f * (i % 2));
    p.FillStar({sx, sy}, h * 0.06f, h * 0.025f, 4, 0, kWhite.WithAlpha(0.85f));
  }
}

void DrawPadlock(Painter& p, Vec2 c, float size) {
  // Turns the centre into the top-left corner that Square expects.
  const Xf t = Square(c.x - size * 0.5f, c.y - size * 0.5f, size);
  // A translucent copy shifted down goes first and acts as the shadow.
  GlyphLock(p, {t.origin + Vec2{0, size * 0.03f}, t.scale}, kBlack.WithAlpha(0.45f));
  GlyphLock(p, t, Color::RGB(0xffd75e));
  // Here the keyhole is painted in ink with the same numbers as LockHoles. Cutting it would go
  // through whatever lies behind the padlock too.
  p.FillCircle(t(64, 84), t.L(9), C::kInk);
  p.FillRect(t(59, 84).x, t(59, 84).y, t.L(10), t.L(20), C::kInk);
}

SpriteHandle Toggle(const char* name, Glyph glyph, bool on) {
  const std::string texName = std::string("ui.toggle.") + name + (on ? ".on" : ".off");
  if (SpriteHandle h = engine::Textures::Find(texName)) return h;
  // Constants known at compile time, so the lambda below can use w and h without capturing them;
  // if they came to depend on an argument, they would have to be captured.
  const int w = 260, h = 124;
  return Painter::Later(texName, w, h, [glyph, on](Painter& p) {
  const Color track = on ? C::kGreen : C::kSlate;
  p.FillRoundRect(0, 4, w, h - 4, (h - 4) * 0.5f, Darker(track, 0.35f));
  p.FillRoundRect(0, 0, w, h - 8, (h - 8) * 0.5f,
                  Paint::Linear({0, 0}, Lighter(track, 0.18f), {0, float(h)}, track));
  // The lettering sits on the side the knob left free.
  const float lh = 46, lw = 10, ly = (h - 8 - lh) * 0.5f;
  // The letters run from 30 to about 120, clear of the knob, which starts at 149.
  if (on) {
    float x = 30;
    x += LetterO(p, x, ly, lh, lw, kWhite);
    LetterN(p, x, ly, lh, lw, kWhite);
  } else {
    // With the knob ending at 111, OFF starts at 128 and ends near 247, inside the 260 canvas.
    float x = 128;
    x += LetterO(p, x, ly, lh, lw, kWhite);
    x += LetterF(p, x, ly, lh, lw, kWhite);
    LetterF(p, x, ly, lh, lw, kWhite);
  }
  // The radius comes to 51, which leaves 7 units of track above and below. The knob's centre is at
  // x 200 when on and 60 when off, 9 units from its end of the track.
  const float kr = (h - 8) * 0.5f - 7;
  const Vec2 kc{on ? w - kr - 9 : kr + 9, (h - 8) * 0.5f};
  p.FillCircle({kc.x, kc.y + 4}, kr, kBlack.WithAlpha(0.25f));
  p.FillCircle(kc, kr,
               Paint::Linear({kc.x, kc.y - kr}, kWhite, {kc.x, kc.y + kr}, Color::RGB(0xdfe5ee)));
  // The glyph's square has a half side of 0.62 of the knob's radius, so its corners lie at about
  // 0.88 of it and nothing sticks out.
  const Xf t = Square(kc.x - kr * 0.62f, kc.y - kr * 0.62f, kr * 1.24f);
  const Color ink = on ? Darker(C::kGreen, 0.35f) : C::kSlate;
  glyph(p, t, ink);
  // Drawn last so that the slash crosses the glyph.
  if (!on) GlyphSlash(p, t, Color::RGB(0xd63447), kWhite);
  });
}

SpriteHandle BonusTab(bool open) {
  const std::string texName = open ? "ui.bonustab.open" : "ui.bonustab.closed";
  if (SpriteHandle h = engine::Textures::Find(texName)) return h;
  const int w = 140, h = 190;
  return Later(texName, w, h, [open](Painter& p) {
  // Attached to the screen's left edge: only the right-hand corners are rounded.
  p.FillRoundRect(-40, 6, w + 40 - 6, h - 6, 36, Darker(C::kGold, 0.4f));
  // Starting 40 units off the canvas with a corner radius of 36 pushes the left corners out of
  // sight.
  p.FillRoundRect(-40, 0, w + 40 - 6, h - 12, 36,
                  Paint::Linear({0, 0}, Lighter(C::kGold, 0.3f), {0, float(h)}, C::kGold));
  // This square must match the one given to CalendarHoles below. The holes are cut after
  // everything is painted, so the day windows go right through the tab as well.
  GlyphCalendar(p, Square(28, 18, 76), C::kInk);
  // A closed tab points right, the way it would come out, and an open one points back left.
  GlyphChevron(p, Square(38, 102, 60), C::kInk, !open);
  }, CalendarHoles(Square(28, 18, 76)));
}

SpriteHandle GiftFace(bool wheel, bool available) {
  const std::string texName =
      std::string("ui.giftface.") + (wheel ? "wheel" : "card") + (available ? ".on" : ".off");
  if (SpriteHandle h = engine::Textures::Find(texName)) return h;
  const int s = 320;
  return Painter::Later(texName, s, s, [wheel, available](Painter& p) {
  if (wheel) {
    // The wheel is set a little low to leave room for the pin: its top is at about 35, and the
    // pin's tip reaches down to 58, over the topmost slice.
    DrawWheel(p, {s * 0.5f, s * 0.53f}, s * 0.42f, !available);
    const Color pin = available ? Color::RGB(0xfff3b0) : Grey(Color::RGB(0xfff3b0));
    p.FillPolygon(std::vector<Vec2>{{s * 0.5f - 22, 8}, {s * 0.5f + 22, 8}, {s * 0.5f, 58}}, pin);
  } else {
    DrawCard(p, s * 0.06f, s * 0.2f, s * 0.88f, s * 0.6f, !available);
  }
  if (!available) {
    // The dark disc goes over the greyed picture and under the padlock, so the lock stands out on
    // either face.
    p.FillCircle({s * 0.5f, s * 0.5f}, s * 0.27f, kBlack.WithAlpha(0.55f));
    DrawPadlock(p, {s * 0.5f, s * 0.5f}, s * 0.36f);
  }
  });
}

SpriteHandle DaySlot(bool claimed) {
  const std::string texName = claimed ? "ui.dayslot.claimed" : "ui.dayslot.open";
  if (SpriteHandle h = engine::Textures::Find(texName)) return h;
  const int w = 250, h = 280;
  return Painter::Later(texName, w, h, [claimed](Painter& p) {
  const Color top = claimed ? Color::RGB(0x3b4660) : Color::RGB(0x3570e0);
  const Color bottom = claimed ? Color::RGB(0x262e40) : Color::RGB(0x1d3f91);
  p.FillRoundRect(0, 6, w, h - 6, 34, Darker(bottom, 0.4f));
  p.FillRoundRect(0, 0, w, h - 8, 34, Paint::Linear({0, 0}, top, {0, float(h)}, bottom));
  // An open slot gets a strong gold border, a claimed one a faint white line.
  p.StrokeRoundRect(4, 4, w - 8, h - 16, 30, 6,
                    claimed ? Color{1, 1, 1, 0.18f} : C::kGold.WithAlpha(0.95f));
  if (claimed) {
    // A big check over the slot: claimed reads at a glance without colour.
    p.FillCircle({w * 0.5f, h * 0.56f}, 64, C::kGreen.WithAlpha(0.92f));
    // The square's half side, 46, is subtracted from the disc's centre to centre the check on it.
    GlyphCheck(p, Square(w * 0.5f - 46, h * 0.56f - 46, 92), kWhite);
  }
  });
}

SpriteHandle SlotLocked() {
  if (SpriteHandle h = engine::Textures::Find("ui.dayslot.locked")) return h;
  const int w = 250, h = 280;
  return Painter::Later("ui.dayslot.locked", w, h, [](Painter& p) {
    // Same canvas, height and corner radius as the face of DaySlot, so laid over a slot it covers
    // that face. The fill is translucent, letting the slot show through dimly.
    p.FillRoundRect(0, 0, w, h - 8, 34, Color{0.05f, 0.07f, 0.12f, 0.72f});
    DrawPadlock(p, {w * 0.5f, h * 0.56f}, 110);
  });
}

// Mostly registers pictures by name; the painting itself is put off until a picture is needed. The
// lambdas therefore must not refer to locals of this function.
ScreensArt Draw() {
  ScreensArt a;
  a.play = Icon("play", GlyphPlay);
  a.pause = Icon("pause", GlyphPause);
  a.home = Icon("home", GlyphHome);
  a.restart = Icon("restart", GlyphRestart);
  a.gear = Icon("gear", GlyphGear);
  a.cart = Icon("cart", GlyphCart);
  a.gift = Icon("gift", GlyphGift, GiftHoles);
  a.trophy = Icon("trophy", GlyphTrophy);
  a.share = Icon("share", GlyphShare);
  a.star = Icon("star", GlyphStar);
  a.video = Icon("video", GlyphVideo);
  a.survey = Icon("survey", GlyphSurvey, SurveyHoles);
  a.calendar = Icon("calendar", GlyphCalendar, CalendarHoles);
  a.question = Icon("question", GlyphQuestion);
  a.lock = Icon("lock", GlyphLock, LockHoles);
  a.check = Icon("check", GlyphCheck);
  a.cross = Icon("cross", GlyphCross);
  // A second handle to the same picture, so cross must be set first.
  a.close = a.cross;
  // The wrapper fixes the direction, since a Glyph has no parameter for it; capturing nothing, it
  // converts to the function pointer.
  a.arrowLeft =
      Icon("left", [](Painter& p, const Xf& t, const Paint& k) { GlyphChevron(p, t, k, false); });
  a.arrowRight =
      Icon("right", [](Painter& p, const Xf& t, const Paint& k) { GlyphChevron(p, t, k, true); });
  a.hand = Icon("hand", GlyphHand);
  a.music = Icon("music", GlyphMusic);
  a.sound = Icon("sound", GlyphSound);
  a.vibration = Icon("vibration", GlyphVibration);

  // The same find-or-register step as Icon, for pictures that bring their own size and colours.
  auto named = [](const char* name, int w, int h, auto&& draw) {
    const std::string texName = std::string("ui.pic.") + name;
    if (SpriteHandle s = engine::Textures::Find(texName)) return s;
    return Painter::Later(texName, w, h, draw);
  };
  a.heart = named("heart", 128, 128, [](Painter& p) { DrawHeart(p, {64, 62}, 112); });
  a.coin = named("coin", 128, 128, [](Painter& p) { DrawCoin(p, {64, 64}, 58); });
  a.coinStack = named("coinstack", 256, 256, [](Painter& p) {
    DrawCoin(p, {86, 150}, 70);
    DrawCoin(p, {170, 150}, 70);
    // Painted last, so the upper coin overlaps the two below it.
    DrawCoin(p, {128, 92}, 74);
  });
  a.bigHeart = named("bigheart", 256, 256, [](Painter& p) { DrawHeart(p, {128, 124}, 224); });
  a.badge = named("badge", 72, 72, [](Painter& p) {
    p.FillCircle({36, 36}, 34, kWhite);
    p.FillCircle({36, 36}, 28, C::kRed);
    p.DrawLine({36, 20}, {36, 40}, 9, kWhite);
    p.FillCircle({36, 52}, 5.5f, kWhite);
  });
  a.glow = named("glow", 256, 256, [](Painter& p) {
    // Both ends are the same gold and only the alpha falls, to zero at the canvas edge, so the
    // glow has no visible border.
    p.FillCircle({128, 128}, 128,
                 Paint::Radial({128, 128}, 128, C::kGold.WithAlpha(0.85f), C::kGold.WithAlpha(0)));
  });
  a.rays = named("rays", 512, 512, [](Painter& p) {
    const Vec2 c{256, 256};
    for (int i = 0; i < 16; ++i) {
      // Sixteen rays, each 12 degrees wide, with gaps of 10.5 between them; the first spans -6 to
      // 6.
      const float a0 = (i * 22.5f - 6) * engine::kDegToRad,
                  a1 = (i * 22.5f + 6) * engine::kDegToRad;
      p.FillPolygon(std::vector<Vec2>{c,
                                      {c.x + std::cos(a0) * 256, c.y + std::sin(a0) * 256},
                                      {c.x + std::cos(a1) * 256, c.y + std::sin(a1) * 256}},
                    Paint::Radial(c, 256, Color::RGB(0xfff0a0, 0.75f), Color::RGB(0xffd23f, 0.0f)));
    }
  });
  // The back and front halves use the same canvas, centre and radii, so they form a whole ring
  // when placed at the same spot. Change both together.
  a.hoopBack = named("hoopback", 330, 110, [](Painter& p) {
    DrawHoop(p, {165, 55}, 140, 36, 18, false);
  });
  a.hoopFront = named("hoopfront", 330, 110, [](Painter& p) {
    DrawHoop(p, {165, 55}, 140, 36, 18, true);
    // Caps at 165 - 140 and 165 + 140 cover the points where the two halves meet.
    p.FillCircle({25, 55}, 11, Color::RGB(0xe0560f));
    p.FillCircle({305, 55}, 11, Color::RGB(0xe0560f));
  });
  a.net = named("net", 280, 170, [](Painter& p) {
    const float top = 4, bottom = 166;
    // Turns t, 0 at the left edge and 1 at the right, into an x at height y. The half-width
    // shrinks from 136 at the top to 81.6 at the bottom, so the left edge runs from 4 to 58.4.
    auto xAt = [&](float t, float y) {
      const float k = (y - top) / (bottom - top);
      const float half = 136 * (1 - 0.4f * k);
      return 140 + (t * 2 - 1) * half;
    };
    const Color net{1, 1, 1, 0.9f};
    for (int i = 0; i <= 7; ++i) {
      const float t = i / 7.0f;
      // From each of eight points one strand goes a step right and one a step left, and their
      // crossings make the diamonds. The clamps keep the outermost strands on the net's edge.
      p.DrawLine({xAt(t, top), top}, {xAt(std::min(1.0f, t + 1 / 7.0f), bottom), bottom}, 4, net);
      p.DrawLine({xAt(t, top), top}, {xAt(std::max(0.0f, t - 1 / 7.0f), bottom), bottom}, 4, net);
    }
    for (int k = 1; k <= 3; ++k) {
      // Cross threads at 58, 112 and 166; the last closes the net's bottom.
      const float y = top + (bottom - top) * k / 3.0f;
      p.DrawLine({xAt(0, y), y}, {xAt(1, y), y}, 3, Color{1, 1, 1, 0.75f});
    }
  });
  a.hoopIcon = named("hoopicon", 128, 128, [](Painter& p) {
    // The order gives the depth: far rim, ball, net, then near rim, so the ball appears to sit
    // inside the ring.
    DrawHoop(p, {64, 62}, 48, 13, 8, false);
    p.FillCircle({64, 38}, 20, Color::RGB(0xf28c28));
    p.StrokeCircle({64, 38}, 20, 3, Color::RGB(0x7a3d0c));
    p.DrawLine({44, 38}, {84, 38}, 3, Color::RGB(0x7a3d0c));
    p.DrawLine({64, 18}, {64, 58}, 3, Color::RGB(0x7a3d0c));
    for (int i = 0; i <= 4; ++i) {
      // Tops are spaced 23 apart, from 18 to 110, and bottoms 16 apart, from 32 to 96, so the
      // strands draw in towards x 64.
      const float x0 = 18 + i * 23.0f, x1 = 32 + i * 16.0f;
      p.DrawLine({x0, 64}, {x1, 112}, 3, kWhite.WithAlpha(0.9f));
    }
    p.DrawLine({24, 88}, {104, 88}, 3, kWhite.WithAlpha(0.8f));
    DrawHoop(p, {64, 62}, 48, 13, 8, true);
  });
  a.wheel = named("wheel", 512, 512, [](Painter& p) { DrawWheel(p, {256, 256}, 250, false); });
  a.card = named("card", 480, 320, [](Painter& p) { DrawCard(p, 8, 8, 464, 300, false); });
  a.cardCover = named("cardcover", 400, 240, [](Painter& p) {
    p.FillRoundRect(0, 0, 400, 240, 26,
                    Paint::Linear({0, 0}, Color::RGB(0xc9ced6), {400, 240}, Color::RGB(0x8e98a6)));
    // Nine stars from x 40 to 360, even ones at y 80 and odd ones at 160.
    for (int i = 0; i < 9; ++i)
      p.FillStar({40.0f + i * 40, 120.0f + (i % 2 ? 40 : -40)}, 16, 6, 4, 0,
                 kWhite.WithAlpha(0.7f));
  });

  // In these pairs the picture for false comes first and the one for true second; keep that order
  // in the pairs below too.
  a.musicToggle = {Toggle("music", GlyphMusic, false), Toggle("music", GlyphMusic, true)};
  a.soundToggle = {Toggle("sound", GlyphSound, false), Toggle("sound", GlyphSound, true)};
  a.vibrationToggle = {Toggle("vibration", GlyphVibration, false),
                       Toggle("vibration", GlyphVibration, true)};
  a.bonusTab = {BonusTab(false), BonusTab(true)};
  a.wheelFace = {GiftFace(true, false), GiftFace(true, true)};
  a.cardFace = {GiftFace(false, false), GiftFace(false, true)};
  a.daySlot = {DaySlot(false), DaySlot(true)};
  a.slotLocked = SlotLocked();
  return a;
}

// Builds the texture's name from what makes it look different, so equal requests share one
// texture. Colour parts should be within 0 to 1 and are cut to whole bytes: alpha 0.4 becomes 102,
// written 66. Colours that differ by less than a byte step can share a name.
std::string SizeName(const char* kind, int w, int h, Color c, int extra = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "ui.%s.%dx%d.%02x%02x%02x%02x.%d", kind, w, h,
                static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                static_cast<int>(c.b * 255), static_cast<int>(c.a * 255), extra);
  return buf;
}

}  // namespace

const ScreensArt& DrawScreensArt() {
  static ScreensArt art;
  // Until the first draw art holds no real handles, so the probe must not look one up.
  static bool drawn = false;
  // A test may have emptied the texture store since: draw again (the names are the same).
  const engine::Texture* probe = drawn ? engine::Textures::Get(art.play) : nullptr;
  // Checking the name as well catches a handle that now leads to some other texture.
  if (!probe || probe->name != "ui.icon.play") {
    art = Draw();
    drawn = true;
  }
  // A redraw assigns into the same object, so a reference kept by a caller sees the new handles,
  // while handles copied out earlier stay as they were.
  return art;
}

SpriteHandle UiPanel(int w, int h, int radius) {
  // The radius goes in as the extra number, since panels of equal size may differ in their
  // corners.
  const std::string name = SizeName("panel", w, h, C::kPanelTop, radius);
  if (SpriteHandle s = engine::Textures::Find(name)) return s;
  return Painter::Later(name, w, h, [w, h, radius](Painter& p) {
  const float r = static_cast<float>(radius);
  p.FillRoundRect(0, 0, w, h, r,
                  Paint::Linear({0, 0}, C::kPanelTop, {0, float(h)}, C::kPanelBottom));
  // Inset by 3 with a radius smaller by 3, so the line's curve stays parallel to the panel's
  // corner.
  p.StrokeRoundRect(3, 3, w - 6, h - 6, r - 3, 5, Color{1, 1, 1, 0.16f});
  // A thin highlight that stops short of the corners: at radius 40 it starts at 24 and is w - 48
  // wide.
  p.FillRoundRect(r * 0.6f, 10, w - r * 1.2f, 6, 3, Color{1, 1, 1, 0.10f});
  });
}

SpriteHandle UiPill(int w, int h) {
  const std::string name = SizeName("pill", w, h, Color{0, 0, 0, 0.4f});
  if (SpriteHandle s = engine::Textures::Find(name)) return s;
  return Painter::Later(name, w, h, [w, h](Painter& p) {
    // A radius of half the height makes both ends half circles.
    p.FillRoundRect(0, 0, w, h, h * 0.5f, Color{0.02f, 0.04f, 0.1f, 0.55f});
    p.StrokeRoundRect(2, 2, w - 4, h - 4, h * 0.5f - 2, 3, Color{1, 1, 1, 0.16f});
  });
}

SpriteHandle UiButton(int w, int h, Color color) {
  const std::string name = SizeName("button", w, h, color);
  if (SpriteHandle s = engine::Textures::Find(name)) return s;
  return Painter::Later(name, w, h, [w, h, color](Painter& p) {
  // The lip is the dark strip left visible below the face. It is at least 6 units and grows beyond
  // that above a height of 100.
  const float lip = std::max(6.0f, h * 0.06f);
  // Low buttons get fully round ends, tall ones stop at 52: a height of 90 gives 42, while 120
  // would give 56.4 and is capped.
  const float r = std::min((h - lip) * 0.5f, 52.0f);
  p.FillRoundRect(0, lip, w, h - lip, r, Darker(color, 0.42f));
  p.FillRoundRect(0, 0, w, h - lip, r,
                  Paint::Linear({0, 0}, Lighter(color, 0.22f), {0, h - lip}, Darker(color, 0.06f)));
  // The gloss covers the upper part of the face and is pulled in at the sides to stay clear of the
  // rounded corners.
  p.FillRoundRect(r * 0.55f, (h - lip) * 0.08f, w - r * 1.1f, (h - lip) * 0.3f, r * 0.5f,
                  Color{1, 1, 1, 0.16f});
  p.StrokeRoundRect(1.5f, 1.5f, w - 3, h - lip - 3, r - 1.5f, 3, Color{1, 1, 1, 0.22f});
  });
}

SpriteHandle UiRoundButton(int size, Color color) {
  const std::string name = SizeName("round", size, size, color);
  if (SpriteHandle s = engine::Textures::Find(name)) return s;
  return Painter::Later(name, size, size, [size, color](Painter& p) {
  // At size 160 the lip is 8 and the radius 76: the face spans 0 to 152 and the dark disc, 8
  // lower, ends exactly at 160.
  const float lip = std::max(6.0f, size * 0.05f);
  const float r = (size - lip) * 0.5f;
  p.FillCircle({size * 0.5f, r + lip}, r, Darker(color, 0.42f));
  p.FillCircle({size * 0.5f, r}, r,
               Paint::Linear({0, 0}, Lighter(color, 0.22f), {0, 2 * r}, Darker(color, 0.06f)));
  p.StrokeCircle({size * 0.5f, r}, r - 2, 3, Color{1, 1, 1, 0.22f});
  });
}

SpriteHandle UiShade(Color top, Color bottom) {
  // Both colours go into the name; with the top alone, two shades that differ only at the bottom
  // would share one texture.
  const std::string name = SizeName("shade", 8, 256, top) + SizeName("", 0, 0, bottom);
  if (SpriteHandle s = engine::Textures::Find(name)) return s;
  return Painter::Later(name, 8, 256, [top, bottom](Painter& p) {
    // The colour changes only downward, so a strip 8 wide holds the whole gradient and can be
    // stretched sideways without loss.
    p.FillRect(0, 0, 8, 256, Paint::Linear({0, 0}, top, {0, 256}, bottom));
  });
}

}  // namespace content
