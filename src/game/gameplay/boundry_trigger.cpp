/*
 * Compares the world-space vertical extents of the ball and of this object's trigger colliders,
 * and switches the lid object on or off by the result. OnStart looks the lid up once; when it is
 * not found, OnTriggerEnd and ReopenUnlessBelow do nothing. Both rely on IsBelowZone, which
 * measures the shapes afresh from their current transforms on each call, so the lid pointer is the
 * only state kept between calls.
 */
#include "game/gameplay/boundry_trigger.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics.h"
#include "game/state/constants.h"

namespace {

// The physics engine reports the end of an overlap a hair before the shapes part (its polygons
// carry a thin skin), so "wholly below" allows for that much.
constexpr float kPartingSlack = 0.02f;

struct Span {
  float bottom, top;
};

/// Lowest and highest world y of a collider's shape where its transform stands now.
std::optional<Span> VerticalSpan(const engine::Collider2D& c) {
  const engine::Affine m = c.transform().LocalToWorld();
  const engine::Vec2 o = c.offset();
  auto over = [&m](std::initializer_list<engine::Vec2> points) {
    Span s{1e30f, -1e30f};
    for (engine::Vec2 p : points) {
      const float y = m.Point({p.x, p.y, 0}).y;
      s.bottom = std::min(s.bottom, y);
      s.top = std::max(s.top, y);
    }
    return s;
  };
  // The longer transformed axis scales the radius in every direction: with axis scales 2 and 1, a
  // radius of 0.5 counts as 1 vertically too.
  if (auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&c)) {
    const float scale = std::max(std::hypot(m.cx.x, m.cx.y), std::hypot(m.cy.x, m.cy.y));
    const float y = m.Point({o.x, o.y, 0}).y, r = circle->radius() * scale;
    return Span{y - r, y + r};
  }
  if (auto* box = dynamic_cast<const engine::BoxCollider2D*>(&c)) {
    const engine::Vec2 h = box->size() * 0.5f;
    // All four corners are needed because under rotation any of them can become the lowest or the
    // highest.
    return over({{o.x - h.x, o.y - h.y},
                 {o.x + h.x, o.y - h.y},
                 {o.x + h.x, o.y + h.y},
                 {o.x - h.x, o.y + h.y}});
  }
  if (auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(&c)) {
    Span s{1e30f, -1e30f};
    for (engine::Vec2 p : polygon->points()) {
      const Span one = over({p + o});
      s = {std::min(s.bottom, one.bottom), std::max(s.top, one.top)};
    }
    return s;
  }
  // Other shapes have no span: such a ball never counts as below, and such a zone collider is
  // passed over.
  return std::nullopt;
}

}  // namespace

void BoundryTrigger::OnStart() {
  engine::GameObject* sublevel = gameObject().parent();
  boundry1 = sublevel ? sublevel->Find(Constants::Utility::BOUNDRY_1) : nullptr;
}

bool BoundryTrigger::IsBelowZone(const engine::Collider2D& ball) const {
  const std::optional<Span> b = VerticalSpan(ball);
  if (!b) return false;
  bool any = false;
  float zoneBottom = 1e30f;
  for (const auto& c : gameObject().components()) {
    const auto* zone = dynamic_cast<const engine::Collider2D*>(c.get());
    if (!zone || !zone->isTrigger()) continue;
    if (const std::optional<Span> z = VerticalSpan(*zone)) {
      zoneBottom = std::min(zoneBottom, z->bottom);
      any = true;
    }
  }
  // With the lowest zone edge at 2.0, a ball top at 2.01 passes and one at 2.05 does not. A zone
  // without a measurable trigger gives false.
  return any && b->top <= zoneBottom + kPartingSlack;
}

void BoundryTrigger::OnTriggerEnd(engine::Collider2D& other) {
  if (other.gameObject().tag() != Constants::Utility::PLAYER || !boundry1) return;
  if (IsBelowZone(other)) boundry1->SetActive(true);
}

void BoundryTrigger::ReopenUnlessBelow(const engine::Collider2D& ball) {
  if (boundry1 && boundry1->activeSelf() && !IsBelowZone(ball)) boundry1->SetActive(false);
}
