#pragma once
/// Draws an engine::DrawList with an SDL_Renderer: letterbox bars, quads as triangle pairs
/// (consecutive quads of one texture go out in one call), text, clip rectangles. Textures are
/// uploaded from engine::Textures on first use and again when their version changes (a fixed
/// picture's CPU copy is released once it is uploaded, and made again after a reset). Internal
/// to the SDL backend. Main thread only; the SDL_Renderer must outlive it.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "platform/sdl/letterbox.h"

namespace platform {

class SdlText;

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, SdlText* text);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Renders the whole frame into the back buffer (does not present). Drawing is clipped to
  /// `viewport`. When the frame opens with an opaque picture over the whole viewport (the
  /// world's background), nothing is cleared: the bars beside or above the viewport show that
  /// picture again, stretched over the drawable and dimmed. Otherwise the drawable is cleared
  /// to a darker shade of the clear colour and the viewport filled with the clear colour.
  void Draw(const engine::DrawList& list, const ViewRect& viewport);
  /// Forgets every uploaded texture (the renderer lost them, or the textures were replaced).
  void DropTextures();

  /// The pixels Draw() fills for this list in a drawable of this size, counting every pass
  /// over a pixel (clears, fills, each quad's covered area inside its clip; texts are left
  /// out). Divided by the drawable's pixels it is the frame's overdraw.
  static double PixelsFilled(const engine::DrawList& list, const ViewRect& viewport,
                             int drawableW, int drawableH);

  /// A GL driver that rasterizes on the CPU (Mesa's llvmpipe, softpipe) queues every presented
  /// frame until it gets round to it: unpaced (no display to wait for, as under the offscreen
  /// driver) the queue grows by each frame's commands and textures, to gigabytes. For such a
  /// renderer this gives glFinish, to call after each present so that one frame is in flight
  /// (what a display's pacing does), and the driver's name; nullptr for any other renderer.
  static void (*FrameFinisher(SDL_Renderer* renderer, std::string* driverName))();

  /// How much darker the bars are than the frame's clear colour (or its background).
  static constexpr float kBarShade = 0.55f;

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    const engine::Texture* source = nullptr;
    uint32_t version = 0;
    int w = 0, h = 0;
    bool broken = false;  ///< pixel data did not match the size; logged once, not drawn
    bool opaque = false;  ///< every pixel has full alpha
  };
  /// The first quad of the list when it is an opaque picture covering all of `view` (drawn
  /// first, so nothing under it shows), or nullptr.
  const engine::DrawQuad* Backdrop(const engine::DrawList& list, const SDL_Rect& view);
  /// The parts of the drawable outside the viewport (0 to 2 rectangles).
  static int Bars(const SDL_Rect& view, int drawableW, int drawableH, SDL_Rect out[2]);
  /// The SDL texture for a sprite, nullptr for a solid quad; sets `skip` for unusable art.
  SDL_Texture* TextureFor(engine::SpriteHandle handle, bool* skip);
  void AddQuad(const engine::DrawQuad& q);
  void Flush();
  void ApplyClip();

  SDL_Renderer* renderer_;
  SdlText* text_;
  std::vector<Uploaded> textures_;  ///< by sprite handle id
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Rect> clips_;  ///< the viewport first, then nested clip rectangles
};

}  // namespace platform
