/*
 * Draws and measures text by rendering whole strings to white textures and scaling and tinting
 * them on the way to the screen. Draw picks a rendering size, and Get returns the cached line for
 * that text, size, weight and wrap width, or renders it with a font opened on demand. Cached lines
 * sit in a list ordered by use, with a hash index holding iterators into it, so both must change
 * together. The font files stay in memory for as long as fonts are open on them. Measure shares
 * the cache but adds no lines to it.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace platform {
namespace {

// An empty file counts as a failure, so the search moves on to the next directory.
bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out->empty();
}

// Order is priority: the constructor stops at the first directory holding a readable regular face.
std::vector<std::string> FontDirs(const std::string& own) {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("HOOPFALL_FONT_DIR"); env && *env) dirs.emplace_back(env);
  if (!own.empty()) dirs.push_back(own);
  for (const char* d :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
        "/usr/local/share/fonts", "/usr/share/fonts/truetype"})
    dirs.emplace_back(d);
  return dirs;
}

// Counts code points by skipping UTF-8 continuation bytes, so a two-byte letter counts once. Ten
// regular characters at size 40 give 10 * 40 * 0.55 = 220.
float Estimate(std::string_view text, float pixelSize, bool bold) {
  int codePoints = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++codePoints;
  return static_cast<float>(codePoints) * pixelSize * (bold ? 0.6f : 0.55f);
}

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, const std::string& fontDir) : renderer_(renderer) {
  std::string tried;
  for (const std::string& dir : FontDirs(fontDir)) {
    if (ReadFile(dir + "/DejaVuSans.ttf", &regular_)) {
      // Bold is looked for beside the regular face only. Left empty, it makes Font embolden the
      // regular one.
      if (!ReadFile(dir + "/DejaVuSans-Bold.ttf", &bold_)) bold_.clear();
      engine::Log::Info("text: fonts from " + dir);
      break;
    }
    tried += (tried.empty() ? "" : ", ") + dir;
  }
  if (regular_.empty()) {
    engine::Log::Error("text: DejaVuSans.ttf not found (looked in " + tried +
                       "); labels will not be drawn. Install fonts-dejavu-core or set "
                       "HOOPFALL_FONT_DIR.");
    return;
  }
  if (TTF_Init() != 0) {
    engine::Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError() +
                       "; labels will not be drawn");
    // An empty regular_ is what makes available() false.
    regular_.clear();
    return;
  }
  ttfStarted_ = true;
}

SdlText::~SdlText() {
  DropTextures();
  // Fonts must be closed while SDL_ttf is still running and before the font bytes they read are
  // freed. Failed sizes are stored as null.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Rounds to whole pixels up to 32, to multiples of 4 up to 128 and of 8 above: 50 becomes 52, 130
// becomes 128, 132 becomes 136. The cap at 384 leaves 88 possible sizes, which also bounds the
// number of open fonts.
int SdlText::RenderSize(float pixelSize) {
  int s = static_cast<int>(std::lround(pixelSize));
  if (s < 1) return 1;
  if (s > 32) s = s <= 128 ? (s + 2) / 4 * 4 : (s + 4) / 8 * 8;
  return std::min(s, 384);
}

TTF_Font* SdlText::Font(int size, bool bold) {
  int key = size * 2 + (bold ? 1 : 0);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::vector<uint8_t>& file = bold && !bold_.empty() ? bold_ : regular_;
  // SDL reads these bytes in place and SDL_ttf keeps reading them while the font is open, so the
  // vectors must not change after this. The 1 passed below hands the stream to SDL_ttf to close.
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!font) {
    if (!loggedFailure_) {
      loggedFailure_ = true;
      engine::Log::Error("text: cannot open DejaVu Sans at size " + std::to_string(size) + ": " +
                         TTF_GetError());
    }
    fonts_.emplace(key, nullptr);  // do not retry every frame
    return nullptr;
  }
  // The bold file is missing on some systems: embolden the regular face instead.
  if (bold && bold_.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  fonts_.emplace(key, font);
  return font;
}

// Size and wrap are shifted to separate bits so that they do not cancel each other out. Different
// keys can still collide, so Find and Get compare the full key as well.
uint64_t SdlText::Hash(std::string_view text, int size, bool bold, int wrap) {
  uint64_t h = std::hash<std::string_view>{}(text);
  uint64_t extra =
      (static_cast<uint64_t>(size) << 33) ^ (static_cast<uint64_t>(wrap) << 1) ^ (bold ? 1u : 0u);
  return h ^ (extra + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Leaves the order of use alone, so measuring a line does not keep it from being evicted.
const SdlText::Line* SdlText::Find(std::string_view text, int size, bool bold, int wrap,
                                   uint64_t hash) const {
  auto it = index_.find(hash);
  if (it == index_.end()) return nullptr;
  const Line& l = *it->second;
  if (l.size != size || l.bold != bold || l.wrap != wrap || l.text != text) return nullptr;
  return &l;
}

// The returned reference holds until that line is evicted, replaced or dropped. A line that failed
// to render is cached with a null texture and is not tried again while it stays.
const SdlText::Line& SdlText::Get(std::string_view text, int size, bool bold, int wrap) {
  uint64_t hash = Hash(text, size, bold, wrap);
  if (auto it = index_.find(hash); it != index_.end()) {
    Line& l = *it->second;
    if (l.size == size && l.bold == bold && l.wrap == wrap && l.text == text) {
      // Splicing moves the node without copying it, and the iterators in index_ remain valid.
      lines_.splice(lines_.begin(), lines_, it->second);
      return l;
    }
    // Two keys with one hash: the newcomer takes the slot.
    if (l.texture) SDL_DestroyTexture(l.texture);
    lines_.erase(it->second);
    index_.erase(it);
  }

  // Reuse the least recently drawn node once the cache is full, so steady play with a
  // changing label recycles memory instead of growing.
  if (lines_.size() >= kMaxLines) {
    Line& old = lines_.back();
    // The index entry has to go before the node takes its new hash, or the old hash would lead to
    // the wrong line.
    index_.erase(old.hash);
    if (old.texture) SDL_DestroyTexture(old.texture);
    old.texture = nullptr;
    lines_.splice(lines_.begin(), lines_, std::prev(lines_.end()));
  } else {
    lines_.emplace_front();
  }
  Line& line = lines_.front();
  line.text.assign(text);
  line.size = size;
  line.bold = bold;
  line.wrap = wrap;
  line.hash = hash;
  line.texture = nullptr;
  line.w = line.h = 0;
  index_[hash] = lines_.begin();

  TTF_Font* font = Font(size, bold);
  if (!font) return line;
  const SDL_Color white{255, 255, 255, 255};
  // A line break in unwrapped text still starts a new line: the wrapping renderer with width 0
  // breaks on newlines only.
  bool multiline = wrap > 0 || text.find('\n') != std::string_view::npos;
  // SDL_ttf needs a terminated string, which a string_view does not promise, so the copy held in
  // the line is passed.
  SDL_Surface* surface = multiline ? TTF_RenderUTF8_Blended_Wrapped(font, line.text.c_str(), white,
                                                                    static_cast<Uint32>(wrap))
                                   : TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
  if (!surface) {
    if (!loggedFailure_) {
      loggedFailure_ = true;
      engine::Log::Warning("text: cannot render \"" + line.text + "\": " + TTF_GetError());
    }
    return line;
  }
  line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  line.w = surface->w;
  line.h = surface->h;
  SDL_FreeSurface(surface);
  if (line.texture) {
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
  } else if (!loggedFailure_) {
    loggedFailure_ = true;
    engine::Log::Warning(std::string("text: cannot make a texture: ") + SDL_GetError());
  }
  return line;
}

void SdlText::Draw(const engine::DrawText& t, std::string_view text) {
  // Written as a negated comparison so that a NaN size is turned away too.
  if (!available() || text.empty() || !(t.pixelSize >= 1) || t.color.a <= 0) return;
  int size = RenderSize(t.pixelSize);
  float scale = t.pixelSize / static_cast<float>(size);
  // The wrap width is converted to the rendered size: at size 768, rendered at 384, the scale is 2
  // and a width of 600 wraps at 300. It is at least 1, because 0 means unwrapped.
  int wrap = t.maxWidth > 0 ? std::max(1, static_cast<int>(t.maxWidth / scale)) : 0;
  const Line& line = Get(text, size, t.bold, wrap);
  if (!line.texture) return;

  float w = static_cast<float>(line.w) * scale, h = static_cast<float>(line.h) * scale;
  SDL_FRect dst{t.anchor.x - w * 0.5f, t.anchor.y - h * 0.5f, w, h};
  // Wrapped text ignores `align`: its block stays centred on the anchor, as its lines are within
  // the block.
  if (wrap == 0 && t.align == engine::TextAlign::Left) dst.x = t.anchor.x;
  if (wrap == 0 && t.align == engine::TextAlign::Right) dst.x = t.anchor.x - w;

  // Colour and alpha are stored on the texture, which several commands may share, so they are set
  // before each draw.
  SDL_SetTextureColorMod(line.texture, ColorByte(t.color.r), ColorByte(t.color.g),
                         ColorByte(t.color.b));
  SDL_SetTextureAlphaMod(line.texture, ColorByte(t.color.a));
  if (t.angleDeg == 0) {
    SDL_RenderCopyF(renderer_, line.texture, nullptr, &dst);
  } else {
    // SDL turns clockwise on screen; the engine's angles turn counter-clockwise.
    SDL_FPoint pivot{t.anchor.x - dst.x, t.anchor.y - dst.y};
    SDL_RenderCopyExF(renderer_, line.texture, nullptr, &dst, -t.angleDeg, &pivot, SDL_FLIP_NONE);
  }
}

// Tries the cached width, then asks the font, and falls back to the estimate if neither works.
// Measuring at the rendered size and scaling keeps the result in line with what Draw shows.
float SdlText::Measure(std::string_view text, float pixelSize, bool bold) {
  if (text.empty() || !(pixelSize > 0)) return 0;
  if (!available()) return Estimate(text, pixelSize, bold);
  int size = RenderSize(pixelSize);
  float scale = pixelSize / static_cast<float>(size);
  if (const Line* l = Find(text, size, bold, 0, Hash(text, size, bold, 0)); l && l->texture)
    return static_cast<float>(l->w) * scale;
  TTF_Font* font = Font(size, bold);
  if (!font) return Estimate(text, pixelSize, bold);
  scratch_.assign(text);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) return Estimate(text, pixelSize, bold);
  return static_cast<float>(w) * scale;
}

// Open fonts are kept, so lines can be rendered again without opening them anew.
void SdlText::DropTextures() {
  for (Line& l : lines_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  lines_.clear();
  index_.clear();
}

}  // namespace platform
