#include "engine/text_mesh.h"

#include <cmath>

namespace engine {

void TextMesh::SetText(std::string_view text) {
  if (text_ != text) text_.assign(text.data(), text.size());
}

void TextMesh::Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const {
  if (text_.empty() || color.a <= 0.0f) return;
  // Line height follows the object's world up axis as seen on screen.
  Vec2 up{toWorld.cy.x, toWorld.cy.y};
  Vec2 right{toWorld.cx.x, toWorld.cx.y};
  float pixelSize = characterSize * up.Length() * view.WindowPixelsPerUnit();
  if (pixelSize < 0.5f) return;
  float angle = std::atan2(right.y, right.x) * kRadToDeg;
  out.AddText(text_, view.ToWindow(toWorld.t), pixelSize, color, alignment, bold, 0.0f, angle);
}

}  // namespace engine
