#pragma once
/// A sublevel's ring. The ball scores by dropping into its trigger zone from above: one more
/// level, 2/4/6/8 points for a clean pass or 1-6 after a rim touch, the points shown beside
/// the ring, the net animation and burst, the next sublevel appended 0.2 s later, and the ring
/// switched off. Touching the ring's solid rim marks the next pass as not clean.
///
/// Lives on the object "Ring" of a sublevel, which also carries the scoring trigger and the
/// solid rim. Its siblings "Coin", "Burst", "Boundry", "Boundry (1)", "GoalScoreShow" and its
/// child "Net" are looked up once, when the ring is created; none of them is owned. Every time
/// the ring is enabled (its sublevel laid out) it re-arms them.

#include "engine/object.h"
#include "engine/particles.h"
#include "engine/sequence.h"

namespace engine {
class Animator;
}
class GamePlayManager;
class GeneralFunctions;
class SoundManager;

class Ring : public engine::Component {
 public:
  engine::GameObject* Net = nullptr;
  engine::GameObject* Burst = nullptr;
  engine::GameObject* Coin = nullptr;
  /// The net's animator, or nullptr when the net has none.
  engine::Animator* animator = nullptr;
  /// 1 once the ball touched the rim since this ring last scored. Survives runs.
  int touchCount = 0;
  engine::GameObject* Boundry = nullptr;
  engine::GameObject* Boundry1 = nullptr;
  engine::GameObject* GoalScoreShowObj = nullptr;
  SoundManager* soundManager = nullptr;
  engine::ParticleEffect* netParticle = nullptr;
  GamePlayManager* gamePlayManager = nullptr;
  GeneralFunctions* generalFunctions = nullptr;

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnContactBegin(engine::Collider2D& other) override;
  void OnTriggerBegin(engine::Collider2D& other) override;

 private:
  void GetUseful();
  engine::Sequence RingHandler();
};
