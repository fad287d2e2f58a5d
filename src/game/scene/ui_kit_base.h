#pragma once
/// What the screen builders' kits share: nodes sized in reference pixels, images and
/// pictures. A kit derives from it and adds its own panels, buttons and labels.
///
/// The kit only creates objects in the scene it was given; the scene owns them. Main thread,
/// while the scene is being built.

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "game/scene/screens_art.h"
#include "game/screens/button_hint.h"

namespace content {

/// A reference-pixel point (origin top-left) as a local position under a full-screen node.
inline engine::Vec2 At(float x, float y) {
  return {x - engine::kUIReferenceWidth * 0.5f, y - engine::kUIReferenceHeight * 0.5f};
}

/// The one back / home button of every screen: its size, and where it sits on a full screen
/// (above the bottom banner strip). Dialogs carry the same face inside their panel.
inline constexpr engine::Vec2 kBackButtonSize{460, 120};
inline constexpr float kBackButtonY = 1680;

class UiKitBase {
 public:
  explicit UiKitBase(engine::Scene& scene) : scene_(scene) {}

  engine::Scene& scene() { return scene_; }

  /// An object with a UIRect of `size`, at `pos` from its parent's centre.
  engine::GameObject& Node(engine::GameObject* parent, std::string name, engine::Vec2 pos,
                           engine::Vec2 size) {
    engine::GameObject& g = scene_.CreateObject(std::move(name), parent);
    g.transform().SetLocalPosition({pos.x, pos.y, 0});
    g.AddComponent<engine::UIRect>(size.x, size.y);
    return g;
  }

  engine::UIImage& Image(engine::GameObject& g, engine::SpriteHandle sprite,
                         engine::Color color = {1, 1, 1, 1}, bool catchesTaps = false) {
    auto& img = g.AddComponent<engine::UIImage>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = catchesTaps;
    return img;
  }

  /// A node showing `sprite` in its own proportions.
  engine::GameObject& Picture(engine::GameObject* parent, std::string name, engine::Vec2 pos,
                              engine::Vec2 size, engine::SpriteHandle sprite,
                              engine::Color color = {1, 1, 1, 1}) {
    engine::GameObject& g = Node(parent, std::move(name), pos, size);
    Image(g, sprite, color).preserveAspect = true;
    return g;
  }

  /// Greys `button` with a padlock while `available` says no; a press on it then shows
  /// `reason` first (button_hint.h).
  ButtonHint& Hint(const ScreensArt& art, engine::GameObject& button,
                   std::function<bool()> available, std::string reason) {
    ButtonHint& h = ButtonHint::Attach(button, std::move(available), std::move(reason));
    h.badge = &LockBadge(button, art);
    return h;
  }
  /// The same for a button asking for a rewarded video: a press then brings up the notice.
  ButtonHint& VideoHint(const ScreensArt& art, engine::GameObject& button) {
    ButtonHint& h = AttachVideoHint(button);
    h.badge = &LockBadge(button, art);
    return h;
  }

 protected:
  engine::Scene& scene_;

 private:
  // A small padlock disc on the top-right corner of `button`, hidden until the hint shows it.
  engine::GameObject& LockBadge(engine::GameObject& button, const ScreensArt& art) {
    const auto* r = button.GetComponent<engine::UIRect>();
    const engine::Vec2 half = r ? engine::Vec2{r->width * 0.5f, r->height * 0.5f} : engine::Vec2{};
    engine::GameObject& g = Node(&button, "LockBadge", {half.x - 20, -half.y + 20}, {64, 64});
    Image(g, UiRoundButton(64, ui_colors::kSlate));
    Picture(&g, "Icon", {0, -3}, {38, 38}, art.lock, ui_colors::kGoldText);
    g.SetActive(false);
    return g;
  }
};

}  // namespace content
