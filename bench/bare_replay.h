#pragma once
// A bare Box2D world holding copies of every body of the engine's world, replaying what the
// engine did to them step by step: every body, the ball too, put where the engine had it with
// its velocity, and the reshaped obstacles given the engine's shapes, so that both worlds
// meet the same contacts. The baseline the frame benchmarks hold the engine's frame against.
#include <box2d/box2d.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

/// Copies of every body of the engine's world, and the poses the engine gave its moved
/// bodies at each step, to replay.
struct BareReplay {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> copies;                  // same order as the engine's body list
  std::vector<const b2Body*> sources;
  // Per recorded step, per body: where the engine had put it. The angle is kept as Box2D's
  // own (unwrapped) angle, so the replay compares and sets it without any trigonometry.
  struct Pose {
    b2Vec2 p;
    float angle;
  };
  std::vector<std::vector<Pose>> poses;
  struct Motion {
    b2Vec2 v;
    float w;
  };
  std::vector<std::vector<Motion>> velocities;  // dynamic bodies only matter
  // Per recorded step, the polygon fixtures whose shape the engine changed (a scaling or
  // tilting obstacle does every step): a game written on bare Box2D would set those polygons
  // too. Worked out while recording, so the replay does only the setting.
  struct Polygon {
    int count = 0;
    b2Vec2 v[b2_maxPolygonVertices];
  };
  struct ShapeChange {
    size_t body;         // index into copies
    b2Fixture* fixture;  // the copy's fixture
    Polygon polygon;
  };
  std::vector<std::vector<ShapeChange>> shapes;
  std::vector<std::pair<size_t, b2Fixture*>> copyPolygons;  // (body, fixture) in source order
  std::vector<Polygon> lastSeen;                            // same order
  size_t step = 0;
  long long reshapes = 0, shapeSteps = 0;  // shapes set, over the steps that replay them
  std::vector<char> reshapedBody;  // per copy, this step
  bool replayShapes = true;  // off: poses only, the shapes stay as they were copied
  const std::vector<ShapeChange> noChanges;

  explicit BareReplay(b2World& engineWorld) {
    world.SetGravity(engineWorld.GetGravity());
    world.SetAllowSleeping(false);
    for (b2Body* b = engineWorld.GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.gravityScale = b->GetGravityScale();
      def.fixedRotation = b->IsFixedRotation();
      def.bullet = b->IsBullet();
      def.enabled = b->IsEnabled();
      b2Body* copy = world.CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        copy->CreateFixture(&fd);
      }
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
      copies.push_back(copy);
      sources.push_back(b);
    }
    // Fixtures were copied in list order and Box2D puts a new fixture first, so each copy
    // lists its fixtures the other way round.
    for (size_t i = 0; i < copies.size(); ++i) {
      const size_t first = copyPolygons.size();
      for (b2Fixture* f = copies[i]->GetFixtureList(); f; f = f->GetNext())
        if (f->GetType() == b2Shape::e_polygon) copyPolygons.push_back({i, f});
      std::reverse(copyPolygons.begin() + first, copyPolygons.end());
    }
    reshapedBody.assign(copies.size(), 0);
    lastSeen.resize(copyPolygons.size());
    size_t k = 0;
    for (const b2Body* b : sources) {
      std::vector<const b2Fixture*> fs;
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (f->GetType() == b2Shape::e_polygon) fs.push_back(f);
      for (const b2Fixture* f : fs) lastSeen[k++] = PolygonOf(f);
    }
  }
  static Polygon PolygonOf(const b2Fixture* f) {
    const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
    Polygon poly;
    poly.count = shape->m_count;
    std::copy(shape->m_vertices, shape->m_vertices + shape->m_count, poly.v);
    return poly;
  }
  void Record() {
    std::vector<Pose> p;
    std::vector<Motion> v;
    p.reserve(sources.size());
    v.reserve(sources.size());
    for (const b2Body* b : sources) {
      p.push_back({b->GetPosition(), b->GetAngle()});
      v.push_back({b->GetLinearVelocity(), b->GetAngularVelocity()});
    }
    poses.push_back(std::move(p));
    velocities.push_back(std::move(v));
    std::vector<ShapeChange> changes;
    size_t k = 0;
    for (const b2Body* b : sources) {
      std::vector<const b2Fixture*> fs;
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (f->GetType() == b2Shape::e_polygon) fs.push_back(f);
      for (const b2Fixture* f : fs) {
        const Polygon now = PolygonOf(f);
        Polygon& last = lastSeen[k];
        if (now.count != last.count || !std::equal(now.v, now.v + now.count, last.v)) {
          changes.push_back({copyPolygons[k].first, copyPolygons[k].second, now});
          last = now;
        }
        ++k;
      }
    }
    changes.insert(changes.begin(), pendingShapes.begin(), pendingShapes.end());
    pendingShapes.clear();
    shapes.push_back(std::move(changes));
  }
  /// Drops the last recording (the frame it was taken for ran no physics step).
  void Unrecord() {
    poses.pop_back();
    velocities.pop_back();
    // The shapes seen stay seen: the next recording's changes are relative to them, so this
    // frame's changes move into the next step's list.
    pendingShapes.insert(pendingShapes.end(), shapes.back().begin(), shapes.back().end());
    shapes.pop_back();
  }
  std::vector<ShapeChange> pendingShapes;
  // The engine moves bodies by their transforms; the ball goes where the game took it (its
  // pose and velocity set before every step, so it never drifts off the game's path and meets
  // what the game's ball met). Then step.
  void Step() {
    const auto& p = poses[step % poses.size()];
    const auto& v = velocities[step % poses.size()];
    for (const ShapeChange& ch : replayShapes ? shapes[step % poses.size()] : noChanges) {
      static_cast<b2PolygonShape*>(ch.fixture->GetShape())->Set(ch.polygon.v, ch.polygon.count);
      reshapedBody[ch.body] = true;
      ++reshapes;
    }
    shapeSteps += replayShapes;
    for (size_t i = 0; i < copies.size(); ++i) {
      b2Body* c = copies[i];
      const bool reshaped = reshapedBody[i];
      reshapedBody[i] = false;
      const Pose& t = p[i];
      if (c->GetType() == b2_dynamicBody) {
        c->SetTransform(t.p, t.angle);
        c->SetLinearVelocity(v[i].v);
        c->SetAngularVelocity(v[i].w);
        continue;
      }
      if (reshaped || t.p != c->GetPosition() || t.angle != c->GetAngle())
        c->SetTransform(t.p, t.angle);  // also refreshes the bounds of new shapes
    }
    world.Step(0.02f, 8, 3);
    ++step;
  }
};

/// Contacts whose shapes touch right now (sensor overlaps included).
inline int TouchingContacts(b2World& world) {
  int n = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
  return n;
}

}  // namespace bench
