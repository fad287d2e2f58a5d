// Collider2D and its shapes. Geometry is built in world scale on the collider's body; shapes
// that Box2D would reject (and assert on) are left out instead.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics_impl.h"

namespace engine {

namespace {

// Box2D welds polygon points closer than half a linear slop; anything this small or thin is
// treated as "no shape for now" (a coin shrunk to nothing, a bar turned edge-on).
constexpr float kMinEdge = b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;
constexpr float kMinRadius = 0.5f * b2_linearSlop;

b2Vec2 Map(const Affine& m, Vec2 p) {
  const Vec3 q = m.Point({p.x, p.y, 0});
  return b2Vec2(q.x, q.y);
}

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Counter-clockwise convex hull of up to b2_maxPolygonVertices points, without collinear
/// points. True when it is a polygon Box2D accepts (3+ points, no short edge, some area).
bool ConvexPolygon(const b2Vec2* in, int n, b2PolygonShape& out) {
  if (n < 3 || n > b2_maxPolygonVertices) return false;
  std::array<b2Vec2, b2_maxPolygonVertices> p;
  std::copy(in, in + n, p.begin());
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
  std::sort(p.begin(), p.begin() + n,
            [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Andrew's monotone chain.
  std::array<b2Vec2, 2 * b2_maxPolygonVertices> h;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  const int m = k - 1;  // the last point repeats the first
  if (m < 3) return false;
  float area2 = 0;
  for (int i = 0; i < m; ++i) {
    const b2Vec2 a = h[i], b = h[(i + 1) % m];
    if (b2DistanceSquared(a, b) < kMinEdge * kMinEdge) return false;
    area2 += a.x * b.y - a.y * b.x;
  }
  if (0.5f * area2 < kMinArea) return false;
  out.Set(h.data(), m);
  return true;
}

float ColumnScale(const Affine& m) {
  return std::max(std::hypot(m.cx.x, m.cx.y), std::hypot(m.cy.x, m.cy.y));
}

}  // namespace

// ---- Collider2D ----------------------------------------------------------------------------

void Collider2D::OnEnable() {
  AddToWorld();
}
void Collider2D::OnDisable() {
  RemoveFromWorld();
}

Collider2D::~Collider2D() {
  if (!registered_ && generation_ == 0) return;  // never met the world
  PhysicsWorldImpl& w = PhysicsWorldImpl::Of(*this);
  w.Unregister(*this);
  w.Scrub(*this);
}

// Room for the fixtures is made with the collider, when the scene is built: a pooled piece
// switched on for the first time in play allocates nothing.
Collider2D::Collider2D() {
  fixtures_.reserve(4);
}

void Collider2D::AddToWorld() {
  ++generation_;  // a fresh stay in the world
  PhysicsWorldImpl::Of(*this).Register(*this);
}

void Collider2D::RemoveFromWorld() {
  PhysicsWorldImpl::Of(*this).Unregister(*this);
}

void Collider2D::Rebuild() {
  if (registered_ && body_) PhysicsWorldImpl::Of(*this).Build(*this);
}

void Collider2D::AddFixture(b2Body* body, const void* b2shape) {
  b2FixtureDef def;
  def.shape = static_cast<const b2Shape*>(b2shape);
  def.density = 1.0f;
  def.friction = friction_;
  def.restitution = bounciness_;
  def.isSensor = isTrigger_;
  // Box2D has 16 category bits; ray casts filter on the object's current layer instead.
  def.filter.categoryBits = static_cast<uint16_t>(1u << (gameObject().layer() & 15));
  def.filter.maskBits = 0xFFFF;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixtures_.push_back(body->CreateFixture(&def));
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (!registered_) return false;
  PhysicsWorldImpl::Of(*this).Sync();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
  return false;
}

float Collider2D::ReachFrom(Vec2 from) const {
  if (!registered_) return 0;
  PhysicsWorldImpl::Of(*this).Sync();
  const b2Vec2 o(from.x, from.y);
  float reach = 0;
  for (const b2Fixture* f : fixtures_) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(shape);
        reach = std::max(reach, (b2Mul(xf, c->m_p) - o).Length() + c->m_radius);
        break;
      }
      case b2Shape::e_polygon: {
        // A convex polygon's farthest point is one of its corners (plus Box2D's skin).
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i)
          reach = std::max(reach, (b2Mul(xf, poly->m_vertices[i]) - o).Length() + poly->m_radius);
        break;
      }
      case b2Shape::e_edge: {
        const auto* edge = static_cast<const b2EdgeShape*>(shape);
        reach = std::max({reach, (b2Mul(xf, edge->m_vertex1) - o).Length(),
                          (b2Mul(xf, edge->m_vertex2) - o).Length()});
        break;
      }
      default: {
        // Anything else: the corners of its bounds.
        b2AABB box;
        shape->ComputeAABB(&box, xf, 0);
        for (const b2Vec2 corner : {box.lowerBound, box.upperBound,
                                    b2Vec2(box.lowerBound.x, box.upperBound.y),
                                    b2Vec2(box.upperBound.x, box.lowerBound.y)})
          reach = std::max(reach, (corner - o).Length());
        break;
      }
    }
  }
  return reach;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  const BodyRecord* r = PhysicsWorldImpl::RecordOf(body_);
  return r ? r->rigidbody : nullptr;
}

void Collider2D::SetTrigger(bool t) {
  if (t == isTrigger_) return;
  isTrigger_ = t;
  // The old contacts end and new ones of the other kind begin.
  if (registered_ && body_) PhysicsWorldImpl::Of(*this).Build(*this, false);
}

void Collider2D::SetOffset(Vec2 o) {
  if (o == offset_) return;
  offset_ = o;
  Rebuild();
}

void Collider2D::SetFriction(float f) {
  friction_ = f;
  for (b2Fixture* fx : fixtures_) fx->SetFriction(f);
}

void Collider2D::SetBounciness(float b) {
  bounciness_ = b;
  for (b2Fixture* fx : fixtures_) fx->SetRestitution(b);
}

void Collider2D::WarnInvalidShape(const char* what) {
  if (warned_) return;
  warned_ = true;
  Log::Warning(std::string("physics: ") + what + " on '" + gameObject().Path() +
               "' is not a valid shape; it has no collision");
}

// ---- shapes --------------------------------------------------------------------------------

void CircleCollider2D::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  Rebuild();
}

void CircleCollider2D::BuildShapes(b2Body* body, const Affine& toBody) {
  if (!(radius_ > 0) || !std::isfinite(radius_)) {
    WarnInvalidShape("circle collider");
    return;
  }
  const float r = radius_ * ColumnScale(toBody);
  if (!(r >= kMinRadius) || !std::isfinite(r)) return;
  b2CircleShape shape;
  shape.m_p = Map(toBody, offset());
  shape.m_radius = r;
  AddFixture(body, &shape);
}

void BoxCollider2D::SetSize(Vec2 s) {
  if (s == size_) return;
  size_ = s;
  Rebuild();
}

namespace {
// The box's corners in collider space, counter-clockwise from bottom left.
std::array<Vec2, 4> BoxCorners(Vec2 size, Vec2 o) {
  const Vec2 h{0.5f * size.x, 0.5f * size.y};
  return {{{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y},
           {o.x - h.x, o.y + h.y}}};
}
}  // namespace

void BoxCollider2D::BuildShapes(b2Body* body, const Affine& toBody) {
  const std::array<Vec2, 4> corners = BoxCorners(size_, offset());
  b2Vec2 pts[4];
  for (int i = 0; i < 4; ++i) pts[i] = Map(toBody, corners[i]);
  b2PolygonShape shape;
  if (ConvexPolygon(pts, 4, shape)) {
    AddFixture(body, &shape);
    return;
  }
  for (int i = 0; i < 4; ++i) pts[i] = b2Vec2(corners[i].x, corners[i].y);
  if (!ConvexPolygon(pts, 4, shape)) WarnInvalidShape("box collider");
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  Rebuild();
}

namespace {
// One polygon fixture takes the new hull in place; false when there is not exactly one
// polygon fixture or the new hull is not a valid polygon (the caller then rebuilds).
bool ReplaceSinglePolygon(const std::vector<b2Fixture*>& fixtures, const b2Vec2* pts, int n) {
  if (fixtures.size() != 1 || fixtures[0]->GetType() != b2Shape::e_polygon) return false;
  b2PolygonShape shape;
  if (!ConvexPolygon(pts, n, shape)) return false;
  *static_cast<b2PolygonShape*>(fixtures[0]->GetShape()) = shape;
  return true;
}
}  // namespace

bool BoxCollider2D::ReshapeInPlace(const Affine& toBody) {
  const std::array<Vec2, 4> corners = BoxCorners(size_, offset());
  b2Vec2 pts[4];
  for (int i = 0; i < 4; ++i) pts[i] = Map(toBody, corners[i]);
  const std::vector<b2Fixture*>& f = fixtures();
  if (f.size() != 1 || f[0]->GetType() != b2Shape::e_polygon) return false;
  // A box maps to a parallelogram: all four corners are on its hull, so when its sides and
  // area are big enough Box2D can take the corners as they are (its own hull gives the same
  // polygon as ours would), which spares the hull a scaling bar needs every step.
  const b2Vec2 e1 = pts[1] - pts[0], e2 = pts[3] - pts[0];
  const float area = std::fabs(b2Cross(e1, e2));
  if (std::isfinite(area) && area >= kMinArea && e1.LengthSquared() >= kMinEdge * kMinEdge &&
      e2.LengthSquared() >= kMinEdge * kMinEdge) {
    static_cast<b2PolygonShape*>(f[0]->GetShape())->Set(pts, 4);
    return true;
  }
  return ReplaceSinglePolygon(f, pts, 4);
}

bool PolygonCollider2D::ReshapeInPlace(const Affine& toBody) {
  const int n = static_cast<int>(points_.size());
  if (n < 3 || n > b2_maxPolygonVertices) return false;
  std::array<b2Vec2, b2_maxPolygonVertices> pts;
  for (int i = 0; i < n; ++i) pts[i] = Map(toBody, points_[i] + offset());
  return ReplaceSinglePolygon(fixtures(), pts.data(), n);
}

void PolygonCollider2D::BuildShapes(b2Body* body, const Affine& toBody) {
  const int n = static_cast<int>(points_.size());
  b2PolygonShape shape;
  if (n < 3 || n > b2_maxPolygonVertices) {
    WarnInvalidShape("polygon collider (3 to 8 points)");
    return;
  }
  std::array<b2Vec2, b2_maxPolygonVertices> pts;
  pts.fill(b2Vec2(0, 0));
  for (int i = 0; i < n; ++i) pts[i] = Map(toBody, points_[i] + offset());
  if (ConvexPolygon(pts.data(), n, shape)) {
    AddFixture(body, &shape);
    return;
  }
  for (int i = 0; i < n; ++i) pts[i] = b2Vec2(points_[i].x, points_[i].y);
  if (!ConvexPolygon(pts.data(), n, shape)) WarnInvalidShape("polygon collider");
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  Rebuild();
}

void EdgeCollider2D::BuildShapes(b2Body* body, const Affine& toBody) {
  if (points_.size() < 2) {
    WarnInvalidShape("edge collider (2 or more points)");
    return;
  }
  // One two-sided segment per fixture; segments squeezed shorter than Box2D handles are
  // left out (contacts are counted per collider pair, so several segments touching one
  // collider still make one begin).
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const b2Vec2 a = Map(toBody, points_[i] + offset());
    const b2Vec2 b = Map(toBody, points_[i + 1] + offset());
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
      continue;
    if (b2DistanceSquared(a, b) < kMinEdge * kMinEdge) continue;
    b2EdgeShape shape;
    shape.SetTwoSided(a, b);
    AddFixture(body, &shape);
  }
}

}  // namespace engine
