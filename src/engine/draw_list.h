#pragma once
/// What a frame draws, in window pixels, in painter's order: built by the engine from the
/// scene (world sprites through the camera, then the UI, then service overlays) and consumed
/// by a render backend. Backend-neutral; the vectors keep their capacity between frames so
/// steady play does not allocate.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawQuad {
  SpriteHandle texture;  ///< empty: solid colour
  Vec2 corners[4];       ///< window pixels: top-left, top-right, bottom-right, bottom-left
  Vec2 uv[4];            ///< texture coordinates of the corners (0..1, v down)
  Color color;           ///< multiplies the texture
};

struct DrawText {
  uint32_t textOffset = 0, textLength = 0;  ///< into DrawList::chars (UTF-8)
  Vec2 anchor;           ///< window pixels; x per `align`, y is the vertical centre of the line
  float pixelSize = 0;   ///< line height in window pixels
  Color color;
  TextAlign align = TextAlign::Center;
  bool bold = false;
  float maxWidth = 0;    ///< > 0: wrap (backend) within this width, lines centred on `anchor`
  float angleDeg = 0;    ///< rotation about the anchor, counter-clockwise
};

struct DrawCmd {
  enum class Kind : uint8_t { Quad, Text, ClipOn, ClipOff } kind = Kind::Quad;
  uint32_t index = 0;  ///< into quads or texts
  float clip[4] = {0, 0, 0, 0};  ///< ClipOn: x, y, w, h in window pixels
};

class DrawList {
 public:
  void Clear();
  void AddQuad(const DrawQuad& q);
  /// Axis-aligned rectangle (x, y top-left, window pixels), whole texture.
  void AddRect(float x, float y, float w, float h, Color color, SpriteHandle texture = {});
  void AddText(std::string_view text, Vec2 anchor, float pixelSize, Color color,
               TextAlign align = TextAlign::Center, bool bold = false, float maxWidth = 0,
               float angleDeg = 0);
  void PushClip(float x, float y, float w, float h);
  void PopClip();

  std::string_view TextOf(const DrawText& t) const {
    return std::string_view(chars.data() + t.textOffset, t.textLength);
  }

  Color clearColor = Color::RGB(0x101820);
  /// The letterboxed area the 1080x1920 reference frame maps to, in window pixels.
  float viewX = 0, viewY = 0, viewW = 1080, viewH = 1920;
  std::vector<DrawCmd> cmds;
  std::vector<DrawQuad> quads;
  std::vector<DrawText> texts;
  std::vector<char> chars;
};

}  // namespace engine
