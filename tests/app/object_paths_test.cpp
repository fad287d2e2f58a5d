// What a script reads of any object: where it is, how it looks, how it moves.
#include "app/object_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/texture.h"
#include "engine/ui.h"

namespace {

using engine::GameObject;

// A root with a blank in its name, a sublevel holding a lid (blank and bracket), a body, an
// animated net with a burst, and a small UI.
struct Fixture {
  engine::Scene scene;
  GameObject* lid = nullptr;
  engine::SpriteRenderer* lidSprite = nullptr;
  engine::Rigidbody2D* ball = nullptr;
  engine::Animator* net = nullptr;
  engine::ParticleEffect* burst = nullptr;
  engine::UIText* label = nullptr;

  Fixture() {
    GameObject& cam = scene.CreateObject("Main Camera");
    // Both numbers are exact in binary, so they read back as "1.5" and "-2", which also shows that
    // trailing zeros are dropped.
    cam.transform().SetLocalPosition({1.5f, -2.0f, -10});
    GameObject& level = scene.CreateObject("Sublevels");
    GameObject& sub = scene.CreateObject("Level 3", &level);
    // The sublevel sits at y 10 and the lid at local y 1. The lid's y is expected as 11, so the
    // property gives the world position and not the local one.
    sub.transform().SetLocalPosition({0, 10, 0});
    lid = &scene.CreateObject("Boundry (1)", &sub);
    lid->transform().SetLocalPosition({2, 1, 0});
    lid->transform().RotateLocalZ(30);
    // Equal x and y scales read as the single number "2", while the 1 by 3 object below reads as
    // "1,3".
    lid->transform().SetLocalScale({2, 2, 1});
    lidSprite = &lid->AddComponent<engine::SpriteRenderer>();
    lidSprite->sprite = engine::Textures::Add("test.lid", 1, 1, {0xffffffffu});
    // Half of 255 is 127.5 and has to round up to 0x80, so this colour reads "#ff800080".
    // Truncating would give 7f in both places.
    lidSprite->color = {1, 0.5f, 0, 0.5f};
    GameObject& a = scene.CreateObject("a/b", &sub);
    a.transform().SetLocalScale({1, 3, 1});

    GameObject& b = scene.CreateObject("Ball");
    ball = &b.AddComponent<engine::Rigidbody2D>();
    b.AddComponent<engine::CircleCollider2D>();

    GameObject& n = scene.CreateObject("Net", &sub);
    net = &n.AddComponent<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "NetSwing";
    clip.duration = 10;
    net->AddClip(clip);
    burst = &scene.CreateObject("Burst", &sub).AddComponent<engine::ParticleEffect>();

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& text = scene.CreateObject("FPS (1)", &canvas);
    text.AddComponent<engine::UIRect>();
    label = &text.AddComponent<engine::UIText>();
    label->SetText("60");
    label->color = {0, 1, 0, 1};
    GameObject& bar = scene.CreateObject("Bar", &canvas);
    bar.AddComponent<engine::UIRect>();
    bar.AddComponent<engine::UIImage>().fillAmount = 0.25f;
    scene.Begin();
  }

  std::string Read(const char* path) {
    auto v = app::ObjectProperty(scene, path);
    return v ? *v : "<unknown>";
  }
};

TEST(ObjectPaths, ReadWhereAnObjectIsAndHowItLooks) {
  Fixture f;
  struct Case {
    const char* path;
    const char* value;
  } cases[] = {
      {"\"Main Camera\".x", "1.5"},
      {"\"Main Camera\".y", "-2"},
      // By a root path, or by its name alone, quoted for its blank and brackets.
      {"Sublevels/\"Level 3\"/\"Boundry (1)\".y", "11"},
      {"\"Boundry (1)\".x", "2"},
      {"\"Boundry (1)\".rot", "30"},
      {"\"Boundry (1)\".scale", "2"},
      {"\"a/b\".scale", "1,3"},
      {"\"Boundry (1)\".sprite", "test.lid"},
      {"\"Boundry (1)\".alpha", "0.5"},
      {"\"Boundry (1)\".color", "#ff800080"},
      {"\"Boundry (1)\".visible", "1"},
      {"\"FPS (1)\".text", "60"},
      {"\"FPS (1)\".color", "#00ff00ff"},
      {"Bar.fill", "0.25"},
      {"Ball.body", "dynamic"},
      {"Ball.constraints", "none"},
      {"Net.state", "<none>"},
      {"Burst.playing", "0"},
      // Properties an object has nothing for, and objects that are not there.
      {"Ball.sprite", "<unknown>"},
      {"\"Main Camera\".fill", "<unknown>"},
      {"Boundry.x", "<unknown>"},
      {"\"Boundry (1)\".nosuch", "<unknown>"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Read(c.path), c.value) << c.path;
}

TEST(ObjectPaths, VisibleNeedsActiveEnabledAndSomeAlpha) {
  Fixture f;
  EXPECT_EQ(f.Read("\"Boundry (1)\".visible"), "1");
  f.lidSprite->color.a = 0;
  EXPECT_EQ(f.Read("\"Boundry (1)\".visible"), "0");
  EXPECT_EQ(f.Read("\"Boundry (1)\".active"), "1");
  f.lidSprite->color.a = 1;
  // Alpha is back at 1 first, so only the disabled renderer can account for the 0 that follows.
  f.lidSprite->SetEnabled(false);
  EXPECT_EQ(f.Read("\"Boundry (1)\".visible"), "0");
  f.lidSprite->SetEnabled(true);
  // A group shows when something in it does; hiding the sublevel hides the lid.
  EXPECT_EQ(f.Read("Sublevels/\"Level 3\".visible"), "1");
  // Only the parent is switched off. The lid reads inactive all the same, so "active" takes the
  // ancestors into account and not just the object's own flag.
  f.lid->parent()->SetActive(false);
  EXPECT_EQ(f.Read("\"Boundry (1)\".visible"), "0");
  EXPECT_EQ(f.Read("\"Boundry (1)\".active"), "0");
}

TEST(ObjectPaths, MotionAnimationAndEffectsAsTheyChange) {
  Fixture f;
  // A fresh body reads "dynamic" and "none", so the test moves both away from those values; a
  // reader that returned constants would fail here.
  f.ball->SetBodyType(engine::BodyType::Kinematic);
  f.ball->SetConstraints(engine::Constraints::FreezeAll);
  EXPECT_EQ(f.Read("Ball.body"), "kinematic");
  EXPECT_EQ(f.Read("Ball.constraints"), "freezeall");
  f.ball->SetBodyType(engine::BodyType::Dynamic);
  f.ball->SetConstraints(engine::Constraints::None);
  // A 3-4-5 triangle: the speed is the length of the vector, sqrt(9 + 16) = 5, and stays positive
  // although vy is negative.
  f.ball->SetVelocity({3, -4});
  EXPECT_EQ(f.Read("Ball.vx"), "3");
  EXPECT_EQ(f.Read("Ball.vy"), "-4");
  EXPECT_EQ(f.Read("Ball.speed"), "5");
  // Play reports whether it found the clip. No frame runs before the reads below, so the state has
  // to change at once.
  ASSERT_TRUE(f.net->Play("NetSwing"));
  EXPECT_EQ(f.Read("Net.state"), "NetSwing");
  EXPECT_EQ(f.Read("Net.playing"), "1");
  f.burst->Play();
  EXPECT_EQ(f.Read("Burst.playing"), "1");
  f.burst->Stop();
  EXPECT_EQ(f.Read("Burst.playing"), "0");
}

}  // namespace
