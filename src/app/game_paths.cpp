/*
 * Gives live game state names that the engine's Inspector can look up, with the answers as text.
 * The handlers fetch the game's singletons at the moment they are asked and cache nothing, so they
 * can be registered before a scene exists. An empty optional means the name is unknown or the
 * object behind it is missing, while "0" is a real answer. The popup helpers serve both these
 * read-outs and code that steers the menus, so a change to them affects both.
 */
#include "app/game_paths.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/object_paths.h"
#include "engine/audio.h"
#include "engine/inspector.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/state/game_manager.h"

namespace app {
namespace {

using Value = std::optional<std::string>;

// Six significant digits without trailing zeros: 2.0 gives "2", -123.456789 gives "-123.457" and
// 1234567 gives "1.23457e+06". Anything comparing these texts depends on that form.
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Takes the part of the name after "GameManager." and matches it exactly, including case.
Value GameManagerField(std::string_view f) {
  if (f == "index") return std::to_string(GameManager::index);
  if (f == "Score") return std::to_string(GameManager::Score);
  if (f == "Coins") return std::to_string(GameManager::Coins);
  if (f == "HighScore") return std::to_string(GameManager::HighScore);
  if (f == "BallPrice") return std::to_string(GameManager::BallPrice);
  if (f == "LevelCount") return std::to_string(GameManager::LevelCount);
  if (f == "RewardLimit") return std::to_string(GameManager::RewardLimit);
  if (f == "RewardPurpose") return std::to_string(GameManager::RewardPurpose);
  if (f == "totalBallCount") return std::to_string(GameManager::totalBallCount);
  if (f == "PlayGamesHighScore") return std::to_string(GameManager::PlayGamesHighScore);
  if (f == "LoadingNo") return Num(GameManager::LoadingNo);
  if (f == "isGameStarted") return GameManager::isGameStarted ? "1" : "0";
  if (f == "isRewardForBestScore") return GameManager::isRewardForBestScore ? "1" : "0";
  if (f == "LastActiveNotificationChannelName")
    return GameManager::LastActiveNotificationChannelName.value_or("<none>");
  return std::nullopt;
}

// The camera's ball wins even while it is inactive; only when the camera has none does the first
// active entry of Balls count. Callers that need a visible ball must therefore test it themselves,
// as "ball.active" does.
engine::GameObject* ActiveBall() {
  if (CameraFollow::Instance && CameraFollow::Instance->Player)
    return CameraFollow::Instance->Player;
  if (GamePlayManager::Instance)
    for (engine::GameObject* b : GamePlayManager::Instance->Balls)
      if (b && b->activeInHierarchy()) return b;
  return nullptr;
}

}  // namespace

// Only slots 0 to 13 are looked at; 14 and 15 have their own "overlay." read-out. Null slots are
// skipped, and a missing GeneralFunctions gives the same "" as no screen being up.
std::string ActivePopups() {
  auto* g = GeneralFunctions::instance;
  std::string out;
  if (!g) return out;
  for (size_t i = 0; i < g->popUp.size() && i < 14; ++i) {
    if (!g->popUp[i] || !g->popUp[i]->activeInHierarchy()) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(i);
  }
  return out;
}

// With slots 3 and 10 both up this returns 3. It gives -1 both when nothing is up and when
// GeneralFunctions does not exist yet, so callers cannot tell those two apart.
int ActivePopup() {
  auto* g = GeneralFunctions::instance;
  if (!g) return -1;
  for (size_t i = 0; i < g->popUp.size() && i < 14; ++i)
    if (g->popUp[i] && g->popUp[i]->activeInHierarchy()) return static_cast<int>(i);
  return -1;
}

void RegisterGamePaths() {
  using engine::Inspector;
  // A name ending in a dot is a prefix, and its handler receives what follows it. The names
  // without a dot ignore their argument.
  Inspector::Register("GameManager.", GameManagerField);
  Inspector::Register("popup",
                      [](std::string_view) -> Value { return std::to_string(ActivePopup()); });
  // Every screen up, lowest index first ("3,10"); "" when none.
  Inspector::Register("popups", [](std::string_view) -> Value { return ActivePopups(); });
  Inspector::Register("music.", [](std::string_view what) -> Value {
    if (!SoundManager::instance) return std::nullopt;
    engine::AudioSource* m = SoundManager::instance->Music;
    if (what == "playing") return m && m->isPlaying() ? "1" : "0";
    if (what == "name") {
      const engine::AudioClip* clip = m ? engine::AudioClips::Get(m->clip()) : nullptr;
      return clip ? clip->name : std::string("<none>");
    }
    return std::nullopt;
  });
  Inspector::Register("overlay.", [](std::string_view n) -> Value {
    auto* g = GeneralFunctions::instance;
    // Matched as text, so only exactly "14" and "15" are accepted.
    int i = n == "14" ? 14 : n == "15" ? 15 : -1;
    if (i < 0) return std::nullopt;
    // A panel that does not exist yet is reported as not up rather than as an unknown name, so a
    // script can ask before the screens are built.
    if (!g || g->popUp.size() <= static_cast<size_t>(i) || !g->popUp[i]) return "0";
    return g->popUp[i]->activeInHierarchy() ? "1" : "0";
  });
  Inspector::Register("ball.", [](std::string_view axis) -> Value {
    engine::GameObject* b = ActiveBall();
    // Answered before the null test below, so a missing ball is "0" here, while its position and
    // speed have no value.
    if (axis == "active") return b && b->activeInHierarchy() ? "1" : "0";
    if (!b) return std::nullopt;
    engine::Vec3 p = b->transform().position();
    if (axis == "x") return Num(p.x);
    if (axis == "y") return Num(p.y);
    if (axis == "vx" || axis == "vy" || axis == "speed")
      return ObjectProperty(*b, axis);
    return std::nullopt;
  });
  Inspector::Register("camera.", [](std::string_view axis) -> Value {
    if (!CameraFollow::Instance) return std::nullopt;
    engine::Vec3 p = CameraFollow::Instance->transform().position();
    if (axis == "x") return Num(p.x);
    if (axis == "y") return Num(p.y);
    return std::nullopt;
  });
  Inspector::Register("level.", [](std::string_view what) -> Value {
    if (!GamePlayManager::Instance) return std::nullopt;
    // Counts list entries, whether or not the sublevel in them is active.
    if (what == "count") return std::to_string(GamePlayManager::Instance->Level.size());
    return std::nullopt;
  });
  Inspector::Register("sound.", [](std::string_view name) -> Value {
    if (!SoundManager::instance) return std::nullopt;
    return std::to_string(SoundManager::instance->PlayCount(name));
  });
  // Ad commands the primary ad manager was handed, by command ("admanager.ShowInterstitialAd").
  Inspector::Register("admanager.", [](std::string_view command) -> Value {
    if (!AdManager::instance) return std::nullopt;
    // Counts exact matches in the manager's request list: for A, B, A, asking for A gives 2 and
    // asking for C gives 0.
    int n = 0;
    for (const std::string& r : AdManager::instance->requests()) n += r == command ? 1 : 0;
    return std::to_string(n);
  });
  // 1 while a button bound to the command is on screen and pressable, else 0.
  Inspector::Register("button.", [](std::string_view command) -> Value {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return std::nullopt;
    // Several buttons may share a command, so one that can be pressed is enough. Having no such
    // button reads "0", unlike having no scene, which gives no value.
    for (engine::UIButton* b : engine::FindButtons(*scene, command))
      if (engine::IsVisibleAndInteractable(*b)) return "1";
    return "0";
  });
  Inspector::Register("vibrations", [](std::string_view) -> Value {
    if (!SoundManager::instance) return std::nullopt;
    return std::to_string(SoundManager::instance->vibrations());
  });
  // Names listed in the loop must be known to GameManagerField, because its result is dereferenced
  // without a check; add a new field there first. Entries whose object is missing are left out of
  // the dump instead of being written empty.
  Inspector::RegisterDump("game", [](auto& out) {
    for (std::string_view f : {"Score", "Coins", "LevelCount", "RewardPurpose", "isGameStarted",
                               "isRewardForBestScore", "index", "LoadingNo"})
      out.emplace_back("GameManager." + std::string(f), *GameManagerField(f));
    out.emplace_back("popup", std::to_string(ActivePopup()));
    out.emplace_back("popups", ActivePopups());
    if (CameraFollow::Instance) {
      engine::Vec3 c = CameraFollow::Instance->transform().position();
      out.emplace_back("camera.x", Num(c.x));
      out.emplace_back("camera.y", Num(c.y));
    }
    if (GamePlayManager::Instance)
      out.emplace_back("level.count", std::to_string(GamePlayManager::Instance->Level.size()));
    if (engine::GameObject* b = ActiveBall()) {
      out.emplace_back("ball.x", Num(b->transform().position().x));
      out.emplace_back("ball.y", Num(b->transform().position().y));
    }
    if (SoundManager::instance)
      out.emplace_back("vibrations", std::to_string(SoundManager::instance->vibrations()));
  });
}

}  // namespace app
