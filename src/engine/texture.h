#pragma once
/// Textures and sprites. Most art is painted procedurally: a picture is registered with its
/// size and a recipe that paints it, and its pixels are made the first time something draws or
/// reads them (a headless run that draws nothing paints nothing). A render backend uploads each
/// texture once (and again when its version changes); a fixed picture's CPU copy is dropped
/// once uploaded and made again from its recipe (or the pixel cache) when the backend needs it
/// after losing its textures. Pictures whose pixels change at run time are added with their
/// pixels and keep them. A sprite is a handle to a texture plus the size it is drawn at by
/// default. Handles are plain indices: cheap to copy, valid for the life of the process.
/// Main thread only.

#include <cstdint>
#include <functional>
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

/// Paints a picture: exactly width x height pixels, the same ones on every call.
using PixelRecipe = std::function<std::vector<uint32_t>()>;

/// Keeps painted pictures between runs. Load gives back only a checked copy of exactly
/// width x height pixels stored for this name; anything else is a miss. Store may fail quietly
/// (it only logs): the picture is painted again next time.
class PixelCache {
 public:
  virtual ~PixelCache() = default;
  virtual bool Load(const std::string& name, int width, int height,
                    std::vector<uint32_t>* out) = 0;
  virtual void Store(const std::string& name, int width, int height,
                     const std::vector<uint32_t>& pixels) = 0;
};

struct Texture {
  std::string name;
  int width = 0, height = 0;
  /// RGBA8, row-major, top row first; 0xAABBGGRR in memory order R,G,B,A. Empty while a
  /// painted picture has not been made yet or its copy was released: read through
  /// Textures::Pixels.
  std::vector<uint32_t> pixels;
  uint32_t version = 1;  ///< bump after changing pixels
  /// Makes the pixels again; empty for textures added with their pixels.
  PixelRecipe recipe;
  /// The pixels never change once made, so the CPU copy may go after an upload.
  bool isStatic = false;
  /// Every pixel fully opaque; valid when opaqueVersion == version.
  bool opaque = false;
  uint32_t opaqueVersion = 0;
};

class Textures {
 public:
  /// Adds (or replaces, by name) a texture and returns its sprite handle. Its pixels stay.
  static SpriteHandle Add(std::string name, int width, int height, std::vector<uint32_t> pixels);
  /// Adds (or replaces, by name) a fixed picture painted by `recipe` when first needed.
  static SpriteHandle AddPainted(std::string name, int width, int height, PixelRecipe recipe);
  /// Handle of a texture by name, or an empty handle.
  static SpriteHandle Find(std::string_view name);
  /// The texture behind a handle, or nullptr for an empty/unknown handle. Its pixels may not
  /// be made yet; its name and size always are.
  static const Texture* Get(SpriteHandle h);
  /// The texture with its pixels made, for changing them (bump the version after). It is no
  /// longer a fixed picture: its pixels stay from now on.
  static Texture* GetMutable(SpriteHandle h);
  /// The pixels of a texture, made (from the cache or by painting) when they are not there;
  /// empty for an unknown handle.
  static const std::vector<uint32_t>& Pixels(SpriteHandle h);
  /// Whether every pixel of the texture is fully opaque (makes the pixels when not known).
  static bool Opaque(SpriteHandle h);
  /// Drops the CPU copy of a fixed picture (a backend holds it now); other textures keep theirs.
  static void ReleasePixels(SpriteHandle h);
  /// Makes every fixed picture's pixels now (tools that export the whole art).
  static void MakeAll();

  /// What it takes to paint a picture elsewhere: copies, independent of the store.
  struct PaintJob {
    std::string name;
    int width = 0, height = 0;
    PixelRecipe recipe;
  };
  /// The fixed pictures not made yet, in the order they were set up.
  static std::vector<PaintJob> Unmade();

  /// Where painted pictures are looked up before painting and kept after; nullptr: none.
  /// The cache must outlive its installation.
  static void SetCache(PixelCache* cache);

  static size_t Count();
  /// Bytes of pixels held on the CPU side now.
  static size_t ResidentBytes();
  /// Pictures painted by their recipe (not found in the cache) since the start.
  static size_t PaintedCount();
  /// Drops every texture (tests).
  static void Clear();
};

/// Packs a colour into the RGBA8 layout of Texture::pixels.
constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) << 24);
}

}  // namespace engine
