/*
 * Draws antialiased shapes into an RGBA pixel buffer in software. Each shape becomes a bounding
 * box and a function giving the signed distance to its edge, negative inside; FillSdf turns that
 * distance into coverage, asks Paint for the colour and hands both to Blend. Rows are shared out
 * by RowBands, a pool of helper threads that handles one job at a time and blocks its caller until
 * the job is done. Shadow and feather are painter state that each shape fill reads. The finished
 * buffer leaves through Commit or TakePixels, and Later wraps the same steps in a callback.
 */
#include "engine/shapes.h"
#include "engine/threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  float len2 = Dot(ba, ba);
  // h is how far along the segment the nearest point lies, held to 0..1 so that lines get round
  // ends; a segment of zero length is measured as a point.
  float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
  return (pa - ba * h).Length();
}

// Distance to the closed outline and whether the point is inside (even-odd).
float PolygonDistance(Vec2 p, std::span<const Vec2> pts, bool* inside) {
  float best = 1e30f;
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = pts[j], b = pts[i];
    best = std::min(best, SegmentDistance(p, a, b));
    // Counts the edges crossed by a ray to the right; an odd count means inside. Using the same
    // strict comparison for both ends counts a shared vertex once and skips horizontal edges,
    // which would divide by zero.
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) in = !in;
  }
  *inside = in;
  return best;
}

// Mirrors the point into one corner and measures from the centre of that corner's arc; the min
// term gives the negative depth inside. For a 10 by 10 box at the origin with r 2, the point (12,
// 5) gives q = (4, -3), so the result is 4 + 0 - 2 = 2.
float RoundRectDistance(Vec2 p, float x, float y, float w, float h, float r) {
  Vec2 half{w * 0.5f, h * 0.5f};
  r = std::clamp(r, 0.0f, std::min(half.x, half.y));
  Vec2 c{x + half.x, y + half.y};
  Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

uint8_t ToByte(float v) {
  // v is clamped to [0, 1], so adding a half and truncating rounds to nearest (and is far
  // cheaper than lround, which dominated drawing the art at start-up).
  return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

struct Bounds {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  void Add(Vec2 p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
};

Bounds BoundsOf(std::span<const Vec2> pts) {
  Bounds b;
  for (Vec2 p : pts) b.Add(p);
  return b;
}

// Rows of a canvas are independent (a fill reads and writes only its own row's pixels), so big
// fills are split into bands of rows and painted on a few threads: the art drawn at start-up is
// mostly large panels and backgrounds. The result is the same to the bit as painting alone.
class RowBands {
 public:
  static RowBands& Get() {
    static RowBands pool;
    return pool;
  }

  /// Calls fn(y0, y1) over [begin, end) in bands; returns when every band is done. From one
  /// thread at a time (the painter is single-threaded; this pool is its only helper).
  template <class F>
  void Run(int begin, int end, int rowWidth, F&& fn) {
    const long long area = static_cast<long long>(end - begin) * rowWidth;
    // Small fills stay on the caller: 128 by 128 is 16384 pixels, below the limit of 24576, while
    // 256 by 256 goes to the pool if there are helpers.
    if (alone || !enabled.load(std::memory_order_relaxed) || workers_.empty() ||
        area < kMinParallelPixels || end - begin < 2 * kMinBandRows) {
      fn(begin, end);
      return;
    }
    // Up to four bands per thread, each of at least eight rows, so a thread that finishes early
    // can take more: 100 rows with three helpers give min(12, 16) = 12 bands.
    const int bands = std::min<int>((end - begin) / kMinBandRows, 4 * (1 + int(workers_.size())));
    auto call = [](void* f, int y0, int y1) { (*static_cast<F*>(f))(y0, y1); };
    {
      std::lock_guard lock(mutex_);
      job_ = {&fn, call, begin, end, bands};
      next_.store(0, std::memory_order_relaxed);
      done_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    const int mine = Work();
    std::unique_lock lock(mutex_);
    done_ += mine;
    // Every helper is out of Work() too, so the next job may overwrite job_.
    finished_.wait(lock, [&] { return done_ == job_.bands && active_ == 0; });
    // A helper that wakes late then finds no job and goes back to waiting.
    job_.fn = nullptr;
  }

  static inline std::atomic<bool> enabled{true};
  /// Set on a thread that paints beside the main thread: it keeps out of the pool.
  static inline thread_local bool alone = false;

 private:
  static constexpr long long kMinParallelPixels = 24 * 1024;
  static constexpr int kMinBandRows = 8;

  struct Job {
    void* fn = nullptr;
    void (*call)(void*, int, int) = nullptr;
    int begin = 0, end = 0, bands = 0;
  };

  RowBands() {
    const unsigned n = std::thread::hardware_concurrency();
    // The caller paints too, so one core is left for it. hardware_concurrency may return 0, which
    // gives no helpers.
    const unsigned helpers = kHaveThreads && n > 1 ? std::min(n - 1, 7u) : 0u;
    for (unsigned i = 0; i < helpers; ++i) workers_.emplace_back([this] { Loop(); });
  }
  ~RowBands() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }

  // Takes bands until none is left; returns how many it painted.
  int Work() {
    int count = 0;
    for (;;) {
      // Each fetch hands out a different band, so no lock is needed here; a number past the last
      // band means the job is used up.
      const int b = next_.fetch_add(1, std::memory_order_relaxed);
      if (b >= job_.bands) return count;
      const int rows = job_.end - job_.begin;
      // One band's end is the next one's start, so uneven splits leave no gap: 100 rows in 12
      // bands give 0-8, 8-16, 16-25 and finally 91-100. The wide product avoids overflow.
      const int y0 = job_.begin + static_cast<int>(static_cast<long long>(rows) * b / job_.bands);
      const int y1 =
          job_.begin + static_cast<int>(static_cast<long long>(rows) * (b + 1) / job_.bands);
      job_.call(job_.fn, y0, y1);
      ++count;
    }
  }

  void Loop() {
    unsigned long long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      // The generation keeps a helper from joining the same job twice.
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_.fn); });
      if (stopping_) return;
      seen = generation_;
      // Raised before unlocking, so Run cannot return while this helper may still read job_.
      ++active_;
      lock.unlock();
      const int mine = Work();
      lock.lock();
      done_ += mine;
      --active_;
      if (done_ == job_.bands && active_ == 0) finished_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  Job job_;
  std::atomic<int> next_{0};
  int done_ = 0;    // bands painted of the current job
  int active_ = 0;  // helpers inside Work()
  unsigned long long generation_ = 0;
  bool stopping_ = false;
};

}  // namespace

// ---- Paint ----------------------------------------------------------------------------------
Paint Paint::Linear(Vec2 from, Color fromColor, Vec2 to, Color toColor) {
  Paint p;
  p.kind = Kind::Linear;
  p.a = fromColor;
  p.b = toColor;
  p.p0 = from;
  p.p1 = to;
  return p;
}

Paint Paint::Radial(Vec2 centre, float r, Color inner, Color outer) {
  Paint p;
  p.kind = Kind::Radial;
  p.a = inner;
  p.b = outer;
  p.p0 = centre;
  p.radius = r > 0 ? r : 1.0f;
  return p;
}

Color Paint::At(Vec2 p) const {
  switch (kind) {
    case Kind::Solid:
      return a;
    case Kind::Linear: {
      Vec2 d = p1 - p0;
      float len2 = Dot(d, d);
      // Projects the point onto the line from p0 to p1: from (0, 0) to (10, 0), the point (2.5, 7)
      // gives 0.25. Clamping holds the end colours beyond both points, and p0 equal to p1 gives 0
      // instead of a division by zero.
      return Mix(a, b, len2 > 0 ? Clamp01(Dot(p - p0, d) / len2) : 0.0f);
    }
    case Kind::Radial:
      return Mix(a, b, Clamp01((p - p0).Length() / radius));
  }
  return a;
}

// ---- Painter --------------------------------------------------------------------------------
void Painter::SetParallelRows(bool on) {
  RowBands::enabled.store(on, std::memory_order_relaxed);
}

// Applies to the calling thread alone. The pool holds one job at a time, so a thread painting
// beside the main one must call this before it fills.
void Painter::PaintAloneOnThisThread() {
  RowBands::alone = true;
}

Painter::Painter(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0u) {}

Color Painter::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  uint32_t v = pixels_[static_cast<size_t>(y) * width_ + x];
  return {(v & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
          ((v >> 24) & 0xff) / 255.0f};
}

void Painter::Clear(Color c) {
  std::fill(pixels_.begin(), pixels_.end(),
            PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)));
}

// Source-over blending with colours not multiplied by alpha, hence the division by outA.
// Half-opaque red 1 over half-opaque red 0 gives outA 0.75, k 0.25 and red 0.5 / 0.75 = 0.67.
// Pixels off the canvas are ignored.
void Painter::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float sa = c.a * Clamp01(coverage);
  if (sa <= 0.0f) return;
  uint32_t& px = pixels_[static_cast<size_t>(y) * width_ + x];
  if (sa >= 1.0f || px == 0) {
    // Opaque paint, or nothing beneath: the result is the paint itself.
    px = PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(sa));
    return;
  }
  const Color d = At(x, y);
  const float outA = sa + d.a * (1.0f - sa);
  if (outA <= 0.0f) return;
  const float k = d.a * (1.0f - sa);
  px = PackRGBA(ToByte((c.r * sa + d.r * k) / outA), ToByte((c.g * sa + d.g * k) / outA),
                ToByte((c.b * sa + d.b * k) / outA), ToByte(outA));
}

void Painter::SetShadow(Vec2 offset, float blur, Color color) {
  shadowOffset_ = offset;
  // Keeps the shadow's fade in FillSdf from dividing by zero.
  shadowBlur_ = std::max(1.0f, blur);
  shadow_ = color;
}

// sdf and paint are used from several threads at once, so sdf must not change shared state. It
// must also be a true distance: a function that changed faster would make the runs below skip over
// parts of the edge.
template <class Sdf>
void Painter::FillSdf(float minX, float minY, float maxX, float maxY, const Sdf& sdf,
                      const Paint& paint) {
  // Clips to the canvas: with limit 100, -3.2 to 4.1 gives 0 to 5. A shape wholly outside gives a
  // > b, so its loops do nothing.
  auto span = [](float lo, float hi, int limit, int& a, int& b) {
    a = std::max(0, static_cast<int>(std::floor(lo)));
    b = std::min(limit - 1, static_cast<int>(std::ceil(hi)));
  };
  int sx0 = 0, sx1 = -1, sy0 = 0, sy1 = -1;
  const bool shadow = shadow_.a > 0.0f;
  if (shadow) {
    const float grow = shadowBlur_ + 1.0f;
    span(minX + shadowOffset_.x - grow, maxX + shadowOffset_.x + grow, width_, sx0, sx1);
    span(minY + shadowOffset_.y - grow, maxY + shadowOffset_.y + grow, height_, sy0, sy1);
  }
  int x0, x1, y0, y1;
  const float grow = feather_ + 1.0f;
  span(minX - grow, maxX + grow, width_, x0, x1);
  span(minY - grow, maxY + grow, height_, y0, y1);

  // The shadow's row first, so the shape lands on top of it; rows do not touch each other.
  auto row = [&](int y) {
    if (shadow && y >= sy0 && y <= sy1)
      for (int x = sx0; x <= sx1;) {
        // Samples the shape at the point whose shadow falls on this pixel's centre.
        Vec2 p{x + 0.5f - shadowOffset_.x, y + 0.5f - shadowOffset_.y};
        const float d = sdf(p);
        // Distances change by at most one per pixel, so far from the edge whole runs of
        // pixels are known without asking the shape again.
        const int run = std::max(1, static_cast<int>(std::fabs(d) - shadowBlur_) - 1);
        if (d > shadowBlur_) {
          x += run;
          continue;
        }
        if (d < -shadowBlur_) {
          for (int e = std::min(sx1, x + run - 1); x <= e; ++x) Blend(x, y, shadow_, 1.0f);
          continue;
        }
        float cov = 1.0f - SmoothStep(-shadowBlur_, shadowBlur_, d);
        if (cov > 0.0f) Blend(x, y, shadow_, cov);
        ++x;
      }
    if (y < y0 || y > y1) return;
    for (int x = x0; x <= x1;) {
      Vec2 p{x + 0.5f, y + 0.5f};
      const float d = sdf(p);
      // With feather 1 and d 10.5 the run is int(9.5) - 1 = 8 pixels, after which the distance is
      // still at least 2.5.
      const int run = std::max(1, static_cast<int>(std::fabs(d) - feather_) - 1);
      if (d > feather_) {
        x += run;  // outside, and so are the next pixels of the run
        continue;
      }
      if (d < -feather_) {
        for (int e = std::min(x1, x + run - 1); x <= e; ++x)
          Blend(x, y, paint.At({x + 0.5f, y + 0.5f}), 1.0f);  // fully inside
        continue;
      }
      // Coverage falls from 1 to 0 across one feather centred on the edge: with feather 1, d = 0
      // gives 0.5 and d = 0.25 gives 0.25.
      float cov = Clamp01(0.5f - d / feather_);
      if (cov > 0.0f) Blend(x, y, paint.At(p), cov);
      ++x;
    }
  };
  // Without a shadow sy0 is still 0 and would start the rows at the top of the canvas for nothing.
  const int top = shadow ? std::min(y0, sy0) : y0, bottom = shadow ? std::max(y1, sy1) : y1;
  const int rowWidth = std::max(x1 - x0, sx1 - sx0) + 1;
  RowBands::Get().Run(top, bottom + 1, rowWidth, [&](int from, int to) {
    for (int y = from; y < to; ++y) row(y);
  });
}

// Blends over what is there, unlike Clear, and casts no shadow.
void Painter::FillAll(const Paint& paint) {
  RowBands::Get().Run(0, height_, width_, [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < width_; ++x) Blend(x, y, paint.At({x + 0.5f, y + 0.5f}), 1.0f);
  });
}

void Painter::FillCircle(Vec2 c, float r, const Paint& paint) {
  FillSdf(
      c.x - r, c.y - r, c.x + r, c.y + r, [c, r](Vec2 p) { return (p - c).Length() - r; }, paint);
}

void Painter::StrokeCircle(Vec2 c, float r, float width, const Paint& paint) {
  // The distance is taken to the ring's middle line, less half the width: with r 10 and width 4, a
  // point 11 from the centre gives -1 and one at 13 gives 1.
  const float half = width * 0.5f, outer = r + half;
  FillSdf(
      c.x - outer, c.y - outer, c.x + outer, c.y + outer,
      [c, r, half](Vec2 p) { return std::fabs((p - c).Length() - r) - half; }, paint);
}

void Painter::FillRect(float x, float y, float w, float h, const Paint& paint) {
  FillRoundRect(x, y, w, h, 0.0f, paint);
}

void Painter::FillRoundRect(float x, float y, float w, float h, float radius, const Paint& paint) {
  FillSdf(
      x, y, x + w, y + h, [=](Vec2 p) { return RoundRectDistance(p, x, y, w, h, radius); }, paint);
}

void Painter::StrokeRoundRect(float x, float y, float w, float h, float radius, float width,
                              const Paint& paint) {
  const float half = width * 0.5f;
  FillSdf(
      x - half, y - half, x + w + half, y + h + half,
      [=](Vec2 p) { return std::fabs(RoundRectDistance(p, x, y, w, h, radius)) - half; }, paint);
}

void Painter::FillPolygon(std::span<const Vec2> pts, const Paint& paint) {
  // Fewer than three points enclose no area. By the even-odd rule, a part the outline winds around
  // twice is left unfilled.
  if (pts.size() < 3) return;
  Bounds b = BoundsOf(pts);
  FillSdf(
      b.minX, b.minY, b.maxX, b.maxY,
      [pts](Vec2 p) {
        bool inside = false;
        float d = PolygonDistance(p, pts, &inside);
        return inside ? -d : d;
      },
      paint);
}

void Painter::StrokePolygon(std::span<const Vec2> pts, float width, const Paint& paint) {
  if (pts.size() < 2) return;
  Bounds b = BoundsOf(pts);
  const float half = width * 0.5f;
  FillSdf(
      b.minX - half, b.minY - half, b.maxX + half, b.maxY + half,
      [pts, half](Vec2 p) {
        bool inside = false;
        // The inside flag is not needed, as the line covers both sides of the outline, including
        // the edge from last point to first.
        return PolygonDistance(p, pts, &inside) - half;
      },
      paint);
}

std::vector<Vec2> Painter::StarPoints(Vec2 c, float outer, float inner, int points,
                                      float rotationDeg) {
  points = std::max(2, points);
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(points) * 2);
  const float step = kPi / static_cast<float>(points);
  const float start = (-90.0f + rotationDeg) * kDegToRad;  // y down: -90 degrees is up
  for (int i = 0; i < points * 2; ++i) {
    // Even vertices lie on the outer circle and odd ones on the inner: 5 points give 10 vertices,
    // 36 degrees apart.
    float r = (i % 2 == 0) ? outer : inner;
    float a = start + step * static_cast<float>(i);
    out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return out;
}

void Painter::FillStar(Vec2 c, float outer, float inner, int points, float rotationDeg,
                       const Paint& paint) {
  std::vector<Vec2> pts = StarPoints(c, outer, inner, points, rotationDeg);
  FillPolygon(pts, paint);
}

std::vector<Vec2> Painter::HeartPoints(Vec2 c, float size) {
  // The classic heart curve, 32 units wide; sampled, then centred on its bounding box.
  constexpr int kSamples = 120;
  std::vector<Vec2> out;
  out.reserve(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    float t = 2.0f * kPi * static_cast<float>(i) / kSamples;
    float s = std::sin(t);
    float x = 16.0f * s * s * s;
    float y =
        13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    out.push_back({x, -y});  // y down
  }
  Bounds b = BoundsOf(out);
  // size is the width: the curve spans -16 to 16, so size 64 gives scale 2. Centring matters
  // because the curve reaches 17 below its origin but less above it.
  const float scale = size / (b.maxX - b.minX);
  const Vec2 mid{(b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f};
  for (Vec2& p : out) p = c + (p - mid) * scale;
  return out;
}

void Painter::FillHeart(Vec2 c, float size, const Paint& paint) {
  std::vector<Vec2> pts = HeartPoints(c, size);
  FillPolygon(pts, paint);
}

void Painter::DrawLine(Vec2 a, Vec2 b, float width, const Paint& paint) {
  const float half = width * 0.5f;
  FillSdf(
      std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
      std::max(a.y, b.y) + half, [a, b, half](Vec2 p) { return SegmentDistance(p, a, b) - half; },
      paint);
}

SpriteHandle Painter::Commit(std::string name) {
  return Textures::Add(std::move(name), width_, height_, TakePixels());
}

std::vector<uint32_t> Painter::TakePixels() {
  // A blank buffer of the same size takes the old one's place, so the painter can still draw
  // afterwards.
  std::vector<uint32_t> px(static_cast<size_t>(width_) * height_, 0u);
  px.swap(pixels_);
  return px;
}

SpriteHandle Painter::Later(std::string name, int width, int height,
                            std::function<void(Painter&)> draw) {
  // The same minimum as in the constructor, so the size registered here matches the pixels the
  // callback returns.
  const int w = std::max(1, width), h = std::max(1, height);
  return Textures::AddPainted(std::move(name), w, h, [w, h, draw = std::move(draw)] {
    Painter p(w, h);
    draw(p);
    return p.TakePixels();
  });
}

}  // namespace engine
