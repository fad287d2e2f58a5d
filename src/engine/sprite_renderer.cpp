/*
 * Turns a centred rectangle into one textured quad in window space: each corner goes through the
 * object's transform, then the view, and the quad joins the draw list.
 */
#include "engine/sprite_renderer.h"

namespace engine {

void EmitWorldQuad(const WorldView& view, const Affine& toWorld, Vec2 size, SpriteHandle sprite,
                   Color color, bool flipX, DrawList& out) {
  if (color.a <= 0.0f) return;
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  DrawQuad q;
  q.texture = sprite;
  q.color = color;
  // Top-left, top-right, bottom-right, bottom-left in the picture's own frame (y up).
  const Vec3 local[4] = {{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
  for (int i = 0; i < 4; ++i) q.corners[i] = view.ToWindow(toWorld.Point(local[i]));
  // Mirroring swaps only the u values, so the corners keep their order and the outline stays the
  // same.
  const float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
  q.uv[0] = {u0, 0};
  q.uv[1] = {u1, 0};
  q.uv[2] = {u1, 1};
  q.uv[3] = {u0, 1};
  out.AddQuad(q);
}

void SpriteRenderer::Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const {
  EmitWorldQuad(view, toWorld, size, sprite, color, flipX, out);
}

}  // namespace engine
