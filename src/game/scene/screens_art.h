#pragma once
/// The pictures of the screens, set up at start-up and painted with engine::Painter when first
/// drawn: panels and button faces
/// (sized on request, drawn once per size and colour), icons, the settings toggles with their
/// on and off looks, the daily-bonus tab, the gift buttons' locked and available faces, the day
/// slots, the badge, the best-score burst and the prize pictures.
///
/// Every on/off pair differs in shape and in a drawn mark (a knob on the other side with "ON"
/// or "OFF" lettering and a slashed icon; a padlock; a check mark), never in colour alone.
/// Icons are white glyphs unless their name says otherwise, so a button's colour shows through
/// a tint. Sprites are handles into engine::Textures and live for the process; drawing again
/// (a second scene) finds the textures already there by name. Main thread only.

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/texture.h"

namespace content {

/// Colours of the screens.
namespace ui_colors {
inline constexpr engine::Color kGreen = engine::Color::RGB(0x1e9e5a);
inline constexpr engine::Color kBlue = engine::Color::RGB(0x2f6fdb);
inline constexpr engine::Color kOrange = engine::Color::RGB(0xe46f1b);
inline constexpr engine::Color kPurple = engine::Color::RGB(0x7b4fd6);
inline constexpr engine::Color kRed = engine::Color::RGB(0xd63447);
inline constexpr engine::Color kSlate = engine::Color::RGB(0x4f5b70);
inline constexpr engine::Color kGold = engine::Color::RGB(0xf7c531);
inline constexpr engine::Color kGoldText = engine::Color::RGB(0xffd75e);
inline constexpr engine::Color kInk = engine::Color::RGB(0x2a1c00);
inline constexpr engine::Color kText = engine::Color::RGB(0xffffff);
inline constexpr engine::Color kSoftText = engine::Color::RGB(0xd5def0);
inline constexpr engine::Color kPanelTop = engine::Color::RGB(0x22345c);
inline constexpr engine::Color kPanelBottom = engine::Color::RGB(0x121c36);
}  // namespace ui_colors

struct ScreensArt {
  // Icons, 128 x 128.
  engine::SpriteHandle play, pause, home, restart, gear, cart, gift, trophy, share, star, video,
      survey, calendar, question, lock, check, cross, arrowLeft, arrowRight, hand, music, sound,
      vibration, close;
  // Coloured pictures.
  engine::SpriteHandle heart, coin, coinStack, bigHeart, badge, glow, rays, hoopBack, hoopFront,
      net, hoopIcon, wheel, card, cardCover;
  /// Settings toggles: [0] off, [1] on.
  std::array<engine::SpriteHandle, 2> musicToggle{}, soundToggle{}, vibrationToggle{};
  /// The daily-bonus tab: [0] closed (points out), [1] open (points back).
  std::array<engine::SpriteHandle, 2> bonusTab{};
  /// Gift buttons' faces: [0] locked, [1] available.
  std::array<engine::SpriteHandle, 2> wheelFace{}, cardFace{};
  /// Day slots: [0] not yet claimed, [1] claimed.
  std::array<engine::SpriteHandle, 2> daySlot{};
  /// The veil and padlock over a locked day slot.
  engine::SpriteHandle slotLocked;
};

/// Draws every fixed picture of the screens (once per process; later calls return the same).
const ScreensArt& DrawScreensArt();

/// A rounded dialog panel of this size (reference pixels), dark gradient with a light rim.
engine::SpriteHandle UiPanel(int width, int height, int radius = 56);
/// A translucent rounded pill for HUD counters.
engine::SpriteHandle UiPill(int width, int height);
/// A button face: a rounded pill in `color` with a lighter top and a darker lip at the bottom.
engine::SpriteHandle UiButton(int width, int height, engine::Color color);
/// A round button face of this diameter.
engine::SpriteHandle UiRoundButton(int size, engine::Color color);
/// A vertical gradient (top to bottom) for full-screen shades.
engine::SpriteHandle UiShade(engine::Color top, engine::Color bottom);

}  // namespace content
