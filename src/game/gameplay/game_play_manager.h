#pragma once
/// The run manager: the endless column of sublevels (drawn from a pool, laid out one below
/// the other, trimmed from the top), the chosen ball, and the run's lifecycle (loading, game
/// over, restart, revive).
///
/// One per scene, published in `Instance` when created and cleared when destroyed. Sublevels
/// and balls are scene objects it only activates, moves and deactivates; it owns none of the
/// objects or components it points at. The pool must hold sublevels with distinct names, each
/// with the children "Ring" and "Heart"; `Balls` is ordered like the shop's price list.

#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"

class AdManager;
class CameraFollow;
class GeneralFunctions;
class InAppPurchase;
class SoundManager;

class GamePlayManager : public engine::Component {
 public:
  static inline GamePlayManager* Instance = nullptr;

  GeneralFunctions* generalFunctions = nullptr;
  SoundManager* soundManager = nullptr;
  InAppPurchase* inAppPurchase = nullptr;
  AdManager* adManager = nullptr;
  /// Loading counter, 0 to 100, counted by the loading sequence.
  float LoadingPerct = 0.0f;
  /// The balls, by shop index; each carries a Player component. Scene data.
  std::vector<engine::GameObject*> Balls;
  CameraFollow* cameraFollow = nullptr;
  /// The pool of sublevels. Scene data: entries 0-10 are drawn up to level 20, 0-19 up to 34,
  /// 20 onward from 35, so it needs at least 26 entries.
  std::vector<engine::GameObject*> subLevels;
  /// The sublevels laid out now, topmost (oldest) first. At most 6 entries, briefly.
  std::vector<engine::GameObject*> Level;

  ~GamePlayManager() override;

  /// Lays out the first four sublevels from this object's position downward and enables the
  /// chosen ball. Expects an empty column (after ResetSubLevels or at scene start).
  void SetStartLevel();
  /// Appends one sublevel below the column, applies the heart schedule and retires the
  /// topmost sublevel once the column reaches 6. Called once per ring passed.
  void LevelHandler();
  /// Empties the column: score to 0, every pool sublevel back to the origin and inactive.
  void ResetSubLevels();

  /// The game-over sequence. Start it on this component (not on the ball) so it outlives the
  /// ball's deactivation: StartSequence(GameOver()).
  engine::Sequence GameOver();
  /// Abandons the run: clears the run's coins and level, puts the ball into its restart state
  /// and re-enables play after 0.5 s of real time. A revived run left before it ends again
  /// gets back the coins its revive took out of the wallet. A game-over sequence of the run
  /// still waiting shows no game-over screen.
  void Restart();
  /// Continues a lost run: takes its banked coins back out of the wallet (they are banked again
  /// at its final game over, or when the run is left), shows the ball and re-enables play after
  /// 0.5 s of real time.
  void Revive();

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::GameObject* SelectRandomSublevel();
  void SetActiveBallEnabled();
  engine::Sequence StartTimerCounter();
  engine::Sequence isRestart();
  bool InLevel(const engine::GameObject& sublevel) const;
  void RestartBall();

  // Counts the runs left by Restart(): a game-over sequence that finds it changed after its
  // wait belongs to a run already left.
  int runsLeft_ = 0;
  // Coins the last revive took back out of the wallet, owed to it until the run ends again
  // (its game over banks them with the rest) or is left (Restart() banks them).
  int coinsWithheld_ = 0;
  // The run's coins are in the wallet since its last game over and no revive took them back.
  bool coinsBanked_ = false;
  /// Game time the run began at (its first sublevels laid out).
  double runStartedAt_ = 0;
};
