#pragma once
/// Where the portrait 1080x1920 reference frame sits inside a drawable of any shape, and how a
/// window position maps back into it. Pure arithmetic with no SDL, shared by the window backend
/// and its tests.

#include "engine/math.h"

namespace platform {

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

/// A rectangle in drawable pixels (x, y top-left).
struct ViewRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

/// The largest rectangle of the reference aspect that fits the drawable, centred, with whole
/// pixel edges so the bars never leave a half-covered seam. An empty drawable gives an empty
/// rectangle.
ViewRect LetterboxViewport(int drawableW, int drawableH, float refW = kReferenceWidth,
                           float refH = kReferenceHeight);

/// Maps a position in window coordinates (what SDL reports for the mouse; HiDPI windows report
/// fewer window units than drawable pixels) to reference coordinates, y down. Positions on the
/// bars map outside 0..refW / 0..refH; they are not clamped, so a tap on a bar misses buttons
/// at the edge. An empty window or viewport maps to (-1, -1), the engine's "no position".
engine::Vec2 WindowToReference(float windowX, float windowY, int windowW, int windowH,
                               int drawableW, int drawableH, const ViewRect& viewport,
                               float refW = kReferenceWidth, float refH = kReferenceHeight);

}  // namespace platform
