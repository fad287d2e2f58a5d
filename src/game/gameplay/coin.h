#pragma once
/// A coin pickup. When the ball touches it, it plays its sound, switches its trigger off (a
/// coin counts once) and flies toward the HUD's score icon while shrinking, then hides and
/// returns to its recorded place and waiting scale. The ring re-activates it when its sublevel
/// is laid out again. The ball counts the coin itself (Player); this component never touches
/// the run's coin count.
///
/// Lives on the object "Coin" of a sublevel, which also carries a BoxCollider2D trigger and a
/// SpriteRenderer. References are not owned.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/sequence.h"

class GeneralFunctions;
class SoundManager;

class Coin : public engine::Component {
 public:
  /// Taken from GeneralFunctions::instance each time the coin is enabled.
  GeneralFunctions* generalFunctions = nullptr;
  /// Taken from SoundManager::instance when the coin is created.
  SoundManager* soundManager = nullptr;
  /// Target of the flight: the transform of generalFunctions->scoreIcon.
  engine::Transform* scoreIcon = nullptr;
  /// The coin's position relative to its parent, recorded when it is created.
  engine::Vec3 pos{};
  engine::Collider2D* coinTrigger = nullptr;

  void OnCreate() override;
  void OnEnable() override;
  void OnTriggerBegin(engine::Collider2D& other) override;

 private:
  engine::Sequence CoinAnim();
};
