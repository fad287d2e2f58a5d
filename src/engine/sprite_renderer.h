#pragma once
/// A picture in the world: a quad of `size` world units centred on the object's origin, taken
/// through the object's full world transform (scale, and 3D rotation: turning about y narrows
/// it to an edge). No sprite draws a plain rectangle of `color`. Not drawn while disabled or
/// while its object is inactive. Main thread only.

#include "engine/camera.h"
#include "engine/texture.h"

namespace engine {

class SpriteRenderer : public WorldRenderer {
 public:
  SpriteHandle sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  bool flipX = false;

  void Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const override;
};

/// Appends the quad of a `size` rectangle centred on the local origin of `toWorld`.
void EmitWorldQuad(const WorldView& view, const Affine& toWorld, Vec2 size, SpriteHandle sprite,
                   Color color, bool flipX, DrawList& out);

}  // namespace engine
