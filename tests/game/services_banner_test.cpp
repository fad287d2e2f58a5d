// Banner strips cover the top and bottom edges of the screen over everything the game draws
// (both ad networks put theirs at the bottom for the whole time after loading). So no button of
// the game scene, on any screen, in any of its states, may reach into either strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/scene/scene_builder.h"
#include "game/state/game_manager.h"
#include "platform/services/ad_sdk.h"

namespace {

// Every button under `g`, shown or not: a hidden one is what some state of its screen shows.
void CollectButtons(engine::GameObject& g, std::vector<engine::GameObject*>& out) {
  if (g.GetComponent<engine::UIButton>()) out.push_back(&g);
  for (const auto& c : g.children()) CollectButtons(*c, out);
}

TEST(ServicesBanners, NoButtonOfAnyScreenReachesIntoABannerStrip) {
  engine::MemoryPrefStore prefs;
  engine::Prefs::Install(&prefs);
  engine::Random::Seed(5);
  engine::Time::SetTimeScale(1.0f);
  GameManager::ResetSession();
  {
    engine::Scene scene;
    std::string error;
    ASSERT_TRUE(BuildGameScene(scene, HOOPFALL_ASSET_DIR, &error)) << error;
    engine::GameObject* canvas = scene.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    std::vector<engine::GameObject*> buttons;
    CollectButtons(*canvas, buttons);
    ASSERT_GT(buttons.size(), 40u);

    constexpr float kTop = platform::services::kBannerStripHeight;
    constexpr float kBottom = engine::kUIReferenceHeight - platform::services::kBannerStripHeight;
    for (engine::GameObject* b : buttons) {
      SCOPED_TRACE(b->Path());
      std::optional<engine::UINode> n = engine::LayoutOf(*b);
      ASSERT_TRUE(n.has_value());
      // The face's corners in reference pixels (turned or scaled faces included).
      float top = 1e9f, bottom = -1e9f;
      for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
          const float y = n->frame.Point({n->size.x * sx, n->size.y * sy}).y;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      EXPECT_GE(top, kTop);
      EXPECT_LE(bottom, kBottom);
    }
  }
  GameManager::ResetSession();
  engine::Prefs::Install(nullptr);
}

}  // namespace
