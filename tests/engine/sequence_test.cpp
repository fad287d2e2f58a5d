// Timed sequences: scaled and real waits, chaining, children, and ending with the host.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/time.h"

using namespace engine;

namespace {

class Host : public Component {};

struct SequenceTest : ::testing::Test {
  Scene scene;
  GameObject* obj = nullptr;
  Host* host = nullptr;
  void SetUp() override {
    obj = &scene.CreateObject("Host");
    host = &obj->AddComponent<Host>();
    scene.Begin();
  }
  // Some tests set the global time scale to 0; putting it back here works even when an assertion
  // ends the test early.
  void TearDown() override { Time::SetTimeScale(1); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(InputState{}, 1.0 / 60);
  }
};

Sequence WaitThenSet(double seconds, bool real, bool* flag) {
  if (real)
    co_await WaitRealSeconds(seconds);
  else
    co_await WaitSeconds(seconds);
  *flag = true;
}

TEST_F(SequenceTest, RunsSynchronouslyToTheFirstWait) {
  int steps = 0;
  host->StartSequence([](int* s) -> Sequence {
    ++*s;
    co_await NextFrame();
    ++*s;
  }(&steps));
  EXPECT_EQ(steps, 1);
  Frames(1);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(scene.sequences().running(), 0u);
}

TEST_F(SequenceTest, ScaledWaitStandsStillAtTimeScaleZeroButRealWaitRuns) {
  bool scaledDone = false, realDone = false;
  host->StartSequence(WaitThenSet(1.3, false, &scaledDone));
  host->StartSequence(WaitThenSet(0.5, true, &realDone));
  Time::SetTimeScale(0);
  Frames(60 * 3);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  Time::SetTimeScale(1);
  // With the three seconds at scale 0 uncounted, the 1.3 s wait needs 78 frames: 77 are too few,
  // and 79 are past it.
  Frames(77);  // 1.283 s
  EXPECT_FALSE(scaledDone);
  Frames(2);
  EXPECT_TRUE(scaledDone);
}

TEST_F(SequenceTest, ChainedWaitsDoNotDrift) {
  int count = 0;
  double finishedAt = -1;
  host->StartSequence([](int* c, double* at) -> Sequence {
    // A wait of 0.04 s is 2.4 frames. Counted from the frame that woke it, each would round up to
    // 3 and the hundred would take 300 frames, not 240; so each wait must run on from the moment
    // the last one was due.
    for (int i = 0; i < 100; ++i) {
      co_await WaitSeconds(0.04);
      ++*c;
    }
    *at = Time::time();
  }(&count, &finishedAt));
  Frames(239);
  EXPECT_EQ(count, 99);
  Frames(1);  // frame 240 = 4.0 s
  EXPECT_EQ(count, 100);
  EXPECT_NEAR(finishedAt, 4.0, 1e-3);
}

// Each step starts the next as a new sequence, the way a self-restarting timer does.
Sequence Step(Component* h, int* count) {
  co_await WaitSeconds(0.04);
  // The new sequence begins inside the old one's resumption and must take over its due time too,
  // or the rounding to whole frames would creep in here.
  if (++*count < 100) h->StartSequence(Step(h, count));
}

TEST_F(SequenceTest, SelfRestartingStepsAlsoTakeExactlyFourSeconds) {
  int count = 0;
  host->StartSequence(Step(host, &count));
  Frames(239);
  EXPECT_EQ(count, 99);
  Frames(1);
  EXPECT_EQ(count, 100);
}

TEST_F(SequenceTest, EndsWhenHostObjectIsDeactivatedButNotWhenComponentIsDisabled) {
  bool a = false, b = false;
  host->StartSequence(WaitThenSet(0.1, false, &a));
  host->SetEnabled(false);
  Frames(10);
  EXPECT_TRUE(a) << "disabling only the component keeps its sequences";
  host->SetEnabled(true);

  host->StartSequence(WaitThenSet(0.1, false, &b));
  EXPECT_EQ(host->runningSequences(), 1);
  obj->SetActive(false);
  EXPECT_EQ(host->runningSequences(), 0);
  obj->SetActive(true);
  // Half a second is ample for a 0.1 s wait, so this shows that reactivating the object does not
  // resume what its deactivation ended.
  Frames(30);
  EXPECT_FALSE(b);
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsOwnHostStopsAtItsNextWait) {
  int after = 0;
  host->StartSequence([](GameObject* o, int* n) -> Sequence {
    co_await NextFrame();
    // The coroutine is running at this point, and destroying one that is not suspended is
    // undefined, so ending it has to wait.
    o->SetActive(false);
    ++*n;  // still runs: the sequence is ended at its next wait
    co_await NextFrame();
    ++*n;
  }(obj, &after));
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(scene.sequences().running(), 0u);
}

Sequence Child(std::vector<int>* log) {
  log->push_back(1);
  co_await WaitSeconds(0.1);
  log->push_back(2);
}

TEST_F(SequenceTest, AwaitingAChildRunsItToItsEndFirst) {
  std::vector<int> log;
  host->StartSequence([](std::vector<int>* l) -> Sequence {
    l->push_back(0);
    co_await Child(l);
    l->push_back(3);
    co_return;
  }(&log));
  // The child too runs at once up to its own first wait, before StartSequence returns.
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  Frames(7);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SequenceTest, DestroyingTheHostEndsItsSequences) {
  GameObject& other = scene.CreateObject("Other");
  auto& h = other.AddComponent<Host>();
  bool done = false;
  h.StartSequence(WaitThenSet(0.05, false, &done));
  scene.Destroy(other);
  // Destroy takes effect at the end of the first of these frames, well before the 0.05 s wait is
  // due in the third.
  Frames(10);
  EXPECT_FALSE(done);
  EXPECT_EQ(scene.sequences().running(), 0u);
}

}  // namespace
