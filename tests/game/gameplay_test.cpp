// The column of sublevels, the ball, rings, coins and hearts, the camera and obstacle motion,
// driven through real frames of a small scene (gameplay_fixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/gameplay/patrol.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/spin.h"
#include "gameplay_fixture.h"

namespace {

using engine::BodyType;
using engine::Constraints;
using engine::GameObject;
using engine::Vec3;
using gameplay_test::GameplayScene;
using gameplay_test::kSpacing;

// Gives the position of an object in a list, or -1 if it is absent. A foreign object therefore
// fails even a range check that starts at 0, and -1 doubles as the "no longer in the column"
// answer.
int IndexOf(const std::vector<GameObject*>& list, const GameObject* g) {
  auto it = std::find(list.begin(), list.end(), g);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Compares axis by axis with non-fatal checks, so one failure reports each axis that is off. A
// tolerance of 0 demands exact equality.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// ---- Level stream -------------------------------------------------------------------------

struct DrawCase {
  int levelCount;
  int lo, hi;  // inclusive range of pool indices
};

// Each case holds LevelCount fixed while LevelHandler is called directly, with no ring passed, so
// all 150 draws come from one range. The fixture seeds the gameplay random stream, which makes the
// coverage check at the end repeatable.
TEST(GameplayLevelStream, DrawsFromTheRangeOfTheLevelAndNeverASublevelInTheColumn) {
  // The cases sit on both sides of each switch: 20 and 21 part the ranges 0 to 10 and 0 to 19, and
  // 34 and 35 part 0 to 19 from 20 to 29.
  const DrawCase cases[] = {{20, 0, 10}, {21, 0, 19}, {34, 0, 19}, {35, 20, 29}};
  for (const DrawCase& c : cases) {
    SCOPED_TRACE("LevelCount " + std::to_string(c.levelCount));
    GameplayScene fx;  // pool of 30
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::LevelCount = c.levelCount;
    std::set<int> drawn;
    for (int i = 0; i < 150; ++i) {
      // This must be a copy: LevelHandler changes Level, and the checks below need the column as
      // it stood before the call, topmost sublevel included.
      const std::vector<GameObject*> before = fx.manager->Level;
      fx.manager->LevelHandler();
      GameObject* added = fx.manager->Level.back();
      ASSERT_EQ(std::count(before.begin(), before.end(), added), 0)
          << "drew a sublevel that was in the column, including the one being retired";
      int index = IndexOf(fx.sublevels, added);
      ASSERT_GE(index, c.lo);
      ASSERT_LE(index, c.hi);
      drawn.insert(index);
      // The tolerance is wider than the default because the column runs down to about 153 x 10.413
      // = 1593 units, where neighbouring floats are already some 0.0001 apart.
      EXPECT_NEAR(added->transform().position().y,
                  before.back()->transform().position().y - kSpacing, 1e-3f);
    }
    // The indices were held to the range above, so a matching count can only mean that each one
    // was drawn: 0 to 19 needs 20 distinct values.
    EXPECT_EQ(drawn.size(), static_cast<size_t>(c.hi - c.lo + 1)) << "every index of the range";
  }
}

// The opening four sublevels stand at heights 0, -10.413, -20.826 and -31.239. The first
// LevelHandler call only appends, giving five; from then on the column keeps its size, so the
// second call appends one and drops the front.
TEST(GameplayLevelStream, ColumnGrowsFromFourToFiveAndRetiresTheTopmost) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  ASSERT_EQ(fx.manager->Level.size(), 4u);
  for (int a = 0; a < 4; ++a) {
    GameObject* sub = fx.manager->Level[a];
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_TRUE(sub->Find("Ring")->activeInHierarchy());
    ExpectNear(sub->transform().position(), {0.0f, -a * kSpacing, 0.0f});
  }
  // Kept by pointer because Level.front() names another sublevel once this one is retired. The
  // scene's pool still holds the object, so it can be examined afterwards.
  GameObject* first = fx.manager->Level.front();

  fx.manager->LevelHandler();
  ASSERT_EQ(fx.manager->Level.size(), 5u);
  EXPECT_TRUE(first->activeSelf());

  fx.manager->LevelHandler();
  ASSERT_EQ(fx.manager->Level.size(), 5u);
  EXPECT_FALSE(first->activeSelf()) << "the first laid-out sublevel is retired";
  EXPECT_EQ(IndexOf(fx.manager->Level, first), -1);
  // Four opening sublevels plus two appended make this the sixth, at index 5: -5 x 10.413 =
  // -52.065. Retiring the topmost does not shift the others.
  ExpectNear(fx.manager->Level.back()->transform().position(), {0.0f, -5 * kSpacing, 0.0f}, 1e-3f);
}

// The stored flag reads 1 until the first heart has been given and 0 after that. Both runs use one
// fixture and so one preference store, which is what makes the second run count as the same
// installation.
TEST(GameplayLevelStream, FreshInstallShowsAHeartAfterTheFirstRingOnly) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  EXPECT_EQ(GameManager::GetFisrtHeart(), 1) << "no ring passed yet";
  ASSERT_TRUE(fx.PassRing(fx.manager->Level.front()));
  // The next sublevel is appended about 0.2 s after the pass, so 0.3 s is enough for it to be in
  // place.
  fx.Seconds(0.3);
  ASSERT_EQ(fx.manager->Level.size(), 5u);
  EXPECT_TRUE(fx.manager->Level.back()->Find("Heart")->activeSelf());
  EXPECT_EQ(GameManager::GetFisrtHeart(), 0);

  // The next run of the same installation shows no heart after its first ring. (The shown
  // heart stays up in its sublevel if not collected; take it as collected.)
  fx.manager->Level.back()->Find("Heart")->SetActive(false);
  fx.screens->ButtonClick("HomeButton");
  fx.StartRun();
  // Puts the second run at the count the first one had after its single ring, so the spent flag is
  // the difference that matters.
  GameManager::LevelCount = 2;
  fx.manager->LevelHandler();
  EXPECT_FALSE(fx.manager->Level.back()->Find("Heart")->activeSelf());
}

// A heart comes at 20 and 40 and not at their neighbours. Each case needs a fresh scene, because
// the first-heart flag is stored and a shared one would already be spent after the first case.
TEST(GameplayLevelStream, HeartScheduleByLevelCount) {
  struct Case {
    int levelCount;
    bool expectHeart;
  };
  const Case cases[] = {{3, false}, {19, false}, {20, true}, {21, false}, {39, false}, {40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("LevelCount " + std::to_string(c.levelCount));
    GameplayScene fx;
    fx.BeginAndLoad();
    fx.StartRun();
    GameManager::LevelCount = c.levelCount;
    fx.manager->LevelHandler();
    EXPECT_EQ(fx.manager->Level.back()->Find("Heart")->activeSelf(), c.expectHeart);
    EXPECT_EQ(GameManager::GetFisrtHeart(), 0) << "from level 3 on the first heart is spent";
  }
}

// ---- Ball ---------------------------------------------------------------------------------

TEST(GameplayBall, TwoTapsBeforeOnePhysicsStepGiveOneKick) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  fx.Frame(true, 0.008);  // no physics step in these two frames
  fx.Frame(true, 0.008);
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 0);
  fx.Step();
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 1);
  // The flag is a single pending tap, not a counter: the second tap sets what is already set, and
  // one kick clears it.
  EXPECT_FALSE(fx.ball().isMouseDown);
  fx.Step();
  fx.Step();
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 1) << "the two taps were one kick";
}

TEST(GameplayBall, TapWhilePlayIsOffStaysPendingUntilPlayResumes) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  // With play off the physics steps still run, but the ball neither kicks nor drops the pending
  // tap. The body also stays kinematic, since it is the first kick that makes it dynamic.
  GameManager::isGameStarted = false;
  fx.Step(true);
  for (int i = 0; i < 10; ++i) fx.Step();
  EXPECT_TRUE(fx.ball().isMouseDown);
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 0);
  EXPECT_EQ(fx.ballBody().bodyType(), BodyType::Kinematic);

  GameManager::isGameStarted = true;
  fx.Step();
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 1);
  EXPECT_FALSE(fx.ball().isMouseDown);
  EXPECT_EQ(fx.ballBody().bodyType(), BodyType::Dynamic);
}

TEST(GameplayBall, FirstKickGoesRightAndKicksAlternate) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  // Alternating signs also prove the clearing of the old velocity: if the second kick were added
  // to the first, x would end at 2.5 - 2.5 = 0 instead of -2.5.
  const float expectedX[] = {2.5f, -2.5f, 2.5f, -2.5f};
  for (float x : expectedX) {
    fx.Step(true);  // the frame's tap is seen after its physics step...
    fx.Step();      // ...and kicks in the next one
    // The kick clears the velocity first, so each kick gives the same result.
    EXPECT_NEAR(fx.ballBody().velocity().x, x, 1e-4f);
    // The kick lands before the same step applies gravity, so the upward speed read here is 5 -
    // 9.81 x 0.02 = 4.8038.
    EXPECT_NEAR(fx.ballBody().velocity().y, 5.0f - 9.81f * 0.02f, 0.02f);
    fx.Step();
  }
  EXPECT_EQ(fx.sound->PlayCount("BallTap"), 4);
}

TEST(GameplayBall, SpeedAboveTwelveIsCutToTwelveInTheSameDirection) {
  struct Case {
    engine::Vec2 in, out;
  };
  // A vector that is too long is scaled by 12 / length. For (9, 12) the length is 15 and the
  // factor 0.8, which gives (7.2, 9.6).
  const Case cases[] = {
      {{9.0f, 12.0f}, {7.2f, 9.6f}},  // length 15
      {{0.0f, -15.0f}, {0.0f, -12.0f}},
      {{12.0f, 0.0f}, {12.0f, 0.0f}},  // exactly 12: untouched
      {{3.0f, 4.0f}, {3.0f, 4.0f}},
  };
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y));
    // Launch switches gravity off and height 30 is clear above the column, so the speed limit is
    // the one thing that can change the velocity in this step.
    fx.Launch({0.0f, 30.0f, 0.0f}, c.in);
    fx.Step();
    // Speeds up to and including 12 must come through bit for bit, hence the exact comparison;
    // scaled ones carry rounding.
    if (c.in == c.out) {
      EXPECT_EQ(fx.ballBody().velocity(), c.out);
    } else {
      EXPECT_NEAR(fx.ballBody().velocity().x, c.out.x, 1e-4f);
      EXPECT_NEAR(fx.ballBody().velocity().y, c.out.y, 1e-4f);
    }
  }
}

// Follows one ball through start, flight, pause, resume, burst and revive. The order matters,
// since each state is reached from the one before, and the checks read body type, constraints,
// sprite and burst effect together.
TEST(GameplayBall, BodyStatesThroughARun) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  struct Expect {
    const char* state;
    BodyType type;
    Constraints constraints;
    bool shown, burst;
  };
  auto check = [&](const Expect& e) {
    SCOPED_TRACE(e.state);
    EXPECT_EQ(fx.ballBody().bodyType(), e.type);
    EXPECT_EQ(fx.ballBody().constraints(), e.constraints);
    EXPECT_EQ(fx.ballSprite().enabled(), e.shown);
    EXPECT_EQ(fx.ballObject()->Find("BlastParticle")->activeSelf(), e.burst);
  };
  check({"start-up", BodyType::Kinematic, Constraints::None, true, false});
  // The ball was built at (0, 2), and its start-up lifts it by 3.
  ExpectNear(fx.ballObject()->transform().position(), {0.0f, 5.0f, 0.0f});

  fx.Step(true);
  fx.Step();
  check({"flying", BodyType::Dynamic, Constraints::None, true, false});

  // A pause freezes the body through its constraints and leaves the type dynamic, so resuming only
  // has to lift the constraints. A burst differs in making the body kinematic as well.
  fx.screens->ButtonClick("PauseButton");
  check({"paused", BodyType::Dynamic, Constraints::FreezeAll, false, false});
  EXPECT_EQ(fx.ActivePopup(), 2);
  fx.screens->ButtonClick("ResumeButton");
  check({"resumed", BodyType::Dynamic, Constraints::None, true, false});
  EXPECT_EQ(fx.ActivePopup(), 0);

  ASSERT_TRUE(fx.HitObstacle());
  check({"burst", BodyType::Kinematic, Constraints::FreezeAll, false, true});
  // Read before the revive, which moves the ball: it goes back to the middle of the column, 3
  // units above the place where it burst.
  Vec3 burstAt = fx.ballObject()->transform().position();

  GameManager::SetLives(1);
  fx.screens->ButtonClick("LiveRevive");
  check({"revived", BodyType::Static, Constraints::None, true, false});
  ExpectNear(fx.ballObject()->transform().position(), {0.0f, burstAt.y + 3.0f, 0.0f});
}

// ---- Rings --------------------------------------------------------------------------------

TEST(GameplayRing, EnteringFromBelowScoresNothingFallingBackInFromAboveScores) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  GameObject* sub = fx.manager->Level[1];
  const Vec3 ring = sub->Find("Ring")->transform().position();
  // Starts 1.2 below the ring, outside the scoring zone that reaches 0.3 either side of its
  // centre. With gravity off the ball rises 0.12 per step and clears the zone at constant speed.
  fx.Launch({ring.x, ring.y - 1.2f, 0.0f}, {0.0f, 6.0f});
  ASSERT_TRUE(
      fx.StepUntil([&] { return fx.ballObject()->transform().position().y > ring.y + 1.0f; }));
  EXPECT_EQ(GameManager::Score, 0);
  EXPECT_EQ(GameManager::LevelCount, 1);

  // Only the velocity is turned round. The ball keeps its place above the ring, so this time it
  // enters the zone from the top.
  fx.ballBody().SetVelocity({0.0f, -6.0f});
  ASSERT_TRUE(fx.StepUntil([&] { return GameManager::Score != 0; }, 30));
  EXPECT_EQ(GameManager::LevelCount, 2);
  // One vibration in total, so the upward pass gave none.
  EXPECT_EQ(fx.sound->vibrations(), 1);
}

TEST(GameplayRing, CleanPassesGiveEvenPointsAndPassesAfterARimTouchOneToSix) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();

  // A real rim touch first: dropped onto the right rim, outside the scoring zone.
  GameObject* sub = fx.manager->Level.back();
  Ring* ring = sub->Find("Ring")->GetComponent<Ring>();
  const Vec3 at = ring->transform().position();
  // The right rim spans 0.8 to 1.0 from the ring's centre and the scoring zone ends at 0.7.
  // Falling at 1.15, a ball with a radius between 0.15 and 0.45 hits the rim and misses the zone.
  fx.Launch({at.x + 1.15f, at.y + 1.0f, 0.0f}, {0.0f, -5.0f});
  ASSERT_TRUE(fx.StepUntil([&] { return ring->touchCount == 1; }, 30));
  EXPECT_EQ(GameManager::Score, 0);

  std::set<int> clean, touched;
  for (int i = 0; i < 60; ++i) {
    const bool rim = i % 2 == 0;
    // Looked up anew on each pass, because the bottom sublevel is the freshly laid one whose ring
    // has not been passed yet.
    sub = fx.manager->Level.back();
    ring = sub->Find("Ring")->GetComponent<Ring>();
    if (i > 0) ring->touchCount = rim ? 1 : 0;  // the first pass uses the real touch above
    const int before = GameManager::Score;
    ASSERT_TRUE(fx.PassRing(sub)) << "pass " << i;
    const int points = GameManager::Score - before;
    (rim ? touched : clean).insert(points);
    EXPECT_EQ(ring->touchCount, 0) << "a pass clears the touch";
    GameObject* shown = sub->Find("GoalScoreShow");
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->GetComponent<engine::TextMesh>()->text(), std::to_string(points));
    // Waits out the 0.2 s handover. Without it Level.back() would still be the sublevel just
    // passed.
    fx.Seconds(0.25);
  }
  // Thirty passes of each kind are enough, with the seeded stream, to show each possible value.
  // Comparing whole sets also catches a value outside them, such as an odd score for a clean pass.
  EXPECT_EQ(clean, (std::set<int>{2, 4, 6, 8}));
  EXPECT_EQ(touched, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // The count starts at 1 and rises by one per scored pass: 1 + 60. The rim touch at the start
  // added nothing.
  EXPECT_EQ(GameManager::LevelCount, 61);
}

TEST(GameplayRing, WallsChangeFromLevel39AndTheBackgroundAtMultiplesOfTen) {
  struct Case {
    int levelBefore;
    bool secondWalls, newBackground;
  };
  // The rules look at the count after the pass, one more than the number listed. So 9 becomes 10
  // and changes the background, 38 becomes 39 and changes the walls, and 39 becomes 40 and does
  // both.
  const Case cases[] = {{8, false, false},  {9, false, true},  {19, false, true},
                        {37, false, false}, {38, true, false}, {39, true, true}};
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE("LevelCount before the pass " + std::to_string(c.levelBefore));
    // Puts the first pair of walls back, so that a change left by an earlier case cannot pass for
    // one made in this case.
    for (int w = 0; w < 2; ++w)
      fx.screens->leftRightWallObject[w]->GetComponent<engine::SpriteRenderer>()->sprite =
          fx.wallSprites[w];
    GameManager::LevelCount = c.levelBefore;
    const int bg = GameManager::GetBgNumber();
    ASSERT_TRUE(fx.PassRing(fx.manager->Level.back()));
    // The wall sprites are stored as two left and right pairs: 0 and 1 for the early levels, 2 and
    // 3 from level 39.
    for (int w = 0; w < 2; ++w)
      EXPECT_EQ(fx.screens->leftRightWallObject[w]->GetComponent<engine::SpriteRenderer>()->sprite,
                fx.wallSprites[w + (c.secondWalls ? 2 : 0)]);
    EXPECT_EQ(GameManager::GetBgNumber() != bg, c.newBackground);
    const int now = GameManager::GetBgNumber();
    // Exactly one theme may be active, the one whose index is the stored background number,
    // whether or not this pass changed it.
    for (int t = 0; t < gameplay_test::kThemes; ++t)
      EXPECT_EQ(fx.screens->bgThemeObjects[t]->activeSelf(), t == now);
    EXPECT_EQ(fx.screens->diffPopBgImagesList[0]->sprite, fx.themeSprites[now]);
    fx.Seconds(0.25);
  }
}

TEST(GameplayRing, HandsOverToTheNextSublevelAfterAFifthOfASecond) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  GameObject* sub = fx.manager->Level.back();
  GameObject* ring = sub->Find("Ring");
  ASSERT_TRUE(fx.PassRing(sub));
  EXPECT_FALSE(sub->Find("Boundry")->activeSelf()) << "the floor opens at the pass";
  EXPECT_EQ(fx.sound->PlayCount("Successful"), 1);
  // Eight steps are 0.16 s, just short of the 0.2 s delay, and the three that follow bring it to
  // 0.22 s. The two checks thus bracket the handover.
  for (int i = 0; i < 8; ++i) fx.Step();
  EXPECT_EQ(fx.manager->Level.size(), 4u);
  EXPECT_TRUE(ring->activeSelf());
  for (int i = 0; i < 3; ++i) fx.Step();
  EXPECT_EQ(fx.manager->Level.size(), 5u);
  EXPECT_FALSE(ring->activeSelf());
  ExpectNear(sub->Find("Burst")->transform().position(), ring->transform().position());
  EXPECT_TRUE(sub->Find("Burst")->GetComponent<engine::ParticleEffect>()->isPlaying());
  EXPECT_TRUE(sub->Find("GoalScoreShow")->activeSelf()) << "the points stay shown";
}

// A run under way, and the second sublevel's lid and boundary zone.
struct LidScene {
  GameplayScene fx;
  GameObject* sub = nullptr;
  // The tests judge the lid by its active flag alone. The fixture gives it no collider, so it
  // cannot stop the ball here.
  GameObject* lid = nullptr;
  Vec3 zone;
  LidScene() {
    fx.BeginAndLoad();
    fx.StartRun();
    sub = fx.manager->Level[1];
    lid = sub->Find("Boundry (1)");
    zone = sub->Find("Zone")->transform().position();
  }
};

TEST(GameplayRing, LidGoesUpWhenTheBallLeavesTheZoneAndDownWhenRearmed) {
  LidScene ls;
  GameplayScene& fx = ls.fx;
  GameObject* sub = ls.sub;
  GameObject* lid = ls.lid;
  const Vec3 zone = ls.zone;
  // The zone reaches 0.5 either side of its centre, so the ball enters from outside at 1.2 above
  // and has left through the bottom by 1.0 below.
  fx.Launch({zone.x, zone.y + 1.2f, 0.0f}, {0.0f, -6.0f});
  fx.StepUntil([&] { return fx.ballObject()->transform().position().y < zone.y - 1.0f; });
  EXPECT_TRUE(lid->activeSelf());
  // Switching the sublevel off and on stands for retiring it and laying it out again, which has to
  // bring the lid back down.
  sub->SetActive(false);
  sub->SetActive(true);
  EXPECT_FALSE(lid->activeSelf());
}

// The zone also "ends" when the ball goes out through its top and whenever the ball's body is
// held still (a held ball touches no trigger): at a game over, a revive's lift, a pause. None
// of these may put the lid up in front of the ball, or the run can never go on.
TEST(GameplayRing, LidStaysDownUnlessTheBallWentOutThroughTheZoneBottom) {
  struct Case {
    const char* what;
    float startAbove;  // ball's start above the zone's centre
    float vy;          // its velocity (no gravity)
    bool gameOver;     // held for a game over, then revived
    bool lidAtBurst;   // the lid at the burst (game-over cases)
    bool lidUp;
  };
  const Case cases[] = {
      {"falls out through the bottom", 0.2f, -6.0f, false, false, true},
      {"flies out through the top", -0.2f, 6.0f, false, false, false},
      {"burst and revived inside the zone", 0.0f, 0.0f, true, false, false},
      {"burst just above the bottom edge, lifted out of the top", -0.45f, 0.0f, true, false,
       false},
      // Past the lid and burst just below it: the revive's lift carries the ball back above
      // the lid, which must open again, or the ball rests on it for good.
      {"fell past the lid, burst, lifted back above it", 0.2f, -6.0f, true, true, false},
  };
  for (const Case& c : cases) {
    LidScene ls;
    GameplayScene& fx = ls.fx;
    GameObject* lid = ls.lid;
    const Vec3 zone = ls.zone;
    fx.Launch({zone.x, zone.y + c.startAbove, 0.0f}, {0.0f, c.vy});
    // Twenty steps at 6 units per second cover 2.4 units. The falling ball goes from 0.2 to -2.2
    // and the rising one from -0.2 to 2.2, both well outside the zone; those launched at rest stay
    // where they are.
    for (int i = 0; i < 20; ++i) fx.Step();
    if (c.gameOver) {
      // Called directly instead of hitting an obstacle, so that the ball bursts at the exact
      // height of the case.
      fx.ball().SetGameOverConstraints();
      // Gives the physics time to report that the held ball no longer touches the zone, the very
      // event that must not raise the lid.
      for (int i = 0; i < 5; ++i) fx.Step();
      EXPECT_EQ(lid->activeSelf(), c.lidAtBurst) << c.what << ": at the burst";
      // The revive lifts the ball by 3. The one that fell to -2.2 comes back to 0.8, above the
      // zone's top edge at 0.5, while the one held at -0.45 goes to 2.55.
      fx.manager->Revive();
      for (int i = 0; i < 5; ++i) fx.Step();
    }
    EXPECT_EQ(lid->activeSelf(), c.lidUp) << c.what;
  }
}

// ---- Coins and hearts ---------------------------------------------------------------------

TEST(GameplayCoin, CountsOnceFliesAndIsBackWhenItsSublevelIsLaidOutAgain) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  // The top sublevel sits at the origin, so the coin's flight test (which compares its
  // parent-relative position with the icon's world position) cannot end early.
  GameObject* sub = fx.manager->Level.front();
  GameObject* coinObj = sub->Find("Coin");
  const Vec3 coinAt = coinObj->transform().position();
  fx.Launch({coinAt.x, coinAt.y + 1.0f, 0.0f}, {0.0f, -3.0f});
  ASSERT_TRUE(fx.StepUntil([] { return GameManager::Coins == 1; }, 30));
  EXPECT_EQ(fx.sound->PlayCount("CoinCollect"), 1);
  // The collider goes off at the moment of collection, not at the end of the flight. That is what
  // keeps a ball travelling with the coin from counting it twice.
  EXPECT_FALSE(coinObj->GetComponent<engine::BoxCollider2D>()->enabled());
  const Vec3 flying = coinObj->transform().position();
  EXPECT_GT(flying.y, coinAt.y) << "flying toward the score icon";
  EXPECT_LT(coinObj->transform().localScale().x, 0.2f);
  // Right onto the flying coin: its trigger is off, so nothing more is counted.
  fx.Launch(flying, {0.0f, 0.0f});
  fx.Step();
  EXPECT_EQ(GameManager::Coins, 1);
  fx.Seconds(0.5);
  EXPECT_EQ(GameManager::Coins, 1);
  EXPECT_EQ(fx.sound->PlayCount("CoinCollect"), 1);
  // At the end of its flight the coin is hidden and already back at its laid-out place and size,
  // so laying the sublevel out again only has to switch things on.
  EXPECT_FALSE(coinObj->activeSelf());
  EXPECT_FALSE(coinObj->GetComponent<engine::SpriteRenderer>()->enabled());
  ExpectNear(coinObj->transform().localPosition(), gameplay_test::kCoinLocal);
  ExpectNear(coinObj->transform().localScale(), {0.2f, 0.2f, 0.2f});

  sub->SetActive(false);  // retired, then drawn again
  sub->SetActive(true);
  EXPECT_TRUE(coinObj->activeSelf());
  EXPECT_TRUE(coinObj->GetComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_TRUE(coinObj->GetComponent<engine::BoxCollider2D>()->enabled());
  ExpectNear(coinObj->transform().localPosition(), gameplay_test::kCoinLocal);
  ExpectNear(coinObj->transform().localScale(), {0.2f, 0.2f, 0.2f});
  // The earlier position still holds, because toggling the sublevel did not move it.
  fx.Launch({coinAt.x, coinAt.y + 1.0f, 0.0f}, {0.0f, -3.0f});
  EXPECT_TRUE(fx.StepUntil([] { return GameManager::Coins == 2; }, 30));
}

TEST(GameplayCoin, HeartAddsAStoredLifeAtOnceAndBurstsInItsPlace) {
  GameplayScene fx;
  fx.BeginAndLoad();
  fx.StartRun();
  GameManager::SetLives(2);
  GameObject* sub = fx.manager->Level[1];
  GameObject* heart = sub->Find("Heart");
  // The fixture builds hearts switched off and the level count decides when one appears, so the
  // test switches this one on itself.
  heart->SetActive(true);
  const Vec3 at = heart->transform().position();
  fx.Launch({at.x, at.y + 1.0f, 0.0f}, {0.0f, -3.0f});
  ASSERT_TRUE(fx.StepUntil([&] { return !heart->activeSelf(); }, 30));
  EXPECT_EQ(GameManager::GetLives(), 3);
  EXPECT_EQ(fx.sound->PlayCount("HeartCollect"), 1);
  GameObject* burst = sub->Find("HeartBurst");
  // The burst object starts at the sublevel's origin, so finding it at the heart's place shows
  // that it was moved there.
  ExpectNear(burst->transform().localPosition(), gameplay_test::kHeartLocal);
  EXPECT_EQ(fx.ball().heartBurstObj, &burst->transform());
  EXPECT_TRUE(burst->GetComponent<engine::ParticleEffect>()->isPlaying());
  // The heart's trigger must not be taken for a coin's.
  EXPECT_EQ(GameManager::Coins, 0);
}

// ---- Camera -------------------------------------------------------------------------------

class GameplayCamera : public ::testing::Test {
 protected:
  // Begins the scene without starting a run and gives the camera a bare object to follow. It has
  // no body, so it moves only when a test places it.
  void SetUp() override {
    fx.Begin();
    target = &fx.scene->CreateObject("Target");
    fx.follow->Player = target;
  }
  Vec3 cam() const { return fx.follow->transform().position(); }
  GameplayScene fx;
  GameObject* target = nullptr;
};

TEST_F(GameplayCamera, HoldsStillInsideTheBandIncludingItsEdges) {
  // 200 pixels per unit, screen 2500 high: 0.5 H is the camera's height, 0.88 H is 4.75 above.
  const float inside[] = {0.0f, 2.0f, 4.75f};
  for (float y : inside) {
    SCOPED_TRACE(y);
    target->transform().SetPosition({0.0f, y, 0.0f});
    fx.Step();
    // Nothing resets the camera between heights, and the tolerance is 0, so even a tiny drift in
    // one case would show.
    ExpectNear(cam(), {0.0f, 0.0f, -10.0f}, 0.0f);
  }
}

TEST_F(GameplayCamera, EasesSixPercentOfTheRemainingDistancePerStep) {
  struct Case {
    float ballY;
    float targetY;  // ball + dirUp above the band, ball - dirDown below it
  };
  // The goal is the ball's height plus 2 above the band and minus 3 below it. 4.8 and -0.05 lie
  // just outside the edges at 4.75 and 0, so the goal jumps as soon as the ball leaves the band.
  const Case cases[] = {{20.0f, 22.0f}, {4.8f, 6.8f}, {-0.05f, -3.05f}, {-10.0f, -13.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ballY);
    // Offsets x and z as well, to show that they ease toward 0 and -10 at the same rate: 1 becomes
    // 0.94 and -9 becomes -9.06.
    fx.follow->transform().SetPosition({1.0f, 0.0f, -9.0f});
    target->transform().SetPosition({0.0f, c.ballY, 0.0f});
    fx.Step();
    ExpectNear(cam(), {0.94f, c.targetY * 0.06f, -9.06f});
    // The field records the ball's own height, not the goal with its offset.
    EXPECT_FLOAT_EQ(fx.follow->positionY, c.ballY);
  }
  // Two steps in a row, far above.
  fx.follow->transform().SetPosition({0.0f, 0.0f, -10.0f});
  target->transform().SetPosition({0.0f, 20.0f, 0.0f});
  fx.Step();
  fx.Step();
  // The second step works on what is left: 6% of 22 is 1.32, then 6% of 20.68 is added, giving
  // about 2.561.
  EXPECT_NEAR(cam().y, 1.32f + (22.0f - 1.32f) * 0.06f, 1e-4f);
}

TEST_F(GameplayCamera, ResetParksTheBallAndWithoutABallDoesNothing) {
  fx.follow->Player = nullptr;
  fx.follow->transform().SetPosition({1.0f, 2.0f, -10.0f});
  fx.follow->ResetPosition();
  ExpectNear(cam(), {1.0f, 2.0f, -10.0f}, 0.0f);
  for (GameObject* b : fx.balls) {
    EXPECT_FALSE(b->activeSelf());
    ExpectNear(b->transform().position(), {0.0f, 2.0f, 0.0f}, 0.0f);
  }

  fx.follow->Player = target;
  target->transform().SetPosition({3.0f, -40.0f, 0.0f});
  fx.follow->ResetPosition();
  ExpectNear(cam(), {0.0f, 0.0f, -10.0f}, 0.0f);
  ExpectNear(target->transform().position(), {0.0f, 2.87f, 0.0f}, 0.0f);
  EXPECT_FALSE(target->activeSelf());
  // The camera lets go of the ball, so a second reset would take the branch without a ball checked
  // above.
  EXPECT_EQ(fx.follow->Player, nullptr);
}

// ---- Obstacle motion ----------------------------------------------------------------------

TEST(GameplayMotion, PatrolPingPongsBetweenItsEndsOnTheGameClock) {
  struct Case {
    bool vertical;
    float speed;
    int distance;
    double t;
    Vec3 expected;  // start is (1, 2) in the parent
  };
  // One way takes 2 / Speed seconds whatever the distance: at speed 1 the far end is reached at 2
  // s and the start again at 4 s, at speed 2 the far end at 1 s. A negative distance runs toward
  // smaller coordinates, and a zero speed or distance keeps the object at its start.
  const Case cases[] = {
      {false, 1.0f, 3, 0.0, {1, 2, 0}}, {false, 1.0f, 3, 1.0, {2.5f, 2, 0}},
      {false, 1.0f, 3, 2.0, {4, 2, 0}}, {false, 1.0f, 3, 4.0, {1, 2, 0}},
      {true, 1.0f, 3, 2.0, {1, 5, 0}},  {false, 2.0f, 3, 1.0, {4, 2, 0}},
      {false, 1.0f, 0, 2.0, {1, 2, 0}}, {false, 1.0f, -2, 2.0, {-1, 2, 0}},
      {true, 1.0f, -2, 1.0, {1, 1, 0}}, {false, 0.0f, 3, 2.0, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("vertical " + std::to_string(c.vertical) + " speed " + std::to_string(c.speed) +
                 " distance " + std::to_string(c.distance) + " T " + std::to_string(c.t));
    engine::Scene scene;
    GameObject& parent = scene.CreateObject("Sublevel");
    // The parent lies far from the origin, so a patrol that worked in world coordinates would miss
    // the expected local position.
    parent.transform().SetPosition({0.0f, -30.0f, 0.0f});
    GameObject& g = scene.CreateObject("Saw", &parent);
    g.transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
    auto& p = g.AddComponent<Patrol>();
    p.isVertical = c.vertical;
    p.Speed = c.speed;
    p.Distance = c.distance;
    scene.Begin();
    // A frame of zero length runs the components once at time 0, which the case with t = 0 depends
    // on.
    scene.Frame({}, 0.0);
    // Half seconds are exact in binary, so the loop adds up to precisely the time of the case.
    for (double t = 0; t < c.t; t += 0.5) scene.Frame({}, 0.5);
    ASSERT_DOUBLE_EQ(engine::Time::time(), c.t);
    ExpectNear(g.transform().localPosition(), c.expected);
  }
}

TEST(GameplayMotion, RotatorAndSpinTurnTheSameAngleWhateverTheFrameRate) {
  for (int fps : {20, 60, 144}) {
    SCOPED_TRACE(fps);
    engine::Scene scene;
    GameObject& a = scene.CreateObject("Rotor");
    a.AddComponent<Rotator>();  // 30 degrees per second
    GameObject& b = scene.CreateObject("Card");
    b.AddComponent<Spin>().speed = 90.0f;
    scene.Begin();
    // Each rate runs for one second in total. At 20 frames the rotor turns 1.5 degrees per frame
    // and at 144 about 0.21, yet both must end at 30.
    for (int i = 0; i < fps; ++i) scene.Frame({}, 1.0 / fps);
    EXPECT_NEAR(a.transform().localRotation().ZAngleDegrees(), 30.0f, 0.05f);
    // A quarter turn about y leaves the picture edge-on: its x axis points along -z.
    Vec3 x = b.transform().localRotation().Rotate({1, 0, 0});
    EXPECT_NEAR(x.x, 0.0f, 1e-3f);
    EXPECT_NEAR(x.z, -1.0f, 1e-3f);
  }
}

}  // namespace
