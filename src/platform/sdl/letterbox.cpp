/*
 * Places the reference frame in the drawable and undoes that placement for pointer positions.
 * WindowToReference needs the rectangle computed for the same drawable and reference size, or
 * positions come out shifted.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewRect LetterboxViewport(int drawableW, int drawableH, float refW, float refH) {
  if (drawableW <= 0 || drawableH <= 0 || refW <= 0 || refH <= 0) return {};
  float scale = std::min(drawableW / refW, drawableH / refH);
  // A 1920x1080 drawable gives scale 0.5625, so the width 607.5 rounds to 608 and the left bar is
  // 656 pixels.
  int w = std::clamp(static_cast<int>(std::lround(refW * scale)), 1, drawableW);
  int h = std::clamp(static_cast<int>(std::lround(refH * scale)), 1, drawableH);
  return ViewRect{static_cast<float>((drawableW - w) / 2), static_cast<float>((drawableH - h) / 2),
                  static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 WindowToReference(float windowX, float windowY, int windowW, int windowH,
                               int drawableW, int drawableH, const ViewRect& viewport, float refW,
                               float refH) {
  if (windowW <= 0 || windowH <= 0 || viewport.w <= 0 || viewport.h <= 0) return {-1, -1};
  // Window units become drawable pixels first, because the viewport is measured in pixels.
  float px = windowX * static_cast<float>(drawableW) / static_cast<float>(windowW);
  float py = windowY * static_cast<float>(drawableH) / static_cast<float>(windowH);
  return {(px - viewport.x) * refW / viewport.w, (py - viewport.y) * refH / viewport.h};
}

}  // namespace platform
