// Camera projection, world drawables, interpolation, animator, particles and the draw list's
// steady-state allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/input.h"
#include "engine/render_builder.h"
#include "engine/scene.h"
#include "engine/shapes.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/time.h"
#include "engine/ui.h"

// ---- allocation counter ---------------------------------------------------------------------
// Weak, so a test file that brings its own replacement wins; the counting test then checks that
// this one is in effect and skips otherwise.
namespace {
// Counting is switched on only around the stretch being measured, so setup work and gtest's own
// allocations stay out of the sum.
bool gCounting = false;
long gAllocations = 0;
}  // namespace
// malloc(0) may return null, which would be taken for running out of memory, so a request for zero
// bytes asks for one.
__attribute__((weak)) void* operator new(std::size_t n) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so arrays are counted as well.
__attribute__((weak)) void* operator new[](std::size_t n) {
  return operator new(n);
}
// Memory comes from malloc above, so each form of delete has to end in free. Releases aren't
// counted.
__attribute__((weak)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((weak)) void operator delete[](void* p) noexcept {
  std::free(p);
}
// The sized forms may be called in place of the plain ones; replacing them as well keeps each
// release paired with malloc.
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

using namespace engine;

namespace {

// Frame counts below translate through this: 15 frames are 0.25 s, 30 are 0.5 s.
constexpr double kFrame = 1.0 / 60;

void RunFrames(Scene& s, int n) {
  for (int i = 0; i < n; ++i) s.Frame(InputState{}, kFrame);
}

// The mean of the four corners, which stays the centre when the quad is turned or mirrored.
Vec2 Centre(const DrawQuad& q) {
  return {(q.corners[0].x + q.corners[1].x + q.corners[2].x + q.corners[3].x) / 4,
          (q.corners[0].y + q.corners[1].y + q.corners[2].y + q.corners[3].y) / 4};
}

// A camera at (x, y, -10) showing 16 units of height on a 1080 x 1920 viewport (120 px/unit).
Camera& MakeCamera(Scene& s, Vec2 at = {0, 0}) {
  GameObject& g = s.CreateObject("Main Camera");
  g.transform().SetLocalPosition({at.x, at.y, -10});
  Camera& c = g.AddComponent<Camera>();
  // This is half the visible height: 16 units over 1920 pixels give the 120 pixels per unit used
  // in the expected values below.
  c.orthographicSize = 8;
  return c;
}

// The position is local, so with a parent it is an offset from that parent.
SpriteRenderer& MakeSprite(Scene& s, const char* name, Vec2 at, Color color, int order = 0,
                           GameObject* parent = nullptr) {
  GameObject& g = s.CreateObject(name, parent);
  g.transform().SetLocalPosition({at.x, at.y, 0});
  auto& r = g.AddComponent<SpriteRenderer>();
  r.color = color;
  r.sortingOrder = order;
  return r;
}

// Walks the commands and not the quads array, so the colours come out in drawing order. Commands
// of other kinds are skipped, as their index isn't one into quads.
std::vector<Color> QuadColours(const DrawList& list) {
  std::vector<Color> out;
  for (const DrawCmd& c : list.cmds)
    if (c.kind == DrawCmd::Kind::Quad) out.push_back(list.quads[c.index].color);
  return out;
}

// ---- camera ---------------------------------------------------------------------------------
TEST(RenderCamera, ProjectsKnownPointsAndRoundTrips) {
  Scene scene;
  Camera& cam = MakeCamera(scene, {0, 5});
  scene.Begin();
  struct Case {
    Vec3 world;
    Vec2 screen;
  } cases[] = {
      {{0, 5, 0}, {540, 960}},    // the camera's centre is half the pixel height
      {{0, 13, 0}, {540, 1920}},  // top edge: 8 units above
      {{-4.5f, -3, 0}, {0, 0}},   // bottom-left corner
      {{2, 6, 0}, {780, 1080}},
  };
  // Screen points here grow upwards from the bottom left. World (2, 6) is 2 right of and 1 above
  // the camera: 540 + 2 * 120 = 780 and 960 + 120 = 1080.
  for (const Case& c : cases) {
    Vec3 s = cam.WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
    // The camera stands at z -10 and the points at 0. This distance is handed back to
    // ScreenToWorldPoint below as part of the same vector.
    EXPECT_NEAR(s.z, 10, 1e-4) << "in front of the camera";
    Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
  }
  // The app sizes the camera from a letterboxed viewport; the centre stays half the height.
  cam.SetPixelSize(607.5f, 1080);
  // Now 1080 pixels cover the 16 units, 67.5 each. The middle is 607.5 / 2 = 303.75 across and 540
  // up, and 8 units above it is 540 + 540 = 1080.
  Vec3 mid = cam.WorldToScreenPoint({0, 5, 0});
  EXPECT_NEAR(mid.x, 303.75f, 1e-3);
  EXPECT_NEAR(mid.y, 540.0f, 1e-3);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 13, 0}).y, 1080.0f, 1e-3);
}

// A camera framing part of its viewport (the playfield under a HUD band): screen points and
// the follow band's height are the frame's, the scale stays the whole viewport's, and a
// viewport-filling picture is centred by the offset.
TEST(RenderCamera, AFramedCameraMeasuresInItsFrameAtTheViewportsScale) {
  Scene scene;
  Camera& cam = MakeCamera(scene, {0, 5});
  // The frame is given in fractions of the viewport height. From 0.1 to 0.7 is 0.6 * 1920 = 1152
  // pixels, with its centre at 0.4 * 1920 = 768.
  cam.frame.bottom = 0.1f;
  cam.frame.top = 0.7f;
  scene.Begin();
  EXPECT_NEAR(cam.pixelHeight(), 1152.0f, 1e-3);
  EXPECT_NEAR(cam.pixelWidth(), 1080.0f, 1e-3);
  EXPECT_NEAR(cam.pixelsPerUnit(), 120.0f, 1e-4);
  EXPECT_NEAR(cam.FrameCentre().y, 768.0f, 1e-3);
  Vec3 mid = cam.WorldToScreenPoint({0, 5, 0});
  EXPECT_NEAR(mid.y, 576.0f, 1e-3) << "the camera's position is the frame's centre";
  // Half the frame is 576 pixels, or 4.8 units at the unchanged scale, so that far above the
  // camera lies the frame's top edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 5 + 576.0f / 120, 0}).y, 1152.0f, 1e-3);
  Vec3 back = cam.ScreenToWorldPoint({100, 0, 0});
  // Screen y 0 is the frame's lower edge and not the viewport's, hence 5 - 4.8 = 0.2.
  EXPECT_NEAR(back.y, 5 - 576.0f / 120, 1e-4);
  EXPECT_NEAR(back.x, (100 - 540.0f) / 120, 1e-4);
  // The viewport's centre lies 960 - 768 = 192 pixels above the frame's, which is 1.6 units.
  EXPECT_NEAR(cam.ViewportCentreOffset().y, (960.0f - 768.0f) / 120, 1e-4);
  EXPECT_NEAR(cam.ViewportCentreOffset().x, 0.0f, 1e-5);
}

TEST(RenderCamera, MainIsTheFirstLiveCamera) {
  Scene scene;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = MakeCamera(scene);
  Camera& b = MakeCamera(scene);
  scene.Begin();
  EXPECT_EQ(Camera::main(), &a);
  // A disabled component and an inactive object both take a camera out of the running, and the
  // next call to main() already shows it. With none left the result is null.
  a.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &b);
  b.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// ---- sprites --------------------------------------------------------------------------------
TEST(RenderSprite, QuadFollowsScaleAndTurnAboutY) {
  // Width is the x scale times the cosine of the turn: 2 * 120 = 240 pixels, half of that at 60
  // degrees, nothing edge-on at 90. At 180 the quad is mirrored, so its corners swap sides and the
  // check takes the absolute value.
  struct Case {
    float yDegrees;
    float width;  // window pixels
  } cases[] = {{0, 240}, {60, 120}, {90, 0}, {180, 240}};
  for (const Case& c : cases) {
    Scene scene;
    Camera& cam = MakeCamera(scene);
    SpriteRenderer& s = MakeSprite(scene, "Coin", {1, 0}, {1, 1, 1, 1});
    s.transform().SetLocalScale({2, 3, 1});
    s.transform().RotateLocalY(c.yDegrees);
    scene.Begin();
    DrawList list;
    RenderBuilder().Build(scene, &cam, list, 1);
    // Holds for the 90 degree case as well: a quad with no width is still listed.
    ASSERT_EQ(list.quads.size(), 1u);
    const DrawQuad& q = list.quads[0];
    EXPECT_NEAR(std::fabs(q.corners[1].x - q.corners[0].x), c.width, 1e-2) << c.yDegrees;
    EXPECT_NEAR(q.corners[3].y - q.corners[0].y, 360, 1e-2) << "height keeps the y scale";
    // The sprite is at x 1, so its centre stays 120 pixels right of the middle however it is
    // turned.
    EXPECT_NEAR(Centre(q).x, 540 + 120, 1e-2);
    EXPECT_NEAR(Centre(q).y, 960, 1e-2);
  }
}

TEST(RenderSprite, DrawsBySortingOrderThenCreationAndSkipsWhatIsOff) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  const Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1}, off{1, 1, 0, 1}, hidden{0, 1, 1, 1};
  MakeSprite(scene, "A", {0, 0}, a, 5);
  MakeSprite(scene, "B", {0, 0}, b, -1);
  MakeSprite(scene, "C", {0, 0}, c, 5);
  // Off and Hidden have order 0, between B and the other two, so either would show up in the
  // middle of the colours if it were drawn.
  MakeSprite(scene, "Off", {0, 0}, off, 0).SetEnabled(false);
  MakeSprite(scene, "Hidden", {0, 0}, hidden, 0).gameObject().SetActive(false);
  scene.Begin();
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 1);
  // B comes first with order -1. A and C share order 5 and keep the order in which they were made.
  EXPECT_EQ(QuadColours(list), (std::vector<Color>{b, a, c}));
  EXPECT_EQ(list.clearColor, cam.backgroundColor);
}

TEST(RenderSprite, ABuilderKeptBetweenFramesSeesSpritesThatCameAndWentAndOtherScenes) {
  const Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1};
  RenderBuilder builder;
  // The same list goes into each Build. The exact colours expected after every call show that
  // Build replaces what the list held and doesn't add to it.
  DrawList list;
  {
    Scene scene;
    Camera& cam = MakeCamera(scene);
    MakeSprite(scene, "A", {0, 0}, a);
    scene.Begin();
    builder.Build(scene, &cam, list, 1);
    EXPECT_EQ(QuadColours(list), (std::vector<Color>{a}));
    // Order -1 puts the late sprite in front of A in the list, so the builder has to sort again
    // and not just append the newcomer.
    SpriteRenderer& late = MakeSprite(scene, "B", {0, 0}, b, -1);  // after the first frame
    builder.Build(scene, &cam, list, 1);
    EXPECT_EQ(QuadColours(list), (std::vector<Color>{b, a}));
    // Destroy alone doesn't take the sprite out yet; the frame that follows carries it out, so the
    // builder is asked only after that.
    scene.Destroy(late.gameObject());
    scene.Frame(InputState{}, 1.0 / 60);  // the destroy goes through
    builder.Build(scene, &cam, list, 1);
    EXPECT_EQ(QuadColours(list), (std::vector<Color>{a}));
  }
  // A new scene, perhaps where the old one lived, with as many components.
  Scene other;
  Camera& cam = MakeCamera(other);
  MakeSprite(other, "C", {0, 0}, c);
  other.Begin();
  // The builder last saw the first scene, which is gone by now. Anything it remembered from there
  // must not be used for this one.
  builder.Build(other, &cam, list, 1);
  EXPECT_EQ(QuadColours(list), (std::vector<Color>{c}));
}

TEST(RenderSprite, EqualSortingOrdersKeepCreationOrderAmongMany) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  constexpr int kCount = 60;
  // The red channel carries the creation index, so each quad can be traced back to its sprite. (i
  // * 7) % 3 runs 0, 1, 2 and repeats, giving 20 sprites for each order, enough for a sort that
  // shuffles equal items to show.
  for (int i = 0; i < kCount; ++i)
    MakeSprite(scene, "S", {0, 0}, {static_cast<float>(i), 0, 0, 1}, (i * 7) % 3);
  scene.Begin();
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 1);
  ASSERT_EQ(list.quads.size(), static_cast<size_t>(kCount));
  for (size_t i = 1; i < list.quads.size(); ++i) {
    int prev = static_cast<int>(list.quads[i - 1].color.r),
        cur = static_cast<int>(list.quads[i].color.r);
    // The order is worked out again from the index with the formula used at creation; the two must
    // be kept in step.
    int po = (prev * 7) % 3, co = (cur * 7) % 3;
    EXPECT_TRUE(po < co || (po == co && prev < cur)) << prev << " before " << cur;
  }
}

TEST(RenderSprite, MapsIntoTheViewportRectangle) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  cam.SetPixelSize(607.5f, 1080);
  // No sprite image is set; the plain quad is enough to find the centre.
  MakeSprite(scene, "Ball", {0, 4}, {1, 1, 1, 1});
  scene.Begin();
  DrawList list;
  // The rectangle starts 656.25 pixels in, which centres a 607.5 wide view in a 1920 wide window.
  BuildDrawList(scene, &cam, list, 1, 656.25f, 0, 607.5f, 1080);
  ASSERT_EQ(list.quads.size(), 1u);
  // 4 units above the centre at 67.5 px per unit.
  EXPECT_NEAR(Centre(list.quads[0]).x, 656.25f + 303.75f, 1e-2);
  // Window y grows downwards, so 4 units up is subtracted: 540 - 270 = 270.
  EXPECT_NEAR(Centre(list.quads[0]).y, 540 - 4 * 67.5f, 1e-2);
  ASSERT_FALSE(list.cmds.empty());
  // The clip opens before the first quad and closes after the last, so nothing is drawn outside
  // the rectangle and later drawing isn't held to it.
  EXPECT_EQ(list.cmds.front().kind, DrawCmd::Kind::ClipOn);
  EXPECT_FLOAT_EQ(list.cmds.front().clip[0], 656.25f);
  EXPECT_EQ(list.cmds.back().kind, DrawCmd::Kind::ClipOff);
}

TEST(RenderTextMesh, DrawsAtTheProjectedPositionWithWorldLineHeight) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  GameObject& g = scene.CreateObject("GoalScoreShow");
  g.transform().SetLocalPosition({-2, 1, 0});
  g.transform().SetLocalScale({1.5f, 1.5f, 1});
  g.transform().RotateLocalZ(30);
  TextMesh& t = g.AddComponent<TextMesh>();
  t.characterSize = 0.5f;
  t.SetText("+6");
  scene.Begin();
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 1);
  ASSERT_EQ(list.texts.size(), 1u);
  // Two units left and one up from the middle give an anchor of (300, 840). The size is
  // characterSize times the object's scale times pixels per unit: 0.5 * 1.5 * 120 = 90.
  const DrawText& d = list.texts[0];
  EXPECT_EQ(list.TextOf(d), "+6");
  EXPECT_NEAR(d.anchor.x, 540 - 240, 1e-2);
  EXPECT_NEAR(d.anchor.y, 960 - 120, 1e-2);
  EXPECT_NEAR(d.pixelSize, 0.5f * 1.5f * 120, 1e-2);
  EXPECT_NEAR(d.angleDeg, 30, 1e-3);
}

// ---- interpolation --------------------------------------------------------------------------
TEST(RenderInterpolation, DynamicBodyAndItsChildrenDrawBetweenPhysicsPoses) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  SpriteRenderer& ball = MakeSprite(scene, "Ball", {0, 2}, {1, 1, 1, 1});
  auto& rb = ball.gameObject().AddComponent<Rigidbody2D>();
  ball.gameObject().AddComponent<CircleCollider2D>();
  // The sideways speed makes the last two physics poses differ in x as well as through the fall.
  rb.SetVelocity({3, 0});
  SpriteRenderer& shine =
      MakeSprite(scene, "Shine", {0.5f, 0}, {1, 0, 0, 1}, 1, &ball.gameObject());
  (void)shine;
  scene.Begin();
  RunFrames(scene, 12);
  ASSERT_TRUE(rb.interpolatable());
  const Vec2 prev = rb.previousPosition(), cur = rb.currentPosition();
  // With both poses in the same place each alpha would give the same picture, and the loop below
  // would pass without testing anything.
  ASSERT_GT((cur - prev).Length(), 0.01f) << "the body must have moved in the last step";

  for (float alpha : {0.0f, 0.25f, 1.0f}) {
    DrawList list;
    RenderBuilder().Build(scene, &cam, list, alpha);
    ASSERT_EQ(list.quads.size(), 2u);
    // Alpha 0 gives the older pose, 1 the newer, and 0.25 a point a quarter of the way between
    // them.
    Vec2 drawn = prev + (cur - prev) * alpha;
    Vec2 expect{540 + drawn.x * 120, 960 - drawn.y * 120};
    EXPECT_NEAR(Centre(list.quads[0]).x, expect.x, 0.05) << alpha;
    EXPECT_NEAR(Centre(list.quads[0]).y, expect.y, 0.05) << alpha;
    // The child sits half a unit to the right of its parent, so it must be 60 pixels away at each
    // alpha. Smoothing the parent alone would leave it behind.
    Vec2 childExpect{expect.x + 0.5f * 120, expect.y};
    EXPECT_NEAR(Centre(list.quads[1]).x, childExpect.x, 0.05) << "child moves with its body";
    EXPECT_NEAR(Centre(list.quads[1]).y, childExpect.y, 0.05);
  }

  // Moved by code after the step (a reset): drawn where it is, not smoothed.
  ball.transform().SetPosition({-3, 0, 0});
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 0.25f);
  // -3 units is 360 pixels left of the middle. Alpha 0.25 would pull the ball towards its old
  // poses if it were still applied.
  EXPECT_NEAR(Centre(list.quads[0]).x, 540 - 360, 1e-2);
  EXPECT_NEAR(Centre(list.quads[0]).y, 960, 1e-2);
}

// Moves its camera up in every physics step, as a follower does.
class StepMover : public Component {
 public:
  // The expected camera height further down is computed with 0.1, so a change here must be made
  // there too.
  float perStep = 0.1f;
  // Moves the transform directly. The camera has no body, so its earlier pose has to come from the
  // transform and not from physics.
  void OnPhysicsStep() override {
    Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y + perStep, p.z});
  }
};

TEST(RenderInterpolation, CameraMovedInPhysicsStepsDrawsBetweenStepPoses) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  cam.gameObject().AddComponent<StepMover>();
  MakeSprite(scene, "Marker", {0, 0}, {1, 1, 1, 1});
  scene.Begin();
  // A frame need not contain a physics step, so frames are run until the counter moves. That
  // leaves the camera just moved by a step.
  long long steps = scene.physicsSteps();
  while (scene.physicsSteps() == steps) RunFrames(scene, 1);
  const float camY = cam.transform().position().y;
  for (float alpha : {0.0f, 0.5f, 1.0f}) {
    DrawList list;
    RenderBuilder().Build(scene, &cam, list, alpha);
    // Alpha 0 draws the pose one step back, 0.1 lower; 0.5 draws it 0.05 lower; 1 draws the
    // present one.
    float drawnCamY = camY - 0.1f * (1 - alpha);
    // The marker stays at world y 0, so a higher camera pushes it down the window, where y grows.
    EXPECT_NEAR(Centre(list.quads[0]).y, 960 + drawnCamY * 120, 0.05) << alpha;
  }
  // A jump (a reset to the top) is drawn at once.
  cam.transform().SetPosition({0, 50, -10});
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 0.5f);
  // 50 units are 6,000 pixels, so the quad lies far below the window but is still in the list.
  // Half-way smoothing would put it elsewhere.
  EXPECT_NEAR(Centre(list.quads[0]).y, 960 + 50 * 120, 0.05);
}

// ---- particles ------------------------------------------------------------------------------
TEST(RenderParticles, BurstLivesInWorldSpaceAndUsesTheCosmeticStream) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  GameObject& g = scene.CreateObject("BlastParticle");
  g.transform().SetLocalPosition({1, 1, 0});
  ParticleEffect& fx = g.AddComponent<ParticleEffect>();
  fx.burst.count = 500;  // more than fit: clamped
  // Equal minimum and maximum take the chance out of the lifetime. With speed and gravity at zero,
  // the particles stay where they were born.
  fx.burst.lifetimeMin = fx.burst.lifetimeMax = 0.5f;
  fx.burst.speedMin = fx.burst.speedMax = 0;
  fx.burst.gravity = {0, 0};
  fx.burst.startSize = fx.burst.endSize = 0.1f;
  scene.Begin();

  // A copy of the generator, taken before Play. If the burst had drawn from the gameplay stream,
  // the next number there would no longer match the copy's.
  Rng before = Random::Gameplay();
  fx.Play();
  EXPECT_EQ(Random::Gameplay().Next(), before.Next()) << "gameplay draws must not shift";
  EXPECT_EQ(fx.aliveCount(), ParticleEffect::kCapacity);

  g.transform().SetLocalPosition({-3, -3, 0});  // the effect moves, the burst stays
  // 0.1 s, well inside the 0.5 s lifetime, so the whole burst is still alive.
  RunFrames(scene, 6);
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 1);
  ASSERT_EQ(list.quads.size(), static_cast<size_t>(ParticleEffect::kCapacity));
  for (const DrawQuad& q : list.quads) {
    // The burst started at (1, 1), which is 120 pixels right and 120 up; the object itself has
    // moved to (-3, -3).
    EXPECT_NEAR(Centre(q).x, 540 + 120, 1e-2);
    EXPECT_NEAR(Centre(q).y, 960 - 120, 1e-2);
  }
  // Makes 36 frames since Play, 0.6 s in all, so the particles have run out.
  RunFrames(scene, 30);
  EXPECT_FALSE(fx.isPlaying());
  list.Clear();
  RenderBuilder().Build(scene, &cam, list, 1);
  EXPECT_TRUE(list.quads.empty());
}

TEST(RenderParticles, MovingParticlesFadeAndFall) {
  Scene scene;
  Camera& cam = MakeCamera(scene);
  ParticleEffect& fx = scene.CreateObject("Burst").AddComponent<ParticleEffect>();
  fx.burst.count = 10;
  fx.burst.lifetimeMin = fx.burst.lifetimeMax = 1.0f;
  // Without a starting speed the whole movement comes from gravity, so the distance fallen can be
  // worked out.
  fx.burst.speedMin = fx.burst.speedMax = 0;
  fx.burst.gravity = {0, -4};
  fx.burst.startColor = {1, 1, 1, 1};
  fx.burst.endColor = {1, 1, 1, 0};
  scene.Begin();
  fx.Play();
  RunFrames(scene, 30);  // half the lifetime
  DrawList list;
  RenderBuilder().Build(scene, &cam, list, 1);
  ASSERT_EQ(list.quads.size(), 10u);
  // y = -g t^2 / 2 with the frame-stepped integration: a bit more than 0.5 units down.
  EXPECT_GT(Centre(list.quads[0]).y, 960 + 0.45f * 120);
  // The exact fall is 4 * 0.5 * 0.5 / 2 = 0.5 units. Changing the speed before the move in each of
  // 30 frames gives 4 * 465 / 3600, about 0.517, and the limits leave room around both.
  EXPECT_LT(Centre(list.quads[0]).y, 960 + 0.6f * 120);
  // Alpha goes from 1 to 0 over the lifetime, so half of it is left at half time.
  EXPECT_NEAR(list.quads[0].color.a, 0.5f, 0.03f);
}

// ---- animator -------------------------------------------------------------------------------
AnimationClip ScaleClip(std::string name, float duration, float from, float to, bool loop = false) {
  AnimationClip c;
  c.name = std::move(name);
  c.duration = duration;
  c.loop = loop;
  // An empty target means the animator's own object. The last key sits exactly at the clip's end,
  // so the final pose is the value of to.
  c.tracks.push_back({TrackProperty::Scale, "", {{0, from}, {duration, to}}});
  return c;
}

TEST(RenderAnimator, EvaluatesKeysWithEasesAndClamps) {
  const std::vector<Keyframe> linear{{0, 0}, {1, 10}};
  const std::vector<Keyframe> step{{0, 0, Ease::Step}, {1, 10}};
  const std::vector<Keyframe> out{{0, 0, Ease::Out}, {1, 10}};
  const std::vector<Keyframe> three{{0.5f, 2}, {1, 4}, {2, 0}};
  // An ease belongs to the key that opens a segment. Step holds 0 until the next key is reached,
  // and Out at the middle gives 1 - 0.5 * 0.5 = 0.75 of the way, so 7.5. Times before the first
  // key or after the last take that key's value: the three-key track gives 2 at time 0 and 0 at
  // time 3.
  struct Case {
    const std::vector<Keyframe>* keys;
    float t, value;
  } cases[] = {
      {&linear, 0.5f, 5}, {&linear, -1, 0}, {&linear, 7, 10},   {&step, 0.99f, 0}, {&step, 1, 10},
      {&out, 0.5f, 7.5f}, {&three, 0, 2},   {&three, 0.75f, 3}, {&three, 1.5f, 2}, {&three, 3, 0},
  };
  // A failure prints the time only, so tracks sampled at the same time are told apart by the
  // values.
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(*c.keys, c.t), c.value, 1e-4) << c.t;
}

TEST(RenderAnimator, ClipEndsOnItsLastPoseAndReportsOnce) {
  Scene scene;
  GameObject& wheel = scene.CreateObject("Wheel");
  Animator& anim = wheel.AddComponent<Animator>();
  AnimationClip spin = ScaleClip("Price 3", 0.5f, 1, 2);
  // 765 degrees is two full turns and 45 more, which is why the rotation at the end reads 45.
  spin.tracks.push_back({TrackProperty::RotationZ, "", {{0, 0, Ease::OutCubic}, {0.5f, 765}}});
  anim.AddClip(std::move(spin));
  std::vector<std::string> ended;
  anim.onClipEnd = [&](const std::string& clip) { ended.push_back(clip); };
  scene.Begin();

  EXPECT_FALSE(anim.Play("Price 9")) << "no such clip";
  ASSERT_TRUE(anim.Play("Price 3"));
  EXPECT_EQ(anim.currentClip(), "Price 3");
  RunFrames(scene, 15);  // 0.25 s
  EXPECT_TRUE(ended.empty());
  // The tolerance covers a frame's worth of time: one frame is 1 / 30 = 0.033 of this clip, half
  // of that 0.017.
  EXPECT_NEAR(anim.normalizedTime(), 0.5f, 0.02f);
  // Another second, long after the clip has ended, so a report repeated on later frames would show
  // as extra entries.
  RunFrames(scene, 60);
  EXPECT_EQ(ended, std::vector<std::string>{"Price 3"});
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_FLOAT_EQ(anim.normalizedTime(), 1);
  // Exact, because the end applies the last key itself. A pose left from the final frame before
  // the end would fall short of 2.
  EXPECT_FLOAT_EQ(wheel.transform().localScale().x, 2);
  EXPECT_FLOAT_EQ(wheel.transform().localScale().y, 2);
  EXPECT_NEAR(wheel.transform().localRotation().ZAngleDegrees(), 45, 1e-2);
}

TEST(RenderAnimator, DisabledAnimatorNeitherAdvancesNorApplies) {
  Scene scene;
  GameObject& badge = scene.CreateObject("BestScore");
  Animator& anim = badge.AddComponent<Animator>();
  anim.AddClip(ScaleClip("Pulse", 1, 1, 3));
  int ends = 0;
  anim.onClipEnd = [&](const std::string&) { ++ends; };
  scene.Begin();
  anim.Play("Pulse");
  RunFrames(scene, 30);
  const float halfway = badge.transform().localScale().x;
  // Half way through a clip going from 1 to 3.
  EXPECT_NEAR(halfway, 2, 0.05f);
  anim.SetEnabled(false);
  badge.transform().SetLocalScale({1, 1, 1});  // what the game does when it hides the effect
  // Two seconds are more than the clip has left. Time running on would change normalizedTime and
  // call the end handler, while applying the pose would overwrite the scale set by hand.
  RunFrames(scene, 120);
  EXPECT_FLOAT_EQ(badge.transform().localScale().x, 1);
  EXPECT_NEAR(anim.normalizedTime(), 0.5f, 0.02f);
  EXPECT_EQ(ends, 0);
  anim.SetEnabled(true);  // resumes where it stood
  // The clip had about 30 frames to go, so 35 take it past its end, once.
  RunFrames(scene, 35);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(badge.transform().localScale().x, 3);
}

TEST(RenderAnimator, DefaultClipRestartsOnEnableAndEndHandlerMayChain) {
  Scene scene;
  GameObject& net = scene.CreateObject("Net");
  Animator& anim = net.AddComponent<Animator>();
  anim.AddClip(ScaleClip("Swish", 0.5f, 1, 0.5f));
  anim.AddClip(ScaleClip("Settle", 0.25f, 0.5f, 1));
  anim.defaultClip = "Swish";
  std::vector<std::string> ended;
  anim.onClipEnd = [&](const std::string& clip) {
    ended.push_back(clip);
    // Play is called from inside the end handler, while the animator is still dealing with the
    // finished clip. The new clip must survive the return from here.
    if (clip == "Swish") anim.Play("Settle");
  };
  // Switched off before Begin, so the default clip doesn't start with the scene and the name is
  // still empty below.
  anim.SetEnabled(false);
  scene.Begin();
  EXPECT_EQ(anim.currentClip(), "");
  // Enabling starts the default clip and applies its first key straight away, without waiting for
  // a frame.
  anim.SetEnabled(true);
  EXPECT_EQ(anim.currentClip(), "Swish");
  EXPECT_FLOAT_EQ(net.transform().localScale().x, 1) << "first pose applied at once";
  // The two clips take 0.5 + 0.25 = 0.75 s and 50 frames are 0.83 s, so both have ended. Settle
  // starts nothing further, and the default clip doesn't come back by itself.
  RunFrames(scene, 50);
  EXPECT_EQ(ended, (std::vector<std::string>{"Swish", "Settle"}));
  EXPECT_FLOAT_EQ(net.transform().localScale().x, 1);
}

TEST(RenderAnimator, PositionOffsetsAreRelativeAndDoNotDriftWhenInterrupted) {
  Scene scene;
  GameObject& root = scene.CreateObject("Bar");
  GameObject& child = scene.CreateObject("Arrow", &root);
  // The starting place for the sums below; position tracks add to it instead of replacing it.
  child.transform().SetLocalPosition({3, 4, 0});
  auto& image = child.AddComponent<UIImage>();
  Animator& anim = root.AddComponent<Animator>();
  AnimationClip bob;
  bob.name = "Bob";
  bob.duration = 1;
  bob.loop = true;
  bob.tracks.push_back({TrackProperty::PositionY, "Arrow", {{0, 0}, {0.5f, 10}, {1, 0}}});
  // Alpha is set as it stands and is not an offset: a quarter of the way from 1 to 0 gives 0.75.
  bob.tracks.push_back({TrackProperty::Alpha, "Arrow", {{0, 1}, {1, 0}}});
  // The numbers are only compared with each other here; no texture is made for them.
  const SpriteHandle s1{101}, s2{102};
  bob.spriteTarget = "Arrow";
  // A sprite key holds until the next one, so the first shows up to 0.5 s and the second from
  // there on.
  bob.sprites = {{0, s1}, {0.5f, s2}};
  anim.AddClip(bob);
  AnimationClip slide;
  slide.name = "Slide";
  slide.duration = 0.5f;
  slide.tracks.push_back({TrackProperty::PositionX, "Arrow", {{0, 0}, {0.5f, -2}}});
  anim.AddClip(slide);
  scene.Begin();

  anim.Play("Bob");
  RunFrames(scene, 15);  // a quarter of the loop: half way to the +10 offset
  // The offset at 0.25 s is 5, so y is 4 + 5 = 9.
  EXPECT_NEAR(child.transform().localPosition().y, 9, 0.2f);
  EXPECT_NEAR(image.color.a, 0.75f, 0.02f);
  EXPECT_EQ(image.sprite, s1);
  // 33 frames in all, or 0.55 s, just past the second sprite key.
  RunFrames(scene, 18);
  EXPECT_EQ(image.sprite, s2);
  anim.Play("Slide");  // interrupts Bob mid-way: its offset is taken back first
  // Checked before any frame runs, so Play itself has to undo the old offset. Otherwise Slide
  // would take the shifted y as its starting place and the arrow would creep a little with each
  // interruption.
  EXPECT_FLOAT_EQ(child.transform().localPosition().y, 4);
  RunFrames(scene, 40);
  // 3 - 2 = 1.
  EXPECT_FLOAT_EQ(child.transform().localPosition().x, 1) << "ends at start + last offset";
  EXPECT_FLOAT_EQ(child.transform().localPosition().y, 4);
  anim.Play("Slide");  // a finished clip keeps its pose; the next play starts from there
  RunFrames(scene, 40);
  // Starts from the 1 it was left at: 1 - 2 = -1.
  EXPECT_FLOAT_EQ(child.transform().localPosition().x, -1);
}

// ---- painter --------------------------------------------------------------------------------
float AlphaSum(const Painter& p) {
  // A fully covered pixel adds 1 and an edge pixel its covered share, so the sum is the area of
  // the shape in pixels.
  float sum = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) sum += p.At(x, y).a;
  return sum;
}

TEST(RenderPainter, ShapesCoverTheirAreaWithSmoothEdges) {
  const Color ink{1, 1, 1, 1};
  struct Case {
    const char* name;
    std::function<void(Painter&)> draw;
    float area;
    // One pixel that must be fully painted and one that must stay empty. For the rounded
    // rectangle, (9, 17) lies inside its bounding box but in the corner that the rounding cuts
    // away.
    Vec2 inside, outside;
  } cases[] = {
      {"circle",
       [&](Painter& p) {
         p.FillCircle({32, 32}, 20, ink);
       },
       kPi * 400,
       {32, 32},
       {2, 2}},
      {"ring",
       [&](Painter& p) {
         // The stroke is centred on the radius: 6 wide around 20 runs from 17 to 23.
         p.StrokeCircle({32, 32}, 20, 6, ink);
       },
       kPi * (23 * 23 - 17 * 17),
       {52, 32},
       {32, 32}},
      {"rounded rect",
       [&](Painter& p) { p.FillRoundRect(8, 16, 48, 32, 10, ink); },
       48 * 32 - (4 - kPi) * 100,
       {32, 32},
       {9, 17}},
      {"rect outline",
       [&](Painter& p) { p.StrokeRoundRect(8, 8, 48, 48, 0, 4, ink); },
       52 * 52 - 44 * 44,
       {8, 30},
       {32, 32}},
      {"triangle",
       [&](Painter& p) {
         // Base and height are both 56, so the area is 1,568.
         const Vec2 t[] = {{4, 60}, {60, 60}, {32, 4}};
         p.FillPolygon(t, ink);
       },
       56 * 56 / 2.0f,
       {32, 40},
       {6, 6}},
      {"line",
       [&](Painter& p) {
         // The line has round ends that stick out past its end points. The two halves make a full
         // circle of radius 4, added to the 44 by 8 body.
         p.DrawLine({10, 32}, {54, 32}, 8, ink);
       },
       44 * 8 + kPi * 16,
       {32, 32},
       {32, 20}},
  };
  for (const Case& c : cases) {
    // A new canvas for each shape, since the sum covers all pixels and would take in earlier
    // drawings.
    Painter p(64, 64);
    c.draw(p);
    // The smoothed edge only comes close to the true area, so 2 percent is allowed.
    EXPECT_NEAR(AlphaSum(p), c.area, c.area * 0.02f) << c.name;
    EXPECT_FLOAT_EQ(p.At(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)).a, 1)
        << c.name;
    EXPECT_FLOAT_EQ(p.At(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)).a, 0)
        << c.name;
  }
  // The edge is anti-aliased: a pixel centred on the circle's edge is about half covered.
  Painter p(64, 64);
  // Pixel centres lie at half positions. 32 + 19.5 = 51.5 is the middle of pixel 51, and y 32.5 is
  // the middle of row 32, so the circle's edge crosses that pixel upright.
  p.FillCircle({32.0f, 32.5f}, 19.5f, ink);  // the edge runs through pixel 51's centre
  EXPECT_NEAR(p.At(51, 32).a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(p.At(50, 32).a, 1);
  EXPECT_FLOAT_EQ(p.At(52, 32).a, 0);
}

TEST(RenderPainter, StarAndHeartAreSymmetricAndFilled) {
  // An odd width gives a true middle column: 50, centred at 50.5. Column x then mirrors onto 100 -
  // x.
  Painter star(101, 101), heart(101, 101);
  star.FillStar({50.5f, 50.5f}, 45, 20, 5, 0, Color{1, 1, 0, 1});
  heart.FillHeart({50.5f, 50.5f}, 90, Color{1, 0, 0, 1});
  for (Painter* p : {&star, &heart}) {
    EXPECT_FLOAT_EQ(p->At(50, 50).a, 1);
    for (int y = 0; y < 101; y += 5)
      for (int x = 0; x < 50; x += 3)
        EXPECT_NEAR(p->At(x, y).a, p->At(100 - x, y).a, 0.02f) << x << "," << y;
  }
  EXPECT_FLOAT_EQ(star.At(50, 8).a, 1) << "the first tip points up";
  // The two lower tips lie to either side. Straight down the star ends at its inner radius, around
  // row 70, so row 92 is empty.
  EXPECT_FLOAT_EQ(star.At(50, 92).a, 0) << "a five-point star has no tip straight down";
  EXPECT_FLOAT_EQ(heart.At(50, 8).a, 0) << "the notch at the top of the heart";
  EXPECT_FLOAT_EQ(heart.At(50, 85).a, 1) << "its point at the bottom";
}

// Big fills are shared out in bands of rows among threads: the pixels must not depend on it,
// for shapes reaching past the canvas, shadows reaching past the shape, and layered blending.
TEST(RenderPainter, BandedFillsPaintTheSamePixelsAsOneThread) {
  // Paints the whole picture from scratch and returns the pixels, so the two runs differ in the
  // thread setting alone.
  auto paint = [] {
    Painter p(1100, 700);
    p.FillAll(Paint::Linear({0, 0}, {0.1f, 0.2f, 0.5f, 1}, {0, 700}, {0.6f, 0.1f, 0.3f, 1}));
    p.SetShadow({6, 14}, 18, Color{0, 0, 0, 0.45f});
    // Starts 40 pixels left of the canvas, so the fill has to be cut off at the edge.
    p.FillRoundRect(-40, 60, 900, 560, 70,
                    Paint::Linear({0, 60}, {1, 1, 1, 0.9f}, {0, 620}, {0.8f, 0.9f, 1, 0.7f}));
    p.ClearShadow();
    p.FillCircle({900, 400}, 380,
                 Paint::Radial({900, 300}, 400, {1, 0.8f, 0, 0.8f}, {1, 0, 0, 0.3f}));
    const Vec2 tri[] = {{30, 690}, {1090, 640}, {520, 20}};
    p.StrokePolygon(tri, 9, Color{0, 1, 0.5f, 0.6f});
    p.DrawLine({0, 0}, {1100, 700}, 40, Color{1, 1, 1, 0.35f});
    return p.pixels();
  };
  // The setting is shared by all painters. The single-threaded picture is made first, and sharing
  // is on again when the test ends.
  Painter::SetParallelRows(false);
  const std::vector<uint32_t> alone = paint();
  Painter::SetParallelRows(true);
  const std::vector<uint32_t> banded = paint();
  ASSERT_EQ(alone.size(), banded.size());
  size_t differing = 0;
  // Adds 1 for each pixel that differs. Comparing the vectors directly could print 770,000 values
  // on failure.
  for (size_t i = 0; i < alone.size(); ++i) differing += alone[i] != banded[i];
  EXPECT_EQ(differing, 0u);
  // Row 350, column 300 against column 5 of the top row: two blank pictures would also be equal,
  // so this makes sure something was painted.
  EXPECT_NE(alone[350 * 1100 + 300], alone[5]) << "the picture is not blank";
}

TEST(RenderPainter, BlendsOverWithGradientsAndShadows) {
  Painter p(40, 20);
  p.Clear({0, 0, 1, 1});
  // Half red over solid blue keeps half of each, and the result stays opaque because what lies
  // beneath is.
  p.FillRect(0, 0, 20, 20, Color{1, 0, 0, 0.5f});
  Color mixed = p.At(10, 10);
  EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
  EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(mixed.a, 1);

  Painter g(100, 1);
  g.FillAll(Paint::Linear({0, 0}, {0, 0, 0, 1}, {100, 0}, {1, 1, 1, 1}));
  // The gradient is read at pixel centres: 0.5 / 100 = 0.005 for the first pixel and 99.5 / 100 =
  // 0.995 for the last.
  EXPECT_NEAR(g.At(0, 0).r, 0.005f, 0.01f);
  EXPECT_NEAR(g.At(50, 0).r, 0.505f, 0.01f);
  EXPECT_NEAR(g.At(99, 0).r, 0.995f, 0.01f);

  Painter s(64, 64);
  s.SetShadow({8, 8}, 3, {0, 0, 0, 0.5f});
  s.FillCircle({28, 28}, 12, Color{1, 1, 1, 1});
  EXPECT_EQ(s.At(28, 28), (Color{1, 1, 1, 1})) << "the shape sits on top of its shadow";
  // About 17 pixels from the circle's centre, outside its radius of 12, but under 6 from the
  // shadow's centre at (36, 36). The colour there is the shadow's alone, at its full 0.5.
  Color shade = s.At(40, 40);  // beyond the shape, well inside its offset copy
  EXPECT_NEAR(shade.a, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(shade.r, 0);
  EXPECT_FLOAT_EQ(s.At(12, 12).a, 0) << "no shadow ahead of the offset";

  // Commit hands the picture over under this name and clears the canvas. The texture keeps its
  // pixels, as the checks below read them after that.
  SpriteHandle h = s.Commit("render_test_shadowed_ball");
  const Texture* t = Textures::Get(h);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->pixels[28 * 64 + 28], PackRGBA(255, 255, 255, 255));
  EXPECT_FLOAT_EQ(AlphaSum(s), 0) << "the painter starts over after a commit";
}

// ---- steady state ---------------------------------------------------------------------------
/// Whether this file's operator new is the one counting.
bool CounterInEffect() {
  // If a replacement from elsewhere was linked instead, the counter doesn't move and the tests
  // that need it are skipped rather than passing on a count of zero.
  gCounting = true;
  const long before = gAllocations;
  delete new int(3);
  const bool active = gAllocations > before;
  // Off again before returning, so the caller's setup isn't counted.
  gCounting = false;
  return active;
}

TEST(RenderDrawList, BuildingAllocatesNothingOnceWarm) {
  if (!CounterInEffect()) GTEST_SKIP() << "another operator new replacement is in effect";
  Scene scene;
  Camera& cam = MakeCamera(scene);
  for (int i = 0; i < 40; ++i)
    MakeSprite(scene, "S", {static_cast<float>(i % 7) - 3, static_cast<float>(i / 7)}, {1, 1, 1, 1},
               i % 3);
  SpriteRenderer& ball = MakeSprite(scene, "Ball", {0, 3}, {1, 1, 1, 1});
  ball.gameObject().AddComponent<Rigidbody2D>();
  ball.gameObject().AddComponent<CircleCollider2D>();
  TextMesh& tm = scene.CreateObject("GoalScoreShow").AddComponent<TextMesh>();
  tm.SetText("a label long enough to live on the heap");
  ParticleEffect& fx = scene.CreateObject("Burst").AddComponent<ParticleEffect>();
  // 100 s is far longer than the 35 frames run here, so no particle dies and the number of quads
  // stays the same.
  fx.burst.lifetimeMin = fx.burst.lifetimeMax = 100;
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < 20; ++i) {
    GameObject& g = scene.CreateObject("Item", &canvas);
    g.transform().SetLocalPosition({0, i * 50.0f - 500, 0});
    g.AddComponent<UIRect>(300, 40);
    g.AddComponent<UIImage>().fillAmount = 0.5f;
    g.AddComponent<UIText>().SetText("a caption long enough to live on the heap");
    g.AddComponent<UIButton>("Item");
  }
  scene.Begin();
  fx.Play();
  DrawList list;
  // The first builds may allocate while the list and the scene's buffers grow; after these five
  // they should have the room they need.
  for (int i = 0; i < 5; ++i) {
    RunFrames(scene, 1);
    BuildDrawList(scene, &cam, list, scene.interpolationAlpha(), 0, 0, 1080, 1920);
  }
  const size_t quads = list.quads.size();
  // Makes sure the scene has plenty to draw, since an empty list would allocate nothing either.
  ASSERT_GT(quads, 80u);
  long counted = 0;
  for (int i = 0; i < 30; ++i) {
    // Runs with counting off: the test is about building the list, not about what a frame of the
    // scene costs.
    RunFrames(scene, 1);
    gCounting = true;
    long before = gAllocations;
    tm.SetText("a label long enough to live on the heap");  // same text: no new string
    BuildDrawList(scene, &cam, list, scene.interpolationAlpha(), 0, 0, 1080, 1920);
    // The difference is taken for each round, so whatever is allocated between rounds doesn't
    // enter the sum.
    counted += gAllocations - before;
    gCounting = false;
  }
  EXPECT_EQ(counted, 0);
  // The same number of quads as after the warm-up, so the zero wasn't reached by drawing less.
  EXPECT_EQ(list.quads.size(), quads);
}

// A pooled piece built switched off and switched on for the first time in play (a sublevel
// coming up on a ring pass) allocates nothing of its own: its colliders made room for their
// fixtures when they were built.
TEST(RenderDrawList, APieceSwitchedOnForTheFirstTimeAllocatesNothing) {
  if (!CounterInEffect()) GTEST_SKIP() << "another operator new replacement is in effect";
  Scene scene;
  // Builds a piece with its collider and switches it off before the scene begins, so its first
  // activation is the one the test triggers.
  auto piece = [&scene](const char* name) -> GameObject& {
    GameObject& g = scene.CreateObject(name);
    g.AddComponent<BoxCollider2D>().SetSize({2, 0.5f});
    g.SetActive(false);
    return g;
  };
  GameObject& warm = piece("Warm");
  GameObject& fresh = piece("Fresh");
  scene.Begin();
  // One piece on and off again: the world keeps the room it made for a body.
  warm.SetActive(true);
  RunFrames(scene, 2);
  warm.SetActive(false);
  RunFrames(scene, 2);
  // Only the SetActive call lies between the two readings; the frame that follows is not measured.
  gCounting = true;
  const long before = gAllocations;
  fresh.SetActive(true);
  const long counted = gAllocations - before;
  gCounting = false;
  EXPECT_EQ(counted, 0);
  RunFrames(scene, 1);
  // The box is 2 wide around the origin, so x 0.9 is just inside its edge at 1. This shows that
  // the activation really put a working collider into the world.
  EXPECT_TRUE(fresh.GetComponent<BoxCollider2D>()->OverlapPoint({0.9f, 0}));
}

}  // namespace
