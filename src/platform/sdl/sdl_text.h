#pragma once
/// Text for the SDL renderer: DejaVu Sans through SDL_ttf, one font per rendered pixel size,
/// each distinct line rendered once to a white texture and tinted when drawn. Internal to the
/// SDL backend. Main thread only; needs the renderer to outlive it.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"

namespace platform {

inline uint8_t ColorByte(float v) {
  return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}

class SdlText {
 public:
  /// Finds the fonts ($HOOPFALL_FONT_DIR first, then `fontDir` when not empty, then DejaVu under
  /// /usr/share/fonts) and starts
  /// SDL_ttf. Without them, logs one error and draws no text from then on.
  explicit SdlText(SDL_Renderer* renderer, const std::string& fontDir = {});
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool available() const { return !regular_.empty() && ttfStarted_; }

  /// Draws one text command; `text` is its UTF-8 characters.
  void Draw(const engine::DrawText& t, std::string_view text);
  /// Width in pixels of a single line at `pixelSize`; estimated when no font is available.
  float Measure(std::string_view text, float pixelSize, bool bold);
  /// Forgets every cached line texture (the renderer lost its textures).
  void DropTextures();
  size_t cachedLines() const { return lines_.size(); }

  /// Most lines kept as textures; the least recently drawn goes first.
  static constexpr size_t kMaxLines = 256;

  /// The size a line is rendered at for a requested pixel size: exact for small sizes, in
  /// steps above, so that a label animating its size reuses a handful of renderings (drawn
  /// scaled) instead of opening a font and rendering anew every frame.
  static int RenderSize(float pixelSize);

 private:
  struct Line {
    std::string text;
    int size = 0;
    bool bold = false;
    int wrap = 0;  ///< wrap width at the rendered size, 0: single line
    uint64_t hash = 0;
    SDL_Texture* texture = nullptr;  ///< nullptr: rendering failed (drawn as nothing)
    int w = 0, h = 0;
  };
  using LineList = std::list<Line>;

  TTF_Font* Font(int size, bool bold);
  const Line* Find(std::string_view text, int size, bool bold, int wrap, uint64_t hash) const;
  const Line& Get(std::string_view text, int size, bool bold, int wrap);
  static uint64_t Hash(std::string_view text, int size, bool bold, int wrap);

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  std::vector<uint8_t> regular_, bold_;  ///< font files, read once
  std::map<int, TTF_Font*> fonts_;       ///< by size * 2 + bold
  LineList lines_;                       ///< most recently used first
  std::unordered_map<uint64_t, LineList::iterator> index_;
  std::string scratch_;  ///< NUL-terminated copy for SDL_ttf, reused
  bool loggedFailure_ = false;
};

}  // namespace platform
