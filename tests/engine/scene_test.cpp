// Lifecycle order, enable/disable, deferred destroy and the frame order of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cmath>
#include <utility>

#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/time.h"

using namespace engine;

namespace {

// Hook calls from every Recorder land here in call order, so one comparison checks order across
// objects as well as within one.
std::vector<std::string> gLog;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void OnCreate() override { gLog.push_back(id_ + ".create"); }
  void OnEnable() override { gLog.push_back(id_ + ".enable"); }
  void OnDisable() override { gLog.push_back(id_ + ".disable"); }
  void OnStart() override { gLog.push_back(id_ + ".start"); }
  void OnFrame() override {
    if (logFrames) gLog.push_back(id_ + ".frame");
  }
  void OnPhysicsStep() override {
    if (logFrames) gLog.push_back(id_ + ".step");
  }
  // Off by default: frame and step entries would otherwise fill the log in tests that compare only
  // lifecycle hooks.
  bool logFrames = false;

 private:
  std::string id_;
};

void RunFrames(Scene& s, int n) {
  for (int i = 0; i < n; ++i) s.Frame(InputState{}, 1.0 / 60);
}

class SceneTest : public ::testing::Test {
 protected:
  // The log is global and outlives each fixture, so a test that did not clear it would see entries
  // left by the one before.
  void SetUp() override { gLog.clear(); }
  Scene scene;
};

TEST_F(SceneTest, ObjectsActiveAtBeginAreAllCreatedBeforeAnyStarts) {
  GameObject& a = scene.CreateObject("A");
  a.AddComponent<Recorder>("a1");
  a.AddComponent<Recorder>("a2");
  GameObject& child = scene.CreateObject("Child", &a);
  child.AddComponent<Recorder>("c");
  GameObject& b = scene.CreateObject("B");
  b.AddComponent<Recorder>("b");
  GameObject& hidden = scene.CreateObject("Hidden");
  hidden.AddComponent<Recorder>("h");
  hidden.SetActive(false);

  EXPECT_TRUE(gLog.empty()) << "no hooks before Begin";
  scene.Begin();
  // Create and enable come as a pair for each component, parents before children and roots in
  // creation order; the starts form a second pass over the same order. Hidden was inactive at
  // Begin, so "h" gets no entry at all.
  std::vector<std::string> expected = {"a1.create", "a1.enable", "a2.create", "a2.enable",
                                       "c.create",  "c.enable",  "b.create",  "b.enable",
                                       "a1.start",  "a2.start",  "c.start",   "b.start"};
  EXPECT_EQ(gLog, expected);
  EXPECT_FALSE(hidden.activeInHierarchy());
}

TEST_F(SceneTest, ObjectFirstActivatedLaterIsCreatedThenStartedBeforeItsFirstFrame) {
  GameObject& later = scene.CreateObject("Later");
  auto& r = later.AddComponent<Recorder>("l");
  r.logFrames = true;
  later.SetActive(false);
  scene.Begin();
  RunFrames(scene, 2);
  EXPECT_TRUE(gLog.empty());

  later.SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"l.create", "l.enable"}));
  gLog.clear();
  scene.Frame(InputState{}, 0.02);  // exactly one physics step
  // Start is sent inside the frame, ahead of even the first physics step.
  EXPECT_EQ(gLog, (std::vector<std::string>{"l.start", "l.step", "l.frame"}));

  // Deactivate and reactivate: no second create or start.
  gLog.clear();
  r.logFrames = false;
  later.SetActive(false);
  later.SetActive(true);
  RunFrames(scene, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"l.disable", "l.enable"}));
}

TEST_F(SceneTest, DisablingAComponentStopsItsHooksAndParentDeactivationReachesChildren) {
  GameObject& parent = scene.CreateObject("P");
  GameObject& child = scene.CreateObject("C", &parent);
  auto& r = child.AddComponent<Recorder>("c");
  scene.Begin();
  gLog.clear();

  r.SetEnabled(false);
  EXPECT_EQ(gLog, (std::vector<std::string>{"c.disable"}));
  EXPECT_FALSE(r.isActiveAndEnabled());
  // While disabled, hiding and showing the parent sends nothing.
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(gLog.size(), 1u);
  r.SetEnabled(true);
  EXPECT_EQ(gLog.back(), "c.enable");

  parent.SetActive(false);
  EXPECT_EQ(gLog.back(), "c.disable");
  // activeSelf() is the object's own flag, which hiding the parent leaves set; activeInHierarchy()
  // also needs every ancestor active.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(SceneTest, ComponentAddedDuringPlayIsCreatedAtOnceAndDestroyIsDeferred) {
  GameObject& host = scene.CreateObject("Host");
  scene.Begin();
  host.AddComponent<Recorder>("late");
  EXPECT_EQ(gLog, (std::vector<std::string>{"late.create", "late.enable"}));

  GameObject& mark = scene.CreateObject("Mark", &host);
  mark.AddComponent<Recorder>("m");
  gLog.clear();
  scene.Destroy(mark);
  scene.Destroy(mark);  // twice is harmless
  EXPECT_NE(host.Find("Mark"), nullptr) << "destroy waits for the end of the frame";
  RunFrames(scene, 1);
  EXPECT_EQ(host.Find("Mark"), nullptr);
  // Mark is still live for the frame in which it is destroyed, so it starts and is then disabled;
  // a single m.disable shows that the second Destroy added nothing.
  EXPECT_EQ(gLog, (std::vector<std::string>{"late.start", "m.start", "m.disable"}));
}

TEST_F(SceneTest, FrameOrderIsQueueThenPhysicsThenFrameHooksThenSequences) {
  GameObject& g = scene.CreateObject("G");
  auto& r = g.AddComponent<Recorder>("g");
  scene.Begin();
  r.logFrames = true;
  gLog.clear();
  MainThreadQueue::Main().Post([] { gLog.push_back("queue"); });
  // The body runs at once up to NextFrame, so its log entry comes from the frame below. The lambda
  // captures nothing: its closure is a temporary that dies with this statement, and a capture read
  // after the wait would dangle.
  r.StartSequence([]() -> Sequence {
    co_await NextFrame();
    gLog.push_back("sequence");
  }());
  scene.Frame(InputState{}, 0.04);  // two physics steps
  EXPECT_EQ(gLog, (std::vector<std::string>{"queue", "g.step", "g.step", "g.frame", "sequence"}));
}

TEST_F(SceneTest, PhysicsStepsAreFixedAndCatchUpIsCapped) {
  scene.Begin();
  RunFrames(scene, 60);  // one second at 60 fps
  // 1 s / 0.02 s = 50 steps, although 60 frames ran: some frames take no step.
  EXPECT_EQ(scene.physicsSteps(), 50);
  scene.Frame(InputState{}, 5.0);  // a long stall adds at most 1/3 s of steps
  // 1/3 s holds 16.67 steps of 0.02 s, so 16 whole ones run instead of the 250 that 5 s would
  // need.
  EXPECT_EQ(scene.physicsSteps(), 50 + 16);
  Time::SetTimeScale(0);
  RunFrames(scene, 30);
  EXPECT_EQ(scene.physicsSteps(), 66);
  // The scale is global state and must go back to 1, or later tests would run with frozen time.
  Time::SetTimeScale(1);
}

TEST_F(SceneTest, FindByPath) {
  GameObject& canvas = scene.CreateObject("Canvas");
  GameObject& home = scene.CreateObject("Home", &canvas);
  scene.CreateObject("PlayButton", &home);
  EXPECT_EQ(scene.Find("Canvas/Home/PlayButton"), home.Find("PlayButton"));
  EXPECT_EQ(scene.Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(home.Find("PlayButton")->Path(), "Canvas/Home/PlayButton");
}

TEST(TransformTest, WorldPositionThroughScaledRotatedParent) {
  Scene scene;
  GameObject& p = scene.CreateObject("P");
  p.transform().SetLocalPosition({1, 2, 0});
  p.transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 90));
  p.transform().SetLocalScale({2, 2, 1});
  GameObject& c = scene.CreateObject("C", &p);
  c.transform().SetLocalPosition({1, 0, 0});
  Vec3 w = c.transform().position();
  // The parent scales (1, 0) to (2, 0), turns it to (0, 2) and then adds its own (1, 2), which
  // gives (1, 4).
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  // SetPosition takes a world position, so the local one has to be solved back through the
  // parent's move, turn and scale.
  c.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(c.transform().position().x, 0, 1e-5);
  EXPECT_NEAR(c.transform().position().y, 0, 1e-5);
  // A quarter turn about y narrows the x axis to nothing.
  c.transform().RotateLocalY(90);
  // The axis now points along z and xy() drops that part; its full length has not shrunk.
  EXPECT_NEAR(c.transform().LocalToWorld().cx.xy().Length(), 0, 1e-5);
  EXPECT_NEAR(c.transform().up().y, 0, 1e-5);  // parent's 90° z turn points up along -x
  // The result is -1, not -2: up() is a direction without the parent's scale of 2.
  EXPECT_NEAR(c.transform().up().x, -1, 1e-5);
}

// World matrices are cached and a move alone only redoes translations: after any mix of moves,
// turns and scalings at any level, read at any time, every level must agree with the product
// of its ancestors' local transforms built from scratch.
TEST(TransformTest, CachedWorldMatchesFreshProductAfterMixedChanges) {
  Scene scene;
  GameObject& a = scene.CreateObject("A");
  GameObject& b = scene.CreateObject("B", &a);
  GameObject& c = scene.CreateObject("C", &b);
  Transform* chain[] = {&a.transform(), &b.transform(), &c.transform()};
  // Multiplies from the root down, parent on the left, as far as `level`. The rotation is gathered
  // separately because uneven scales under turned parents shear the matrix, and a turn cannot be
  // read straight back from that.
  auto fresh = [&](int level) {
    Affine m;
    Quat q;
    for (int i = 0; i <= level; ++i) {
      const Transform& t = *chain[i];
      m = m * Affine::TRS(t.localPosition(), t.localRotation(), t.localScale());
      q = (q * t.localRotation()).Normalized();
    }
    return std::pair{m, q};
  };
  Rng rng(11);
  for (int op = 0; op < 400; ++op) {
    Transform& t = *chain[rng.Range(0, 3)];
    // Range leaves out its upper bound for integers: 0 to 3 here, with 3 going to default, and 0
    // to 2 for the index into `chain`.
    switch (rng.Range(0, 4)) {
      case 0: t.SetLocalPosition({rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f), 0}); break;
      case 1: t.RotateLocalZ(rng.Range(-40.0f, 40.0f)); break;
      // Scales stay well above zero, since under a parent flattened to nothing no local position
      // could reach the world position set in the default case.
      case 2: t.SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1}); break;
      default: t.SetPosition({rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f), 0}); break;
    }
    const int read = rng.Range(0, 3);  // leave the other levels' caches stale for a while
    for (int level : {read, 2}) {
      const auto [m, q] = fresh(level);
      const Affine got = chain[level]->LocalToWorld();
      const Quat gq = chain[level]->rotation();
      SCOPED_TRACE(testing::Message() << "op " << op << " level " << level);
      for (auto [x, y] : {std::pair{got.cx, m.cx}, {got.cy, m.cy}, {got.t, m.t}}) {
        EXPECT_NEAR(x.x, y.x, 1e-3f);
        EXPECT_NEAR(x.y, y.y, 1e-3f);
      }
      // q and -q are the same rotation, so the dot product may be 1 or -1; its absolute value is
      // what must be 1.
      EXPECT_NEAR(std::fabs(gq.w * q.w + gq.x * q.x + gq.y * q.y + gq.z * q.z), 1.0f, 1e-4f);
    }
  }
}

}  // namespace

namespace {
class PauseListener : public Component {
 public:
  void OnAppPause(bool paused) override { heard.push_back(paused); }
  void OnPhysicsStep() override { ++steps; }
  Sequence Waits() {
    co_await WaitSeconds(0.5);
    scaledDone = true;
  }
  Sequence RealWait() {
    co_await WaitRealSeconds(0.5);
    realDone = true;
  }
  std::vector<bool> heard;
  int steps = 0;
  bool scaledDone = false, realDone = false;
};
}  // namespace

// While the app is paused (minimised, or another app's full-screen window in front) frames go
// on for what stands in front, but game time stands still; the hook is heard once per change.
TEST(Scene, AppPauseFreezesGameTimeAndIsHeardOncePerChange) {
  Scene scene;
  auto& l = scene.CreateObject("l").AddComponent<PauseListener>();
  scene.Begin();
  l.StartSequence(l.Waits());
  l.StartSequence(l.RealWait());
  scene.SetAppPaused(true);
  scene.SetAppPaused(true);
  const double before = Time::time();
  const int stepsBefore = l.steps;
  for (int i = 0; i < 60; ++i) scene.Frame({}, 1.0 / 60.0);
  EXPECT_EQ(Time::time(), before);
  EXPECT_EQ(l.steps, stepsBefore) << "no physics step while paused";
  EXPECT_FALSE(l.scaledDone);
  EXPECT_TRUE(l.realDone) << "real time runs on for the overlays' countdowns";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is left alone";
  scene.SetAppPaused(false);
  // 40 frames are 0.67 s, enough for the 0.5 s scaled wait even with nothing counted from the
  // paused second.
  for (int i = 0; i < 40; ++i) scene.Frame({}, 1.0 / 60.0);
  EXPECT_TRUE(l.scaledDone);
  EXPECT_GT(l.steps, stepsBefore);
  EXPECT_EQ(l.heard, (std::vector<bool>{true, false}));
}
