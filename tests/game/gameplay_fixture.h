#pragma once
/// A small play scene built in code for the gameplay tests: the run manager, a following
/// camera, a pool of sublevels with every child the ring, coin and heart look for, balls, and
/// the screen, sound, shop, ad and leaderboard components the gameplay calls.
///
/// Layout (world units): the column starts at the manager's position (0, 0); inside a
/// sublevel the ring sits at its origin, the coin at (-2.5, 2), the heart at (2.5, 2), the
/// boundary zone at (0, -3) and the "Enemy" obstacle at (3.5, -4). Balls start at (0, 2), so
/// their start-up puts them at (0, 5). The camera's screen is 1000 x 2500 pixels at 200
/// pixels per unit, so band edges fall on exact world heights.
///
/// Around the scene it does what every game fixture does (scene_fixture.h): its own preference
/// store, a seeded gameplay random stream and a fresh session. One fixture at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/boundry_trigger.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/net.h"
#include "game/gameplay/player.h"
#include "game/gameplay/ring.h"
#include "game/rewards/in_app_purchase.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/play_game_services.h"
#include "game/state/game_manager.h"
#include "scene_fixture.h"

namespace gameplay_test {

inline constexpr float kSpacing = 10.413f;
inline const engine::Vec3 kCoinLocal{-2.5f, 2.0f, 0.0f};
inline const engine::Vec3 kHeartLocal{2.5f, 2.0f, 0.0f};
inline const engine::Vec3 kObstacleLocal{3.5f, -4.0f, 0.0f};
inline const engine::Vec3 kScoreIcon{0.0f, 40.0f, 0.0f};
inline constexpr int kThemes = 4;

struct Options {
  int sublevels = 30;
  int balls = 3;
  std::vector<int> prices = {0, 100, 200};
  std::vector<int> ads = {0, 3, 5};
};

class GameplayScene : public game_test::SceneFixture {
 public:
  explicit GameplayScene(Options o = {}) : SceneFixture(1234, std::nullopt), options(std::move(o)) {
    Build();
  }

  void Begin() { scene->Begin(); }

  /// One frame of `dt` seconds of real time; `tap` presses the pointer in it.
  void Frame(bool tap = false, double dt = 1.0 / 60.0) {
    engine::InputState in;
    in.pointerDown = tap;
    in.pointerHeld = tap;
    scene->Frame(in, dt);
  }
  /// Exactly one physics step (a 0.02 s frame), with or without a tap in that frame.
  void Step(bool tap = false) { Frame(tap, engine::Time::fixedDeltaTime); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += 1.0 / 60.0) Frame();
  }

  /// Begins the scene and runs the loading screen to the home screen.
  void BeginAndLoad() {
    Begin();
    Seconds(4.2);
  }
  /// Home → play screen → tap to play; runs one frame so the ball has started.
  void StartRun() {
    screens->ButtonClick("PlayButton");
    screens->ButtonClick("TapToPlayButton");
    Frame();
  }

  engine::GameObject* ballObject() const { return follow->Player; }
  Player& ball() const { return *follow->Player->GetComponent<Player>(); }
  engine::Rigidbody2D& ballBody() const {
    return *follow->Player->GetComponent<engine::Rigidbody2D>();
  }
  engine::SpriteRenderer& ballSprite() const {
    return *follow->Player->GetComponent<engine::SpriteRenderer>();
  }
  /// Lets the ball fly freely without gravity from `at` with `velocity`.
  void Launch(engine::Vec3 at, engine::Vec2 velocity) {
    engine::Rigidbody2D& rb = ballBody();
    rb.SetBodyType(engine::BodyType::Dynamic);
    rb.SetConstraints(engine::Constraints::None);
    rb.SetGravityScale(0.0f);
    ballObject()->transform().SetPosition(at);
    rb.SetVelocity(velocity);
  }
  /// Steps physics until `done` holds, at most `maxSteps` steps; returns whether it held.
  template <class F>
  bool StepUntil(F done, int maxSteps = 200) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  /// Flies the ball into the obstacle of the topmost sublevel and steps until the ball has
  /// reported the contact.
  bool HitObstacle() {
    engine::GameObject* enemy = manager->Level.front()->Find("Obstacle");
    engine::Vec3 at = enemy->transform().position();
    Launch({at.x, at.y + 1.5f, 0.0f}, {0.0f, -8.0f});
    return StepUntil([&] { return ball().gameOverStarted(); }, 30);
  }
  /// Drops the ball into the ring of `sublevel` from above; steps until the score changes.
  bool PassRing(engine::GameObject* sublevel) {
    engine::Vec3 ring = sublevel->Find("Ring")->transform().position();
    const int before = GameManager::Score;
    Launch({ring.x, ring.y + 1.2f, 0.0f}, {0.0f, -6.0f});
    bool scored = StepUntil([&] { return GameManager::Score != before; }, 30);
    // Park the ball away from the column so later contacts are the test's own.
    Launch({0.0f, ring.y + 60.0f, 0.0f}, {0.0f, 0.0f});
    return scored;
  }
  engine::GameObject* Popup(int i) const { return screens->popUp[i]; }
  /// Index of the single active popup, -1 for none, -2 for several.
  int ActivePopup() const { return ActivePopupAmong(screens->popUp.size()); }

  Options options;
  GamePlayManager* manager = nullptr;
  CameraFollow* follow = nullptr;
  engine::Camera* camera = nullptr;
  SoundManager* sound = nullptr;
  InAppPurchase* shop = nullptr;
  AdManager* ads = nullptr;
  PlayGameServices* games = nullptr;
  std::vector<engine::GameObject*> sublevels;
  std::vector<engine::GameObject*> balls;
  engine::GameObject* scoreIcon = nullptr;
  std::vector<engine::SpriteHandle> themeSprites;

 private:
  engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local) {
    engine::GameObject& g = scene->CreateObject(std::move(name), &parent);
    g.transform().SetLocalPosition(local);
    return g;
  }
  template <class C>
  C& Box(engine::GameObject& g, engine::Vec2 size, bool trigger) {
    auto& box = g.AddComponent<C>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }

  void BuildSublevel(int i) {
    engine::GameObject& sub = scene->CreateObject("Sub" + std::to_string(i));
    sub.SetActive(false);
    sublevels.push_back(&sub);

    engine::GameObject& ring = Child(sub, "Ring", {0, 0, 0});
    ring.AddComponent<Ring>();
    Box<engine::BoxCollider2D>(ring, {1.4f, 0.6f}, true);  // scoring zone
    auto& rimL = Box<engine::BoxCollider2D>(ring, {0.2f, 0.2f}, false);
    rimL.SetOffset({-0.9f, 0.0f});
    auto& rimR = Box<engine::BoxCollider2D>(ring, {0.2f, 0.2f}, false);
    rimR.SetOffset({0.9f, 0.0f});
    engine::GameObject& net = Child(ring, "Net", {0, -0.3f, 0});
    net.AddComponent<Net>();
    // Every other net animates, so rings with and without an animator both run.
    if (i % 2 == 0) {
      auto& anim = net.AddComponent<engine::Animator>();
      engine::AnimationClip swing;
      swing.name = "Swing";
      swing.duration = 0.2f;
      anim.AddClip(swing);
      anim.defaultClip = "Swing";
      anim.SetEnabled(false);
    }

    engine::GameObject& coin = Child(sub, "Coin", kCoinLocal);
    coin.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    coin.AddComponent<Coin>();
    Box<engine::BoxCollider2D>(coin, {3.0f, 3.0f}, true);
    coin.AddComponent<engine::SpriteRenderer>();

    Child(sub, "Burst", {0, 0, 0}).AddComponent<engine::ParticleEffect>();
    Child(sub, "Boundry", {0, -1.5f, 0});
    Child(sub, "Boundry (1)", {0, 3.5f, 0}).SetActive(false);
    Child(sub, "GoalScoreShow", {1.5f, 0.5f, 0}).AddComponent<engine::TextMesh>();
    engine::GameObject& heart = Child(sub, "Heart", kHeartLocal);
    Box<engine::BoxCollider2D>(heart, {0.6f, 0.6f}, true);
    heart.SetActive(false);
    Child(sub, "HeartBurst", {0, 0, 0}).AddComponent<engine::ParticleEffect>();
    engine::GameObject& zone = Child(sub, "Zone", {0, -3.0f, 0});
    zone.AddComponent<BoundryTrigger>();
    Box<engine::BoxCollider2D>(zone, {1.0f, 1.0f}, true);
    engine::GameObject& enemy = Child(sub, "Obstacle", kObstacleLocal);
    enemy.SetTag("Enemy");
    Box<engine::BoxCollider2D>(enemy, {0.6f, 0.6f}, false);
  }

  void Build() {
    engine::GameObject& ui = scene->CreateObject("Screens");
    screens = &ui.AddComponent<GeneralFunctions>();
    for (int i = 0; i < 16; ++i) {
      engine::GameObject& p = Child(ui, "Popup" + std::to_string(i), {0, 0, 0});
      p.SetActive(false);
      screens->popUp.push_back(&p);
    }
    scoreIcon = &scene->CreateObject("ScoreIcon");
    scoreIcon->transform().SetPosition(kScoreIcon);
    screens->scoreIcon = scoreIcon;
    screens->tapToPlay = &Child(ui, "TapToPlay", {0, 0, 0});
    screens->tapToPlay->SetActive(false);
    screens->bgHomeAndLoading = &Child(ui, "BgHomeAndLoading", {0, 0, 0});
    screens->bgHomeAndLoading->SetActive(false);
    for (int i = 0; i < kThemes; ++i) {
      engine::GameObject& theme = Child(ui, "Theme" + std::to_string(i), {0, 0, 0});
      themeSprites.push_back(engine::SpriteHandle{static_cast<uint32_t>(100 + i)});
      theme.AddComponent<engine::UIImage>().sprite = themeSprites.back();
      theme.SetActive(i == 0);
      screens->bgThemeObjects.push_back(&theme);
    }
    for (int i = 0; i < 2; ++i)
      screens->diffPopBgImagesList.push_back(
          &Child(ui, "PopBg" + std::to_string(i), {0, 0, 0}).AddComponent<engine::UIImage>());
    BuildWalls();
    screens->startBurst = &Child(ui, "StartBurst", {0, 0, 0});
    screens->startBurst->SetActive(false);
    screens->bestScoreObject = &Child(ui, "BestScore", {0, 0, 0});
    auto& badge = screens->bestScoreObject->AddComponent<engine::Animator>();
    badge.SetEnabled(false);

    sound = &scene->CreateObject("Sound").AddComponent<SoundManager>();
    engine::GameObject& shopObj = scene->CreateObject("Shop");
    shop = &shopObj.AddComponent<InAppPurchase>();
    shop->ballPriceList = options.prices;
    shop->ballAdsList = options.ads;
    ads = &scene->CreateObject("Ads").AddComponent<AdManager>();
    games = &scene->CreateObject("PlayGames").AddComponent<PlayGameServices>();

    engine::GameObject& cam = scene->CreateObject("Main Camera");
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = &cam.AddComponent<engine::Camera>();
    camera->SetPixelSize(1000.0f, 2500.0f);
    camera->orthographicSize = 6.25f;  // 200 pixels per unit
    follow = &cam.AddComponent<CameraFollow>();
    follow->dirUp = 2.0f;
    follow->dirDown = 3.0f;

    engine::GameObject& mgr = scene->CreateObject("GamePlayManager");
    manager = &mgr.AddComponent<GamePlayManager>();
    for (int i = 0; i < options.sublevels; ++i) BuildSublevel(i);
    for (int i = 0; i < options.balls; ++i)
      balls.push_back(&BuildBall(i, engine::SpriteHandle{}, {0.0f, 2.0f, 0.0f}));
    manager->subLevels = sublevels;
    manager->Balls = balls;
  }
};

}  // namespace gameplay_test
