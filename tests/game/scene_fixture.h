#pragma once
/// What every code-built test scene of the game does around itself (the gameplay, screens and
/// menu fixtures derive from it): before the scene is built it installs its own preference
/// store (and, given a start time, a manual clock that only the test moves), seeds the gameplay
/// random stream, sets the time scale to 1, empties the captured log and resets the session and
/// the vibration hook; afterwards it destroys the scene first, then undoes all of that, so no
/// test sees another's state. It owns the scene. One at a time.
///
/// A fixture whose scene points at members of its own (an audio backend, a service) resets
/// `scene` in its own destructor, before those members go.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/player.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/state/game_manager.h"

namespace game_test {

class SceneFixture {
 public:
  SceneFixture(const SceneFixture&) = delete;
  SceneFixture& operator=(const SceneFixture&) = delete;

  /// The visible, pressable button bound to `command`, or nullptr.
  engine::UIButton* VisibleButton(std::string_view command) {
    for (engine::UIButton* b : engine::FindButtons(*scene, command))
      if (engine::IsVisibleAndInteractable(*b)) return b;
    return nullptr;
  }

  engine::MemoryPrefStore prefs;
  /// Installed as the clock only when the fixture was given a start time.
  engine::ManualClock clock;
  std::unique_ptr<engine::Scene> scene;
  GeneralFunctions* screens = nullptr;
  /// The four wall pictures handed to the screen controller (sprites 200 to 203).
  std::vector<engine::SpriteHandle> wallSprites;

 protected:
  SceneFixture(uint32_t seed, std::optional<engine::UtcTime> start)
      : clock(start.value_or(engine::UtcTime{})), ownsClock_(start.has_value()) {
    engine::Prefs::Install(&prefs);
    if (ownsClock_) engine::Clock::Install(&clock);
    engine::Random::Seed(seed);
    engine::Time::SetTimeScale(1.0f);
    engine::Log::ClearCaptured();
    GameManager::ResetSession();
    SoundManager::vibrate = nullptr;
    scene = std::make_unique<engine::Scene>();
  }
  ~SceneFixture() {
    scene.reset();
    engine::Time::SetTimeScale(1.0f);
    GameManager::ResetSession();
    SoundManager::vibrate = nullptr;
    if (ownsClock_) engine::Clock::Install(nullptr);
    engine::Prefs::Install(nullptr);
  }

  /// The two walls the screen controller repaints, showing the first two wall pictures.
  void BuildWalls() {
    for (int i = 0; i < 4; ++i)
      wallSprites.push_back(engine::SpriteHandle{static_cast<uint32_t>(200 + i)});
    screens->leftRightWallSprite = wallSprites;
    for (int i = 0; i < 2; ++i) {
      engine::GameObject& wall = scene->CreateObject(i == 0 ? "LeftWall" : "RightWall");
      wall.AddComponent<engine::SpriteRenderer>().sprite = wallSprites[i];
      screens->leftRightWallObject.push_back(&wall);
    }
  }
  /// An inactive ball "Ball<i>" tagged "Player" at local `at`: a body, a 0.3 circle, `sprite`,
  /// the ball controller and its "BlastParticle" burst.
  engine::GameObject& BuildBall(int i, engine::SpriteHandle sprite, engine::Vec3 at) {
    engine::GameObject& b = scene->CreateObject("Ball" + std::to_string(i));
    b.SetTag("Player");
    b.transform().SetLocalPosition(at);
    b.AddComponent<engine::Rigidbody2D>();
    b.AddComponent<engine::CircleCollider2D>().SetRadius(0.3f);
    b.AddComponent<engine::SpriteRenderer>().sprite = sprite;
    b.AddComponent<Player>();
    scene->CreateObject("BlastParticle", &b).AddComponent<engine::ParticleEffect>();
    b.SetActive(false);
    return b;
  }

  /// Index of the single active popup among the first `count`, -1 for none, -2 for several.
  int ActivePopupAmong(size_t count) const {
    int found = -1;
    for (size_t i = 0; i < count && i < screens->popUp.size(); ++i) {
      if (!screens->popUp[i]->activeSelf()) continue;
      if (found != -1) return -2;
      found = static_cast<int>(i);
    }
    return found;
  }

 private:
  bool ownsClock_;
};

}  // namespace game_test
