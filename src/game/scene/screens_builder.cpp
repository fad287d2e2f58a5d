#include "game/scene/screens_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/animator.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "game/rewards/in_app_purchase.h"
#include "game/scene/play_frame.h"
#include "game/scene/reward_screens.h"
#include "game/scene/screens_art.h"
#include "game/scene/sublevel_builder.h"
#include "game/scene/ui_kit_base.h"
#include "game/screens/button_hint.h"
#include "game/screens/camera_shake.h"
#include "game/screens/general_functions.h"
#include "game/screens/run_juice.h"
#include "game/screens/sound_manager.h"
#include "game/screens/text_lebel_update.h"
#include "game/screens/wallet_fly.h"
#include "game/services/ad_manager.h"
#include "game/services/in_app_updates.h"
#include "game/services/play_game_services.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::SpriteHandle;
using engine::TextAlign;
using engine::Vec2;
using U = Constants::Utility;
namespace C = ui_colors;

namespace {

constexpr float kW = engine::kUIReferenceWidth, kH = engine::kUIReferenceHeight;
constexpr int kPopups = 16;


bool IsLabelName(std::string_view name) {
  for (std::string_view n :
       {U::SCORE_TEXT, U::COINS_TEXT, U::AD_LEFT_COUNT_TEXT, std::string_view("FPS (1)"),
        U::COINSTEXT_INAPP, U::LOADING_FILL, U::HIGHSCORE_TEXT, U::BALL_PRICE_TEXT, U::LEVEL_TEXT,
        U::HEARTLEFT, U::LOCKING_TIMER_GIFT, U::LOCKING_TIMER_DAILY_BONUS})
    if (n == name) return true;
  return false;
}

/// The largest size up to `fontSize` at which `text` fits on one line of `width` pixels.
float FitFont(std::string_view text, float fontSize, float width, bool bold = true) {
  while (fontSize > 30 && engine::MeasureText(text, fontSize, bold) > width) fontSize -= 2;
  return fontSize;
}

engine::AnimationTrack Track(engine::TrackProperty property,
                             std::initializer_list<engine::Keyframe> keys) {
  engine::AnimationTrack t;
  t.property = property;
  t.keys = keys;
  return t;
}

engine::AnimationClip Loop(std::string name, float seconds,
                           std::initializer_list<engine::AnimationTrack> tracks) {
  engine::AnimationClip c;
  c.name = std::move(name);
  c.duration = seconds;
  c.loop = true;
  c.tracks = tracks;
  return c;
}

class Kit : public UiKitBase {
 public:
  Kit(engine::Scene& scene, GeneralFunctions& gf, const ScreensArt& art)
      : UiKitBase(scene), gf_(gf), art_(art) {}

  const ScreensArt& art() const { return art_; }
  GeneralFunctions& gf() { return gf_; }

  /// A text; a name from the HUD label table makes it a live label.
  GameObject& Label(GameObject* parent, std::string name, Vec2 pos, Vec2 size,
                    std::string_view text, float fontSize, Color color = C::kText, bool bold = true,
                    TextAlign align = TextAlign::Center) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    auto& t = g.AddComponent<engine::UIText>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    // The text backends wrap lines centred; a label pinned to an edge stays on one line.
    if (align != TextAlign::Center) t.wrap = false;
    if (IsLabelName(g.name())) g.AddComponent<TextLebelUpdate>();
    return g;
  }

  /// A button that runs `onClick`; `command` names it for FindButtons and scripts.
  GameObject& RawButton(GameObject* parent, std::string_view command, Vec2 pos, Vec2 size,
                        SpriteHandle face, std::function<void()> onClick, std::string name = {}) {
    GameObject& g = Node(parent, name.empty() ? std::string(command) : std::move(name), pos, size);
    Image(g, face, {1, 1, 1, 1}, true);
    auto& b = g.AddComponent<engine::UIButton>(std::string(command));
    b.onClick = std::move(onClick);
    return g;
  }

  static std::function<void()> Command(std::string_view command) {
    return [cmd = std::string(command)] {
      if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick(cmd);
    };
  }
  static std::function<void()> ShopCommand(std::string_view command) {
    return [cmd = std::string(command)] {
      if (InAppPurchase::instance) InAppPurchase::instance->ButtonClick(cmd);
    };
  }

  /// A captioned button: icon at the left of the caption (or centred without one).
  GameObject& Button(GameObject* parent, std::string_view command, std::string_view caption,
                     Vec2 pos, Vec2 size, Color color, SpriteHandle icon = {},
                     std::function<void()> onClick = {}, float fontSize = 0) {
    GameObject& g = RawButton(parent, command, pos, size, UiButton(int(size.x), int(size.y), color),
                              onClick ? std::move(onClick) : Command(command));
    const float lip = std::max(6.0f, size.y * 0.06f);
    const float cy = -lip * 0.5f;
    if (fontSize <= 0) fontSize = std::min(size.y * 0.4f, 72.0f);
    const float iconSize = std::min(size.y * 0.52f, 92.0f);
    if (caption.empty()) {
      if (icon) Picture(&g, "Icon", {0, cy}, {iconSize, iconSize}, icon);
      return g;
    }
    const float gap = icon ? iconSize * 0.3f : 0;
    // Captions stay on one line inside the face, clear of its rounded ends.
    fontSize = FitFont(caption, fontSize, size.x - size.y * 0.5f - (icon ? iconSize + gap : 0));
    const float textW = engine::MeasureText(caption, fontSize, true);
    const float total = textW + (icon ? iconSize + gap : 0);
    const float left = -total * 0.5f;
    if (icon) Picture(&g, "Icon", {left + iconSize * 0.5f, cy}, {iconSize, iconSize}, icon);
    const float textCx = icon ? left + iconSize + gap + textW * 0.5f : 0;
    Label(&g, "Caption", {textCx, cy}, {std::max(textW + 8, 10.0f), size.y * 0.8f}, caption,
          fontSize, C::kText, true)
        .GetComponent<engine::UIText>()
        ->wrap = false;
    return g;
  }

  /// A round icon button with its caption under it.
  GameObject& RoundButton(GameObject* parent, std::string_view command, std::string_view caption,
                          Vec2 pos, float size, SpriteHandle icon, Color color) {
    GameObject& g = RawButton(parent, command, pos, {size, size}, UiRoundButton(int(size), color),
                              Command(command));
    const float lip = std::max(6.0f, size * 0.05f);
    Picture(&g, "Icon", {0, -lip * 0.5f}, {size * 0.5f, size * 0.5f}, icon);
    if (!caption.empty())
      Label(parent, std::string(command) + "Caption", {pos.x, pos.y + size * 0.5f + 34},
            {size + 90, 56}, caption, 40, C::kText, true);
    return g;
  }

  /// A red badge with "!" at `pos` of `parent`; starts hidden.
  GameObject& Badge(GameObject* parent, std::string name, Vec2 pos) {
    GameObject& g = Picture(parent, std::move(name), pos, {64, 64}, art_.badge);
    g.SetActive(false);
    return g;
  }

  GameObject& Screen(GameObject* canvas, std::string name) {
    GameObject& g = Node(canvas, std::move(name), {0, 0}, {kW, kH});
    g.SetActive(false);
    return g;
  }

  /// The current theme's picture, dimmed, behind a dialog; it catches taps meant for the world.
  void Backdrop(GameObject& screen, float dim = 0.5f) {
    GameObject& g = Node(&screen, "Backdrop", {0, 0}, {kW, kH});
    gf_.diffPopBgImagesList.push_back(&Image(g, {}, Color{dim, dim, dim + 0.04f, 1}, true));
  }

  /// A translucent veil over what is beneath (the overlays and the congratulation).
  void Veil(GameObject& screen, float alpha) {
    GameObject& g = Node(&screen, "Veil", {0, 0}, {kW, kH});
    Image(g, {}, Color{0.02f, 0.03f, 0.08f, alpha}, true);
  }

  GameObject& Panel(GameObject* parent, std::string name, Vec2 pos, Vec2 size) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    Image(g, UiPanel(int(size.x), int(size.y)), {1, 1, 1, 1}, true);
    return g;
  }

  GameObject& Pill(GameObject* parent, std::string name, Vec2 pos, Vec2 size) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    Image(g, UiPill(int(size.x), int(size.y)));
    return g;
  }

  /// Makes `panel` spring in each time its screen opens: a quick overshoot to its size.
  static void SpringIn(GameObject& panel) {
    auto& anim = panel.AddComponent<engine::Animator>();
    engine::AnimationClip c;
    c.name = "SpringIn";
    c.duration = 0.3f;
    c.tracks.push_back(Track(
        engine::TrackProperty::Scale,
        {{0, 0.86f, engine::Ease::OutCubic}, {0.16f, 1.035f, engine::Ease::InOut}, {0.3f, 1}}));
    anim.AddClip(std::move(c));
    anim.defaultClip = "SpringIn";
  }

  /// Backdrop, panel and title of a dialog; returns the panel.
  GameObject& Dialog(GameObject& screen, std::string_view title, Vec2 centre, Vec2 size) {
    Backdrop(screen);
    GameObject& panel = Panel(&screen, "Panel", At(centre.x, centre.y), size);
    SpringIn(panel);
    Label(&panel, "Title", {0, -size.y * 0.5f + 100}, {size.x - 80, 120}, title,
          FitFont(title, 84, size.x - 100));
    return panel;
  }

 private:
  GeneralFunctions& gf_;
  const ScreensArt& art_;
};

SpriteHandle Ball(const ScreensSetup& s, size_t i) {
  return i < s.ballSprites.size() ? s.ballSprites[i] : SpriteHandle{};
}

/// The game's logo: a ball dropping into a hoop, the name under it. `y` is the hoop's height.
/// `hop`: the ball bounces out of the hoop (the loading screen); otherwise the ball and the
/// hoop sway gently out of step, so the home screen is never still.
void Logo(Kit& k, GameObject& s, const ScreensSetup& setup, float y, bool hop) {
  const ScreensArt& a = k.art();
  GameObject& hoop = k.Node(&s, "LogoHoop", At(540, y), {330, 270});
  k.Picture(&hoop, "LogoHoopBack", {0, 0}, {330, 110}, a.hoopBack);
  GameObject& ball = k.Picture(&s, "LogoBall", At(540, y - 60), {170, 170}, Ball(setup, 0));
  auto& anim = ball.AddComponent<engine::Animator>();
  if (hop) {
    anim.AddClip(
        Loop("Hop", 1.0f,
             {Track(engine::TrackProperty::PositionY,
                    {{0, 0, engine::Ease::Out}, {0.5f, -140, engine::Ease::In}, {1.0f, 0}})}));
    anim.defaultClip = "Hop";
  } else {
    anim.AddClip(
        Loop("Bob", 2.4f,
             {Track(engine::TrackProperty::PositionY,
                    {{0, 0, engine::Ease::InOut}, {1.2f, -26, engine::Ease::InOut}, {2.4f, 0}}),
              Track(engine::TrackProperty::RotationZ,
                    {{0, -4, engine::Ease::InOut}, {1.2f, 4, engine::Ease::InOut}, {2.4f, -4}})}));
    anim.defaultClip = "Bob";
    auto& sway = hoop.AddComponent<engine::Animator>();
    sway.AddClip(
        Loop("Sway", 2.4f,
             {Track(engine::TrackProperty::PositionY,
                    {{0, -6, engine::Ease::InOut}, {1.2f, 8, engine::Ease::InOut}, {2.4f, -6}})}));
    sway.defaultClip = "Sway";
  }
  // The hoop's front is drawn over the ball: a second node that sways with the back.
  GameObject& front = k.Node(&s, "LogoHoopFront", At(540, y), {330, 270});
  k.Picture(&front, "LogoNet", {0, 92}, {260, 160}, a.net);
  k.Picture(&front, "Rim", {0, 0}, {330, 110}, a.hoopFront);
  if (!hop) {
    auto& sway = front.AddComponent<engine::Animator>();
    sway.AddClip(
        Loop("Sway", 2.4f,
             {Track(engine::TrackProperty::PositionY,
                    {{0, -6, engine::Ease::InOut}, {1.2f, 8, engine::Ease::InOut}, {2.4f, -6}})}));
    sway.defaultClip = "Sway";
  }
  k.Label(&s, "Title", At(540, y + 270), {1000, 180}, "HOOPFALL", 160, C::kText);
}

// ---- 0: the play HUD -------------------------------------------------------------------------

void PlayScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  // Everything of the HUD sits in its band under the top banner strip: the camera frames the
  // playfield below it, so the ball, the bars and the next hoop are never behind a label. A
  // soft shade under the band keeps what scrolled out of play from competing with the labels.
  GameObject& scrim = k.Node(&s, "HudShade", At(540, kHudBottom * 0.5f), {kW, kHudBottom});
  k.Image(scrim, UiShade(Color{0.02f, 0.03f, 0.1f, 0.6f}, Color{0.02f, 0.03f, 0.1f, 0.0f}));
  const float pillX = 180, pillW = 290;
  GameObject& coins = k.Pill(&s, "CoinsPill", At(pillX, kHudCoinY), {pillW, 76});
  k.Picture(&coins, "CoinIcon", {kHudCoinX - pillX, 0}, {62, 62}, a.coin);
  k.Label(&coins, std::string(U::COINS_TEXT), {36, -2}, {180, 70}, "0", 50, C::kText, true,
          TextAlign::Left);
  GameObject& lives = k.Pill(&s, "LivesPill", At(pillX, kHudCoinY + 84), {pillW, 68});
  k.Picture(&lives, "HeartIcon", {kHudCoinX - pillX, 0}, {56, 56}, a.heart);
  k.Label(&lives, std::string(U::HEARTLEFT), {36, -2}, {180, 64}, "0", 46, C::kText, true,
          TextAlign::Left);

  k.Label(&s, std::string(U::SCORE_TEXT), At(540, kHudTop + 62), {360, 116}, "0", 110, C::kText);
  GameObject& level = k.Pill(&s, "LevelPill", At(540, kHudBottom - 32), {230, 52});
  k.Label(&level, std::string(U::LEVEL_TEXT), {0, -2}, {210, 48}, "Level 1", 34, C::kText);

  k.RawButton(&s, U::PAUSE_BUTTON, At(978, kHudMidY), {124, 124}, UiRoundButton(124, C::kBlue),
              Kit::Command(U::PAUSE_BUTTON));
  k.Picture(s.Find(U::PAUSE_BUTTON), "Icon", {0, -4}, {62, 62}, a.pause);

  // The prompt before a run: the whole field below the HUD is the button, and Space or Enter. The
  // command starts the run and leaves the prompt up; the prompt takes itself away, as a tap on it
  // would.
  GameObject& tap = k.Node(&s, std::string(U::TAP_TO_PLAY_BUTTON), At(540, 1100), {1080, 1300});
  k.Image(tap, {}, Color{0, 0, 0, 0.001f}, true);
  auto& button = tap.AddComponent<engine::UIButton>(std::string(U::TAP_TO_PLAY_BUTTON));
  button.pressedScale = 1.0f;
  button.takesKeyTap = true;  // Space/Enter start the run too
  GameObject* tapObj = &tap;
  button.onClick = [tapObj] {
    if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick(U::TAP_TO_PLAY_BUTTON);
    tapObj->SetActive(false);
  };
  GameObject& hand = k.Picture(&tap, "Hand", {0, 60}, {180, 180}, a.hand);
  auto& anim = hand.AddComponent<engine::Animator>();
  anim.AddClip(
      Loop("Bob", 1.0f,
           {Track(engine::TrackProperty::PositionY,
                  {{0, 0, engine::Ease::InOut}, {0.5f, -44, engine::Ease::InOut}, {1, 0}}),
            Track(engine::TrackProperty::Scale,
                  {{0, 1, engine::Ease::InOut}, {0.5f, 0.9f, engine::Ease::InOut}, {1, 1}})}));
  anim.defaultClip = "Bob";
  k.Label(&tap, "TapToPlayText", {0, 230}, {960, 130}, "TAP TO PLAY", 104);
  k.Label(&tap, "TapHint", {0, 350}, {920, 120},
          "Each tap kicks the ball up: right, then left. Drop into the hoops!", 44, C::kSoftText,
          false);
  k.gf().tapToPlay = &tap;
}

// ---- how to play, from home and from settings

// The screen the how-to-play was opened from (1 home or 7 settings), for its GOT IT. One scene
// at a time, main thread.
int gHowToPlayFrom = 1;

/// Opens the how-to-play screen (it has no command of its own) from popup `from`.
std::function<void()> OpenHowToPlay(int from) {
  return [from] {
    GeneralFunctions* g = GeneralFunctions::instance;
    if (!g) return;
    if (g->soundManager) g->soundManager->PlaySound(U::UICLICK);
    gHowToPlayFrom = from;
    g->PopUpOnOff(6);
  };
}

// ---- 1: home ---------------------------------------------------------------------------------

void HomeScreen(Kit& k, GameObject& s, const ScreensSetup& setup) {
  const ScreensArt& a = k.art();
  GeneralFunctions& gf = k.gf();
  GameObject& lives = k.Pill(&s, "LivesPill", At(180, 240), {280, 100});
  k.Picture(&lives, "HeartIcon", {-88, 0}, {78, 78}, a.heart);
  k.Label(&lives, std::string(U::HEARTLEFT), {40, -2}, {160, 90}, "0", 58, C::kText, true,
          TextAlign::Left);
  GameObject& wallet = k.Pill(&s, "WalletPill", At(860, 240), {340, 100});
  k.Picture(&wallet, "CoinIcon", {-118, 0}, {80, 80}, a.coin);
  k.Label(&wallet, std::string(U::COINSTEXT_INAPP), {40, -2}, {220, 90}, "100", 58, C::kText, true,
          TextAlign::Left);

  Logo(k, s, setup, 600, false);
  // How to play, between the two pills; its GOT IT comes back here.
  GameObject& help = k.RawButton(&s, "HowToPlay", At(540, 240), {100, 100},
                                 UiRoundButton(100, C::kSlate), OpenHowToPlay(1));
  k.Picture(&help, "Icon", {0, -3}, {52, 52}, a.question);
  k.Picture(&s, "BestIcon", At(462, 1000), {56, 56}, a.trophy, C::kGoldText);
  k.Label(&s, "BestCaption", At(600, 1000), {200, 60}, "BEST", 48, C::kGoldText, true,
          TextAlign::Left);
  k.Label(&s, std::string(U::HIGHSCORE_TEXT), At(540, 1075), {600, 100}, "0", 84);

  GameObject& play =
      k.Button(&s, U::PLAY_BUTTON, "PLAY", At(540, 1265), {580, 200}, C::kGreen, a.play, {}, 84);
  // A slow breath that says where to press.
  auto& pulse = play.AddComponent<engine::Animator>();
  pulse.AddClip(
      Loop("Pulse", 1.6f,
           {Track(engine::TrackProperty::Scale,
                  {{0, 1, engine::Ease::InOut}, {0.8f, 1.06f, engine::Ease::InOut}, {1.6f, 1}})}));
  pulse.defaultClip = "Pulse";

  const float y = 1465, size = 150;
  k.RoundButton(&s, U::SHOP_BUTTON, "SHOP", At(160, y), size, a.cart, C::kBlue);
  GameObject& gift =
      k.RoundButton(&s, U::GIFT_BUTTON, "GIFT", At(413, y), size, a.gift, C::kOrange);
  gf.giftNotificationIcon = &k.Badge(&gift, "GiftBadge", {52, -52});
  k.RoundButton(&s, U::RANK_BUTTON, "RANK", At(666, y), size, a.trophy, C::kPurple);
  k.RoundButton(&s, U::SETTING_BUTTON, "SETTINGS", At(920, y), size, a.gear, C::kSlate);

  k.Button(&s, U::LIKE_BUTTON, "RATE US", At(300, 1690), {400, 116}, C::kPurple, a.star, {}, 46);
  k.Button(&s, U::SHARE_BUTTON, "SHARE", At(780, 1690), {400, 116}, C::kBlue, a.share, {}, 46);

  // The daily-bonus bar: a tab on the left edge that opens a drawer with the calendar button.
  GameObject& drawer = k.Panel(&s, "DailyBonusBar", At(345, 470), {430, 230});
  GameObject& daily = k.Button(&drawer, U::DAILY_BONUS_BUTTON, "", {30, -20}, {340, 120}, C::kGold);
  k.Picture(&daily, "Icon", {-118, -4}, {76, 76}, a.calendar, C::kInk);
  k.Label(&daily, "Caption", {40, -4}, {230, 100}, "DAILY BONUS", 44, C::kInk);
  gf.dailyRewardNotificationIcon = &k.Badge(&daily, "DailyBadge", {158, -52});
  k.Label(&drawer, std::string(U::LOCKING_TIMER_DAILY_BONUS), {30, 80}, {360, 56}, "", 42,
          C::kSoftText, true);
  auto& anim = drawer.AddComponent<engine::Animator>();
  engine::AnimationClip closed;
  closed.name = std::string(U::DAILY_BONUS_CLIP) + "1";
  closed.duration = 0.01f;
  closed.tracks.push_back(Track(engine::TrackProperty::Scale, {{0, 0}}));
  anim.AddClip(closed);
  engine::AnimationClip open;
  open.name = std::string(U::DAILY_BONUS_CLIP) + "2";
  open.duration = 0.25f;
  open.tracks.push_back(
      Track(engine::TrackProperty::Scale, {{0, 0.2f, engine::Ease::OutCubic}, {0.25f, 1}}));
  anim.AddClip(open);
  drawer.transform().SetLocalScale({0, 0, 1});
  gf.dailyBonusBarAnimator = &anim;

  GameObject& tab = k.RawButton(&s, U::DAILY_BONUS_BAR_BUTTON, At(70, 470), {140, 190},
                                a.bonusTab[0], Kit::Command(U::DAILY_BONUS_BAR_BUTTON));
  gf.dailyBonusBarButtonImg = tab.GetComponent<engine::UIImage>();
  gf.dailyBonusBarButtonSprite = a.bonusTab;
  gf.generalNotificationIcon = &k.Badge(&tab, "BonusBadge", {48, -78});
}

// ---- 2: pause ---------------------------------------------------------------------------------

void PauseScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  GameObject& panel = k.Dialog(s, "PAUSED", {540, 960}, {820, 1060});
  // The run so far, so a pause never hides how it is going.
  k.Label(&panel, "ScoreCaption", {0, -300}, {400, 50}, "SCORE", 40, C::kSoftText);
  k.Label(&panel, std::string(U::SCORE_TEXT), {0, -215}, {500, 120}, "0", 110);
  k.Button(&panel, U::RESUME_BUTTON, "RESUME", {0, -40}, {600, 170}, C::kGreen, a.play);
  k.Button(&panel, U::RESTART_BUTTON, "RESTART", {0, 150}, {600, 150}, C::kOrange, a.restart);
  k.Button(&panel, U::HOME_BUTTON, "HOME", {0, 330}, kBackButtonSize, C::kBlue, a.home, {}, 50);
}

// ---- 3: game over -----------------------------------------------------------------------------

/// A tall button with an icon over its caption (the revive choices).
GameObject& ChoiceButton(Kit& k, GameObject& parent, std::string_view command,
                         std::string_view caption, Vec2 pos, SpriteHandle icon, Color color) {
  GameObject& b = k.Button(&parent, command, "", pos, {270, 180}, color);
  k.Picture(&b, "Icon", {0, -34}, {80, 80}, icon);
  k.Label(&b, "Caption", {0, 46}, {250, 56}, caption, 40);
  return b;
}

void GameOverScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  GeneralFunctions& gf = k.gf();
  k.Backdrop(s, 0.42f);
  GameObject& panel = k.Panel(&s, "Panel", At(540, 880), {960, 1400});
  Kit::SpringIn(panel);
  auto at = [](float x, float y) { return Vec2{x - 540, y - 880}; };

  // The best-score celebration: rays turning behind the score and a "NEW BEST!" ribbon. The
  // burst object itself stays still so the ribbon does not turn with the rays.
  GameObject& burst = k.Node(&panel, "StartBurst", at(540, 470), {620, 620});
  GameObject& rays = k.Picture(&burst, "Rays", {0, 0}, {620, 620}, a.rays);
  k.Picture(&burst, "Glow", {0, 0}, {420, 420}, a.glow);
  auto& spin = rays.AddComponent<engine::Animator>();
  spin.AddClip(Loop("Turn", 8.0f, {Track(engine::TrackProperty::RotationZ, {{0, 0}, {8, -360}})}));
  spin.defaultClip = "Turn";
  burst.SetActive(false);
  gf.startBurst = &burst;

  k.Label(&panel, "Title", at(540, 270), {860, 120}, "GAME OVER", 96);
  k.Label(&panel, "ScoreCaption", at(540, 375), {400, 56}, "SCORE", 44, C::kSoftText);
  k.Label(&panel, std::string(U::SCORE_TEXT), at(540, 475), {600, 170}, "0", 150);
  // The ribbon takes the caption's place over the score: without a new best nothing is missing.
  GameObject& ribbon = k.Node(&burst, "NewBest", {0, -98}, {500, 86});
  k.Image(ribbon, UiButton(500, 86, C::kRed));
  k.Picture(&ribbon, "StarL", {-200, -4}, {50, 50}, a.star, C::kGoldText);
  k.Label(&ribbon, "Caption", {0, -5}, {320, 70}, "NEW BEST!", 50)
      .GetComponent<engine::UIText>()
      ->wrap = false;
  k.Picture(&ribbon, "StarR", {200, -4}, {50, 50}, a.star, C::kGoldText);

  // The best-score badge: always shows the best; it pulses while a new best is celebrated.
  GameObject& badge = k.Node(&panel, "BestScore", at(310, 660), {380, 120});
  k.Image(badge, UiButton(380, 120, C::kGold));
  k.Picture(&badge, "Icon", {-130, -5}, {64, 64}, a.trophy, C::kInk);
  k.Label(&badge, "BestCaption", {-10, -28}, {150, 44}, "BEST", 40, C::kInk);
  k.Label(&badge, std::string(U::HIGHSCORE_TEXT), {-10, 18}, {150, 60}, "0", 56, C::kInk);
  auto& pulse = badge.AddComponent<engine::Animator>();
  pulse.AddClip(
      Loop("Pulse", 0.8f,
           {Track(engine::TrackProperty::Scale,
                  {{0, 1, engine::Ease::InOut}, {0.4f, 1.1f, engine::Ease::InOut}, {0.8f, 1}}),
            Track(engine::TrackProperty::RotationZ,
                  {{0, -3, engine::Ease::InOut}, {0.4f, 3, engine::Ease::InOut}, {0.8f, -3}})}));
  pulse.defaultClip = "Pulse";
  pulse.SetEnabled(false);
  gf.bestScoreObject = &badge;

  GameObject& coins = k.Pill(&panel, "CoinsPill", at(770, 660), {380, 120});
  k.Picture(&coins, "Icon", {-130, 0}, {64, 64}, a.coin);
  k.Label(&coins, "CoinsCaption", {-10, -28}, {150, 44}, "COINS", 40, C::kGoldText);
  k.Label(&coins, std::string(U::COINS_TEXT), {-10, 18}, {150, 60}, "0", 56);

  k.Label(&panel, "ContinueCaption", at(540, 790), {800, 56}, "CONTINUE THIS RUN?", 44,
          C::kSoftText);
  GameObject& life =
      ChoiceButton(k, panel, U::LIVES_BUTTON, "USE LIFE", at(250, 915), a.heart, C::kRed);
  // The heart keeps its own colours on the red face; the count of stored lives sits beside it.
  life.Find("Icon")->transform().SetLocalPosition({-34, -34, 0});
  k.Label(&life, std::string(U::HEARTLEFT), {50, -36}, {90, 70}, "0", 50, C::kText, true,
          TextAlign::Left);
  k.Hint(
      a, life, [] { return GameManager::GetLives() >= 1; }, "No lives left - hearts give you one");
  k.VideoHint(a, ChoiceButton(k, panel, U::REVIVE_AD_BUTTON, "WATCH AD", at(540, 915), a.video,
                              C::kOrange));
  GameObject& survey =
      ChoiceButton(k, panel, U::REVIVE_OPINA_BUTTON, "SURVEY", at(830, 915), a.survey, C::kPurple);
  gf.surveyNotificationIcon = &k.Badge(&survey, "SurveyBadge", {112, -66});

  GameObject& gift = k.Button(&panel, U::RANDOM_REWARD_AD_BUTTON, "FREE GIFT", at(540, 1085),
                              {640, 120}, C::kGold, a.gift, {}, 50);
  gift.Find("Caption")->GetComponent<engine::UIText>()->color = C::kInk;
  gift.Find("Icon")->GetComponent<engine::UIImage>()->color = C::kInk;
  k.Picture(&gift, "Video", {270, -3}, {62, 62}, a.video, C::kInk);
  k.VideoHint(a, gift);

  k.Button(&panel, U::RESTART_BUTTON, "RESTART", at(540, 1255), {640, 160}, C::kGreen, a.restart);
  k.Button(&panel, U::HOME_BUTTON, "HOME", at(540, 1425), kBackButtonSize, C::kBlue, a.home, {},
           50);
}

// ---- 5 to 9 -----------------------------------------------------------------------------------

void QuitScreen(Kit& k, GameObject& s) {
  GameObject& panel = k.Dialog(s, "QUIT GAME?", {540, 960}, {840, 640});
  k.Label(&panel, "Text", {0, -70}, {720, 70}, "Your progress is saved.", 46, C::kSoftText, false);
  k.Button(&panel, U::QUIT_YES_BUTTON, "QUIT", {-195, 140}, {340, 150}, C::kRed, k.art().cross);
  k.Button(&panel, U::QUIT_NO_BUTTON, "STAY", {195, 140}, {340, 150}, C::kGreen, k.art().check);
}

void HowToPlayScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  GameObject& panel = k.Dialog(s, "HOW TO PLAY", {540, 960}, {920, 1340});
  struct Step {
    SpriteHandle icon;
    Color tint;
    const char* text;
  };
  const Step steps[] = {
      {a.hand, C::kText, "Tap anywhere: the ball jumps up and sideways, right then left."},
      {a.hoopIcon, C::kText, "Drop into a hoop from above to score. A clean drop scores more."},
      {a.coin, C::kText, "Coins fill your wallet for the shop. Hearts are spare lives."},
      {a.cross, C::kRed, "Touching an obstacle ends the run. Use a life to carry on."},
  };
  for (int i = 0; i < 4; ++i) {
    const float y = -390 + i * 210.0f;
    k.Picture(&panel, "StepIcon" + std::to_string(i), {-340, y}, {120, 120}, steps[i].icon,
              steps[i].tint);
    k.Label(&panel, "StepText" + std::to_string(i), {80, y}, {620, 180}, steps[i].text, 44,
            C::kSoftText, false);
  }
  k.Button(&panel, "HowToPlayGotIt", "GOT IT", {0, 530}, kBackButtonSize, C::kBlue, a.check, [] {
    GeneralFunctions* g = GeneralFunctions::instance;
    // Back where it was opened from: settings, or home (as the back key's home).
    if (g) g->ButtonClick(gHowToPlayFrom == 7 ? U::SETTING_BUTTON : U::HOME_BUTTON);
  });
}

void SettingsScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  GeneralFunctions& gf = k.gf();
  GameObject& panel = k.Dialog(s, "SETTINGS", {540, 940}, {900, 1300});
  struct Row {
    std::string_view command;
    const char* caption;
    SpriteHandle icon;
    const std::array<SpriteHandle, 2>* looks;
    GameObject** field;
    std::array<SpriteHandle, 2>* sprites;
  };
  Row rows[] = {
      {U::MUSIC_BUTTON, "MUSIC", a.music, &a.musicToggle, &gf.musicBtnObj, &gf.musicOnOffsprites},
      {U::SOUND_BUTTON, "SOUND", a.sound, &a.soundToggle, &gf.soundBtnObj, &gf.soundOnOffsprites},
      {U::VIBRATE_BUTTON, "VIBRATION", a.vibration, &a.vibrationToggle, &gf.vibrationBtnObj,
       &gf.vibrationOnOffsprites},
  };
  for (int i = 0; i < 3; ++i) {
    const float y = -370 + i * 180.0f;
    GameObject& row = k.Pill(&panel, std::string(rows[i].caption) + "Row", {0, y}, {780, 150});
    k.Picture(&row, "Icon", {-310, 0}, {80, 80}, rows[i].icon);
    k.Label(&row, "Caption", {-80, -2}, {320, 80}, rows[i].caption, 52, C::kText, true,
            TextAlign::Left);
    GameObject& toggle = k.RawButton(&row, rows[i].command, {240, 0}, {240, 114},
                                     (*rows[i].looks)[1], Kit::Command(rows[i].command));
    *rows[i].field = &toggle;
    *rows[i].sprites = *rows[i].looks;
  }
  k.Button(&panel, "HowToPlay", "HOW TO PLAY", {0, 190}, {600, 140}, C::kPurple, a.question,
           OpenHowToPlay(7));
  k.Button(&panel, U::HOME_BUTTON, "BACK", {0, 360}, kBackButtonSize, C::kBlue, a.home, {}, 50);
  // The small print: version and frame rate, and the background services' last words (the
  // leaderboard, the update check, the ad network), out of the player's way.
  const Color faint = C::kSoftText.WithAlpha(0.6f);
  k.Label(&panel, "Version", {-360, 470}, {300, 40}, "HOOPFALL 1.0", 30, faint, false,
          TextAlign::Left);
  k.Label(&panel, "FPS (1)", {300, 470}, {120, 40}, "", 30, faint, false, TextAlign::Right);
  k.Label(&panel, "FpsCaption", {398, 470}, {56, 40}, "fps", 30, faint, false, TextAlign::Left);
  GameObject& diag = k.Node(&panel, "Diagnostics", {0, 560}, {800, 96});
  const char* lines[] = {"LeaderboardStatusText", "InAppStatusText", U::AD_STATUS_TEXT.data()};
  for (int i = 0; i < 3; ++i)
    k.Label(&diag, lines[i], {0, -32.0f + 32 * i}, {800, 30}, "", 24, faint, false)
        .GetComponent<engine::UIText>()
        ->wrap = false;
}

/// Hands the status lines to the service components the scene holds under "Managers".
void WireServiceStatus(engine::Scene& scene, GeneralFunctions& gf) {
  auto text = [&gf](int popup, std::string_view name) -> engine::UIText* {
    GameObject* g = gf.popUp[popup]->FindPath(name);
    return g ? g->GetComponent<engine::UIText>() : nullptr;
  };
  if (GameObject* g = scene.Find("Managers/AdManager"))
    if (auto* c = g->GetComponent<AdManager>()) {
      c->statusText = text(7, "Panel/Diagnostics/AdStatusText");
      // A rewarded video that cannot show tells the player so, as the other network does.
      c->OnAdFailedToShowEvent.listeners.push_back(ShowNoVideoNotice);
    }
  if (GameObject* g = scene.Find("Managers/PlayGameServices"))
    if (auto* c = g->GetComponent<PlayGameServices>())
      c->debugText = text(7, "Panel/Diagnostics/LeaderboardStatusText");
  if (GameObject* g = scene.Find("Managers/InAppUpdates"))
    if (auto* c = g->GetComponent<InAppUpdates>())
      c->inAppStatusText = text(7, "Panel/Diagnostics/InAppStatusText");
}

void LoadingScreen(Kit& k, GameObject& s, const ScreensSetup& setup) {
  Logo(k, s, setup, 760, true);
  GameObject& track = k.Node(&s, "LoadingBar", At(540, 1400), {780, 64});
  k.Image(track, UiPill(780, 64));
  GameObject& fill = k.Node(&track, std::string(U::LOADING_FILL), {0, 0}, {756, 42});
  auto& img = k.Image(fill, UiButton(756, 48, C::kGold));
  img.fillMethod = engine::FillMethod::Horizontal;
  img.fillAmount = 0;
  fill.AddComponent<TextLebelUpdate>();
  k.Label(&s, "LoadingText", At(540, 1500), {600, 70}, "Loading...", 46, C::kSoftText, false);
}

void NotEnoughCoinsScreen(Kit& k, GameObject& s) {
  const ScreensArt& a = k.art();
  GameObject& panel = k.Dialog(s, "NOT ENOUGH COINS", {540, 960}, {900, 820});
  k.Picture(&panel, "Coins", {0, -100}, {200, 200}, a.coinStack);
  k.Label(&panel, "Text", {0, 70}, {760, 110},
          "Pick up coins in your runs, or unlock this ball with videos.", 44, C::kSoftText, false);
  k.Button(&panel, U::SHOP_BUTTON, "BACK TO SHOP", {0, 250}, {560, kBackButtonSize.y}, C::kBlue,
           a.cart, {}, 50);
}

// ---- 14, 15: the overlays
// ------------------------------------------------------------------------

void NoticeOverlay(Kit& k, GameObject& s, const char* title, const char* text,
                   std::string_view command, std::function<void()> onOk) {
  // Darker than a dialog's backdrop: the notice sits over a live screen whose panel has the
  // same colour, and must stand clear of it.
  k.Veil(s, 0.72f);
  GameObject& panel = k.Panel(&s, "Panel", At(540, 960), {840, 680});
  Kit::SpringIn(panel);
  k.Picture(&panel, "Icon", {0, -222}, {110, 110},
            command == U::BACK_BUTTON ? k.art().video : k.art().survey);
  k.Label(&panel, "Title", {0, -105}, {760, 100}, title, 72);
  k.Label(&panel, "Text", {0, 20}, {740, 110}, text, 44, C::kSoftText, false);
  k.Button(&panel, command, "OK", {0, 210}, {360, 140}, C::kGreen, k.art().check, std::move(onOk));
}

// ---- the run's flourishes ---------------------------------------------------------------------

void RunFlourishes(Kit& k, GameObject& canvas, GameObject& play) {
  const ScreensArt& a = k.art();
  GameObject& root = k.scene().CreateObject("Juice", &canvas);
  auto& juice = root.AddComponent<RunJuice>();
  juice.scoreLabel = play.Find(U::SCORE_TEXT);
  juice.coinPill = play.Find("CoinsPill");
  // The callout sits in the HUD band, right of the score: it never hides the ball.
  GameObject& callout =
      k.Label(&play, "Callout", At(772, kHudMidY), {270, 80}, "", 50, C::kGoldText);
  callout.GetComponent<engine::UIText>()->wrap = false;
  callout.SetActive(false);
  juice.callout = &callout;
  GameObject& flash = k.Node(&canvas, "HitFlash", {0, 0}, {kW, kH});
  k.Image(flash, {}, Color{1, 0.97f, 0.92f, 0});
  flash.SetActive(false);
  juice.hitFlash = &flash;

  // The light on a hoop as the ball drops through: a glow that swells and fades.
  GameObject& hoop = k.scene().CreateObject("HoopFlash");
  auto& glow = hoop.AddComponent<engine::SpriteRenderer>();
  glow.sprite = a.glow;
  glow.size = {3.4f, 2.0f};
  glow.color = {1, 0.93f, 0.7f, 0};
  glow.sortingOrder = order::kRingFront + 1;
  auto& anim = hoop.AddComponent<engine::Animator>();
  engine::AnimationClip c;
  c.name = "Flash";
  c.duration = 0.34f;
  c.tracks = {
      Track(engine::TrackProperty::Scale, {{0, 0.55f, engine::Ease::OutCubic}, {0.34f, 1.5f}}),
      Track(engine::TrackProperty::Alpha, {{0, 0.95f, engine::Ease::In}, {0.34f, 0}})};
  anim.AddClip(std::move(c));
  hoop.SetActive(false);
  juice.hoopFlash = &hoop;
}

// ---- coins flying into the wallet ------------------------------------------------------------

void WalletCoins(Kit& k, GameObject& canvas, GeneralFunctions& gf) {
  GameObject& root = k.scene().CreateObject("WalletFly", &canvas);
  auto& fly = root.AddComponent<WalletFly>();
  for (int i = 0; i < 8; ++i) {
    GameObject& c = k.Picture(&root, "FlyingCoin", {0, 0}, {84, 84}, k.art().coin);
    c.SetActive(false);
    fly.coins.push_back(&c);
  }
  // Every wallet label of the screens (home, shop, ...).
  std::function<void(GameObject&)> find = [&](GameObject& g) {
    if (g.name() == U::COINSTEXT_INAPP) fly.walletLabels.push_back(&g);
    for (auto& c : g.children()) find(*c);
  };
  find(canvas);
  fly.congratulation = gf.randomRewardCongratulationObj;
}

// ---- the hint strip: why a button did nothing ---------------------------------------------

void HintStripView(Kit& k, GameObject& canvas) {
  GameObject& root = k.Node(&canvas, "Hints", {0, 0}, {0, 0});
  auto& hints = root.AddComponent<HintStrip>();
  const Vec2 size{900, 2 * hints.halfHeight};
  GameObject& strip = k.Node(&root, "Strip", {0, 0}, size);
  hints.background = &k.Image(strip, UiButton(int(size.x), int(size.y), C::kSlate));
  hints.text = k.Label(&strip, "HintText", {0, -2}, {size.x - 60, size.y - 10}, "", 42, C::kText)
                   .GetComponent<engine::UIText>();
  strip.SetActive(false);
  hints.view = &strip;
}

// ---- the congratulation
// --------------------------------------------------------------------------

void Congratulation(Kit& k, GameObject& canvas, const ScreensSetup& setup) {
  const ScreensArt& a = k.art();
  GeneralFunctions& gf = k.gf();
  GameObject& root = k.Node(&canvas, "Congratulation", {0, 0}, {kW, kH});
  k.Veil(root, 0.86f);
  GameObject& rays = k.Picture(&root, "Rays", At(540, 860), {900, 900}, a.rays);
  auto& spin = rays.AddComponent<engine::Animator>();
  spin.AddClip(
      Loop("Turn", 10.0f, {Track(engine::TrackProperty::RotationZ, {{0, 0}, {10, -360}})}));
  spin.defaultClip = "Turn";
  k.Label(&root, "Title", At(540, 480), {1000, 130}, "CONGRATULATIONS!",
          FitFont("CONGRATULATIONS!", 92, 980), C::kGoldText);
  const SpriteHandle pictures[3] = {a.coinStack, a.bigHeart, Ball(setup, 0)};
  const char* names[3] = {"RewardCoins", "RewardLife", "RewardBall"};
  for (int i = 0; i < 3; ++i) {
    GameObject& p = k.Picture(&root, names[i], At(540, 860), {360, 360}, pictures[i]);
    p.SetActive(i == 0);
    gf.randomRewardObj[i] = &p;
  }
  gf.randomRewardTextObj =
      &k.Label(&root, "RewardText", At(540, 1200), {980, 120}, "", 66, C::kText);
  k.Label(&root, "TapToContinue", At(540, 1560), {900, 60}, "TAP ANYWHERE TO CONTINUE", 44,
          C::kSoftText, false);
  root.SetActive(false);
  gf.randomRewardCongratulationObj = &root;
}

}  // namespace

bool BuildScreens(engine::Scene& scene, GameObject& canvas, GeneralFunctions& screens,
                  const ScreensSetup& setup, std::string* error) {
  if (!canvas.GetComponent<engine::Canvas>()) {
    if (error) *error = "screens: the object \"" + canvas.name() + "\" carries no Canvas";
    return false;
  }
  if (!screens.popUp.empty()) {
    if (error) *error = "screens: the screen controller already holds popups";
    return false;
  }
  Kit k(scene, screens, DrawScreensArt());

  // Behind the loading, home and shop screens: the current theme, shaded so text stays clear.
  GameObject& bg = k.Node(&canvas, "BgHomeAndLoading", {0, 0}, {kW, kH});
  screens.diffPopBgImagesList.push_back(&k.Image(bg, {}, {1, 1, 1, 1}, true));
  GameObject& shade = k.Node(&bg, "Shade", {0, 0}, {kW, kH});
  k.Image(shade, UiShade(Color{0.02f, 0.03f, 0.1f, 0.55f}, Color{0.02f, 0.03f, 0.1f, 0.25f}));
  screens.bgHomeAndLoading = &bg;

  static constexpr const char* kNames[kPopups] = {
      "PlayScreen",        "HomeScreen",       "PauseScreen",     "GameOverScreen",
      "ShopScreen",        "QuitScreen",       "HowToPlayScreen", "SettingsScreen",
      "LoadingScreen",     "NotEnoughCoins",   "GiftScreen",      "SpinTheWheelScreen",
      "ScratchCardScreen", "DailyBonusScreen", "AdUnavailable",   "SurveyUnavailable"};
  for (int i = 0; i < kPopups; ++i) screens.popUp.push_back(&k.Screen(&canvas, kNames[i]));
  auto& pop = screens.popUp;

  PlayScreen(k, *pop[0]);
  HomeScreen(k, *pop[1], setup);
  PauseScreen(k, *pop[2]);
  GameOverScreen(k, *pop[3]);
  QuitScreen(k, *pop[5]);
  HowToPlayScreen(k, *pop[6]);
  SettingsScreen(k, *pop[7]);
  LoadingScreen(k, *pop[8], setup);
  NotEnoughCoinsScreen(k, *pop[9]);
  NoticeOverlay(k, *pop[14], "NO VIDEO", "No video is available right now. Try again later.",
                U::BACK_BUTTON, Kit::Command(U::BACK_BUTTON));
  // No command hides the survey notice; its own button does, as the screen's event would.
  GameObject* surveyNotice = pop[15];
  NoticeOverlay(k, *pop[15], "NO SURVEY", "No survey is available right now. Try again later.",
                "SurveyNoticeOk", [surveyNotice] { surveyNotice->SetActive(false); });
  RunFlourishes(k, canvas, *pop[0]);
  HintStripView(k, canvas);
  Congratulation(k, canvas, setup);
  WireServiceStatus(scene, screens);
  // The shop, the gifts, the wheel, the card and the calendar have their own builder.
  BuildRewardScreens(scene, screens, setup);
  WalletCoins(k, canvas, screens);

  if (GameObject* cam = setup.cameraObject) {
    if (!cam->GetComponent<CameraShake>()) cam->AddComponent<CameraShake>();
    // The coins' target: the world point under the HUD's coin icon, in the plane z = 0. The
    // camera's position is drawn at the centre of its frame (the playfield), not of the screen.
    const float ppu = kH / (2.0f * setup.orthographicSize);
    engine::Vec2 centre{kW * 0.5f, kH * 0.5f};
    if (auto* c = cam->GetComponent<engine::Camera>()) {
      const float toRef = kH / c->viewportHeight();
      centre = c->FrameCentre() * toRef;
    }
    GameObject& anchor = scene.CreateObject("ScoreIcon", cam);
    anchor.transform().SetLocalPosition({(kHudCoinX - centre.x) / ppu,
                                         (kH - kHudCoinY - centre.y) / ppu,
                                         -cam->transform().position().z});
    screens.scoreIcon = &anchor;
  }
  return true;
}

}  // namespace content
