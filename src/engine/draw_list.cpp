/*
 * Appends commands to one ordered list and keeps their payloads in side arrays. A quad or text
 * command stores its payload's position, so command order carries the painting order while the
 * payloads stay packed. Those positions hold until Clear, which empties the four arrays together.
 */
#include "engine/draw_list.h"

namespace engine {

void DrawList::Clear() {
  cmds.clear();
  quads.clear();
  texts.clear();
  chars.clear();
}

void DrawList::AddQuad(const DrawQuad& q) {
  // The size is read before the push below, so it is the slot the quad will fill: with 3 quads
  // stored, the command gets index 3.
  cmds.push_back({DrawCmd::Kind::Quad, static_cast<uint32_t>(quads.size()), {}});
  quads.push_back(q);
}

void DrawList::AddRect(float x, float y, float w, float h, Color color, SpriteHandle texture) {
  DrawQuad q;
  q.texture = texture;
  q.corners[0] = {x, y};
  q.corners[1] = {x + w, y};
  q.corners[2] = {x + w, y + h};
  q.corners[3] = {x, y + h};
  q.uv[0] = {0, 0};
  q.uv[1] = {1, 0};
  q.uv[2] = {1, 1};
  q.uv[3] = {0, 1};
  q.color = color;
  AddQuad(q);
}

void DrawList::AddText(std::string_view text, Vec2 anchor, float pixelSize, Color color,
                       TextAlign align, bool bold, float maxWidth, float angleDeg) {
  DrawText t;
  // An offset survives chars reallocating as later texts are added; a pointer would not.
  t.textOffset = static_cast<uint32_t>(chars.size());
  t.textLength = static_cast<uint32_t>(text.size());
  chars.insert(chars.end(), text.begin(), text.end());
  t.anchor = anchor;
  t.pixelSize = pixelSize;
  t.color = color;
  t.align = align;
  t.bold = bold;
  t.maxWidth = maxWidth;
  t.angleDeg = angleDeg;
  cmds.push_back({DrawCmd::Kind::Text, static_cast<uint32_t>(texts.size()), {}});
  texts.push_back(t);
}

void DrawList::PushClip(float x, float y, float w, float h) {
  cmds.push_back({DrawCmd::Kind::ClipOn, 0, {x, y, w, h}});
}
void DrawList::PopClip() { cmds.push_back({DrawCmd::Kind::ClipOff, 0, {}}); }

}  // namespace engine
