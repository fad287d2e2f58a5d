/*
 * Builds a small physics playground in code and runs it with three components: one spins the bars,
 * one kicks the ball and one moves the camera after it. The geometry comes from plain functions in
 * the demo namespace, and AddBox turns each Box into a game object. Taps are noticed in the frame
 * callback but act in the physics step, where the kicker changes the ball's velocity. Build has to
 * run before the rest is useful, since it sets the kicker_ whose count HashState mixes in.
 */
#include "app/demo_content.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace app {
namespace demo {

// Section 1, ledge 0 starts from the table's x -3.1, y 2.5, angle -12 and becomes x 3.1, y -7.5,
// angle 12. `i` must be 0 to 3; it is not checked.
Box Ledge(int s, int i) {
  float base = -s * kSectionSpacing;
  // Two ledges from each wall, staggered, leaving the middle open.
  static constexpr Box kLedges[4] = {
      {-3.1f, 2.5f, 2.6f, 0.3f, -12}, {3.1f, 0.5f, 2.6f, 0.3f, 12},
      {-3.3f, -2.2f, 2.2f, 0.3f, -8}, {3.3f, -3.6f, 2.2f, 0.3f, 8}};
  Box b = kLedges[i];
  // The angle has to flip along with x, so that a mirrored ledge still slopes down towards the
  // middle.
  if (s % 2) b.x = -b.x, b.angleDeg = -b.angleDeg;
  b.y += base;
  return b;
}

// For section 2 the base is -20, so bar 0 lies flat at y -16 and bar 1 starts at 45 degrees at y
// -20.9.
Box Bar(int s, int i) {
  float base = -s * kSectionSpacing;
  return i == 0 ? Box{-1.4f, base + 4.0f, 1.8f, 0.22f, 0} : Box{1.4f, base - 0.9f, 1.8f, 0.22f, 45};
}

// One unit below the section's lowest ledge: section 2 has its hoop at y -24.6.
Box Hoop(int s) { return {0, -s * kSectionSpacing - 4.6f, 1.4f, 0.6f, 0}; }

}  // namespace demo

namespace {

using namespace engine;

// The name is the cache key: a second call with the same name returns the first picture, whatever
// colour or stripe it asks for.
SpriteHandle DiscSprite(const char* name, uint32_t rgb, bool stripe) {
  if (SpriteHandle h = Textures::Find(name)) return h;
  const int n = 96;
  std::vector<uint32_t> px(n * n, 0);
  Color c = Color::RGB(rgb);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Pixel centres are mapped to -1..1, so the outermost columns of the 96 sit at about -0.99
      // and 0.99.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // The radius is 48 pixels, so (1 - d) * 48 is the distance to the rim in pixels. Alpha
      // climbs from 0 to 1 over the last pixel, which gives a smooth edge.
      float a = std::clamp((1.0f - d) * n * 0.5f, 0.0f, 1.0f);
      // Ranges around 1: about 1.175 at dx = dy = -0.7 and 0.825 at the opposite side.
      float shade = 1.0f - 0.25f * (dx + dy) * 0.5f;
      bool band = stripe && std::fabs(dy) < 0.22f;
      float r = band ? 0.97f : c.r * shade, g = band ? 0.97f : c.g * shade,
            b = band ? 0.97f : c.b * shade;
      // The shade can lift a channel above 1, and without the clamp the product would not fit in a
      // byte.
      px[y * n + x] = PackRGBA(static_cast<uint8_t>(std::clamp(r, 0.f, 1.f) * 255),
                               static_cast<uint8_t>(std::clamp(g, 0.f, 1.f) * 255),
                               static_cast<uint8_t>(std::clamp(b, 0.f, 1.f) * 255),
                               static_cast<uint8_t>(a * 255));
    }
  }
  return Textures::Add(name, n, n, std::move(px));
}

/// Turns the object about z at a fixed speed (its kinematic body follows the transform).
class DemoSpinner : public Component {
 public:
  float degreesPerSecond = demo::kBarSpeedDeg;
  void OnPhysicsStep() override { transform().RotateLocalZ(degreesPerSecond * Time::deltaTime()); }
};

/// Kicks the ball up and alternately right and left on each tap (or every half second).
class DemoKicker : public Component {
 public:
  bool autoKick = false;
  int kicks = 0;
  UIText* label = nullptr;
  void OnStart() override { body_ = gameObject().GetComponent<Rigidbody2D>(); }
  void OnFrame() override {
    // Kept until the next physics step, so a tap in a frame without a step is not lost. Two taps
    // before one step make a single kick.
    if (Input::PointerDown()) pending_ = true;
    if (label) {
      // Rewritten only when the count changes: no text is built in steady frames.
      if (shown_ != kicks) {
        shown_ = kicks;
        label->SetText("Kicks: " + std::to_string(kicks));
      }
    }
  }
  void OnPhysicsStep() override {
    if (autoKick) {
      sinceKick_ += Time::deltaTime();
      // Float steps can add up to a hair under 0.5; the small allowance keeps the kick from
      // slipping one step later.
      if (sinceKick_ >= 0.5f - 1e-4f) {
        sinceKick_ = 0;
        pending_ = true;
      }
    }
    if (!pending_ || !body_) return;
    pending_ = false;
    // Flipped before use, so the first kick goes right.
    right_ = !right_;
    // Clearing the old velocity makes each kick launch alike: with the ball's mass of 1, the
    // impulse gives a velocity of 2.5 sideways and 5 up.
    body_->SetVelocity({0, 0});
    body_->AddImpulse({right_ ? demo::kKickX : -demo::kKickX, demo::kKickY});
    ++kicks;
  }
  // Needs the body found in OnStart. The position repeats the ball's start in Build, so change
  // both together; the kick count and the next direction carry on.
  void Reset() {
    body_->SetVelocity({0, 0});
    transform().SetPosition({0, 6, 0});
  }

 private:
  Rigidbody2D* body_ = nullptr;
  bool pending_ = false;
  bool right_ = false;
  float sinceKick_ = 0;
  // No real count is -1, so the first frame writes "Kicks: 0".
  int shown_ = -1;
};

/// Keeps the camera on the ball vertically.
class DemoFollow : public Component {
 public:
  GameObject* target = nullptr;
  void OnPhysicsStep() override {
    if (!target) return;
    Vec3 p = transform().position();
    float ty = target->transform().position().y;
    // Closes 8% of the gap per step: a gap of 10 shrinks to 9.2, then to about 8.46. It is not
    // scaled by the step time, so another physics rate would change how fast the camera catches
    // up.
    p.y += (ty - p.y) * 0.08f;
    transform().SetPosition(p);
  }
};

void AddBox(Scene& scene, GameObject* parent, const char* name, const demo::Box& b, bool visuals,
            Color color, bool kinematic, bool trigger) {
  GameObject& g = scene.CreateObject(name, parent);
  // Box coordinates already include the section's offset, so the parent must stay at the origin or
  // the offset would count twice.
  g.transform().SetLocalPosition({b.x, b.y, 0});
  g.transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, b.angleDeg));
  // Only turning boxes get a body and a spinner; the others are bare colliders that stay put.
  if (kinematic) {
    auto& rb = g.AddComponent<Rigidbody2D>();
    rb.SetBodyType(BodyType::Kinematic);
    g.AddComponent<DemoSpinner>();
  }
  auto& box = g.AddComponent<BoxCollider2D>();
  box.SetSize({b.w, b.h});
  box.SetTrigger(trigger);
  if (visuals) {
    auto& sr = g.AddComponent<SpriteRenderer>();
    sr.size = {b.w, b.h};
    sr.color = color;
  }
}

class DemoContent final : public GameContent {
 public:
  explicit DemoContent(DemoOptions o) : options_(o) {}

  bool Build(Scene& scene, const Options&, std::string*) override {
    const bool v = options_.visuals;
    GameObject& cam = scene.CreateObject("Main Camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 8;
    camera.backgroundColor = Color::RGB(0x1b2a41);
    cam.transform().SetPosition({0, 0, -10});
    auto& follow = cam.AddComponent<DemoFollow>();

    GameObject& world = scene.CreateObject("World");
    // Five sections give a height of 70 centred at -25, so the walls run from y 10, above the
    // ball's start at 6, down to -60, below the last hoop at -44.6.
    float height = demo::kSections * demo::kSectionSpacing + 20;
    float midY = -height / 2 + 10;
    for (int side = -1; side <= 1; side += 2) {
      AddBox(scene, &world, side < 0 ? "WallLeft" : "WallRight",
             {side * demo::kWallX, midY, 0.5f, height, 0}, v, Color::RGB(0x3d5a80),
             false, false);
    }
    for (int s = 0; s < demo::kSections; ++s) {
      GameObject& sec = scene.CreateObject("Section" + std::to_string(s), &world);
      for (int i = 0; i < 4; ++i)
        AddBox(scene, &sec, "Ledge", demo::Ledge(s, i), v, Color::RGB(0x98c1d9), false, false);
      for (int i = 0; i < 2; ++i)
        AddBox(scene, &sec, "Bar", demo::Bar(s, i), v, Color::RGB(0xee6c4d), true, false);
      AddBox(scene, &sec, "Hoop", demo::Hoop(s), v, Color::RGB(0xf4d35e, 0.35f), false, true);
    }

    GameObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
    ball.transform().SetPosition({0, 6, 0});
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.SetMass(1);
    auto& circle = ball.AddComponent<CircleCollider2D>();
    circle.SetRadius(demo::kBallRadius);
    circle.SetBounciness(0.3f);
    kicker_ = &ball.AddComponent<DemoKicker>();
    kicker_->autoKick = options_.autoKick;
    // Set only now because the camera is created before the ball.
    follow.target = &ball;
    if (v) {
      auto& sr = ball.AddComponent<SpriteRenderer>();
      sr.sprite = DiscSprite("demo.ball", 0xffb703, true);
      sr.size = {demo::kBallRadius * 2, demo::kBallRadius * 2};
      sr.sortingOrder = 10;

      GameObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      GameObject& label = scene.CreateObject("KickLabel", &canvas);
      label.transform().SetLocalPosition({0, -820, 0});
      label.AddComponent<UIRect>(900.0f, 100.0f);
      auto& text = label.AddComponent<UIText>();
      text.fontSize = 72;
      text.bold = true;
      kicker_->label = &text;
      GameObject& button = scene.CreateObject("ResetButton", &canvas);
      button.transform().SetLocalPosition({0, 820, 0});
      button.AddComponent<UIRect>(520.0f, 140.0f);
      auto& img = button.AddComponent<UIImage>();
      img.color = Color::RGB(0x2a9d8f);
      auto& b = button.AddComponent<UIButton>("DemoReset");
      // The click handler captures the component pointer rather than this content object, so it
      // relies only on the ball's component still existing.
      DemoKicker* k = kicker_;
      b.onClick = [k] { k->Reset(); };
      GameObject& caption = scene.CreateObject("ResetCaption", &button);
      caption.AddComponent<UIRect>(520.0f, 140.0f);
      auto& ct = caption.AddComponent<UIText>();
      ct.SetText("Reset ball");
      ct.fontSize = 56;
    }
    return true;
  }

  std::unique_ptr<Bot> MakeBot(Scene&) override { return nullptr; }

  void HashState(Scene&, uint64_t& h) override {
    // A null kicker_ counts as zero kicks. The multiplication makes the result depend on the order
    // in which values are mixed in.
    h = (h ^ static_cast<uint64_t>(kicker_ ? kicker_->kicks : 0)) * 1099511628211ULL;
  }

 private:
  DemoOptions options_;
  DemoKicker* kicker_ = nullptr;
};

}  // namespace

std::unique_ptr<GameContent> MakeDemoContent(DemoOptions options) {
  return std::make_unique<DemoContent>(options);
}

}  // namespace app
