#pragma once
/// Text in the world (the points shown beside a ring). Drawn at the object's world position,
/// `characterSize` world units per line, scaled by the object's world y scale and turned with
/// its in-plane rotation. Main thread only.

#include <string>
#include <string_view>

#include "engine/camera.h"

namespace engine {

class TextMesh : public WorldRenderer {
 public:
  float characterSize = 0.5f;  ///< line height in world units
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  const std::string& text() const { return text_; }
  /// Setting the text it already has does nothing (labels rewrite every frame).
  void SetText(std::string_view text);

  void Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const override;

 private:
  std::string text_;
};

}  // namespace engine
