/*
 * Turns the ball's contacts with a ring into points and level progress. A rim contact only sets a
 * flag; the next trigger entry from above reads and clears it to choose the range of points,
 * updates the static counters of GameManager and starts a sequence that plays the effects and then
 * calls the run manager. Scene objects are looked up at creation and the singletons at start, and
 * either may be null, so their uses are guarded.
 */
#include "game/gameplay/ring.h"

#include <charconv>

#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

using Constants::Utility;

namespace {
// Compared with LevelCount after its increment: the pass that brings it to 39 changes the walls,
// and so does each pass that leaves it higher.
constexpr int kNewWallsFrom = 39;
constexpr int kBackgroundEvery = 10;
constexpr double kHandOverDelay = 0.2;

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
}  // namespace

void Ring::OnCreate() {
  Net = nullptr;
  Boundry = nullptr;
  Boundry1 = nullptr;
  GetUseful();
}

// Without a parent the sibling fields stay null, and the ring still scores, only without burst,
// text or boundary changes.
void Ring::GetUseful() {
  Net = gameObject().Find(Utility::NET);
  if (engine::GameObject* sublevel = gameObject().parent()) {
    Coin = sublevel->Find(Utility::COIN);
    Burst = sublevel->Find(Utility::BURST);
    Boundry = sublevel->Find(Utility::BOUNDRY);
    Boundry1 = sublevel->Find(Utility::BOUNDRY_1);
    GoalScoreShowObj = sublevel->Find(Utility::GOALSCORESHOW);
  }
  if (Net) {
    if (auto* a = Net->GetComponent<engine::Animator>()) animator = a;
  }
  netParticle = Burst ? Burst->GetComponent<engine::ParticleEffect>() : nullptr;
}

void Ring::OnStart() {
  gamePlayManager = GamePlayManager::Instance;
  soundManager = SoundManager::instance;
  generalFunctions = GeneralFunctions::instance;
}

// Undoes what the last pass left behind, such as the hidden Boundry and the visible points text.
// The coin's sprite is enabled separately because activating an object does not turn a disabled
// renderer back on.
void Ring::OnEnable() {
  SetActiveIf(Net, true);
  SetActiveIf(Boundry, true);
  SetActiveIf(Boundry1, false);
  SetActiveIf(Coin, true);
  SetActiveIf(GoalScoreShowObj, false);
  if (Coin)
    if (auto* sprite = Coin->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
}

void Ring::OnContactBegin(engine::Collider2D& other) {
  if (other.gameObject().tag() == Utility::PLAYER) touchCount = 1;
}

void Ring::OnTriggerBegin(engine::Collider2D& other) {
  if (other.gameObject().tag() != Utility::PLAYER) return;
  // Only a ball coming down through the ring counts.
  if (!(other.transform().position().y > transform().position().y)) return;
  if (soundManager) soundManager->VibrationOnOff();
  GameManager::LevelCount += 1;
  if (generalFunctions) {
    if (GameManager::LevelCount >= kNewWallsFrom) generalFunctions->ChangeWallSprites();
    if (GameManager::LevelCount % kBackgroundEvery == 0) generalFunctions->SetBg();
  }
  int points;
  if (touchCount != 0) {
    touchCount = 0;
    points = engine::Random::Range(1, 7);
  } else {
    // The upper bound is excluded, so the draw is 1 to 4 before doubling: a 3 gives 6 points.
    points = engine::Random::Range(1, 5) * 2;
  }
  if (GoalScoreShowObj) {
    if (auto* text = GoalScoreShowObj->GetComponentInChildren<engine::TextMesh>()) {
      char digits[12];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, points);
      (void)ec;
      // to_chars writes no terminator, so the length has to come from the end pointer.
      text->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    GoalScoreShowObj->SetActive(true);
  }
  GameManager::Score += points;
  StartSequence(RingHandler());
}

// The burst is a sibling of the ring, not its child, so it is moved to the ring's position first
// and stays active when the ring switches itself off as the last step.
engine::Sequence Ring::RingHandler() {
  if (soundManager) soundManager->PlaySound(Utility::SUCCESSFUL);
  if (animator) animator->SetEnabled(true);
  SetActiveIf(Boundry, false);
  co_await engine::WaitSeconds(kHandOverDelay);
  if (animator) animator->SetEnabled(false);
  if (Burst) Burst->transform().SetPosition(transform().position());
  if (netParticle) netParticle->Play();
  if (gamePlayManager) gamePlayManager->LevelHandler();
  gameObject().SetActive(false);
}
