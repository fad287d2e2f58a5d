#pragma once
/// How the portrait screen is shared, in reference pixels (1080 x 1920, y down from the top):
/// an ad banner strip at the top and at the bottom edge, the HUD band right under the top strip,
/// and the playfield between the HUD band and the bottom strip. The camera frames the playfield
/// (its follow band is measured in it), so the ball stays clear of the HUD and of the banners;
/// the play screen lays its HUD out inside the band. Nothing pressable or drawn by the HUD may
/// reach into the playfield.

#include "engine/camera.h"
#include "engine/ui.h"
#include "platform/services/ad_sdk.h"

namespace content {

inline constexpr float kHudTop = platform::services::kBannerStripHeight;
inline constexpr float kHudBottom = 320.0f;
inline constexpr float kPlayTop = kHudBottom;
inline constexpr float kPlayBottom =
    engine::kUIReferenceHeight - platform::services::kBannerStripHeight;
/// The HUD band's middle line.
inline constexpr float kHudMidY = (kHudTop + kHudBottom) * 0.5f;

/// The camera's frame for the playfield: full width, from the bottom strip to the HUD band.
inline engine::Camera::Frame PlayFrame() {
  engine::Camera::Frame f;
  f.bottom = 1.0f - kPlayBottom / engine::kUIReferenceHeight;
  f.top = 1.0f - kPlayTop / engine::kUIReferenceHeight;
  return f;
}

}  // namespace content
