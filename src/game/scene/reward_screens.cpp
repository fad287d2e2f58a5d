#include "game/scene/reward_screens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/animator.h"
#include "engine/shapes.h"
#include "engine/time.h"
#include "game/rewards/in_app_purchase.h"
#include "game/rewards/scratch_card.h"
#include "game/rewards/spin_the_wheel.h"
#include "game/scene/scratch_coating.h"
#include "game/scene/screens_art.h"
#include "game/scene/ui_kit_base.h"
#include "game/screens/general_functions.h"
#include "game/screens/text_lebel_update.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Paint;
using engine::Painter;
using engine::SpriteHandle;
using engine::Vec2;
using U = Constants::Utility;
namespace C = ui_colors;

namespace {

constexpr float kW = engine::kUIReferenceWidth, kH = engine::kUIReferenceHeight;
/// The wheel and card pictures are drawn at this fraction of their reference size: the renderer
/// filters them, and flat art stays crisp enough at the 1080x1920 reference.
constexpr float kArtScale = 0.6f;

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kCream = Color::RGB(0xfff4d6);
const Color kCardInk = Color::RGB(0x3a2a10);



/// Point at `radius` from `c`, `deg` degrees clockwise from straight up (y down).
Vec2 Polar(Vec2 c, float radius, float deg) {
  const float a = deg * engine::kDegToRad;
  return {c.x + std::sin(a) * radius, c.y - std::cos(a) * radius};
}

int Px(float referencePixels) {
  return std::max(8, static_cast<int>(std::lround(referencePixels * kArtScale)));
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// ---- Pictures of the wheel and the card --------------------------------------------------

/// Segment colours by segment 1 to 8, and the ink of their captions.
struct SegmentLook {
  Color fill, ink;
};
const SegmentLook kSegmentLooks[SpinTheWheel::kSegments] = {
    {Color::RGB(0xffd23f), C::kInk},  // 1: 100 coins
    {Color::RGB(0xff5d73), kWhite},   // 2: 1 life
    {Color::RGB(0x2ec4b6), C::kInk},  // 3: 200 coins
    {C::kPurple, kWhite},             // 4: a ball
    {Color::RGB(0xff9f43), C::kInk},  // 5: 300 coins
    {Color::RGB(0xf368e0), kWhite},   // 6: 2 lives
    {Color::RGB(0x7bd389), C::kInk},  // 7: 400 coins
    {C::kBlue, kWhite},               // 8: a ball
};

struct RewardArt {
  SpriteHandle wheelDisc, wheelRim, wheelPointer, wheelHub;
  SpriteHandle cardCoating, scratchMark, cardBack;
  SpriteHandle slotClaimed;
};

SpriteHandle Find(const std::string& name) {
  return engine::Textures::Find(name);
}

SpriteHandle DrawWheelDisc(float diameter) {
  if (SpriteHandle h = Find("reward.wheel.disc")) return h;
  const int d = Px(diameter);
  return Painter::Later("reward.wheel.disc", d, d, [=](Painter& p) {
  const Vec2 c{d * 0.5f, d * 0.5f};
  const float r = d * 0.5f - 1;
  const float half = SpinTheWheel::kSegmentDegrees * 0.5f;
  for (int k = 0; k < SpinTheWheel::kSegments; ++k) {
    // Segment k + 1 is centred k × 45° clockwise from the top, as SpinTheWheel's clips expect.
    const float mid = k * SpinTheWheel::kSegmentDegrees;
    std::vector<Vec2> wedge{c};
    for (int s = 0; s <= 16; ++s) wedge.push_back(Polar(c, r, mid - half + 2 * half * s / 16.0f));
    const Color fill = kSegmentLooks[k].fill;
    p.FillPolygon(wedge, Paint::Radial(c, r, Lighter(fill, 0.35f), fill));
  }
  for (int k = 0; k < SpinTheWheel::kSegments; ++k)
    p.DrawLine(c, Polar(c, r - 2, k * SpinTheWheel::kSegmentDegrees - half), 3.0f,
               kWhite.WithAlpha(0.85f));
  p.StrokeCircle(c, r - 3, 4, kWhite.WithAlpha(0.55f));
  p.StrokeCircle(c, r * 0.36f, 3, kWhite.WithAlpha(0.35f));
  });
}

SpriteHandle DrawWheelRim(float diameter, float discDiameter) {
  if (SpriteHandle h = Find("reward.wheel.rim")) return h;
  const int d = Px(diameter);
  return Painter::Later("reward.wheel.rim", d, d, [=](Painter& p) {
  const Vec2 c{d * 0.5f, d * 0.5f};
  const float outer = d * 0.5f - 5, inner = discDiameter * kArtScale * 0.5f - 2;
  const float mid = (outer + inner) * 0.5f, width = outer - inner;
  p.SetShadow({0, 6}, 10, kBlack.WithAlpha(0.45f));
  p.StrokeCircle(c, mid, width,
                 Paint::Linear({0, 0}, Color::RGB(0xffe08a), {0, float(d)}, Color::RGB(0xc98a10)));
  p.ClearShadow();
  p.StrokeCircle(c, inner + 1, 3, Darker(C::kGold, 0.45f));
  p.StrokeCircle(c, outer - 1, 3, Darker(C::kGold, 0.35f));
  for (int i = 0; i < 16; ++i) {
    const Vec2 b = Polar(c, mid, i * 22.5f + 11.25f);
    p.FillCircle(b, width * 0.22f, i % 2 ? kWhite : Color::RGB(0xfff3b0));
    p.StrokeCircle(b, width * 0.22f, 1.5f, Darker(C::kGold, 0.4f));
  }
  });
}

SpriteHandle DrawWheelPointer(float w, float h) {
  if (SpriteHandle s = Find("reward.wheel.pointer")) return s;
  const int pw = Px(w), ph = Px(h);
  return Painter::Later("reward.wheel.pointer", pw, ph, [=](Painter& p) {
  const std::vector<Vec2> tri{{4, 4}, {pw - 4.0f, 4}, {pw * 0.5f, ph - 4.0f}};
  p.SetShadow({0, 4}, 6, kBlack.WithAlpha(0.5f));
  p.FillPolygon(
      tri, Paint::Linear({0, 0}, Lighter(C::kRed, 0.2f), {0, float(ph)}, Darker(C::kRed, 0.2f)));
  p.ClearShadow();
  p.StrokePolygon(tri, 3.0f, kWhite);
  p.FillCircle({pw * 0.5f, ph * 0.28f}, pw * 0.12f, kWhite);
  });
}

SpriteHandle DrawWheelHub(float diameter) {
  if (SpriteHandle h = Find("reward.wheel.hub")) return h;
  const int d = Px(diameter);
  return Painter::Later("reward.wheel.hub", d, d, [=](Painter& p) {
  const Vec2 c{d * 0.5f, d * 0.5f};
  p.SetShadow({0, 3}, 6, kBlack.WithAlpha(0.45f));
  p.FillCircle(c, d * 0.5f - 4,
               Paint::Radial({c.x - d * 0.15f, c.y - d * 0.15f}, d * 0.6f, Color::RGB(0xfff1b8),
                             Color::RGB(0xd99a12)));
  p.ClearShadow();
  p.StrokeCircle(c, d * 0.5f - 5, 3, kWhite.WithAlpha(0.8f));
  p.FillStar(c, d * 0.3f, d * 0.13f, 5, 0, kWhite);
  });
}

SpriteHandle DrawCardCoating(float size) {
  if (SpriteHandle h = Find("reward.card.coating")) return h;
  const int s = Px(size);
  const float fs = static_cast<float>(s);
  return Painter::Later("reward.card.coating", s, s, [=](Painter& p) {
  const float r = fs * 0.06f;
  p.FillRoundRect(0, 0, fs, fs, r,
                  Paint::Linear({0, 0}, Color::RGB(0xe8ebf2), {fs, fs}, Color::RGB(0x9aa3b5)));
  // A foil sheen and a scatter of diamonds, so the coating reads as something to rub off.
  p.FillPolygon(
      std::vector<Vec2>{{fs * 0.15f, 0}, {fs * 0.38f, 0}, {0, fs * 0.38f}, {0, fs * 0.15f}},
      kWhite.WithAlpha(0.35f));
  p.FillPolygon(
      std::vector<Vec2>{{fs, fs * 0.55f}, {fs, fs * 0.72f}, {fs * 0.72f, fs}, {fs * 0.55f, fs}},
      kWhite.WithAlpha(0.25f));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const Vec2 c{fs * (0.14f + 0.18f * x), fs * (0.14f + 0.18f * y)};
      const float d = fs * 0.035f;
      p.FillPolygon(
          std::vector<Vec2>{{c.x, c.y - d}, {c.x + d, c.y}, {c.x, c.y + d}, {c.x - d, c.y}},
          Color::RGB(0x7d8799, 0.55f));
    }
  p.StrokeRoundRect(3, 3, fs - 6, fs - 6, r, 4, kWhite.WithAlpha(0.7f));
  });
}

SpriteHandle DrawScratchMark() {
  if (SpriteHandle h = Find("reward.card.scratch")) return h;
  return Painter::Later("reward.card.scratch", 64, 64, [=](Painter& p) {
  // Foil crumbs at the edge of a rubbed-off patch; the middle is open (the coating's tiles
  // under it are gone and the prize shows).
  const Vec2 c{32, 32};
  const Color foil = Color::RGB(0xdde1ea, 0.9f), shade = Color::RGB(0xa7afbf, 0.8f);
  for (int i = 0; i < 22; ++i) {
    const float a = i * 6.2831853f / 22 + (i % 3) * 0.09f;
    const float r = 25.0f + (i % 4 - 1.5f) * 1.2f;
    const Vec2 at{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
    p.FillCircle(at, 2.0f + (i % 3) * 0.8f, i % 2 ? foil : shade);
  }
  });
}

SpriteHandle DrawCardBack(float size) {
  if (SpriteHandle h = Find("reward.card.back")) return h;
  const int s = Px(size);
  const float fs = static_cast<float>(s);
  return Painter::Later("reward.card.back", s, s, [=](Painter& p) {
  const float r = fs * 0.06f;
  const Vec2 c{fs * 0.5f, fs * 0.45f};
  p.FillRoundRect(0, 0, fs, fs, r, Paint::Radial(c, fs * 0.7f, Color::RGB(0xfffaf0), kCream));
  for (int i = 0; i < 12; ++i) {
    std::vector<Vec2> ray{c, Polar(c, fs * 0.7f, i * 30.0f - 6),
                          Polar(c, fs * 0.7f, i * 30.0f + 6)};
    p.FillPolygon(ray, C::kGold.WithAlpha(0.16f));
  }
  p.StrokeRoundRect(2, 2, fs - 4, fs - 4, r, 3, Color::RGB(0xe2c98a));
  });
}

/// A claimed day slot: the open slot's shape in muted tones with a check badge in its
/// bottom-right corner, clear of the slot's picture and texts (the picture stays readable, the
/// check says "claimed" without relying on the tone).
SpriteHandle DrawClaimedSlot() {
  if (SpriteHandle h = Find("reward.slot.claimed")) return h;
  const int w = 250, h = 280;
  return Painter::Later("reward.slot.claimed", w, h, [=](Painter& p) {
  p.FillRoundRect(0, 6, w, h - 6, 34, Color::RGB(0x181d2a));
  p.FillRoundRect(0, 0, w, h - 8, 34,
                  Paint::Linear({0, 0}, Color::RGB(0x3b4660), {0, float(h)}, Color::RGB(0x262e40)));
  p.StrokeRoundRect(4, 4, w - 8, h - 16, 30, 5, Color{1, 1, 1, 0.18f});
  const Vec2 c{w - 34.0f, h - 48.0f};
  p.SetShadow({0, 3}, 4, kBlack.WithAlpha(0.4f));
  p.FillCircle(c, 24, C::kGreen);
  p.ClearShadow();
  p.StrokeCircle(c, 24, 3.5f, kWhite);
  p.DrawLine({c.x - 11, c.y + 1}, {c.x - 3, c.y + 9}, 6, kWhite);
  p.DrawLine({c.x - 3, c.y + 9}, {c.x + 11, c.y - 8}, 6, kWhite);
  });
}

RewardArt DrawRewardArt() {
  RewardArt a;
  a.wheelDisc = DrawWheelDisc(780);
  a.wheelRim = DrawWheelRim(890, 780);
  a.wheelPointer = DrawWheelPointer(110, 130);
  a.wheelHub = DrawWheelHub(170);
  a.cardCoating = DrawCardCoating(680);
  a.scratchMark = DrawScratchMark();
  a.cardBack = DrawCardBack(700);
  a.slotClaimed = DrawClaimedSlot();
  return a;
}

// ---- Building blocks -------------------------------------------------------------------

class Kit : public UiKitBase {
 public:
  Kit(engine::Scene& scene, const ScreensSetup& setup)
      : UiKitBase(scene), setup_(setup), art_(DrawScreensArt()), reward_(DrawRewardArt()) {}

  /// A text. `live` attaches the label updater (for names in the HUD label table).
  engine::UIText& Label(GameObject* parent, std::string name, Vec2 pos, Vec2 size,
                        std::string_view text, float fontSize, Color color, bool bold = true,
                        bool live = false, engine::TextAlign align = engine::TextAlign::Center) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    auto& t = g.AddComponent<engine::UIText>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    // Wrapped lines are centred; a text aligned to one side stays on one line.
    t.wrap = align == engine::TextAlign::Center;
    if (live) g.AddComponent<TextLebelUpdate>();
    return t;
  }

  /// A dialog panel that catches taps, so nothing behind it can be pressed through it.
  GameObject& Panel(GameObject* parent, std::string name, Vec2 pos, Vec2 size, int radius = 56) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    Image(g, UiPanel(int(size.x), int(size.y), radius), kWhite, true);
    return g;
  }

  /// A translucent pill behind a counter.
  GameObject& Pill(GameObject* parent, std::string name, Vec2 pos, Vec2 size) {
    GameObject& g = Node(parent, std::move(name), pos, size);
    Image(g, UiPill(int(size.x), int(size.y)));
    return g;
  }

  /// A button face with an optional icon left of the caption; `click` runs when it fires.
  /// Gold faces get dark ink, the others white.
  GameObject& Button(GameObject* parent, std::string_view command, std::string_view caption,
                     Vec2 pos, Vec2 size, Color color, SpriteHandle icon,
                     std::function<void()> click) {
    GameObject& g = Node(parent, std::string(command), pos, size);
    const bool round = caption.empty() && size.x == size.y;
    Image(g, round ? UiRoundButton(int(size.x), color) : UiButton(int(size.x), int(size.y), color),
          kWhite, true);
    auto& b = g.AddComponent<engine::UIButton>(std::string(command));
    b.onClick = std::move(click);
    const Color ink = color == C::kGold ? C::kInk : C::kText;
    const float lift = -size.y * 0.035f;  // the face's lip sits below its centre
    const float iconSize = std::min(size.y * 0.52f, 96.0f);
    const bool hasText = !caption.empty();
    if (!hasText) {
      if (icon) Picture(&g, "Icon", {0, lift}, {iconSize, iconSize}, icon, ink);
      return g;
    }
    // The caption is centred in the room right of the icon and shrinks until it fits there.
    const float margin = size.y * 0.22f;
    float left = -size.x * 0.5f + margin;
    if (icon) {
      Picture(&g, "Icon", {left + iconSize * 0.5f, lift}, {iconSize, iconSize}, icon, ink);
      left += iconSize + size.y * 0.12f;
    }
    const float right = size.x * 0.5f - margin;
    float font = std::min(size.y * 0.38f, 60.0f);
    while (font > 24 && engine::MeasureText(caption, font, true) > right - left) font -= 2;
    Label(&g, "Caption", {(left + right) * 0.5f, lift}, {right - left + 8, size.y}, caption, font,
          ink);
    return g;
  }

  /// A button for a GeneralFunctions command.
  GameObject& ScreenButton(GameObject* parent, std::string_view command, std::string_view caption,
                           Vec2 pos, Vec2 size, Color color, SpriteHandle icon = {}) {
    return Button(parent, command, caption, pos, size, color, icon, [cmd = std::string(command)] {
      if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick(cmd);
    });
  }

  /// A button for one of the shop's own commands.
  GameObject& ShopButton(GameObject* parent, std::string_view command, std::string_view caption,
                         Vec2 pos, Vec2 size, Color color, SpriteHandle icon = {}) {
    return Button(parent, command, caption, pos, size, color, icon, [cmd = std::string(command)] {
      if (InAppPurchase::instance) InAppPurchase::instance->ButtonClick(cmd);
    });
  }

  /// The dimmed picture of the current theme behind a screen, and its title. Nothing pressable
  /// goes in the top 170 pixels, where the banner may sit.
  void Backdrop(GameObject& screen, RewardScreenRefs& refs, std::string_view title,
                std::string_view subtitle) {
    GameObject& g = Node(&screen, "Backdrop", {0, 0}, {kW, kH});
    refs.themedImages.push_back(&Image(g, {}, Color{0.45f, 0.45f, 0.52f, 1.0f}, true));
    GameObject& shade = Node(&screen, "Shade", {0, 0}, {kW, kH});
    Image(shade, UiShade(Color{0.02f, 0.04f, 0.1f, 0.55f}, Color{0.02f, 0.04f, 0.1f, 0.15f}));
    Label(&screen, "Title", At(540, 245), {1000, 130}, title, 100, C::kText);
    if (!subtitle.empty())
      Label(&screen, "Subtitle", At(540, 335), {1000, 70}, subtitle, 40, C::kSoftText, false);
  }

  SpriteHandle BallSprite(int ball) const {
    return ball >= 0 && ball < static_cast<int>(setup_.ballSprites.size())
               ? setup_.ballSprites[ball]
               : SpriteHandle{};
  }
  /// A ball to show before the game chooses one (the first lockable ball).
  SpriteHandle SampleBall() const { return BallSprite(setup_.ballSprites.size() > 1 ? 1 : 0); }

  const ScreensSetup& setup() const { return setup_; }
  const ScreensArt& art() const { return art_; }
  const RewardArt& reward() const { return reward_; }

 private:
  const ScreensSetup& setup_;
  const ScreensArt& art_;
  RewardArt reward_;
};

// ---- Screen 4: the ball shop -------------------------------------------------------------

/// The shop's looks that follow the shown ball: the price and the video unlock only while the
/// ball is locked (an owned ball has neither; they fold away to nothing but stay live, as their
/// labels keep reading the shop's state), and a cheer when the ball shown goes from locked
/// to in use (bought, or its last video watched). Reads the controls' states that the shop
/// sets; changes nothing of the shop. A frame allocates nothing.
class ShopLook : public engine::Component {
 public:
  GameObject* lockedSet = nullptr;
  GameObject* inUseSet = nullptr;
  GameObject* adButton = nullptr;
  GameObject* cheer = nullptr;  ///< with an Animator clip "Cheer"
  std::array<GameObject*, 2> price{};
  static constexpr float kCheerSeconds = 1.6f;

  void OnEnable() override {
    shownLocked_ = -1;
    primed_ = false;  // the shop sets its controls after opening: watch from the next frame
    if (cheer) cheer->SetActive(false);
    cheerLeft_ = 0;
  }
  void OnFrame() override {
    if (!lockedSet) return;
    const bool locked = lockedSet->activeSelf();
    if (int(locked) != shownLocked_) {
      shownLocked_ = locked;
      const engine::Vec3 scale = locked ? engine::Vec3{1, 1, 1} : engine::Vec3{0, 0, 1};
      for (GameObject* g : price)
        if (g) g->transform().SetLocalScale(scale);
      if (adButton) adButton->transform().SetLocalScale(scale);
    }
    const bool inUse = inUseSet && inUseSet->activeSelf();
    if (primed_ && wasLocked_ && inUse && GameManager::index == index_ && cheer) {
      cheer->SetActive(true);
      if (auto* anim = cheer->GetComponent<engine::Animator>()) anim->Play("Cheer");
      cheerLeft_ = kCheerSeconds;
    }
    wasLocked_ = locked;
    index_ = GameManager::index;
    primed_ = true;
    if (cheerLeft_ > 0) {
      cheerLeft_ -= engine::Time::unscaledDeltaTime();
      if (cheerLeft_ <= 0 && cheer) cheer->SetActive(false);
    }
  }

 private:
  int shownLocked_ = -1, index_ = 0;
  bool wasLocked_ = false, primed_ = false;
  float cheerLeft_ = 0;
};

void ShopScreen(Kit& k, GameObject& s, RewardScreenRefs& refs) {
  const ScreensArt& a = k.art();
  k.Backdrop(s, refs, "BALL SHOP", "");
  GameObject& wallet = k.Pill(&s, "Wallet", At(540, 340), {320, 96});
  k.Picture(&wallet, "CoinIcon", {-110, 0}, {72, 72}, a.coin);
  k.Label(&wallet, std::string(U::COINSTEXT_INAPP), {30, 0}, {200, 80}, "100", 54, C::kGoldText,
          true, true);

  // The showcase: the ball large between the browse arrows, its name, the gift countdown and
  // the price.
  GameObject& show = k.Panel(&s, "Showcase", At(540, 805), {960, 760});
  const Vec2 ballAt{0, -130};
  k.Picture(&show, "Rays", ballAt, {560, 560}, a.rays, kWhite.WithAlpha(0.55f));
  GameObject& preview = k.Picture(&show, "BallPreview", ballAt, {340, 340}, k.BallSprite(0));
  refs.ballPreview = preview.GetComponent<engine::UIImage>();
  k.ShopButton(&show, U::PREVIOUS, "", {-375, ballAt.y}, {150, 150}, C::kBlue, a.arrowLeft);
  k.ShopButton(&show, U::NEXT, "", {375, ballAt.y}, {150, 150}, C::kBlue, a.arrowRight);
  refs.ballNameText = &k.Label(&show, "BallName", {0, 110}, {760, 90}, "", 72, C::kText);
  refs.pageText = &k.Label(&show, "BallPage", {0, 172}, {400, 56}, "", 38, C::kSoftText, false);
  engine::UIText& timer =
      k.Label(&show, "LockingTimer", {30, 236}, {420, 70}, "", 52, C::kGoldText);
  refs.lockingTimerObj = &timer.gameObject();
  GameObject& giftIcon =
      k.Picture(&show, "GiftTimerIcon", {-170, 234}, {64, 64}, a.gift, C::kGoldText);
  giftIcon.SetActive(false);
  refs.giftTimerIcon = &giftIcon;
  GameObject& priceCoin = k.Picture(&show, "PriceCoin", {-90, 305}, {80, 80}, a.coin);
  engine::UIText& price = k.Label(&show, std::string(U::BALL_PRICE_TEXT), {95, 305}, {270, 90},
                                  "Free", 72, C::kGoldText, true, true, engine::TextAlign::Left);

  // Entry 0: the locked ball's controls, with a padlock on the ball.
  GameObject& locked = k.Node(&s, "LockedSet", {0, 0}, {0, 0});
  GameObject& lockBadge = k.Node(&locked, "Padlock", At(700, 790), {130, 130});
  k.Image(lockBadge, UiRoundButton(130, C::kSlate));
  k.Picture(&lockBadge, "Icon", {0, -4}, {86, 86}, a.lock, C::kGoldText);
  // Short of coins the buy stays pressable (the not-enough-coins notice says why), greyed.
  k.Hint(
      a, k.ShopButton(&locked, U::BUY, "BUY", At(290, 1295), {450, 160}, C::kGreen, a.coin),
      [] { return GameManager::GetCoins() >= GameManager::BallPrice; }, "");
  k.ShopButton(&locked, U::OPINA_BUTTON, "SURVEY", At(790, 1295), {450, 160}, C::kPurple, a.survey);
  // Entry 1: owned, not in use.
  GameObject& owned = k.Node(&s, "OwnedSet", {0, 0}, {0, 0});
  k.ShopButton(&owned, U::USE, "USE", At(540, 1295), {620, 160}, C::kBlue, a.play);
  // Entry 2: in use.
  GameObject& inUse = k.Node(&s, "InUseSet", {0, 0}, {0, 0});
  GameObject& badge = k.Pill(&inUse, "InUseBadge", At(540, 1295), {620, 150});
  k.Picture(&badge, "Icon", {-200, 0}, {90, 90}, a.check, Color::RGB(0x7bd389));
  k.Label(&badge, "Caption", {40, 0}, {420, 120}, "IN USE", 64, C::kText);
  // Entry 3: the ad unlock, pressable only while the ball is locked; its count is the label.
  GameObject& ad =
      k.ShopButton(&s, U::AD_BUTTON, "WATCH AD", At(540, 1470), {950, 140}, C::kRed, a.video);
  ad.FindPath("Caption")->transform().SetLocalPosition({-50, -6, 0});
  k.VideoHint(a, ad);
  GameObject& pill = k.Pill(&ad, "Count", {350, -6}, {180, 118});
  refs.adCountText = &k.Label(&pill, std::string(U::AD_LEFT_COUNT_TEXT), {0, -14}, {170, 76}, "0",
                              58, C::kText, true, true);
  k.Label(&pill, "Caption", {0, 36}, {170, 40}, "ADS LEFT", 26, C::kSoftText);
  k.ScreenButton(&s, U::HOME_BUTTON, "HOME", At(540, kBackButtonY), kBackButtonSize, C::kBlue,
                 a.home);

  // The cheer of a new ball: rays bursting behind the showcase's ball and a ribbon.
  GameObject& cheer = k.Node(&s, "NewBall", At(540, 675), {700, 700});
  k.Picture(&cheer, "Burst", {0, 0}, {700, 700}, a.rays, C::kGoldText);
  GameObject& ribbon = k.Node(&cheer, "Ribbon", {0, 120}, {520, 96});
  k.Image(ribbon, UiButton(520, 96, C::kRed));
  k.Label(&ribbon, "Caption", {0, -5}, {480, 80}, "NEW BALL!", 56, C::kText);
  auto& cheerAnim = cheer.AddComponent<engine::Animator>();
  engine::AnimationClip clip;
  clip.name = "Cheer";
  clip.duration = ShopLook::kCheerSeconds;
  auto track = [](engine::TrackProperty p, std::string target,
                  std::initializer_list<engine::Keyframe> keys) {
    engine::AnimationTrack t;
    t.property = p;
    t.target = std::move(target);
    t.keys = keys;
    return t;
  };
  clip.tracks = {
      track(engine::TrackProperty::Scale, "Burst",
            {{0, 0.3f, engine::Ease::OutCubic}, {0.4f, 1.15f}, {ShopLook::kCheerSeconds, 1.3f}}),
      track(engine::TrackProperty::RotationZ, "Burst", {{0, 0}, {ShopLook::kCheerSeconds, -90}}),
      track(engine::TrackProperty::Alpha, "Burst",
            {{0, 0.9f}, {1.0f, 0.9f, engine::Ease::In}, {ShopLook::kCheerSeconds, 0}}),
      track(engine::TrackProperty::Scale, "Ribbon",
            {{0, 0.2f, engine::Ease::OutCubic}, {0.25f, 1.12f, engine::Ease::InOut}, {0.4f, 1}}),
  };
  cheerAnim.AddClip(std::move(clip));
  cheer.SetActive(false);

  auto& look = s.AddComponent<ShopLook>();
  look.lockedSet = &locked;
  look.inUseSet = &inUse;
  look.adButton = &ad;
  look.cheer = &cheer;
  look.price = {&priceCoin, &price.gameObject()};

  refs.shopButtons = {&locked, &owned, &inUse, &ad};
  refs.adCountColor = {C::kText, Color{1, 1, 1, 0.4f}};
  for (const std::string& name : k.setup().ballNames) refs.ballNames.push_back(Upper(name));
}

// ---- Screen 10: the gift screen ----------------------------------------------------------

void GiftScreen(Kit& k, GameObject& s, RewardScreenRefs& refs) {
  const ScreensArt& a = k.art();
  k.Backdrop(s, refs, "DAILY GIFT", "One free gift every day - pick one");
  k.Picture(&s, "Rays", At(540, 600), {520, 520}, a.rays, kWhite.WithAlpha(0.6f));
  k.Picture(&s, "GiftBox", At(540, 600), {250, 250}, a.gift, C::kGoldText);

  auto giftButton = [&](std::string_view command, std::string_view caption, float x,
                        const std::array<SpriteHandle, 2>& faces) {
    GameObject& g = k.Node(&s, std::string(command), At(x, 1030), {440, 500});
    auto& b = g.AddComponent<engine::UIButton>(std::string(command));
    b.onClick = [cmd = std::string(command)] {
      if (GeneralFunctions::instance) GeneralFunctions::instance->ButtonClick(cmd);
    };
    k.Image(g, UiPanel(440, 500, 56), kWhite, true);
    // The first child carries the look the gift availability sets.
    GameObject& face = k.Node(&g, "Face", {0, -50}, {340, 340});
    k.Image(face, faces[1]).preserveAspect = true;
    k.Label(&g, "Caption", {0, 180}, {420, 80}, caption, 42, C::kText);
    return &g;
  };
  refs.spinTheWheelButton =
      giftButton(U::SPIN_THE_WHEEL_BUTTON, "SPIN THE WHEEL", 290, a.wheelFace);
  refs.scratchCardButton = giftButton(U::SCRATCH_CARD_BUTTON, "SCRATCH CARD", 790, a.cardFace);
  refs.spinTheWheelButtonSprite = a.wheelFace;
  refs.scratchCardButtonSprite = a.cardFace;
  k.Label(&s, std::string(U::LOCKING_TIMER_GIFT), At(540, 1325), {600, 80}, "", 60, C::kGoldText,
          true, true);

  GameObject& more = k.Panel(&s, "MoreGifts", At(540, 1475), {960, 230});
  k.Label(&more, "Caption", {0, -68}, {900, 60}, "Want another gift today?", 42, C::kSoftText,
          false);
  k.VideoHint(a, k.ScreenButton(&more, U::PLAY_MORE_BUTTON, "WATCH AD", {-220, 30}, {410, 124},
                                C::kRed, a.video));
  k.ScreenButton(&more, U::PLAY_Opina_BUTTON, "SURVEY", {220, 30}, {410, 124}, C::kPurple,
                 a.survey);
  k.ScreenButton(&s, U::HOME_BUTTON, "HOME", At(540, kBackButtonY), kBackButtonSize, C::kBlue,
                 a.home);
}

// ---- Screen 11: the wheel ----------------------------------------------------------------

/// The contents of one segment, turned so they read outward from the hub.
void SegmentContents(Kit& k, GameObject& disc, int segment, SpinTheWheel& wheel) {
  const ScreensArt& a = k.art();
  const float theta = (segment - 1) * SpinTheWheel::kSegmentDegrees;
  GameObject& g =
      k.Node(&disc, "Segment" + std::to_string(segment), Polar({0, 0}, 255, theta), {200, 240});
  g.transform().SetLocalRotation(engine::Quat::AxisAngle({0, 0, 1}, -theta));
  const Color ink = kSegmentLooks[segment - 1].ink;
  auto caption = [&](std::string_view text) {
    k.Label(&g, "Caption", {0, 62}, {200, 70}, text, 54, ink);
  };
  switch (segment) {
    case 2:
    case 6:
      k.Picture(&g, "Icon", {0, -36}, {100, 100}, a.heart);
      caption(segment == 2 ? "+1" : "+2");
      break;
    case 4:
    case 8: {
      const size_t entry = segment == 4 ? 0 : 1;
      // The offered ball with its caption, or, with no ball left to offer, the coins the
      // segment pays instead (amount in the first child); the wheel shows one of the two.
      GameObject& ball = k.Picture(&g, "BallImage", {0, -36}, {120, 120}, k.SampleBall());
      k.Label(&ball, "Caption", {0, 98}, {200, 70}, "24H", 54, ink);
      wheel.rewardBallImages[entry] = ball.GetComponent<engine::UIImage>();
      GameObject& coins = k.Node(&g, "CoinPrize", {0, 0}, {200, 240});
      k.Label(&coins, "Amount", {0, 62}, {200, 70}, "100", 54, ink);
      k.Picture(&coins, "Icon", {0, -36}, {100, 100}, a.coin);
      coins.SetActive(false);
      wheel.coinPrizes[entry] = &coins;
      break;
    }
    default:
      k.Picture(&g, "Icon", {0, -36}, {100, 100}, a.coin);
      caption(std::to_string(100 * (segment + 1) / 2));
      break;
  }
}

void WheelScreen(Kit& k, GameObject& s, RewardScreenRefs& refs) {
  const RewardArt& r = k.reward();
  k.Backdrop(s, refs, "SPIN THE WHEEL", "One spin - every segment pays");
  auto& animator = s.AddComponent<engine::Animator>();
  auto& wheel = s.AddComponent<SpinTheWheel>();
  refs.wheel = &wheel;

  GameObject& group = k.Node(&s, "Wheel", At(540, 920), {890, 890});
  k.Image(group, r.wheelRim);
  GameObject& disc = k.Node(&group, "Disc", {0, 0}, {780, 780});
  k.Image(disc, r.wheelDisc);
  for (int seg = 1; seg <= SpinTheWheel::kSegments; ++seg) SegmentContents(k, disc, seg, wheel);
  k.Picture(&group, "Hub", {0, 0}, {170, 170}, r.wheelHub);
  k.Picture(&group, "Pointer", {0, -420}, {110, 130}, r.wheelPointer);
  wheel.disc = &disc;
  for (int seg = 1; seg <= SpinTheWheel::kSegments; ++seg)
    animator.AddClip(SpinTheWheel::MakeSpinClip(seg, "Wheel/Disc"));

  GameObject& spin = k.Button(&s, U::SPIN_BUTTON, "SPIN", At(540, 1540), {580, 190}, C::kGold, {},
                              [&wheel] { wheel.SpinButton(); });
  wheel.SpinBtn = spin.GetComponent<engine::UIButton>();
  GameObject& back = k.ScreenButton(&s, U::GIFT_BUTTON, "BACK", At(540, kBackButtonY),
                                    kBackButtonSize, C::kBlue, k.art().arrowLeft);
  wheel.closeButton = back.GetComponent<engine::UIButton>();
}

// ---- Screen 12: the scratch card ---------------------------------------------------------

void CardScreen(Kit& k, GameObject& s, RewardScreenRefs& refs) {
  const ScreensArt& a = k.art();
  const RewardArt& r = k.reward();
  k.Backdrop(s, refs, "SCRATCH CARD", "Rub the card to reveal your prize");
  GameObject& frame = k.Panel(&s, "CardFrame", At(540, 930), {820, 820}, 64);
  GameObject& area = k.Node(&frame, "PrizeArea", {0, 0}, {700, 700});
  k.Image(area, r.cardBack);

  // The prizes behind the card: coins (amount in the first child), a life, a ball, and the
  // banner shown once the card is gone.
  GameObject& coins = k.Picture(&area, "PrizeCoins", {0, -40}, {320, 320}, a.coinStack);
  k.Label(&coins, "Amount", {0, 215}, {400, 110}, "100", 100, kCardInk);
  k.Label(&coins, "Caption", {0, 290}, {400, 56}, "COINS", 44, kCardInk.WithAlpha(0.75f));
  GameObject& life = k.Picture(&area, "PrizeLife", {0, -40}, {280, 280}, a.bigHeart);
  k.Label(&life, "Caption", {0, 230}, {560, 90}, "+1 EXTRA LIFE", 64, kCardInk);
  GameObject& ball = k.Picture(&area, "PrizeBall", {0, -40}, {300, 300}, k.SampleBall());
  k.Label(&ball, "Caption", {0, 230}, {600, 90}, "YOURS FOR 24 HOURS", 54, kCardInk);
  GameObject& won = k.Node(&area, "Revealed", {0, -290}, {540, 100});
  k.Image(won, UiButton(540, 100, C::kGold));
  k.Label(&won, "Caption", {0, -5}, {500, 90}, "YOU WON!", 62, C::kInk);
  refs.scratchRewards = {&coins, &life, &ball, &won};
  for (GameObject* g : refs.scratchRewards) g->SetActive(false);

  // The coating, in tiles of its picture that the marks rub off; over it the card itself, an
  // invisible catcher of the rubbing whose only children are the marks.
  constexpr float kCard = 680, kTile = 17;
  constexpr int kTiles = int(kCard / kTile);
  GameObject& coating = k.Node(&frame, "Coating", {0, 0}, {kCard, kCard});
  auto& layer = coating.AddComponent<ScratchCoating>();
  layer.tileRoot = &k.Node(&coating, "Tiles", {0, 0}, {kCard, kCard});
  layer.columns = layer.rows = kTiles;
  layer.tileSize = kTile;
  layer.tiles.reserve(size_t(kTiles) * kTiles);
  for (int row = 0; row < kTiles; ++row)
    for (int col = 0; col < kTiles; ++col) {
      // Each tile reaches a pixel into its neighbours (with its picture), so no seam opens
      // between them at any scale.
      constexpr float kOver = 1.0f;
      GameObject& t =
          k.Node(layer.tileRoot, "Tile",
                 {(col + 0.5f) * kTile - kCard * 0.5f, (row + 0.5f) * kTile - kCard * 0.5f},
                 {kTile + 2 * kOver, kTile + 2 * kOver});
      engine::UIImage& img = k.Image(t, r.cardCoating);
      img.u0 = std::max(0.0f, (col * kTile - kOver) / kCard);
      img.u1 = std::min(1.0f, ((col + 1) * kTile + kOver) / kCard);
      img.v0 = std::max(0.0f, (row * kTile - kOver) / kCard);
      img.v1 = std::min(1.0f, ((row + 1) * kTile + kOver) / kCard);
      layer.tiles.push_back(&t);
    }
  GameObject& card = k.Node(&frame, "Card", {0, 0}, {kCard, kCard});
  k.Image(card, {}, Color{1, 1, 1, 0}, true);
  layer.card = &card;
  auto& scratch = card.AddComponent<ScratchCard>();
  refs.card = &scratch;
  GameObject& mark = k.Node(&s, "ScratchMark", {0, 0}, {100, 100});
  k.Image(mark, r.scratchMark);
  mark.SetActive(false);
  scratch.ScratchObj = &mark;
  scratch.shownScale = 1.0f;

  k.Label(&s, "Hint", At(540, 1430), {960, 110}, "Rub, then lift your finger to see your prize", 40,
          C::kSoftText, false);
  k.ScreenButton(&s, U::GIFT_BUTTON, "BACK", At(540, kBackButtonY), kBackButtonSize, C::kBlue,
                 a.arrowLeft);
}

// ---- Screen 13: the daily bonus ----------------------------------------------------------

void DailyBonusScreen(Kit& k, GameObject& s, RewardScreenRefs& refs) {
  const ScreensArt& a = k.art();
  k.Backdrop(s, refs, "DAILY BONUS", "A reward every day - the best on day 7");
  struct Day {
    SpriteHandle icon;
    const char* amount;
  };
  const Day days[7] = {{a.coin, "100"}, {a.coin, "200"}, {a.heart, "+1"},        {a.coin, "300"},
                       {a.coin, "400"}, {a.heart, "+2"}, {k.SampleBall(), "24H"}};
  for (int n = 0; n < 7; ++n) {
    const float x = n < 4 ? 150 + n * 260.0f : 280 + (n - 4) * 260.0f;
    const float y = n < 4 ? 720 : 1100;
    const std::string command = "DailyReward" + std::to_string(n);
    GameObject& slot = k.Node(&s, command, At(x, y), {240, 340});
    k.Image(slot, a.daySlot[0], kWhite, true);
    auto& b = slot.AddComponent<engine::UIButton>(command);
    b.onClick = [n] {
      if (GeneralFunctions::instance) GeneralFunctions::instance->DailyRewardDayButtonClick(n);
    };
    k.Label(&slot, "Day", {0, -128}, {220, 56}, "DAY " + std::to_string(n + 1), 40,
            n == 6 ? C::kGoldText : C::kText);
    if (n == 6) {
      // The offered ball with its caption, or, with no ball left to give, the coins the day
      // pays instead (amount in the first child); the calendar shows one of the two.
      GameObject& ball =
          k.Picture(&slot, std::string(U::BALL_ICON), {0, -6}, {132, 132}, days[n].icon);
      k.Label(&ball, "Amount", {0, 116}, {220, 64}, days[n].amount, 50, C::kText);
      GameObject& coins =
          k.Node(&slot, std::string(GeneralFunctions::kSeventhDayCoinPrize), {0, 0}, {240, 340});
      k.Label(&coins, "Amount", {0, 112}, {220, 64}, "100", 50, C::kText);
      k.Picture(&coins, "Icon", {0, -6}, {116, 116}, a.coin);
      coins.SetActive(false);
    } else {
      k.Picture(&slot, "Icon", {0, -6}, {116, 116}, days[n].icon);
      k.Label(&slot, "Amount", {0, 112}, {220, 64}, days[n].amount, 50, C::kText);
    }
    // Drawn last, over the slot's contents.
    GameObject& lock = k.Node(&slot, "Locked", {0, 0}, {240, 340});
    k.Image(lock, a.slotLocked);
    refs.dailyBonusObjs.push_back(&slot);
  }
  refs.bonusButtonStatusSprite = {a.daySlot[0], k.reward().slotClaimed};
  k.Label(&s, std::string(U::LOCKING_TIMER_DAILY_BONUS), At(540, 1375), {600, 80}, "", 60,
          C::kGoldText, true, true);
  k.Label(&s, "Hint", At(540, 1480), {960, 110}, "Miss two days and it starts again at day 1", 40,
          C::kSoftText, false);
  k.ScreenButton(&s, U::HOME_BUTTON, "HOME", At(540, kBackButtonY), kBackButtonSize, C::kBlue,
                 a.home);
}

}  // namespace

RewardScreenRefs BuildRewardScreenObjects(engine::Scene& scene, std::span<GameObject* const> popups,
                                          const ScreensSetup& setup) {
  RewardScreenRefs refs;
  Kit k(scene, setup);
  auto popup = [&](int i) -> GameObject* {
    return i < static_cast<int>(popups.size()) ? popups[i] : nullptr;
  };
  if (GameObject* g = popup(kShopPopup)) ShopScreen(k, *g, refs);
  if (GameObject* g = popup(kGiftPopup)) GiftScreen(k, *g, refs);
  if (GameObject* g = popup(kWheelPopup)) WheelScreen(k, *g, refs);
  if (GameObject* g = popup(kCardPopup)) CardScreen(k, *g, refs);
  if (GameObject* g = popup(kDailyBonusPopup)) DailyBonusScreen(k, *g, refs);
  return refs;
}

void WireRewardScreens(const RewardScreenRefs& refs, GeneralFunctions& screens,
                       InAppPurchase* shop) {
  screens.diffPopBgImagesList.insert(screens.diffPopBgImagesList.end(), refs.themedImages.begin(),
                                     refs.themedImages.end());
  screens.spinTheWheelButton = refs.spinTheWheelButton;
  screens.spinTheWheelButtonSprite = refs.spinTheWheelButtonSprite;
  screens.scratchCardButton = refs.scratchCardButton;
  screens.scratchCardButtonSprite = refs.scratchCardButtonSprite;
  screens.RandomScratchCardRewardObj = refs.scratchRewards;
  screens.DailyBonusObjs = refs.dailyBonusObjs;
  screens.bonusButtonStatusSprite = refs.bonusButtonStatusSprite;
  if (!shop) return;
  shop->buttons = refs.shopButtons;
  shop->adCountColor = refs.adCountColor;
  shop->adCountText = refs.adCountText;
  shop->lockingTimerObj = refs.lockingTimerObj;
  shop->ballPreview = refs.ballPreview;
  shop->ballNameText = refs.ballNameText;
  shop->pageText = refs.pageText;
  shop->ballNames = refs.ballNames;
  shop->giftTimerIcon = refs.giftTimerIcon;
}

void BuildRewardScreens(engine::Scene& scene, GeneralFunctions& screens,
                        const ScreensSetup& setup) {
  WireRewardScreens(BuildRewardScreenObjects(scene, screens.popUp, setup), screens, setup.shop);
}

}  // namespace content
