/*
 * Builds the nodes, images, labels and buttons of the overlays and paints the sprites they use.
 * `Node` makes the positioned object, `Fill` adds an image, `Rounded` gives that image a sprite,
 * and `Card` and `AddButton` combine these. Sprites are looked up by a name made from their
 * parameters and painted when the lookup finds nothing. Whatever changes a sprite's pixels must
 * therefore be part of its name, or two different shapes would share one texture.
 */
#include "platform/services/overlay_kit.h"

#include <cmath>
#include <cstdio>

#include "engine/scene.h"
#include "engine/shapes.h"

namespace platform::services::kit {

using engine::Color;
using engine::GameObject;
using engine::Paint;
using engine::Painter;
using engine::SpriteHandle;
using engine::Vec2;

namespace {

// Rounds to the nearest whole pixel but not below 1, so a tiny size such as 0.3 still gives a
// valid texture dimension.
int Px(float v) {
  return std::max(1, static_cast<int>(std::lround(v)));
}

// A shadow is soft, so a quarter of the panel's resolution is plenty.
constexpr float kShadowScale = 0.25f;
// Must leave room for the shadow's offset and blur: 14 + 22 = 36 reference pixels, within these
// 48.
constexpr float kShadowMargin = 48.0f;  // reference pixels around the panel
constexpr float kShadowDrop = 14.0f;

// The texture covers panel and margin at quarter size: a 400x200 panel gives (400 + 96) * 0.25 =
// 124 by (200 + 96) * 0.25 = 74 pixels. `Card` stretches it back over a node of the full size.
SpriteHandle ShadowSprite(Vec2 size, float radius) {
  char name[96];
  std::snprintf(name, sizeof name, "svc.shadow.%dx%d.r%d", Px(size.x), Px(size.y), Px(radius));
  if (SpriteHandle h = engine::Textures::Find(name)) return h;
  const float s = kShadowScale, m = kShadowMargin * s;
  return Painter::Later(name, Px((size.x + 2 * kShadowMargin) * s), Px((size.y + 2 * kShadowMargin) * s), [=](Painter& p) {
  p.SetShadow({0, kShadowDrop * s}, 22.0f * s, Color{0, 0, 0, 0.45f});
  // The fill is fully transparent, so the panel shape adds no colour of its own to the shadow
  // sprite.
  p.FillRoundRect(m, m, size.x * s, size.y * s, radius * s, Color{0, 0, 0, 0});
  });
}

void PaintBall(Painter& p, float c, float r, Color body, Color seam) {
  p.FillCircle({c, c}, r, body);
  // A transparent seam colour asks for a plain disc, as the small icon does.
  if (seam.a <= 0) return;
  const float w = std::max(2.0f, r * 0.09f);
  // Both straight seams stop one line width short of the edge, so their ends stay within the disc.
  p.DrawLine({c - r + w, c}, {c + r - w, c}, w, seam);
  p.DrawLine({c, c - r + w}, {c, c + r - w}, w, seam);
  // The two side seams: arcs of circles centred beside the ball, kept to the part inside it.
  for (float side : {-1.0f, 1.0f}) {
    // With the centre 1.35 r away and a radius of 0.95 r, each side seam comes within 0.40 r of
    // the ball's middle.
    const Vec2 centre{c + side * r * 1.35f, c};
    const float arc = r * 0.95f;
    Vec2 prev{};
    bool havePrev = false;
    // Walks the full circle in 96 steps of 3.75 degrees; the last step repeats the first point to
    // close it.
    for (int i = 0; i <= 96; ++i) {
      const float a = static_cast<float>(i) / 96.0f * 2.0f * engine::kPi;
      const Vec2 q{centre.x + arc * std::cos(a), centre.y + arc * std::sin(a)};
      const bool inside = (q - Vec2{c, c}).Length() < r - w;
      // Draws a piece only when both of its ends lie inside the ball, so no piece crosses the
      // outline. On the first step `havePrev` is false and the empty `prev` is not used.
      if (inside && havePrev) p.DrawLine(prev, q, w, seam);
      prev = q;
      havePrev = inside;
    }
  }
}

// Laid out on a 16-unit grid, so `u` is 4 pixels in a small icon and 8 in a large one. The ribbon
// is painted after the box to lie on top of it.
void PaintGift(Painter& p, float n, Color box, Color ribbon) {
  const float u = n / 16.0f;
  p.FillRoundRect(2 * u, 6 * u, 12 * u, 9 * u, 1.2f * u, box);
  p.FillRoundRect(1.5f * u, 4.5f * u, 13 * u, 3 * u, 1.0f * u, box);
  p.FillRect(7 * u, 4.5f * u, 2 * u, 10.5f * u, ribbon);
  p.FillRect(1.5f * u, 5.5f * u, 13 * u, 1.2f * u, ribbon);
  p.StrokeCircle({6 * u, 3.2f * u}, 1.6f * u, 0.9f * u, ribbon);
  p.StrokeCircle({10 * u, 3.2f * u}, 1.6f * u, 0.9f * u, ribbon);
}

void PaintCalendar(Painter& p, float n, Color page, Color band, Color mark) {
  const float u = n / 16.0f;
  p.FillRoundRect(1.5f * u, 2.5f * u, 13 * u, 12 * u, 1.8f * u, page);
  p.FillRoundRect(1.5f * u, 2.5f * u, 13 * u, 4 * u, 1.8f * u, band);
  // Squares off the lower corners of the rounded band: the band spans 2.5 to 6.5 units and this
  // strip covers 5 to 6.5.
  p.FillRect(1.5f * u, 5 * u, 13 * u, 1.5f * u, band);
  p.FillRoundRect(4.2f * u, 1 * u, 1.4f * u, 3.2f * u, 0.7f * u, mark);
  p.FillRoundRect(10.4f * u, 1 * u, 1.4f * u, 3.2f * u, 0.7f * u, mark);
  p.FillStar({8 * u, 10.4f * u}, 3.2f * u, 1.4f * u, 5, 0, mark);
}

// Any name that starts with neither "ball_" nor "gift_" gets the calendar, so `IconSprite` checks
// the name against its list before calling this.
SpriteHandle PaintIcon(std::string_view iconName) {
  const bool small = iconName.ends_with("_small");
  const int n = small ? 64 : 128;
  // Small icons are white silhouettes (how the status bar shows them); large ones are in colour.
  const Color white = colors::kWhite, clear{0, 0, 0, 0};
  const bool ball = iconName.starts_with("ball_"), gift = iconName.starts_with("gift_");
  return Painter::Later("svc.icon." + std::string(iconName), n, n, [=](Painter& p) {
  if (ball) {
    PaintBall(p, n * 0.5f, n * 0.44f, small ? white : Color::RGB(0xf57c1f),
              small ? clear : Color::RGB(0x3a1d0a));
  } else if (gift) {
    PaintGift(p, static_cast<float>(n), small ? white : Color::RGB(0xe53950),
              small ? Color{1, 1, 1, 0.55f} : Color::RGB(0xffd54f));
  } else {
    PaintCalendar(p, static_cast<float>(n), small ? white : colors::kWhite,
                  small ? white : Color::RGB(0x1a73e8),
                  small ? Color{1, 1, 1, 0.6f} : Color::RGB(0xfbbc04));
  }
  });
}

}  // namespace

GameObject& Node(GameObject& parent, std::string name, Vec2 at, Vec2 size) {
  GameObject& g = parent.scene().CreateObject(std::move(name), &parent);
  g.transform().SetLocalPosition({at.x, at.y, 0});
  // If either dimension is zero or negative the node gets no rectangle and serves as a plain
  // anchor.
  if (size.x > 0 && size.y > 0) g.AddComponent<engine::UIRect>(size.x, size.y);
  return g;
}

engine::UIImage& Fill(GameObject& node, Color color, bool blocksTaps) {
  auto& img = node.AddComponent<engine::UIImage>();
  img.color = color;
  img.raycastTarget = blocksTaps;
  return img;
}

SpriteHandle RoundedSprite(Vec2 size, float radius, float scale) {
  char name[96];
  // The scale enters the name as a percentage, so the half-size and full-size versions of one
  // shape (s50 and s100) stay separate.
  std::snprintf(name, sizeof name, "svc.round.%dx%d.r%d.s%d", Px(size.x), Px(size.y), Px(radius),
                Px(scale * 100));
  if (SpriteHandle h = engine::Textures::Find(name)) return h;
  return Painter::Later(name, Px(size.x * scale), Px(size.y * scale), [=](Painter& p) {
  // White with the faintest top-to-bottom shade, so a tint reads as a lit surface.
  p.FillRoundRect(
      0, 0, size.x * scale, size.y * scale, radius * scale,
      Paint::Linear({0, 0}, Color{1, 1, 1, 1}, {0, size.y * scale}, Color{0.93f, 0.94f, 0.96f, 1}));
  });
}

engine::UIImage& Rounded(GameObject& node, Vec2 size, float radius, Color color, bool blocksTaps) {
  auto& img = Fill(node, color, blocksTaps);
  // Big panels are painted at half size: a flat surface scales up without visible loss.
  const float scale = size.x * size.y > 400000.0f ? 0.5f : 1.0f;
  img.sprite = RoundedSprite(size, radius, scale);
  return img;
}

// The shadow is a sibling created before the card, not a child, so hiding or moving the returned
// node leaves it in place. The shadow lets taps through while the card catches them.
GameObject& Card(GameObject& parent, std::string name, Vec2 at, Vec2 size, float radius,
                 Color color) {
  GameObject& shadow =
      Node(parent, name + "Shadow", at, {size.x + 2 * kShadowMargin, size.y + 2 * kShadowMargin});
  Fill(shadow, Color{1, 1, 1, 1}, false).sprite = ShadowSprite(size, radius);
  GameObject& card = Node(parent, std::move(name), at, size);
  Rounded(card, size, radius, color, true);
  return card;
}

engine::UIText& Label(GameObject& parent, std::string name, Vec2 at, Vec2 size,
                      std::string_view text, float fontSize, Color color, bool bold,
                      engine::TextAlign align) {
  GameObject& g = Node(parent, std::move(name), at, size);
  auto& t = g.AddComponent<engine::UIText>();
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.alignment = align;
  // Wrapped text is centred on its anchor by the renderer, so an edge-aligned label stays on
  // one line to keep its edge.
  t.wrap = align == engine::TextAlign::Center;
  t.SetText(text);
  return t;
}

Button AddButton(GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string_view text,
                 std::string command, Color accent, ButtonStyle style) {
  Button b;
  b.object = &Node(parent, name, at, size);
  const bool filled = style == ButtonStyle::Filled;
  // Mixes 12% accent with 88% white: a channel of 0 becomes 0.88 and a channel of 1 stays 1.
  const Color soft{accent.r * 0.12f + 0.88f, accent.g * 0.12f + 0.88f, accent.b * 0.12f + 0.88f, 1};
  // A radius of half the height gives fully round ends.
  Rounded(*b.object, size, size.y * 0.5f, filled ? accent : soft, true);
  b.button = &b.object->AddComponent<engine::UIButton>(std::move(command));
  // The label is 40 narrower than the button, leaving 20 on each side; buttons at least 120 high
  // get the larger font.
  b.label = &Label(*b.object, name + "Label", {0, 0}, {size.x - 40, size.y}, text,
                   size.y >= 120 ? 52.0f : 46.0f, filled ? colors::kWhite : accent, true);
  return b;
}

// The name must match an entry exactly; anything else returns an empty handle instead of falling
// through to the calendar.
SpriteHandle IconSprite(std::string_view iconName) {
  static constexpr std::string_view kKnown[] = {"ball_small",        "ball_large",
                                                "gift_small",        "gift_large",
                                                "dailyreward_small", "dailyreward_large"};
  for (std::string_view known : kKnown) {
    if (known != iconName) continue;
    if (SpriteHandle h = engine::Textures::Find("svc.icon." + std::string(iconName))) return h;
    return PaintIcon(iconName);
  }
  return {};
}

}  // namespace platform::services::kit
