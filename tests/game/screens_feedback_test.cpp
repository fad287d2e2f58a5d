// Sound and device feedback: the vibration setting on obstacle hits and rings, the rumble with
// its screen-shake stand-in, and the share and store-page commands through the platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/screens/camera_shake.h"
#include "game/screens/device_feedback.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "gameplay_fixture.h"
#include "platform/null/null_platform.h"
#include "platform/services/service_registry.h"
#include "platform/services/share_standin.h"

namespace {

using U = Constants::Utility;

// Each state gets a fresh scene and makes one ring pass and one obstacle hit, so state 1 must give
// 1 + 1 = 2 vibrations and states 0 and 2 none. Both the manager's own count and the hook's count
// are checked, so a vibration that is counted but never reaches the device would fail.
TEST(ScreensVibration, OffStopsBothObstacleAndRingVibrations) {
  for (int state : {1, 0, 2}) {
    SCOPED_TRACE("vibration state " + std::to_string(state));
    gameplay_test::GameplayScene fx;
    int rumbles = 0;
    // The hook is static and holds a reference to this pass's counter, so it outlives the pass
    // unless it is cleared at the end. It also replaces the device glue here, which keeps the test
    // free of a platform.
    SoundManager::vibrate = [&rumbles] { ++rumbles; };
    GameManager::SetVibrationState(state);
    fx.BeginAndLoad();
    fx.StartRun();
    ASSERT_TRUE(fx.PassRing(fx.manager->Level.front()));
    ASSERT_TRUE(fx.HitObstacle());
    const int expected = state == 1 ? 2 : 0;  // only exactly 1 is on
    EXPECT_EQ(fx.sound->vibrations(), expected);
    EXPECT_EQ(rumbles, expected);
    SoundManager::vibrate = nullptr;
  }
}

// Names are matched exactly, case included, and an unknown or empty name is ignored rather than
// reported. Sound states 0, 2 and -1 are each paired with a known name, so only the state can be
// what stops those rows.
TEST(ScreensSound, EffectsPlayOnlyWithSoundExactlyOnAndOnlyKnownNames) {
  gameplay_test::GameplayScene fx;
  fx.Begin();
  struct Case {
    int soundState;
    std::string_view name;
    bool plays;
  } cases[] = {{1, U::UICLICK, true},   {1, U::DESTROYY, true},
               {1, "uiclick", false},   {1, "Music", false},
               {1, "", false},          {0, U::UICLICK, false},
               {2, U::BALL_TAP, false}, {-1, U::SUCCESSFUL, false}};
  for (const Case& c : cases) {
    GameManager::SetSoundState(c.soundState);
    // Counts carry over from row to row because the scene is shared. The first row leaves UICLICK
    // at 1, and the later row with state 0 must find it still at 1, so each row compares against
    // its own starting count.
    const int before = fx.sound->PlayCount(c.name);
    fx.sound->PlaySound(c.name);
    EXPECT_EQ(fx.sound->PlayCount(c.name), before + (c.plays ? 1 : 0))
        << c.name << " with sound state " << c.soundState;
  }
}

/// A camera with its shake, a sound manager and the device glue on a headless platform, with
/// the share stand-in installed.
class Device {
 public:
  Device() : share(platform, nullptr), services(ServicesWithShare(share)) {
    engine::Prefs::Install(&prefs);
    engine::Log::ClearCaptured();
    GameManager::ResetSession();
    scene = std::make_unique<engine::Scene>();
    auto& cam = scene->CreateObject("Main Camera");
    camera = &cam.AddComponent<engine::Camera>();
    shake = &cam.AddComponent<CameraShake>();
    sound = &scene->CreateObject("SoundManager").AddComponent<SoundManager>();
    screens = &scene->CreateObject("GeneralFunctions").AddComponent<GeneralFunctions>();
    // The glue is connected once the camera, shake and sound manager exist and before the scene
    // begins, so the tests' first frame already runs with it.
    ConnectDeviceFeedback(platform);
    scene->Begin();
  }
  // The glue goes first, while the scene and the platform are still alive. The scene then goes
  // while the preference store is still installed, and the global pointer to that store is cleared
  // before the member itself is destroyed.
  ~Device() {
    DisconnectDeviceFeedback();
    scene.reset();
    engine::Settings::Clear();
    GameManager::ResetSession();
    engine::Prefs::Install(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame({}, 1.0 / 60.0);
  }

  // Static because it runs in the constructor's initialiser list, before the object is complete.
  // The set keeps a bare pointer, so the share service must outlive it.
  static platform::services::ServiceSet ServicesWithShare(platform::services::ShareService& s) {
    platform::services::ServiceSet set;
    set.share = &s;
    return set;
  }

  engine::MemoryPrefStore prefs;
  platform::NullPlatform platform;
  platform::services::ShareStandin share;
  platform::services::ScopedServices services;
  std::unique_ptr<engine::Scene> scene;
  engine::Camera* camera = nullptr;
  CameraShake* shake = nullptr;
  SoundManager* sound = nullptr;
  GeneralFunctions* screens = nullptr;
};

// One vibration request is followed through the chain: the platform is asked, it cannot rumble,
// and the camera shake steps in. The shake must move the drawn offset within its amplitude, leave
// the transform alone and end by itself.
TEST(ScreensDevice, VibrationWithoutRumbleShakesTheDrawnCameraBriefly) {
  Device fx;
  fx.Frames(1);
  const engine::Vec3 before = fx.camera->transform().position();
  fx.sound->VibrationOnOff();
  EXPECT_EQ(fx.platform.vibrations(), 1) << "the platform was asked first";
  EXPECT_EQ(fx.platform.lastVibrationMs(), kDefaultVibrationMs);
  EXPECT_EQ(fx.shake->shakes(), 1) << "the headless platform has no rumble";
  fx.Frames(2);
  const engine::Vec2 offset = fx.camera->drawOffset;
  // The two axes are added as absolute values, so a shake along either one counts and opposite
  // signs cannot cancel out.
  EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y), 0.0f);
  EXPECT_LE(std::fabs(offset.x), fx.shake->amplitude);
  EXPECT_EQ(fx.camera->transform().position(), before) << "only the drawn position moves";
  fx.Frames(20);  // a third of a second
  EXPECT_EQ(fx.camera->drawOffset, (engine::Vec2{0, 0}));
  EXPECT_LE(fx.shake->remaining(), 0.0f);

  // With the setting off the request must stop before the platform, so both counts stay at the 1
  // left by the first half.
  GameManager::SetVibrationState(0);
  fx.sound->VibrationOnOff();
  EXPECT_EQ(fx.platform.vibrations(), 1);
  EXPECT_EQ(fx.shake->shakes(), 1);
}

TEST(ScreensDevice, ShareHandsTheTextAndTheStoreLinkToTheShareService) {
  Device fx;
  engine::Settings::Set("store.link", "https://example.com/hoopfall");
  fx.screens->ButtonClick(U::SHARE_BUTTON);
  EXPECT_EQ(fx.share.shares(), 1);
  EXPECT_EQ(fx.platform.clipboard(),
            "\nHey, here is the next generation 3D Ball Game! \nTry it now! \n"
            "https://example.com/hoopfall");
  EXPECT_EQ(fx.sound->PlayCount(U::UICLICK), 0) << "sharing plays no click";
}

// The click sound does not depend on the link being accepted: the plain http row opens nothing and
// still plays one click.
TEST(ScreensDevice, LikeOpensTheStorePageThroughTheServiceWithAClick) {
  struct Case {
    const char* link;
    bool opened;
  } cases[] = {{"https://play.google.com/store/apps/details?id=x", true},
               {"http://example.com", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // A new fixture per row starts the opened pages and the click count from zero, so the expected
    // numbers are totals.
    Device fx;
    engine::Settings::Set("store.link", c.link);
    fx.screens->ButtonClick(U::LIKE_BUTTON);
    ASSERT_EQ(fx.platform.openedUrls().size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(fx.platform.openedUrls().front(), c.link);
    }
    EXPECT_EQ(fx.sound->PlayCount(U::UICLICK), 1);
  }
}

}  // namespace
