#pragma once
/// The ball shop. For now it holds the shop's lists and answers which ball the run uses; the
/// shop screen's commands arrive later.
///
/// One per scene, published in `instance` when created and cleared when destroyed. While it
/// exists it also provides GameManager's default ad count of each ball (its `ballAdsList`).
/// `ballPriceList` has one entry per ball, in the order of GamePlayManager::Balls.

#include <vector>

#include "engine/object.h"

class GamePlayManager;
class GeneralFunctions;
class SoundManager;

class InAppPurchase : public engine::Component {
 public:
  static inline InAppPurchase* instance = nullptr;

  GamePlayManager* gamePlayManager = nullptr;
  GeneralFunctions* generalFunctions = nullptr;
  SoundManager* soundManager = nullptr;
  /// Coin price of each ball; its length is the ball count. Scene data.
  std::vector<int> ballPriceList;
  /// Rewarded ads needed to unlock each ball. Scene data.
  std::vector<int> ballAdsList;

  ~InAppPurchase() override;

  /// The lowest ball whose stored state is 1 (in use), or 0 when none is.
  int GetActiveBallInUse() const;

  void OnCreate() override;
  void OnStart() override;
};
