#pragma once
/// The flourishes of a run: looks only, never rules. RunJuice watches the shared state each
/// frame (the score, the run's coins, the rings' shown points, the ball's game over) and
/// answers with motion:
/// - a ring passed: a flash of light on the hoop (`hoopFlash`, a world object whose Animator
///   plays "Flash" from its start), the net's own swish being the ring's;
/// - the score label pops on every change, the coin pill when a coin is collected;
/// - clean passes (the rim untouched) in a row are called out in `callout`, a text in the HUD
///   band: "PERFECT", then "x2", "x3" and on;
/// - the fatal hit: a white flash over the screen (`hitFlash`), a strong shake and the ball's
///   burst in slow motion, all well inside the 1.3 s before the game-over screen.
/// Game time, the gameplay random stream and the score are never touched (the shake takes the
/// cosmetic stream), so a seed plays the same run with or without it. Timing is real time, so a
/// paused game freezes nothing half-way.
///
/// Lives on an always-active object of the scene; the object fields are scene data set by the
/// screens builder and must outlive it. The rings are looked up in GamePlayManager::Instance
/// when the scene starts. Main thread only; a frame allocates nothing.

#include <string>
#include <vector>

#include "engine/object.h"

class Player;
class Ring;

class RunJuice : public engine::Component {
 public:
  static constexpr float kPopSeconds = 0.22f, kCalloutSeconds = 1.0f, kHitFlashSeconds = 0.3f,
                         kSlowBurstSeconds = 0.5f, kDeathShakeSeconds = 0.55f,
                         kDeathShakeStrength = 2.8f;

  engine::GameObject* scoreLabel = nullptr;
  engine::GameObject* coinPill = nullptr;
  engine::GameObject* callout = nullptr;    ///< carries a UIText
  engine::GameObject* hitFlash = nullptr;   ///< carries a UIImage
  engine::GameObject* hoopFlash = nullptr;  ///< world object with an Animator clip "Flash"

  /// Clean passes in a row so far in this run.
  int streak() const { return streak_; }
  /// Rings passed while watched.
  int passes() const { return passes_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  struct Watch {
    engine::GameObject* show = nullptr;
    engine::GameObject* ring = nullptr;
    Ring* rule = nullptr;
    bool shown = false;
    int touch = 0;
  };
  void Passed(const Watch& w, bool clean);
  void Died(Player& ball);
  static void Pop(engine::GameObject* g, float t, float amount);

  std::vector<Watch> watches_;
  std::string calloutText_;
  int lastScore_ = 0, lastCoins_ = 0, streak_ = 0, passes_ = 0;
  float scoreT_ = -1, coinT_ = -1, calloutT_ = -1, hitT_ = -1, slowT_ = -1;
  Player* dying_ = nullptr;
  engine::GameObject* followed_ = nullptr;  ///< CameraFollow's ball when last looked at
  Player* followedBall_ = nullptr;          ///< its Player component
  bool wasOver_ = false;
};
