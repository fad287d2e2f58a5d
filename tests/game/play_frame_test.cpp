// The playfield is nobody's: the HUD sits in its band, the ad banners in their strips, and the
// camera frames the column between them, so the ball in play never goes behind either.
#include "game/scene/play_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "app_game_fixture.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "game/gameplay/camera_follow.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace {

using app_game::Game;

struct Rect {
  float left, top, right, bottom;
  bool Overlaps(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

std::string Describe(const Rect& r) {
  return "(" + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + ")-(" +
         std::to_string(int(r.right)) + "," + std::to_string(int(r.bottom)) + ")";
}

/// The node's axis-aligned bounds in reference pixels.
Rect Bounds(const engine::UINode& n) {
  Rect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (float sx : {-0.5f, 0.5f})
    for (float sy : {-0.5f, 0.5f}) {
      engine::Vec2 p = n.frame.Point({n.size.x * sx, n.size.y * sy});
      r.left = std::min(r.left, p.x);
      r.right = std::max(r.right, p.x);
      r.top = std::min(r.top, p.y);
      r.bottom = std::max(r.bottom, p.y);
    }
  return r;
}

bool Under(engine::GameObject* g, const engine::GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

/// The camera's frame in reference pixels, for a viewport of this size.
Rect FramedRect(engine::Camera& cam, float w, float h) {
  cam.SetPixelSize(w, h);
  const engine::Vec2 c = cam.FrameCentre();
  const float toRef = engine::kUIReferenceHeight / h;
  const float cx = c.x * toRef, cy = engine::kUIReferenceHeight - c.y * toRef;
  const float hw = cam.pixelWidth() * toRef * 0.5f, hh = cam.pixelHeight() * toRef * 0.5f;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// Viewports: the phone's own 1080x1920, half of it, and the 9:16 area letterboxed into a
// landscape 1920x1080 window.
const float kViewports[][2] = {{1080, 1920}, {540, 960}, {607.5f, 1080}};

TEST(PlayFrame, NoHudElementOrBannerStripOverlapsThePlayfield) {
  Game g(7);
  g.StartRun();
  // Both strips of both networks shown at once: the worst case.
  std::vector<engine::GameObject*> strips;
  g.rt.scene().ForEach<engine::UIButton>([&strips](engine::UIButton& b) {
    engine::GameObject& o = b.gameObject();
    const std::string& n = o.name();
    auto ends = [&n](const char* s) {
      const std::string t(s);
      return n.size() >= t.size() && n.compare(n.size() - t.size(), t.size(), t) == 0;
    };
    if (ends("BannerTop") || ends("BannerBottom")) strips.push_back(&o);
  });
  ASSERT_GE(strips.size(), 2u);
  for (engine::GameObject* s : strips) s->SetActive(true);

  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  GeneralFunctions* gf = GeneralFunctions::instance;
  const engine::GameObject* hud = gf->popUp[0];
  // The prompt before a run is the field itself (a tap anywhere on it starts the run); it
  // leaves with the first tap, so it is no part of the HUD during play.
  gf->tapToPlay->SetActive(false);
  ASSERT_TRUE(hud->activeInHierarchy());

  for (const auto& vp : kViewports) {
    const Rect play = FramedRect(*cam, vp[0], vp[1]);
    EXPECT_NEAR(play.top, content::kPlayTop, 0.5f) << vp[0] << "x" << vp[1];
    EXPECT_NEAR(play.bottom, content::kPlayBottom, 0.5f) << vp[0] << "x" << vp[1];
  }
  const Rect play = FramedRect(*cam, 1080, 1920);
  int hudNodes = 0, stripNodes = 0;
  std::string overlaps;
  engine::WalkUI(g.rt.scene(), [&](const engine::UINode& n) {
    if (!n.hasRect || !(n.image || n.text || n.button)) return;
    const bool inHud = Under(n.object, hud);
    bool inStrip = false;
    for (engine::GameObject* s : strips) inStrip = inStrip || Under(n.object, s);
    if (!inHud && !inStrip) return;
    (inHud ? hudNodes : stripNodes)++;
    const Rect r = Bounds(n);
    if (r.Overlaps(play)) overlaps += " " + n.object->name() + Describe(r);
  });
  EXPECT_GE(hudNodes, 8);  // score, coins, lives, level, pause and their pills and icons
  EXPECT_GE(stripNodes, 4);
  EXPECT_TRUE(overlaps.empty()) << "over the playfield " << Describe(play) << ":" << overlaps;
}

// The bot plays at each viewport size; the ball, all of it, stays between the HUD band and the
// bottom banner strip on every frame until the fatal contact.
TEST(PlayFrame, TheBallInPlayStaysInsideThePlayfieldAtEverySize) {
  for (const auto& vp : kViewports) {
    Game g(21);
    g.StartRun();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetPixelSize(vp[0], vp[1]);
    app::AutoplayBot bot(g.rt.scene(), false);
    const float toRef = engine::kUIReferenceHeight / vp[1];
    const float radius = 0.35f * cam->pixelsPerUnit() * toRef;
    const float frameBottom = cam->FrameCentre().y - cam->pixelHeight() * 0.5f;
    float highest = 1e9f, lowest = -1e9f;  // reference pixels from the top
    int frames = 0;
    for (int f = 0; f < 60 * 40 && GameManager::isGameStarted && app::ActivePopup() == 0; ++f) {
      engine::InputState in;
      bot.Think(in);
      g.rt.Step(in);
      engine::GameObject* ball = CameraFollow::Instance->Player;
      if (!ball) break;
      const float s = cam->WorldToScreenPoint(ball->transform().position()).y;
      const float y = engine::kUIReferenceHeight - (frameBottom + s) * toRef;
      highest = std::min(highest, y - radius);
      lowest = std::max(lowest, y + radius);
      ++frames;
    }
    EXPECT_GT(frames, 60 * 5) << "the bot's run was too short to tell";
    EXPECT_GE(highest, content::kPlayTop) << vp[0] << "x" << vp[1] << ": up into the HUD band";
    EXPECT_LE(lowest, content::kPlayBottom) << vp[0] << "x" << vp[1] << ": down behind the banner";
  }
}

}  // namespace
