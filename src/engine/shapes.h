#pragma once
/// A small pixel painter for drawing the game's art at start-up: anti-aliased circles, rings,
/// rounded rectangles, polygons, stars, hearts and lines, filled with a colour or a gradient,
/// with an optional soft drop shadow, blended "over" what is already there.
///
/// Coordinates are pixels, origin top-left, y down; a pixel's centre is at (x + 0.5, y + 0.5).
/// Every shape is drawn through its signed distance, so edges get one pixel of smooth coverage
/// (`feather` widens it). Colours are straight (not premultiplied) alpha, like Texture pixels.
/// The painter owns its buffer until Commit() hands it to the texture store. Not thread-safe;
/// meant for start-up, not per frame.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

/// How a shape is filled: one colour, or a gradient between two colours.
struct Paint {
  enum class Kind : uint8_t { Solid, Linear, Radial } kind = Kind::Solid;
  Color a{1, 1, 1, 1}, b{1, 1, 1, 1};
  Vec2 p0{}, p1{};      ///< Linear: from p0 (colour a) to p1 (colour b)
  float radius = 1.0f;  ///< Radial: colour a at p0, colour b at `radius` from it

  Paint() = default;
  Paint(Color c) : a(c), b(c) {}  // NOLINT: a colour is a paint
  static Paint Linear(Vec2 from, Color fromColor, Vec2 to, Color toColor);
  static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);
  Color At(Vec2 p) const;
};

class Painter {
 public:
  /// A transparent canvas of `width` x `height` pixels (at least 1 x 1).
  Painter(int width, int height);

  /// Big fills are painted in bands of rows on a few helper threads (same pixels either way);
  /// off paints everything on the calling thread. Painters themselves are single-threaded:
  /// paint from one thread at a time.
  static void SetParallelRows(bool on);
  /// For a second thread that paints while the main thread may too: painters on this thread
  /// paint every row themselves and leave the helper threads to the main thread's painters.
  static void PaintAloneOnThisThread();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  /// Unpacked pixel (transparent black outside the canvas).
  Color At(int x, int y) const;

  /// Every pixel becomes `color` (no blending).
  void Clear(Color color = {0, 0, 0, 0});
  /// Blends the paint over the whole canvas.
  void FillAll(const Paint& paint);

  /// Pixels of coverage smoothing at edges (1 is a crisp anti-aliased edge).
  void SetFeather(float pixels) { feather_ = pixels < 0.25f ? 0.25f : pixels; }
  /// Soft shadow drawn under every following shape: offset, blur radius and colour. A colour
  /// with zero alpha turns it off.
  void SetShadow(Vec2 offset, float blur, Color color);
  void ClearShadow() { shadow_ = Color{0, 0, 0, 0}; }

  void FillCircle(Vec2 centre, float radius, const Paint& paint);
  /// A ring of `width` pixels centred on the circle of `radius`.
  void StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint);
  void FillRect(float x, float y, float w, float h, const Paint& paint);
  void FillRoundRect(float x, float y, float w, float h, float radius, const Paint& paint);
  /// An outline of `width` pixels centred on the rounded rectangle's edge.
  void StrokeRoundRect(float x, float y, float w, float h, float radius, float width,
                       const Paint& paint);
  /// Any simple polygon (convex or not; even-odd rule), points in order.
  void FillPolygon(std::span<const Vec2> points, const Paint& paint);
  /// An outline of `width` pixels along the closed polygon.
  void StrokePolygon(std::span<const Vec2> points, float width, const Paint& paint);
  /// A star of `points` tips; the first tip points up, turned by `rotationDeg` clockwise.
  void FillStar(Vec2 centre, float outerRadius, float innerRadius, int points, float rotationDeg,
                const Paint& paint);
  /// A heart about `size` pixels wide, centred on `centre`.
  void FillHeart(Vec2 centre, float size, const Paint& paint);
  /// A line with round ends.
  void DrawLine(Vec2 from, Vec2 to, float width, const Paint& paint);

  /// The points of a star / heart outline, for strokes or custom shapes.
  static std::vector<Vec2> StarPoints(Vec2 centre, float outerRadius, float innerRadius, int points,
                                      float rotationDeg);
  static std::vector<Vec2> HeartPoints(Vec2 centre, float size);

  /// Blends `color` at `coverage` (0..1) over pixel (x, y); outside the canvas does nothing.
  void Blend(int x, int y, Color color, float coverage);

  /// Hands the pixels to the texture store under `name` and returns the sprite. The painter is
  /// left empty (transparent, same size).
  SpriteHandle Commit(std::string name);
  /// The pixels painted so far; the painter is left empty (transparent, same size).
  std::vector<uint32_t> TakePixels();
  /// Registers a fixed picture of this size under `name`, painted by `draw` on a fresh canvas
  /// when it is first needed (see Textures::AddPainted). `draw` must hold copies of what it
  /// reads: it may run at any later time, and again.
  static SpriteHandle Later(std::string name, int width, int height,
                            std::function<void(Painter&)> draw);

 private:
  template <class Sdf>
  void FillSdf(float minX, float minY, float maxX, float maxY, const Sdf& sdf, const Paint& paint);

  int width_, height_;
  std::vector<uint32_t> pixels_;
  float feather_ = 1.0f;
  Vec2 shadowOffset_{};
  float shadowBlur_ = 0;
  Color shadow_{0, 0, 0, 0};
};

}  // namespace engine
