#pragma once
/// A small self-contained scene built in code: five sections of static ledges, kinematic
/// rotating bars and hoop sensors between two walls, one ball kicked alternately right and
/// left by taps, a label counting the kicks and a button that puts the ball back. The frame
/// benchmarks and the determinism test use it; it also shows the engine working on screen.

#include <memory>

#include "app/game_content.h"

namespace app {

struct DemoOptions {
  bool visuals = true;         ///< sprites, label, button (off: physics only, for benchmarks)
  bool autoKick = false;       ///< kick every half second without taps (benchmarks)
};

std::unique_ptr<GameContent> MakeDemoContent(DemoOptions options = {});

/// Layout shared with the bare-Box2D benchmark so both step the very same bodies.
namespace demo {
constexpr int kSections = 5;
constexpr float kSectionSpacing = 10.0f;
constexpr float kWallX = 4.5f;
constexpr float kBallRadius = 0.35f;
constexpr float kKickX = 2.5f, kKickY = 5.0f;
constexpr float kBarSpeedDeg = 90.0f;  // rotating bars, degrees per second
struct Box {
  float x, y, w, h, angleDeg;
};
/// Static ledges of section `s` (four per section).
Box Ledge(int section, int i);
/// Rotating bar `i` of section `s` (two per section), at its start angle.
Box Bar(int section, int i);
/// Hoop sensor of section `s`.
Box Hoop(int section);
}  // namespace demo

}  // namespace app
