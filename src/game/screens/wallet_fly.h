#pragma once
/// Coins that fly into the wallet: when the wallet grows outside a run (a daily bonus, the
/// wheel, a gift, a run's coins), a handful of coin pictures fly from the middle of the screen
/// into the wallet pill, which pops as they land. The flight waits for a screen that shows a
/// wallet (home, the shop) and for the congratulation to close. Looks only; the wallet is never
/// touched.
///
/// Lives on an always-active object of the canvas, above the screens; `coins` (pooled UI
/// pictures, hidden), `walletLabels` (every "CoinsText_InApp" label) and `congratulation` are
/// set up by the screens builder and must outlive it. Main thread only; a frame allocates
/// nothing.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class WalletFly : public engine::Component {
 public:
  static constexpr float kSeconds = 0.7f, kStagger = 0.05f;

  std::vector<engine::GameObject*> coins;
  std::vector<engine::GameObject*> walletLabels;
  engine::GameObject* congratulation = nullptr;

  /// Flights started so far.
  int flights() const { return flights_; }
  bool flying() const { return t_ >= 0; }

  void OnStart() override;
  void OnFrame() override;

 private:
  engine::GameObject* Target() const;
  void Launch(engine::GameObject& target);

  int lastWallet_ = 0, flights_ = 0;
  bool pending_ = false;
  float t_ = -1;
  engine::Vec2 from_{}, to_{};
  engine::GameObject* pill_ = nullptr;
};
