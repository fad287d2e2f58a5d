#pragma once
/// Textures and sprites. Art is drawn procedurally at start-up into CPU pixel buffers held
/// here; a render backend uploads each texture once (and again when its version changes).
/// A sprite is a handle to a texture plus the size it is drawn at by default. Handles are
/// plain indices: cheap to copy, valid for the life of the process. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct SpriteHandle {
  uint32_t id = 0;  ///< 0 is "no sprite" (draws a plain rectangle where one is drawn at all)
  explicit operator bool() const { return id != 0; }
  bool operator==(const SpriteHandle&) const = default;
};

struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  ///< RGBA8, row-major, top row first; 0xAABBGGRR in memory order R,G,B,A
  uint32_t version = 1;          ///< bump after changing pixels
};

class Textures {
 public:
  /// Adds (or replaces, by name) a texture and returns its sprite handle.
  static SpriteHandle Add(std::string name, int width, int height, std::vector<uint32_t> pixels);
  /// Handle of a texture by name, or an empty handle.
  static SpriteHandle Find(std::string_view name);
  /// The texture behind a handle, or nullptr for an empty/unknown handle.
  static const Texture* Get(SpriteHandle h);
  static Texture* GetMutable(SpriteHandle h);
  static size_t Count();
  /// Drops every texture (tests).
  static void Clear();
};

/// Packs a colour into the RGBA8 layout of Texture::pixels.
constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) << 24);
}

}  // namespace engine
