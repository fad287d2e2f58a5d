#pragma once
/// The screens built by the real screens builder into a small scene made in code: the camera
/// with its follower, the canvas, the screen controller, four background themes and two walls,
/// the sound manager with one source per sound, the shop, the ad, leaderboard and survey
/// components, and a run manager with a pool of plain sublevels and three balls (enough to lay
/// a run out; no obstacles or rings: the gameplay fixture covers those).
///
/// Around the scene it does what every game fixture does (scene_fixture.h): its own preference
/// store and a manual clock at kNow, a seeded gameplay random stream, an empty log and a fresh
/// session; sound goes to a null backend. One at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/rewards/in_app_purchase.h"
#include "game/scene/screens_builder.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/play_game_services.h"
#include "game/services/survey_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "platform/null/null_platform.h"
#include "scene_fixture.h"

namespace screens_test {

inline constexpr int kThemes = 4;
inline constexpr int kBalls = 3;
/// A fixed "now" for the stamps (the clock never moves unless a test moves it).
inline const engine::UtcTime kNow = *engine::ParseIso8601("2026-12-22T10:00:00Z");

class ScreensScene : public game_test::SceneFixture {
 public:
  ScreensScene() : SceneFixture(99, kNow) {
    engine::Audio::SetBackend(&audio);
    Build();
  }
  ~ScreensScene() {
    // The sound sources go before the backend they play on.
    scene.reset();
    engine::Audio::SetBackend(nullptr);
  }

  void Begin() { scene->Begin(); }
  /// Begins the scene and runs the loading screen through to the home screen.
  void BeginAndLoad() {
    Begin();
    Seconds(4.2);
  }

  void Frame(const engine::InputState& in = {}) { scene->Frame(in, 1.0 / 60.0); }
  void Seconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += 1.0 / 60.0) Frame();
  }
  /// The back key in one frame.
  void Back() {
    engine::InputState in;
    in.backDown = true;
    Frame(in);
  }
  /// A press at a reference point in one frame and its release in the next.
  void Tap(engine::Vec2 at) {
    engine::InputState down;
    down.pointerDown = down.pointerHeld = true;
    down.pointer = at;
    Frame(down);
    engine::InputState up;
    up.pointerUp = true;
    up.pointer = at;
    Frame(up);
  }
  /// Taps the visible button bound to `command`; false when none is on screen.
  bool Press(std::string_view command) {
    engine::UIButton* b = VisibleButton(command);
    if (!b) return false;
    const int before = b->clickCount();
    Tap(engine::ButtonCentre(*b));
    return b->clickCount() > before;
  }

  /// Index of the single active screen among 0 to 13, -1 for none, -2 for several.
  int ActivePopup() const { return ActivePopupAmong(14); }
  engine::SpriteHandle ImageOf(engine::GameObject* g) const {
    auto* img = g ? g->GetComponent<engine::UIImage>() : nullptr;
    return img ? img->sprite : engine::SpriteHandle{};
  }
  std::string TextOf(engine::GameObject* g) const {
    auto* t = g ? g->GetComponent<engine::UIText>() : nullptr;
    return t ? t->text() : std::string("<no text>");
  }
  /// The first label object of this name under popup `popup` (a label may repeat across screens).
  engine::GameObject* LabelIn(int popup, std::string_view name) const {
    return FindNamed(*screens->popUp[popup], name);
  }
  static engine::GameObject* FindNamed(engine::GameObject& g, std::string_view name) {
    if (g.name() == name) return &g;
    for (auto& c : g.children())
      if (engine::GameObject* f = FindNamed(*c, name)) return f;
    return nullptr;
  }
  int Plays(std::string_view sound) const { return sound_->PlayCount(sound); }

  platform::NullAudio audio;
  engine::GameObject* camera = nullptr;
  engine::GameObject* canvas = nullptr;
  SoundManager* sound_ = nullptr;
  InAppPurchase* shop = nullptr;
  AdManager* ads = nullptr;
  GamePlayManager* manager = nullptr;
  std::vector<engine::SpriteHandle> themeSprites, ballSprites;

 private:
  void Build() {
    using engine::GameObject;
    GameObject& cam = scene->CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<CameraFollow>();
    camera = &cam;

    // The canvas before the controller: see general_functions.h.
    GameObject& ui = scene->CreateObject("Canvas");
    ui.AddComponent<engine::Canvas>();
    canvas = &ui;
    screens = &scene->CreateObject("GeneralFunctions").AddComponent<GeneralFunctions>();

    for (int i = 0; i < kBalls; ++i)
      ballSprites.push_back(engine::SpriteHandle{static_cast<uint32_t>(300 + i)});
    GameObject& shopObj = scene->CreateObject("InAppPurchase");
    shop = &shopObj.AddComponent<InAppPurchase>();
    shop->ballPriceList = {0, 100, 250};
    shop->ballAdsList = {0, 2, 4};

    content::ScreensSetup setup;
    setup.ballSprites = ballSprites;
    setup.ballNames = {"Classic", "Stripes", "Dots"};
    setup.cameraObject = &cam;
    setup.shop = shop;
    std::string error;
    if (!content::BuildScreens(*scene, ui, *screens, setup, &error))
      engine::Log::Error("fixture: " + error);

    for (int i = 0; i < kThemes; ++i) {
      GameObject& theme = scene->CreateObject("Theme" + std::to_string(i));
      themeSprites.push_back(engine::SpriteHandle{static_cast<uint32_t>(100 + i)});
      theme.AddComponent<engine::SpriteRenderer>().sprite = themeSprites.back();
      theme.SetActive(false);
      screens->bgThemeObjects.push_back(&theme);
    }
    BuildWalls();

    GameObject& soundObj = scene->CreateObject("SoundManager");
    sound_ = &soundObj.AddComponent<SoundManager>();
    using U = Constants::Utility;
    for (std::string_view name : {U::MUSIC, U::UICLICK, U::GAMEOVER, U::DESTROYY, U::HEART_COLLECT,
                                  U::COIN_COLLECT, U::BALL_BOUNCE, U::BALL_TAP, U::SUCCESSFUL}) {
      GameObject& g = scene->CreateObject(std::string(name), &soundObj);
      auto& src = g.AddComponent<engine::AudioSource>();
      src.SetClip(engine::AudioClips::Add(std::string(name), 22050, std::vector<int16_t>(64, 0)));
      src.SetLoop(name == U::MUSIC);
    }
    ads = &scene->CreateObject("AdManager").AddComponent<AdManager>();
    scene->CreateObject("PlayGameServices").AddComponent<PlayGameServices>();
    scene->CreateObject("SurveyManager").AddComponent<SurveyManager>();

    GameObject& mgr = scene->CreateObject("GamePlayManager");
    manager = &mgr.AddComponent<GamePlayManager>();
    for (int i = 0; i < 30; ++i) {
      GameObject& sub = scene->CreateObject("Sub" + std::to_string(i));
      scene->CreateObject("Ring", &sub);
      scene->CreateObject("Heart", &sub).SetActive(false);
      sub.SetActive(false);
      manager->subLevels.push_back(&sub);
    }
    for (int i = 0; i < kBalls; ++i)
      manager->Balls.push_back(&BuildBall(i, ballSprites[i], {0, 0, 0}));
  }
};

}  // namespace screens_test
