#pragma once
/// Building blocks of the service overlays: positioned UI nodes, rounded panels with soft
/// shadows, labels and buttons in one look, and the reminder icons. Art is painted once per
/// process and found again by name, so building the overlays a second time costs no painting.
///
/// Positions are reference pixels relative to the parent's centre, y down (engine/ui.h).
/// Main thread only; meant for start-up, not per frame.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"

namespace platform::services::kit {

namespace colors {
inline constexpr engine::Color kDim = engine::Color::RGB(0x05070c, 0.82f);
inline constexpr engine::Color kCard = engine::Color::RGB(0xffffff);
inline constexpr engine::Color kInk = engine::Color::RGB(0x1e2430);
inline constexpr engine::Color kMuted = engine::Color::RGB(0x5b6575);
inline constexpr engine::Color kLine = engine::Color::RGB(0xe3e7ee);
inline constexpr engine::Color kPrimaryAd = engine::Color::RGB(0x1a73e8);
inline constexpr engine::Color kVideoAd = engine::Color::RGB(0x7b3fe4);
inline constexpr engine::Color kSurvey = engine::Color::RGB(0x0f9d58);
inline constexpr engine::Color kBoard = engine::Color::RGB(0xe37400);
inline constexpr engine::Color kBadge = engine::Color::RGB(0xfbbc04);
inline constexpr engine::Color kToast = engine::Color::RGB(0x222831, 0.95f);
inline constexpr engine::Color kWhite = engine::Color::RGB(0xffffff);
}  // namespace colors

/// A child of `parent` centred at `at`, with a rectangle of `size` (no rectangle when size is
/// zero).
engine::GameObject& Node(engine::GameObject& parent, std::string name, engine::Vec2 at,
                         engine::Vec2 size);

/// A plain rectangle over the node's area. `blocksTaps`: it catches taps (and so keeps them
/// from whatever lies beneath).
engine::UIImage& Fill(engine::GameObject& node, engine::Color color, bool blocksTaps);

/// A rounded panel of `size` with a soft shadow behind it, as a child of `parent`. The returned
/// node carries the panel image; put the content under it.
engine::GameObject& Card(engine::GameObject& parent, std::string name, engine::Vec2 at,
                         engine::Vec2 size, float radius, engine::Color color);

/// A rounded rectangle image on `node` (which must have a rectangle of that size).
engine::UIImage& Rounded(engine::GameObject& node, engine::Vec2 size, float radius,
                         engine::Color color, bool blocksTaps);

/// A text label. Centred labels wrap within `size`; left- or right-aligned ones are single lines.
engine::UIText& Label(engine::GameObject& parent, std::string name, engine::Vec2 at,
                      engine::Vec2 size, std::string_view text, float fontSize, engine::Color color,
                      bool bold = false, engine::TextAlign align = engine::TextAlign::Center);

enum class ButtonStyle { Filled, Soft };

struct Button {
  engine::GameObject* object = nullptr;
  engine::UIButton* button = nullptr;
  engine::UIText* label = nullptr;
};
/// A rounded button bound to `command` (so scripts can `press` it) with a centred label.
/// Filled: `accent` background, white text; Soft: a light tint of `accent`, accent text.
Button AddButton(engine::GameObject& parent, std::string name, engine::Vec2 at, engine::Vec2 size,
                 std::string_view text, std::string command, engine::Color accent,
                 ButtonStyle style = ButtonStyle::Filled);

/// A white rounded-rectangle sprite (tinted by the image colour), painted at `scale` of its
/// reference size. Cached by shape.
engine::SpriteHandle RoundedSprite(engine::Vec2 size, float radius, float scale);
/// The sprite of a reminder icon resource ("ball_large", "gift_small", ...); none for a name
/// the app does not have.
engine::SpriteHandle IconSprite(std::string_view iconName);

}  // namespace platform::services::kit
