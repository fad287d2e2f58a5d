// Frame cost against a bare Box2D world, and heap allocations per frame in steady play.
//
// frame_to_physics_ratio: one headless frame of the demo scene (five sections of static
// ledges, kinematic rotating bars, hoop sensors, walls and one dynamic ball kicked every half
// second), with frames of exactly one physics step, divided by one step of a bare b2World
// holding the same bodies moved the same way. allocs_per_frame: allocations counted through
// the replaced global operator new over steady frames.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "alloc_counter.h"
#include "app/demo_content.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

using namespace app;

struct EngineScene {
  std::unique_ptr<GameContent> content = MakeDemoContent({.visuals = true, .autoKick = true});
  engine::Scene scene;
  EngineScene() {
    std::string err;
    content->Build(scene, Options{}, &err);
    scene.Begin();
  }
  void Frame() { scene.Frame(engine::InputState{}, 0.02); }
};

struct BareWorld {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> bars;
  std::vector<float> barAngles;
  b2Body* ball = nullptr;
  int step = 0;
  bool right = false;

  b2Body* AddBox(const demo::Box& b, b2BodyType type, bool sensor) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(b.x, b.y);
    def.angle = b.angleDeg * b2_pi / 180;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(b.w / 2, b.h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = sensor;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
    return body;
  }
  BareWorld() {
    // The engine keeps every body awake (pieces switched on around a sleeping body would go
    // unnoticed), so the bare world does too.
    world.SetAllowSleeping(false);
    float height = demo::kSections * demo::kSectionSpacing + 20;
    float midY = -height / 2 + 10;
    for (int side = -1; side <= 1; side += 2)
      AddBox({side * demo::kWallX, midY, 0.5f, height, 0}, b2_staticBody, false);
    for (int s = 0; s < demo::kSections; ++s) {
      for (int i = 0; i < 4; ++i) AddBox(demo::Ledge(s, i), b2_staticBody, false);
      for (int i = 0; i < 2; ++i) {
        demo::Box bar = demo::Bar(s, i);
        bars.push_back(AddBox(bar, b2_kinematicBody, false));
        barAngles.push_back(bar.angleDeg);
      }
      AddBox(demo::Hoop(s), b2_staticBody, true);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 6);
    ball = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = demo::kBallRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.4f;
    fd.restitution = 0.3f;
    ball->CreateFixture(&fd);
    b2MassData md;
    ball->GetMassData(&md);
    md.I *= 1.0f / md.mass;
    md.mass = 1;
    ball->SetMassData(&md);
  }
  void Step() {
    // The same work the engine does for these bodies: bars turned by their transforms, a
    // kick every 25 steps.
    for (size_t i = 0; i < bars.size(); ++i) {
      barAngles[i] += demo::kBarSpeedDeg * 0.02f;
      bars[i]->SetTransform(bars[i]->GetPosition(), barAngles[i] * b2_pi / 180);
    }
    if (++step % 25 == 0) {
      right = !right;
      ball->SetLinearVelocity(b2Vec2(0, 0));
      ball->ApplyLinearImpulseToCenter(b2Vec2(right ? demo::kKickX : -demo::kKickX, demo::kKickY),
                                       true);
    }
    world.Step(0.02f, 8, 3);
  }
};

void BM_EngineFrame(benchmark::State& state) {
  EngineScene s;
  for (int i = 0; i < 200; ++i) s.Frame();
  for (auto _ : state) s.Frame();
}
BENCHMARK(BM_EngineFrame);

void BM_BareBox2DStep(benchmark::State& state) {
  BareWorld w;
  for (int i = 0; i < 200; ++i) w.Step();
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_BareBox2DStep);

template <class F>
double NanosPerCall(F&& f, int calls) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Headline figures: best of several rounds, each over the same number of frames/steps.
  constexpr int kCalls = 20000;
  double engineNs = 1e30, bareNs = 1e30;
  for (int round = 0; round < 5; ++round) {
    EngineScene s;
    for (int i = 0; i < 200; ++i) s.Frame();
    engineNs = std::min(engineNs, NanosPerCall([&] { s.Frame(); }, kCalls));
    BareWorld w;
    for (int i = 0; i < 200; ++i) w.Step();
    bareNs = std::min(bareNs, NanosPerCall([&] { w.Step(); }, kCalls));
  }
  EngineScene s;
  for (int i = 0; i < 500; ++i) s.Frame();  // warm: pools and buffers at their working size
  long long before = bench::Allocations();
  constexpr int kFrames = 5000;
  for (int i = 0; i < kFrames; ++i) s.Frame();
  double allocs = double(bench::Allocations() - before) / kFrames;

  std::printf("engine_frame_ns=%.0f\n", engineNs);
  std::printf("bare_box2d_step_ns=%.0f\n", bareNs);
  std::printf("frame_to_physics_ratio=%.3f\n", engineNs / bareNs);
  std::printf("allocs_per_frame=%.4f\n", allocs);
  return 0;
}
