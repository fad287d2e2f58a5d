#pragma once
/// What the screen builders' kits share: nodes sized in reference pixels, images and
/// pictures. A kit derives from it and adds its own panels, buttons and labels.
///
/// The kit only creates objects in the scene it was given; the scene owns them. Main thread,
/// while the scene is being built.

#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui.h"

namespace content {

/// A reference-pixel point (origin top-left) as a local position under a full-screen node.
inline engine::Vec2 At(float x, float y) {
  return {x - engine::kUIReferenceWidth * 0.5f, y - engine::kUIReferenceHeight * 0.5f};
}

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

 protected:
  engine::Scene& scene_;
};

}  // namespace content
