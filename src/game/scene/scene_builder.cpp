#include "game/scene/scene_builder.h"

#include "engine/threads.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/player.h"
#include "game/rewards/in_app_purchase.h"
#include "game/scene/art.h"
#include "game/scene/asset_loader.h"
#include "game/scene/play_frame.h"
#include "game/scene/scene_components.h"
#include "game/scene/screens_builder.h"
#include "game/scene/sound_bank.h"
#include "game/scene/sublevel_builder.h"
#include "game/screens/general_functions.h"
#include "game/screens/my_mobile_notifications.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/cloud_services_check.h"
#include "game/services/in_app_updates.h"
#include "game/services/play_game_services.h"
#include "game/services/survey_manager.h"
#include "game/services/video_ad_management.h"
#include "game/state/constants.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using U = Constants::Utility;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

GameObject& BuildCamera(engine::Scene& scene, const AssetSet& a) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.transform().SetPosition(a.scene.camera.position);
  // The camera before its follower: it records its step pose before the follower moves it.
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = a.scene.camera.orthographicSize;
  camera.backgroundColor = a.scene.camera.background;
  // The camera frames the playfield between the HUD band and the bottom banner strip.
  camera.frame = PlayFrame();
  auto& follow = cam.AddComponent<CameraFollow>();
  follow.dirUp = a.scene.camera.dirUp;
  follow.dirDown = a.scene.camera.dirDown;
  return cam;
}

std::vector<GameObject*> BuildBackgrounds(engine::Scene& scene, const Art& art) {
  GameObject& root = scene.CreateObject("Backgrounds");
  root.AddComponent<FollowCameraDraw>();
  std::vector<GameObject*> themes;
  for (size_t i = 0; i < art.worldBackgrounds.size(); ++i) {
    GameObject& g = scene.CreateObject("Theme" + std::to_string(i), &root);
    WorldPicture(g, art.worldBackgrounds[i], {kBackgroundWidth, kBackgroundHeight}, order::kBackground);
    // The screen controller shows exactly one when the scene starts.
    g.SetActive(false);
    themes.push_back(&g);
  }
  return themes;
}

std::vector<GameObject*> BuildWalls(engine::Scene& scene, const AssetSet& a, const Art& art) {
  const WallData& w = a.scene.walls;
  std::vector<GameObject*> walls;
  for (int side = 0; side < 2; ++side) {
    const float x = (side == 0 ? -1.0f : 1.0f) * (w.innerX + w.thickness * 0.5f);
    GameObject& g = scene.CreateObject(side == 0 ? "LeftWall" : "RightWall");
    g.transform().SetPosition({x, a.scene.camera.position.y, 0});
    auto& box = g.AddComponent<engine::BoxCollider2D>();
    box.SetSize({w.thickness, w.height});
    box.SetFriction(w.friction);
    box.SetBounciness(w.bounciness);
    WorldPicture(g, art.walls[side], {w.thickness, kWallPictureHeight}, order::kWalls);
    auto& strip = g.AddComponent<WallStrip>();
    strip.period = kWallPeriod;
    strip.x = x;
    walls.push_back(&g);
  }
  return walls;
}

std::vector<GameObject*> BuildBalls(engine::Scene& scene, const AssetSet& a, const Art& art) {
  const BallPhysics& ph = a.balls.physics;
  GameObject& root = scene.CreateObject("Balls");
  std::vector<GameObject*> balls;
  for (size_t i = 0; i < a.balls.balls.size(); ++i) {
    const BallData& b = a.balls.balls[i];
    GameObject& g = scene.CreateObject("Ball" + b.name, &root);
    g.SetTag(std::string(U::PLAYER));
    g.transform().SetLocalPosition({a.balls.start.x, a.balls.start.y, 0});
    auto& rb = g.AddComponent<engine::Rigidbody2D>();
    rb.SetBodyType(engine::BodyType::Dynamic);
    rb.SetMass(ph.mass);
    rb.SetGravityScale(ph.gravityScale);
    rb.SetLinearDamping(ph.linearDamping);
    auto& circle = g.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(ph.radius);
    circle.SetFriction(ph.friction);
    circle.SetBounciness(ph.bounciness);
    WorldPicture(g, art.balls[i], {2 * ph.radius, 2 * ph.radius}, order::kBall);
    auto& player = g.AddComponent<Player>();
    player.forceValueX = ph.kick.x;
    player.forceValueY = ph.kick.y;
    BurstChild(scene, g, std::string(U::BLAST_PARTICLE), {0, 0}, BallBlast(b.look, art.shard))
        .SetActive(false);
    g.SetActive(false);
    balls.push_back(&g);
  }
  return balls;
}

using SoundsFuture = std::future<std::vector<RenderedSound>>;

/// Renders the sound bank on a helper thread of its own (on the caller's, at get(), without
/// threads). The thread is not joined: a game closed before its sounds are ready sets `cancel`
/// and goes without waiting, and the thread, touching nothing but its own state, stops after
/// the clip it is on.
SoundsFuture StartRenderingSounds(std::shared_ptr<std::atomic<bool>> cancel) {
  if (!engine::kHaveThreads)
    return std::async(std::launch::deferred,
                      [cancel] { return RenderSoundBank(44100, cancel.get()); });
  std::promise<std::vector<RenderedSound>> promise;
  SoundsFuture sounds = promise.get_future();
  std::thread([promise = std::move(promise), cancel]() mutable {
    try {
      promise.set_value(RenderSoundBank(44100, cancel.get()));
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  }).detach();
  return sounds;
}

/// Hands the sound bank rendered in the background to the scene's sources. Until then every
/// clip is registered without samples, so the sources are bound by name as usual and play
/// nothing; the first frame that finds the rendering done fills the clips in, and a looping
/// source asked to play while waiting (the music) starts. Closing the game before that asks
/// the rendering to stop.
class SoundBankArrival final : public engine::Component {
 public:
  SoundBankArrival(SoundsFuture sounds, std::shared_ptr<std::atomic<bool>> cancel)
      : sounds_(std::move(sounds)), cancel_(std::move(cancel)) {}
  ~SoundBankArrival() override {
    if (sounds_.valid()) cancel_->store(true, std::memory_order_relaxed);
  }
  bool arrived() const { return !sounds_.valid(); }

  void OnFrame() override {
    if (arrived()) return;
    ++frames_;
    if (sounds_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    RegisterSoundBank(sounds_.get());
    for (auto& child : gameObject().children())
      if (auto* src = child->GetComponent<engine::AudioSource>()) src->ClipArrived();
    engine::Log::Info("sounds: ready at frame " + std::to_string(frames_));
  }

 private:
  SoundsFuture sounds_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int frames_ = 0;
};

void AddSources(engine::Scene& scene, GameObject& owner) {
  for (std::string_view name : SoundBankNames()) {
    GameObject& g = scene.CreateObject(std::string(name), &owner);
    auto& src = g.AddComponent<engine::AudioSource>();
    src.SetClip(engine::AudioClips::Find(name));
    const bool music = name == U::MUSIC;
    src.SetLoop(music);
    src.SetVolume(1.0f);  // the clips carry the mix (sound_bank.cpp)
  }
}

void BuildSounds(engine::Scene& scene, GameObject& owner, SoundsFuture sounds,
                 std::shared_ptr<std::atomic<bool>> cancel, bool waitForSounds) {
  if (waitForSounds) {
    RegisterSoundBank(sounds.get());
    AddSources(scene, owner);
    return;
  }
  // The clips' names now, their samples when the rendering is done.
  for (std::string_view name : SoundBankNames())
    engine::AudioClips::Add(std::string(name), 44100, {});
  AddSources(scene, owner);
  owner.AddComponent<SoundBankArrival>(std::move(sounds), std::move(cancel));
}

}  // namespace

bool BuildGameScene(engine::Scene& scene, const AssetSet& a, std::string* error,
                    BuildReport* report, bool waitForSounds) {
  const Clock::time_point t0 = Clock::now();
  if (scene.begun() || !scene.roots().empty()) {
    if (error) *error = "the game scene must be built into an empty scene that has not begun";
    return false;
  }
  scene.physics().SetGravity(a.scene.gravity);

  // The sounds are rendered on a thread of their own while the pictures are drawn (without
  // threads, when the build waits for them).
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  SoundsFuture sounds = StartRenderingSounds(cancel);
  waitForSounds = waitForSounds || !engine::kHaveThreads;
  ArtFactory art(a);
  art.DrawAll();
  const Art& pics = art.art();

  // Creation order is hook order: the camera first; then the canvas, whose frame hook hands
  // the pointer to buttons, before the screen controller (see general_functions.h).
  GameObject& camera = BuildCamera(scene, a);
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& managers = scene.CreateObject("Managers");
  auto& gf = scene.CreateObject("GeneralFunctions", &managers).AddComponent<GeneralFunctions>();
  auto& shop = scene.CreateObject("InAppPurchase", &managers).AddComponent<InAppPurchase>();
  for (const BallData& b : a.balls.balls) {
    shop.ballPriceList.push_back(b.price);
    shop.ballAdsList.push_back(b.ads);
  }
  {
    GameObject& g = scene.CreateObject("SoundManager", &managers);
    g.AddComponent<SoundManager>();
    BuildSounds(scene, g, std::move(sounds), std::move(cancel), waitForSounds);
  }
  scene.CreateObject("AdManager", &managers).AddComponent<AdManager>();
  scene.CreateObject("PlayGameServices", &managers).AddComponent<PlayGameServices>();
  scene.CreateObject("SurveyManager", &managers).AddComponent<SurveyManager>();
  scene.CreateObject("VideoAdManagement", &managers).AddComponent<VideoAdManagement>();
  scene.CreateObject("InAppUpdates", &managers).AddComponent<InAppUpdates>();
  scene.CreateObject("CloudServicesCheck", &managers).AddComponent<CloudServicesCheck>();
  scene.CreateObject("MyMobileNotifications", &managers).AddComponent<MyMobileNotifications>();

  ScreensSetup setup;
  setup.ballSprites = pics.balls;
  for (const BallData& b : a.balls.balls) setup.ballNames.push_back(b.name);
  setup.cameraObject = &camera;
  setup.orthographicSize = a.scene.camera.orthographicSize;
  setup.shop = &shop;
  const Clock::time_point screensStart = Clock::now();
  if (!BuildScreens(scene, canvas, gf, setup, error)) return false;
  const double screensMs = MillisecondsSince(screensStart);

  // The world's share of the screen controller: background themes and the side walls.
  gf.bgThemeObjects = BuildBackgrounds(scene, pics);
  gf.bgThemePictures = pics.backgrounds;
  gf.leftRightWallObject = BuildWalls(scene, a, pics);
  gf.leftRightWallSprite.assign(pics.walls.begin(), pics.walls.end());

  GameObject& pool = scene.CreateObject("Sublevels");
  std::vector<GameObject*> sublevels;
  for (const SublevelData& s : a.sublevels)
    sublevels.push_back(&BuildSublevel(scene, &pool, s, a, art));
  std::vector<GameObject*> balls = BuildBalls(scene, a, pics);

  GameObject& manager = scene.CreateObject("GamePlayManager");
  manager.transform().SetPosition({a.scene.managerPosition.x, a.scene.managerPosition.y, 0});
  auto& gpm = manager.AddComponent<GamePlayManager>();
  gpm.subLevels = sublevels;
  gpm.Balls = balls;
  {
    // The column's ceiling: the lid of a sublevel above the first one, so the first sublevel's
    // ball is held like every later one (see DeriveBoundaryZone).
    const LayoutData& l = a.layout;
    const float span = 2 * a.scene.walls.innerX + 1.0f;
    GameObject& top = scene.CreateObject("ColumnTop");
    top.transform().SetPosition({0, a.scene.managerPosition.y + l.spacing + l.lidY, 0});
    top.AddComponent<engine::BoxCollider2D>().SetSize({span, l.lidThickness});
    WorldPicture(top, pics.lid, {span, l.lidThickness}, order::kLid);
  }

  if (std::string problem = CheckSceneContract(scene); !problem.empty()) {
    if (error) *error = "scene: " + problem;
    return false;
  }
  if (report) {
    report->sublevels = static_cast<int>(sublevels.size());
    report->balls = static_cast<int>(balls.size());
    report->textures = art.drawnCount();
    report->artMilliseconds = art.drawMilliseconds();
    report->screensMilliseconds = screensMs;
    report->totalMilliseconds = MillisecondsSince(t0);
  }
  return true;
}

std::string CheckSceneContract(engine::Scene& scene) {
  GameObject* pool = scene.Find("Sublevels");
  GameObject* managerObj = scene.Find("GamePlayManager");
  GamePlayManager* gpm = managerObj ? managerObj->GetComponent<GamePlayManager>() : nullptr;
  if (!pool || !gpm) return "no sublevel pool or no GamePlayManager";
  if (gpm->subLevels.size() < static_cast<size_t>(kMinPool))
    return "the pool holds " + std::to_string(gpm->subLevels.size()) + " sublevels; at least " +
           std::to_string(kMinPool) + " are needed";
  for (GameObject* s : gpm->subLevels) {
    for (const char* part : kSublevelParts)
      if (!s->Find(part)) return "sublevel \"" + s->name() + "\" has no child \"" + part + "\"";
    GameObject* ring = s->Find(U::RING);
    if (!ring->Find(U::NET)) return "sublevel \"" + s->name() + "\": the ring has no \"Net\"";
  }
  for (GameObject* b : gpm->Balls) {
    if (b->tag() != U::PLAYER) return "ball \"" + b->name() + "\" is not tagged \"Player\"";
    if (!b->Find(U::BLAST_PARTICLE) || !b->GetComponent<Player>())
      return "ball \"" + b->name() + "\" lacks its Player or its \"BlastParticle\"";
  }
  return {};
}

}  // namespace content

bool BuildGameScene(engine::Scene& scene, const std::string& assetDir, std::string* error,
                    bool waitForSounds) {
  content::AssetSet assets;
  if (!content::LoadAssets(assetDir, &assets, error)) return false;
  content::BuildReport report;
  if (!content::BuildGameScene(scene, assets, error, &report, waitForSounds)) return false;
  char line[200];
  std::snprintf(line, sizeof line,
                "content: %d sublevels, %d balls; %d world pictures set up in %.1f ms, screens "
                "built in %.1f ms, whole build %.1f ms",
                report.sublevels, report.balls, report.textures, report.artMilliseconds,
                report.screensMilliseconds, report.totalMilliseconds);
  engine::Log::Info(line);
  return true;
}
