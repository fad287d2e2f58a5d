#pragma once
/// The autoplay bot for hoopfall. Each frame it looks at the ball, the ring it is heading for
/// and the obstacles around, and tries a handful of plans — tap now, tap after a short wait,
/// do not tap — by flying the ball forward on its ballistic path (gravity, the kick it would
/// get next, the walls). A plan that runs into an "Enemy" loses; among the rest the one that
/// crosses the ring's height closest to the ring's centre wins. It taps only when the winning
/// plan taps now. It never reads anything a player could not see.
///
/// With `driveMenus` it also presses the screen buttons a player would (play, tap-to-play,
/// restart after game over), which makes `hoopfall --autoplay` an attract mode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "engine/scene.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class UIButton;
}
class Patrol;
class Rotator;
class Spin;

namespace app {

/// Clicks the visible, interactable button bound to `command`, as a tap on it would. False
/// when there is none on screen.
bool PressButton(engine::Scene& scene, std::string_view command);

class AutoplayBot final : public Bot {
 public:
  AutoplayBot(engine::Scene& scene, bool driveMenus);
  void Think(engine::InputState& input) override;
  void Reset() override;
  void SetDriveMenus(bool on) override { driveMenus_ = on; }

  /// Taps made so far.
  long long taps() const { return taps_; }

 private:
  bool WantsTap();
  void DriveMenus();
  /// Presses the first visible, interactable button of the menu command `which`.
  bool PressMenu(size_t which);
  /// Brings the index of the menu buttons up to date with the scene's components.
  void IndexMenuButtons();
  void CollectEnemies();
  /// Brings the list of colliders that may be obstacles up to date with the scene's components.
  void IndexColliders();
  /// World y of the lowest ceiling above height `y` (1e9 when there is none).
  float CeilingAbove(float y) const;
  /// Keeps the lowest point of the run and since when the ball has not got below it.
  void WatchDepth();

  engine::Scene& scene_;
  bool driveMenus_;
  long long taps_ = 0;
  int cooldown_ = 0;
  int menuDelay_ = 0;
  long long frame_ = 0;
  engine::GameObject* columnTop_ = nullptr;
  /// The lowest the ball has been in this run, and since when it has not got any deeper.
  float lowest_ = 0, lastY_ = 0;
  int lastLevel_ = 0;
  bool haveLowest_ = false;
  double stalledSince_ = 0;
  engine::Vec2 stillAt_{0, 0};  ///< where the ball has been keeping still, and since when
  double stillSince_ = 0;
  double playClock_ = 0;  ///< game time with play on, as the bot has seen it
  float margin_ = 0;  ///< clearance kept from obstacles right now
  /// An obstacle near the ball and how it will move: the bot tests where a point will be
  /// relative to the obstacle, since the obstacle's shape is only known where it is now.
  struct Enemy {
    engine::Collider2D* collider;
    engine::Vec2 pivot;        ///< world position now
    float degreesPerSecond;    ///< turning about z (Rotator)
    const ::Patrol* patrol;
    // A flat bar turning about its own y axis (Spin): tested by its width at that moment.
    bool spinning = false;
    float spinAngle = 0;           ///< radians now (0: full width)
    float spinSpeed = 0;           ///< radians per second
    engine::Vec2 halfSize{0, 0};   ///< of the full-width bar, world units
    /// How far its shape reaches from its pivot (however it turns) plus how far its patrol can
    /// carry it: a point farther than that from the pivot never meets it.
    float reach = 0;
  };
  /// Whether a ball at `centre` meets an obstacle `sample` obstacle checks ahead.
  bool HitsEnemy(engine::Vec2 centre, float radius, int sample);
  /// Where an obstacle will be relative to now at an obstacle check: worked out once per
  /// plan-making and shared by all the plans.
  struct Foresight {
    engine::Vec2 shift{0, 0};
    float cs = 1, sn = 0, halfWidth = 0;
    uint32_t madeFor = 0;  ///< the plan-making it belongs to
  };
  const Foresight& ForeseeEnemy(size_t enemy, int sample);

  std::vector<Enemy> enemies_;
  /// The obstacles within reach of any of `count` points a ball of `radius` flies through,
  /// into `near_`: the only ones HitsEnemy looks at.
  void SelectNear(const engine::Vec2* points, int count, float radius);
  std::vector<size_t> near_;
  std::vector<Foresight> foresight_;  ///< per obstacle, per obstacle check
  uint32_t planning_ = 0;             ///< counts plan-makings
  double planningNow_ = 0;            ///< game time of this plan-making

  /// Every collider of the scene with the components that tell how it moves; rebuilt when the
  /// scene's components change.
  struct Candidate {
    engine::Collider2D* collider;
    const Rotator* rotator;
    const ::Patrol* patrol;  ///< its own, or its parent's
    const Spin* spin;
    const engine::BoxCollider2D* box;
  };
  std::vector<Candidate> candidates_;
  uint64_t candidatesVersion_ = 0;

  /// The buttons the menu driver presses, in the order it tries them.
  static constexpr std::array<std::string_view, 4> kMenuCommands = {
      "AdClose", "PlayButton", "TapToPlayButton", "RestartButton"};
  /// Per command, its buttons; built again when the scene's components change (screens
  /// create their buttons when first shown).
  std::array<std::vector<engine::UIButton*>, kMenuCommands.size()> menuButtons_;
  uint64_t indexedVersion_ = 0;
};

}  // namespace app
