/*
 * Turns an engine draw list into SDL_Renderer calls. Draw fills what lies under and beside the
 * viewport, then replays the commands in order, gathering neighbouring quads that share a texture
 * into one batch. A text, a clip change or a different texture first forces the batch out, which
 * keeps the painting order. Textures are uploaded when a quad first asks for them and cached by
 * handle id until they change or are dropped. PixelsFilled walks the same commands without
 * drawing, so its clip and backdrop rules have to follow Draw's.
 */
#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "platform/sdl/sdl_text.h"

namespace platform {
namespace {
// Rounds outward so that partly covered pixels are included: x 10.2 with width 5 ends at 15.2,
// giving x 10 and width 6. Sizes are held at zero or above.
SDL_Rect PixelRect(float x, float y, float w, float h) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whether the quad is an upright rectangle holding all of `r`.
bool CoversRect(const engine::DrawQuad& q, const SDL_Rect& r) {
  const engine::Vec2* c = q.corners;
  // Corners run round the quad, so 0-1 and 2-3 are its horizontal edges. The comparison is exact:
  // a slight turn disqualifies the quad, while a mirrored one still passes through the min and max
  // below.
  const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
  if (!upright) return false;
  const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
  const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
  return x0 <= float(r.x) && y0 <= float(r.y) && x1 >= float(r.x + r.w) && y1 >= float(r.y + r.h);
}

// Looks past leading ClipOn commands only. A text, a ClipOff or an index out of range before the
// first quad gives nullptr, and callers then count on a full clear.
const engine::DrawQuad* FirstQuad(const engine::DrawList& list) {
  for (const engine::DrawCmd& cmd : list.cmds) {
    if (cmd.kind == engine::DrawCmd::Kind::ClipOn) continue;  // the viewport's own clip
    if (cmd.kind != engine::DrawCmd::Kind::Quad || cmd.index >= list.quads.size()) return nullptr;
    return &list.quads[cmd.index];
  }
  return nullptr;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlText* text) : renderer_(renderer), text_(text) {
  // Room for 256 quads of four vertices and six indices each. The vectors can still grow, and
  // clear() in Flush keeps their capacity for later frames.
  vertices_.reserve(4 * 256);
  indices_.reserve(6 * 256);
  clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() {
  DropTextures();
}

// Returns a function pointer looked up at run time. The driver is asked for its name through
// glGetString, so the renderer's GL context has to be current; driverName is written only for a
// matching driver.
void (*SdlRenderer::FrameFinisher(SDL_Renderer* renderer, std::string* driverName))() {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string(info.name).rfind("opengl", 0) != 0)
    return nullptr;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr;
  const std::string name = gl ? reinterpret_cast<const char*>(gl) : "";
  if (name.find("llvmpipe") == std::string::npos && name.find("softpipe") == std::string::npos)
    return nullptr;
  if (driverName) *driverName = name;
  return reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

// Entries go along with their textures, so remembered failures are forgotten too and the next
// TextureFor call starts afresh for each handle.
void SdlRenderer::DropTextures() {
  for (Uploaded& u : textures_)
    if (u.texture) SDL_DestroyTexture(u.texture);
  textures_.clear();
}

SDL_Texture* SdlRenderer::TextureFor(engine::SpriteHandle handle, bool* skip) {
  *skip = false;
  const engine::Texture* tex = engine::Textures::Get(handle);
  if (!tex) return nullptr;  // no art: a plain rectangle
  // The handle id is the index, so id 40 needs 41 entries. Growing may move them all, which is why
  // the reference is taken afterwards.
  if (handle.id >= textures_.size()) textures_.resize(handle.id + 1);
  Uploaded& u = textures_[handle.id];
  // Broken entries match here as well, so bad art is reported once and not on every frame.
  if (u.source == tex && u.version == tex->version && u.w == tex->width && u.h == tex->height) {
    *skip = u.broken;
    return u.texture;
  }
  u.source = tex;
  u.version = tex->version;
  u.broken = false;
  // A painted picture is made now if it was not yet (or was released after an earlier upload).
  const std::vector<uint32_t>& pixels = engine::Textures::Pixels(handle);
  // The product is formed in size_t to stay clear of int overflow. SDL_UpdateTexture reads width
  // times height pixels, so a shorter vector must not reach it.
  if (tex->width <= 0 || tex->height <= 0 ||
      pixels.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height)) {
    engine::Log::Error("texture '" + tex->name + "': " + std::to_string(pixels.size()) +
                       " pixels for " + std::to_string(tex->width) + "x" +
                       std::to_string(tex->height) + "; not drawn");
    // The old texture shows an outdated version, so it goes. Storing the new size lets the cache
    // test above recognise this failure next time.
    if (u.texture) SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
    u.w = tex->width;
    u.h = tex->height;
    u.broken = true;
    *skip = true;
    return nullptr;
  }
  // An SDL texture cannot change its size. A new version of equal size keeps the texture and only
  // replaces its pixels.
  if (u.texture && (u.w != tex->width || u.h != tex->height)) {
    SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
  }
  u.w = tex->width;
  u.h = tex->height;
  if (!u.texture) {
    // RGBA32 names the byte order R, G, B, A in memory on every machine, which is exactly how
    // engine::Texture packs its pixels.
    u.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, u.w, u.h);
    // The CPU pixels are not released on this path. The entry stays broken until the source,
    // version or size changes, or DropTextures clears it.
    if (!u.texture) {
      engine::Log::Error("texture '" + tex->name + "': " + SDL_GetError());
      u.broken = true;
      *skip = true;
      return nullptr;
    }
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
  }
  // The pitch is in bytes, four per pixel: a row 64 wide takes 256. This has to run before
  // ReleasePixels gives up the CPU copy.
  SDL_UpdateTexture(u.texture, nullptr, pixels.data(), u.w * 4);
  u.opaque = engine::Textures::Opaque(handle);
  // The renderer holds a fixed picture now; after a device reset it is made again.
  engine::Textures::ReleasePixels(handle);
  return u.texture;
}

// Does nothing to the screen when the batch is empty, so it can be called before any state change.
// batchTexture_ is kept, and later quads with that texture simply start a new batch.
void SdlRenderer::Flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }
  vertices_.clear();
  indices_.clear();
}

void SdlRenderer::AddQuad(const engine::DrawQuad& q) {
  bool skip = false;
  SDL_Texture* texture = q.texture ? TextureFor(q.texture, &skip) : nullptr;
  // Leaving before the texture comparison means an invisible quad does not split a batch.
  if (skip || q.color.a <= 0) return;
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
  SDL_Color c{ColorByte(q.color.r), ColorByte(q.color.g), ColorByte(q.color.b),
              ColorByte(q.color.a)};
  int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i)
    vertices_.push_back(SDL_Vertex{SDL_FPoint{q.corners[i].x, q.corners[i].y}, c,
                                   SDL_FPoint{q.uv[i].x, q.uv[i].y}});
  // Two triangles sharing the 0-2 diagonal. Indices count from the start of the batch, so the
  // second quad, with base 4, adds 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Needs a non-empty stack: Draw pushes the viewport first and does not pop it.
void SdlRenderer::ApplyClip() {
  const SDL_Rect& r = clips_.back();
  SDL_RenderSetClipRect(renderer_, &r);
}

double SdlRenderer::PixelsFilled(const engine::DrawList& list, const ViewRect& viewport,
                                 int drawableW, int drawableH) {
  const SDL_Rect view = PixelRect(viewport.x, viewport.y, viewport.w, viewport.h);
  // Under an opaque backdrop only the bars are drawn; otherwise the clear, then the clear
  // colour over the view.
  double filled = double(drawableW) * double(drawableH) + double(view.w) * double(view.h);
  // For a 1920x1080 drawable and a 1440x1080 view, clearing and filling cost 2073600 + 1555200 =
  // 3628800 pixels, while a backdrop leaves just the bars, 518400. The backdrop's own area is
  // added by the loop.
  if (const engine::DrawQuad* q = FirstQuad(list);
      q && q->texture && q->color.a >= 1.0f && CoversRect(*q, view)) {
    if (engine::Textures::Opaque(q->texture))
      filled = double(drawableW) * double(drawableH) - double(view.w) * double(view.h);
  }
  std::vector<SDL_Rect> clips{view};
  for (const engine::DrawCmd& cmd : list.cmds) {
    if (cmd.kind == engine::DrawCmd::Kind::ClipOn) {
      SDL_Rect want = PixelRect(cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3]), in{};
      if (!SDL_IntersectRect(&clips.back(), &want, &in)) in = SDL_Rect{0, 0, 0, 0};
      clips.push_back(in);
    } else if (cmd.kind == engine::DrawCmd::Kind::ClipOff) {
      if (clips.size() > 1) clips.pop_back();
    } else if (cmd.kind == engine::DrawCmd::Kind::Quad && cmd.index < list.quads.size()) {
      const engine::DrawQuad& q = list.quads[cmd.index];
      if (q.color.a <= 0) continue;
      // The quad's own area, scaled by how much of its bounds the clip keeps.
      double area = 0;
      float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
      for (int i = 0; i < 4; ++i) {
        const engine::Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
        // Shoelace sum: twice the signed area, negative for one winding, hence the fabs and the
        // halving below.
        area += double(a.x) * b.y - double(b.x) * a.y;
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y),
        y1 = std::max(y1, a.y);
      }
      const double bounds = double(x1 - x0) * double(y1 - y0);
      // A quad without width or height covers nothing and would divide by zero below.
      if (bounds <= 0) continue;
      const SDL_Rect& c = clips.back();
      const double kx = std::max(0.0, std::min<double>(x1, c.x + c.w) - std::max<double>(x0, c.x));
      const double ky = std::max(0.0, std::min<double>(y1, c.y + c.h) - std::max<double>(y0, c.y));
      // A 100x50 upright quad with half its width clipped adds 5000 * (50 * 50 / 5000) = 2500. For
      // a turned quad this is an estimate, since its area is taken as evenly spread over its
      // bounds.
      filled += std::fabs(area) / 2 * (kx * ky / bounds);
    }
  }
  return filled;
}

// Top and bottom bars are considered only when there are none at the sides, so `out` receives two
// at most. A view 1440 wide at x 240 in a 1920x1080 drawable gives bars at x 0 and x 1680, each
// 240 wide.
int SdlRenderer::Bars(const SDL_Rect& view, int drawableW, int drawableH, SDL_Rect out[2]) {
  int n = 0;
  if (view.x > 0) out[n++] = SDL_Rect{0, 0, view.x, drawableH};
  if (view.x + view.w < drawableW)
    out[n++] = SDL_Rect{view.x + view.w, 0, drawableW - view.x - view.w, drawableH};
  if (n > 0) return n;
  if (view.y > 0) out[n++] = SDL_Rect{0, 0, drawableW, view.y};
  if (view.y + view.h < drawableH)
    out[n++] = SDL_Rect{0, view.y + view.h, drawableW, drawableH - view.y - view.h};
  return n;
}

// Uploads the texture as a side effect, so the `opaque` flag read at the end belongs to the
// current version. Art that is missing or broken gives nullptr, and Draw clears instead.
const engine::DrawQuad* SdlRenderer::Backdrop(const engine::DrawList& list, const SDL_Rect& view) {
  const engine::DrawQuad* q = FirstQuad(list);
  if (!q || !q->texture || q->color.a < 1.0f || view.w <= 0 || view.h <= 0 || !CoversRect(*q, view))
    return nullptr;
  bool skip = false;
  if (!TextureFor(q->texture, &skip) || skip) return nullptr;
  return textures_[q->texture.id].opaque ? q : nullptr;
}

void SdlRenderer::Draw(const engine::DrawList& list, const ViewRect& viewport) {
  const engine::Color& bg = list.clearColor;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Rect view = PixelRect(viewport.x, viewport.y, viewport.w, viewport.h);
  int drawableW = 0, drawableH = 0;
  // Without a known output size the drawable is taken to end where the view does, so no bar
  // appears to the right or below.
  if (SDL_GetRendererOutputSize(renderer_, &drawableW, &drawableH) != 0)
    drawableW = view.x + view.w, drawableH = view.y + view.h;
  if (const engine::DrawQuad* backdrop = Backdrop(list, view)) {
    // The background covers the viewport, so only the bars need drawing: the same picture,
    // grown about its centre until it covers the drawable, dimmed.
    SDL_Rect bars[2];
    const int n = Bars(view, drawableW, drawableH, bars);
    if (n > 0) {
      engine::DrawQuad q = *backdrop;
      const engine::Vec2 mid = (q.corners[0] + q.corners[2]) * 0.5f;
      const float halfW = std::fabs(q.corners[1].x - q.corners[0].x) * 0.5f;
      const float halfH = std::fabs(q.corners[3].y - q.corners[0].y) * 0.5f;
      // One factor for both axes keeps the proportions. A 1440x1080 picture centred in 1920x1080
      // needs 960 / 720 = 1.33 across and 1 down, so it grows by 1.33. The lower bound on the half
      // sizes avoids dividing by zero.
      const float grow = std::max({1.0f,
                                   std::max(mid.x, float(drawableW) - mid.x) / std::max(halfW, 1.0f),
                                   std::max(mid.y, float(drawableH) - mid.y) / std::max(halfH, 1.0f)});
      for (engine::Vec2& c : q.corners) c = mid + (c - mid) * grow;
      q.color = engine::Color{q.color.r * kBarShade, q.color.g * kBarShade, q.color.b * kBarShade, 1};
      for (int i = 0; i < n; ++i) {
        // The clip counts when the batch is submitted, so each bar is flushed before the next one
        // sets its own.
        SDL_RenderSetClipRect(renderer_, &bars[i]);
        batchTexture_ = nullptr;
        AddQuad(q);
        Flush();
      }
    }
  } else {
    SDL_SetRenderDrawColor(renderer_, ColorByte(bg.r * kBarShade), ColorByte(bg.g * kBarShade),
                           ColorByte(bg.b * kBarShade), 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    SDL_RenderFillRect(renderer_, &view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }

  // World sprites may reach past the reference frame; the bars hide that.
  clips_.clear();
  clips_.push_back(view);
  ApplyClip();
  // The pointer may name a texture destroyed since it was set, so it must not be compared with a
  // new one. The batch is empty here, and nothing pending loses its texture.
  batchTexture_ = nullptr;

  for (const engine::DrawCmd& cmd : list.cmds) {
    switch (cmd.kind) {
      case engine::DrawCmd::Kind::Quad:
        if (cmd.index < list.quads.size()) AddQuad(list.quads[cmd.index]);
        break;
      case engine::DrawCmd::Kind::Text:
        // Text goes straight to the renderer, so quads listed earlier have to be submitted first
        // or they would cover it.
        Flush();
        if (cmd.index < list.texts.size() && text_) {
          const engine::DrawText& t = list.texts[cmd.index];
          if (static_cast<size_t>(t.textOffset) + t.textLength <= list.chars.size())
            text_->Draw(t, list.TextOf(t));
        }
        break;
      case engine::DrawCmd::Kind::ClipOn: {
        Flush();
        // Intersecting with the enclosing clip means nesting can only shrink it: 50x50 at (80, 80)
        // inside 100x100 at the origin leaves 20x20.
        SDL_Rect want = PixelRect(cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3]);
        SDL_Rect inside{0, 0, 0, 0};
        if (!SDL_IntersectRect(&clips_.back(), &want, &inside)) inside = SDL_Rect{0, 0, 0, 0};
        // An empty rectangle still clips (to nothing); only a null one switches clipping off.
        clips_.push_back(inside);
        ApplyClip();
        break;
      }
      case engine::DrawCmd::Kind::ClipOff:
        Flush();
        // A ClipOff without its ClipOn leaves the viewport in place, so ApplyClip still finds an
        // entry.
        if (clips_.size() > 1) clips_.pop_back();
        ApplyClip();
        break;
    }
  }
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace platform
