#pragma once
/// Turns the scene into a DrawList each frame (frame step 6).
///
/// World pass: every live WorldRenderer (sprites, text meshes, particles), ordered by sorting
/// order then creation order, through the camera; dynamic bodies that moved only by physics
/// are drawn between their last two physics poses by `interpolationAlpha`, together with their
/// children. Then every live canvas (see ui.h), images with their fill, texts and the pressed
/// look of buttons. World and UI both map into the viewport rectangle of the draw list and are
/// clipped to it. Without a camera the world pass is skipped.
///
/// Scratch buffers are kept between frames and the draw list's vectors keep their capacity, so
/// building does not touch the heap once warm. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/camera.h"
#include "engine/draw_list.h"

namespace engine {

class Scene;
class Rigidbody2D;

class RenderBuilder {
 public:
  /// Replaces the contents of `out`; draws into the viewport out.viewX/Y/W/H as set.
  void Build(Scene& scene, const Camera* camera, DrawList& out, float interpolationAlpha);

 private:
  struct Item {
    int order;
    uint32_t sequence;
    WorldRenderer* renderer;
  };
  struct Body {
    const GameObject* object;
    Vec2 pivot;   // where physics put it
    Vec2 offset;  // drawn position minus pivot
    float turn;   // drawn angle minus physics angle, degrees
  };
  void CollectWorld(Scene& scene, float alpha);
  Affine DrawTransform(const WorldRenderer& r) const;

  std::vector<Item> items_;
  std::vector<Body> bodies_;
  // The scene's renderers and rigid bodies with their creation order, found again only when
  // its components change, so a frame does not look through every component.
  void IndexScene(Scene& scene);
  std::vector<Item> renderers_;
  std::vector<Rigidbody2D*> rigidbodies_;
  uint64_t indexedVersion_ = 0;
};

/// Builds with a builder kept for the process, into the viewport already set on `out`.
void BuildDrawList(Scene& scene, const Camera* camera, DrawList& out, float interpolationAlpha);
/// Same, after setting the viewport rectangle (window pixels) on `out`.
void BuildDrawList(Scene& scene, const Camera* camera, DrawList& out, float interpolationAlpha,
                   float viewX, float viewY, float viewW, float viewH);

}  // namespace engine
