#pragma once
/// A menu scene for the meta-game tests: a canvas with the 16 popups, the reward screens built
/// into 4 and 10 to 13 by the real layout code, the congratulation panel and the home badges,
/// and the components behind them (screen controller, sound, shop, ads, surveys, reminders on
/// a recording notification service, the run manager with a few balls and no sublevels).
///
/// Buttons are pressed the way a player does: a pointer press and release at the button's
/// centre, hit-tested by the canvas. Around the scene it does what every game fixture does
/// (scene_fixture.h): its own preference store and a manual clock at kStart that only the test
/// moves, a seeded gameplay random stream and a fresh session. One fixture at a time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/texture.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/gameplay/game_play_manager.h"
#include "game/rewards/in_app_purchase.h"
#include "game/rewards/scratch_card.h"
#include "game/rewards/spin_the_wheel.h"
#include "game/scene/reward_screens.h"
#include "game/screens/general_functions.h"
#include "game/screens/my_mobile_notifications.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/survey_manager.h"
#include "game/state/game_manager.h"
#include "game/state/time_stamp.h"
#include "platform/services/notification_service.h"
#include "scene_fixture.h"

namespace meta_test {

using namespace std::chrono_literals;

/// 2026-12-22T10:00:00Z.
inline constexpr engine::UtcTime kStart{std::chrono::sys_days{2026y / 12 / 22} + 10h};

/// Records what the game asks of the notification service; the launching intent is set by
/// the test.
class RecordingNotifications final : public platform::services::NotificationService {
 public:
  struct Sent {
    platform::services::Notification notification;
    std::string channel;
  };
  std::vector<platform::services::NotificationChannel> channels;
  std::vector<Sent> sent;
  std::optional<platform::services::NotificationIntent> launchIntent;
  int clearDisplayedCalls = 0;

  void RegisterNotificationChannel(const platform::services::NotificationChannel& c) override {
    channels.push_back(c);
  }
  int SendNotification(const platform::services::Notification& n,
                       const std::string& channelId) override {
    sent.push_back({n, channelId});
    return static_cast<int>(sent.size());
  }
  std::optional<platform::services::NotificationIntent> GetLastNotificationIntent() override {
    return launchIntent;
  }
  void CancelAllDisplayedNotifications() override { ++clearDisplayedCalls; }
  platform::services::HandlerId AddReceivedHandler(
      std::function<void(const platform::services::NotificationIntent&)>) override {
    return 0;
  }
  bool RemoveHandler(platform::services::HandlerId) override { return false; }

  /// Reminders sent on `channel`.
  std::vector<Sent> On(std::string_view channel) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.channel == channel) out.push_back(s);
    return out;
  }
};

struct Options {
  std::vector<int> prices = {0, 100, 250, 400, 600};
  std::vector<int> ads = {0, 1, 3, 5, 8};
};

class MetaScene : public game_test::SceneFixture {
 public:
  explicit MetaScene(Options o = {}) : SceneFixture(4321, kStart), options(std::move(o)) {
    Build();
  }
  ~MetaScene() {
    // The reminders component goes before the service it talks to.
    scene.reset();
  }

  /// Begins the scene and runs the loading screen to its end (the home screen, or the screen of
  /// a launching reminder).
  void BeginAndLoad() {
    scene->Begin();
    Seconds(4.2);
  }
  void Frame(const engine::InputState& in = {}) { scene->Frame(in, 1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame(Idle());
  }
  void Seconds(double s) {
    for (double t = 0; t + 1e-9 < s; t += 1.0 / 60.0) Frame(Idle());
  }
  /// Moves UTC now.
  void Shift(std::chrono::seconds by) { clock.Set(clock.UtcNow() + by); }

  // ---- Pointer ----------------------------------------------------------------------------
  engine::InputState Idle() const {
    engine::InputState in;
    in.pointer = pointer_;
    return in;
  }
  void PointerDown(engine::Vec2 at) {
    pointer_ = at;
    engine::InputState in;
    in.pointerDown = in.pointerHeld = true;
    in.pointer = at;
    Frame(in);
  }
  void PointerHeld(engine::Vec2 at) {
    pointer_ = at;
    engine::InputState in;
    in.pointerHeld = true;
    in.pointer = at;
    Frame(in);
  }
  void PointerUp(engine::Vec2 at) {
    pointer_ = at;
    engine::InputState in;
    in.pointerUp = true;
    in.pointer = at;
    Frame(in);
  }
  /// Presses and releases the pointer on the button bound to `command`; true when it fired.
  bool Press(std::string_view command) {
    engine::UIButton* b = VisibleButton(command);
    if (!b) return false;
    const int before = b->clickCount();
    const engine::Vec2 at = engine::ButtonCentre(*b);
    PointerDown(at);
    PointerUp(at);
    return b->clickCount() == before + 1;
  }
  /// A tap near the top of the screen, away from every button: closes the congratulation.
  void CloseCongratulation() {
    if (!CongratulationShown()) return;
    PointerDown({540, 60});
    PointerUp({540, 60});
  }
  /// The centre of an object of the UI in reference pixels.
  engine::Vec2 Centre(engine::GameObject& g) {
    std::optional<engine::UINode> n = engine::LayoutOf(g);
    return n ? n->frame.centre : engine::Vec2{-1, -1};
  }

  // ---- Reading the screens ----------------------------------------------------------------
  /// Index of the one exclusive screen (0 to 13) shown, -1 for none, -2 for several.
  int ActivePopup() const { return ActivePopupAmong(14); }
  std::string Caption() const {
    return screens->randomRewardTextObj->GetComponent<engine::UIText>()->text();
  }
  /// The prize picture shown on the congratulation (0 coins, 1 lives, 2 ball), -1 none, -2 more.
  int ShownPrize() const {
    int found = -1;
    for (int i = 0; i < 3; ++i) {
      if (!screens->randomRewardObj[i]->activeSelf()) continue;
      if (found != -1) return -2;
      found = i;
    }
    return found;
  }
  engine::SpriteHandle BallPicture() const {
    return screens->randomRewardObj[2]->GetComponent<engine::UIImage>()->sprite;
  }
  bool CongratulationShown() const { return screens->randomRewardCongratulationObj->activeSelf(); }
  /// The text of the label `name` directly on popup `popup`.
  std::string Label(int popup, std::string_view name) const {
    engine::GameObject* g = screens->popUp[popup]->Find(name);
    engine::UIText* t = g ? g->GetComponent<engine::UIText>() : nullptr;
    return t ? t->text() : "<no label " + std::string(name) + ">";
  }
  /// The text of `g`'s first child (where the coin pictures keep their amount).
  static std::string FirstChildText(const engine::GameObject& g) {
    if (g.children().empty()) return "<no child>";
    engine::UIText* t = g.children().front()->GetComponent<engine::UIText>();
    return t ? t->text() : "<no text>";
  }

  Options options;
  RecordingNotifications notes;
  SoundManager* sound = nullptr;
  InAppPurchase* shop = nullptr;
  AdManager* ads = nullptr;
  SurveyManager* surveys = nullptr;
  MyMobileNotifications* notifier = nullptr;
  GamePlayManager* manager = nullptr;
  std::vector<engine::GameObject*> balls;
  std::vector<engine::SpriteHandle> ballSprites;
  content::RewardScreenRefs refs;

 private:
  engine::GameObject& Node(engine::GameObject* parent, std::string name, engine::Vec2 size) {
    engine::GameObject& g = scene->CreateObject(std::move(name), parent);
    g.AddComponent<engine::UIRect>(size.x, size.y);
    return g;
  }

  void Build() {
    // The canvas first: it hands the pointer to buttons before anything else looks at it.
    engine::GameObject& canvas = scene->CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    std::vector<engine::GameObject*> popups;
    for (int i = 0; i < 16; ++i) {
      engine::GameObject& p = Node(&canvas, "Popup" + std::to_string(i), {1080, 1920});
      p.SetActive(false);
      popups.push_back(&p);
    }
    engine::GameObject& congratulation = Node(&canvas, "Congratulation", {900, 700});
    congratulation.AddComponent<engine::UIImage>();
    congratulation.SetActive(false);
    std::array<engine::GameObject*, 3> prizes{};
    for (int i = 0; i < 3; ++i) {
      prizes[i] = &Node(&congratulation, "Prize" + std::to_string(i), {200, 200});
      prizes[i]->AddComponent<engine::UIImage>();
    }
    engine::GameObject& caption = Node(&congratulation, "Caption", {800, 100});
    caption.AddComponent<engine::UIText>();
    std::array<engine::GameObject*, 3> badges{};
    for (int i = 0; i < 3; ++i) badges[i] = &Node(&canvas, "Badge" + std::to_string(i), {40, 40});

    engine::GameObject& managers = scene->CreateObject("Managers");
    engine::GameObject& gfObj = scene->CreateObject("GeneralFunctions", &managers);
    screens = &gfObj.AddComponent<GeneralFunctions>();
    screens->popUp = popups;
    screens->randomRewardObj = prizes;
    screens->randomRewardTextObj = &caption;
    screens->randomRewardCongratulationObj = &congratulation;
    screens->giftNotificationIcon = badges[0];
    screens->generalNotificationIcon = badges[1];
    screens->dailyRewardNotificationIcon = badges[2];
    sound = &scene->CreateObject("Sound", &managers).AddComponent<SoundManager>();
    shop = &scene->CreateObject("Shop", &managers).AddComponent<InAppPurchase>();
    shop->ballPriceList = options.prices;
    shop->ballAdsList = options.ads;
    ads = &scene->CreateObject("Ads", &managers).AddComponent<AdManager>();
    surveys = &scene->CreateObject("Surveys", &managers).AddComponent<SurveyManager>();
    notifier =
        &scene->CreateObject("Notifications", &managers).AddComponent<MyMobileNotifications>();
    notifier->service = &notes;

    engine::GameObject& mgr = scene->CreateObject("GamePlayManager");
    manager = &mgr.AddComponent<GamePlayManager>();
    for (size_t i = 0; i < options.prices.size(); ++i) {
      std::vector<uint32_t> pixel(4, engine::PackRGBA(static_cast<uint8_t>(40 * i), 90, 200, 255));
      ballSprites.push_back(engine::Textures::Add("meta.ball." + std::to_string(i), 2, 2, pixel));
      engine::GameObject& b = scene->CreateObject("Ball" + std::to_string(i));
      b.AddComponent<engine::SpriteRenderer>().sprite = ballSprites.back();
      b.SetActive(false);
      balls.push_back(&b);
    }
    manager->Balls = balls;

    content::ScreensSetup setup;
    setup.ballSprites = ballSprites;
    for (size_t i = 0; i < balls.size(); ++i)
      setup.ballNames.push_back("Ball " + std::to_string(i));
    setup.shop = shop;
    refs = content::BuildRewardScreenObjects(*scene, popups, setup);
    content::WireRewardScreens(refs, *screens, shop);
  }

  engine::Vec2 pointer_{-1, -1};
};

}  // namespace meta_test
