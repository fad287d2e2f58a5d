#pragma once
/// The look of the stand-in ad networks: banner strips at the top and bottom edge of the
/// screen, and the full-screen ad (interstitial or rewarded video) with its countdown, progress
/// bar and close button. Both networks share the layout; each has its own label and colour.
///
/// The views are built once at start-up, hidden, and shown or hidden by activation. The
/// objects belong to the scene; the structs hold plain pointers into it. Main thread only.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/services/overlay_kit.h"

namespace platform::services {

struct BannerStripView {
  engine::GameObject* top = nullptr;
  engine::GameObject* bottom = nullptr;
  engine::UIButton* topButton = nullptr;
  engine::UIButton* bottomButton = nullptr;
};

struct FullscreenAdView {
  engine::GameObject* root = nullptr;
  engine::UIText* title = nullptr;
  engine::UIText* body = nullptr;
  engine::UIText* countdown = nullptr;
  engine::UIImage* progress = nullptr;  ///< fillAmount 0..1
  engine::GameObject* progressTrack = nullptr;
  engine::UIButton* content = nullptr;  ///< the ad itself; a tap on it is an ad click
  kit::Button close;
};

struct AdLook {
  std::string_view badge;    ///< "Test Ad"
  std::string_view network;  ///< shown small on the ad
  engine::Color accent;
  std::string commandPrefix;  ///< "Ad" → buttons "AdClose", "AdBannerTop", ...
};

/// Two hidden strips of kBannerStripHeight at the top and bottom edges.
BannerStripView BuildBannerStrips(engine::GameObject& overlayRoot, const AdLook& look);
/// The hidden full-screen ad; its background catches every tap while it is shown.
FullscreenAdView BuildFullscreenAd(engine::GameObject& overlayRoot, const AdLook& look);

}  // namespace platform::services
