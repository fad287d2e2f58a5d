#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "platform/sdl/sdl_text.h"

namespace platform {
namespace {
SDL_Rect PixelRect(float x, float y, float w, float h) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}


// The quad's bounding box, x0, y0, x1, y1.
void Bounds(const engine::DrawQuad& q, float out[4]) {
  out[0] = out[2] = q.corners[0].x;
  out[1] = out[3] = q.corners[0].y;
  for (const engine::Vec2& c : q.corners) {
    out[0] = std::min(out[0], c.x), out[2] = std::max(out[2], c.x);
    out[1] = std::min(out[1], c.y), out[3] = std::max(out[3], c.y);
  }
}

bool Upright(const engine::DrawQuad& q) {
  const engine::Vec2* c = q.corners;
  return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
}

// Whether the quad is an upright rectangle holding all of `r`.
bool CoversRect(const engine::DrawQuad& q, const SDL_Rect& r) {
  if (!Upright(q)) return false;
  float b[4];
  Bounds(q, b);
  return b[0] <= float(r.x) && b[1] <= float(r.y) && b[2] >= float(r.x + r.w) &&
         b[3] >= float(r.y + r.h);
}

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
  // Whether an uploaded picture has no see-through pixel.
  opaque_ = [this](engine::SpriteHandle h) {
    bool skip = false;
    return TextureFor(h, &skip) && !skip && textures_[h.id].opaque;
  };
  vertices_.reserve(4 * 256);
  indices_.reserve(6 * 256);
  clips_.reserve(8);
}

SdlRenderer::~SdlRenderer() {
  DropTextures();
}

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

void SdlRenderer::DropTextures() {
  for (Uploaded& u : textures_)
    if (u.texture) SDL_DestroyTexture(u.texture);
  textures_.clear();
}

SDL_Texture* SdlRenderer::TextureFor(engine::SpriteHandle handle, bool* skip) {
  *skip = false;
  const engine::Texture* tex = engine::Textures::Get(handle);
  if (!tex) return nullptr;  // no art: a plain rectangle
  if (handle.id >= textures_.size()) textures_.resize(handle.id + 1);
  Uploaded& u = textures_[handle.id];
  if (u.source == tex && u.version == tex->version && u.w == tex->width && u.h == tex->height) {
    *skip = u.broken;
    return u.texture;
  }
  u.source = tex;
  u.version = tex->version;
  u.broken = false;
  // A painted picture is made now if it was not yet (or was released after an earlier upload).
  const std::vector<uint32_t>& pixels = engine::Textures::Pixels(handle);
  if (tex->width <= 0 || tex->height <= 0 ||
      pixels.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height)) {
    engine::Log::Error("texture '" + tex->name + "': " + std::to_string(pixels.size()) +
                       " pixels for " + std::to_string(tex->width) + "x" +
                       std::to_string(tex->height) + "; not drawn");
    if (u.texture) SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
    u.w = tex->width;
    u.h = tex->height;
    u.broken = true;
    *skip = true;
    return nullptr;
  }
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
    if (!u.texture) {
      engine::Log::Error("texture '" + tex->name + "': " + SDL_GetError());
      u.broken = true;
      *skip = true;
      return nullptr;
    }
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(u.texture, nullptr, pixels.data(), u.w * 4);
  u.opaque = engine::Textures::Opaque(handle);
  // The renderer holds a fixed picture now; after a device reset it is made again.
  engine::Textures::ReleasePixels(handle);
  return u.texture;
}

void SdlRenderer::Flush() {
  if (!indices_.empty()) {
    // Opaque paint at full alpha replaces what is beneath: a plain copy gives the same pixels
    // as blending and costs a software renderer less at every pixel.
    const SDL_BlendMode mode = batchCopy_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (batchTexture_)
      SDL_SetTextureBlendMode(batchTexture_, mode);
    else
      SDL_SetRenderDrawBlendMode(renderer_, mode);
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
  if (skip || q.color.a <= 0) return;
  SDL_Color c{ColorByte(q.color.r), ColorByte(q.color.g), ColorByte(q.color.b),
              ColorByte(q.color.a)};
  const bool copy = c.a == 255 && (!texture || textures_[q.texture.id].opaque);
  if (texture != batchTexture_ || copy != batchCopy_) {
    Flush();
    batchTexture_ = texture;
    batchCopy_ = copy;
  }
  int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i)
    vertices_.push_back(SDL_Vertex{SDL_FPoint{q.corners[i].x, q.corners[i].y}, c,
                                   SDL_FPoint{q.uv[i].x, q.uv[i].y}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::ApplyClip() {
  const SDL_Rect& r = clips_.back();
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::FindHidden(const engine::DrawList& list, const SDL_Rect& view,
                             const std::function<bool(engine::SpriteHandle)>& opaque,
                             std::vector<uint8_t>& hidden) {
  hidden.assign(list.cmds.size(), 0);
  // The clip each command is drawn under, front to back.
  static std::vector<SDL_Rect> clipOf;  // main thread only; keeps its capacity
  clipOf.resize(list.cmds.size());
  SDL_Rect stack[16];
  int depth = 0;
  stack[0] = view;
  for (size_t i = 0; i < list.cmds.size(); ++i) {
    const engine::DrawCmd& cmd = list.cmds[i];
    if (cmd.kind == engine::DrawCmd::Kind::ClipOn && depth + 1 < 16) {
      SDL_Rect want = PixelRect(cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3]), in{};
      if (!SDL_IntersectRect(&stack[depth], &want, &in)) in = SDL_Rect{0, 0, 0, 0};
      stack[++depth] = in;
    } else if (cmd.kind == engine::DrawCmd::Kind::ClipOff && depth > 0) {
      --depth;
    }
    clipOf[i] = stack[depth];
  }
  // Then back to front, keeping the opaque rectangles drawn after the command at hand. Of a
  // rectangle, only the pixels a renderer paints for sure count: those wholly inside it and
  // its clip, less the last column and row unless its edges fall on whole pixels (renderers
  // round a rectangle's corner and size apart, so its far edge may land a pixel short). Of a
  // quad, every pixel its bounds reach into (inside its clip) counts. A rectangle drawn again
  // exactly (both solid, or both pictures), inside the same clip or a narrower one, paints the
  // same pixels: a banner under an equal banner is hidden by it.
  struct Box {
    float f[4];  // the bounds: x0, y0, x1, y1
    int px[4];   // pixels: painted for sure (a cover) or possibly touched (a quad)
    SDL_Rect clip;
    bool picture;
  };
  Box covers[16];
  int coverCount = 0;
  for (size_t i = list.cmds.size(); i-- > 0;) {
    const engine::DrawCmd& cmd = list.cmds[i];
    if (cmd.kind != engine::DrawCmd::Kind::Quad || cmd.index >= list.quads.size()) continue;
    const engine::DrawQuad& q = list.quads[cmd.index];
    Box box;
    box.clip = clipOf[i];
    box.picture = static_cast<bool>(q.texture);
    const SDL_Rect& clip = box.clip;
    const int c[4] = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    Bounds(q, box.f);
    const bool upright = Upright(q);
    const int touch[4] = {std::max(c[0], static_cast<int>(std::floor(box.f[0]))),
                          std::max(c[1], static_cast<int>(std::floor(box.f[1]))),
                          std::min(c[2], static_cast<int>(std::ceil(box.f[2]))),
                          std::min(c[3], static_cast<int>(std::ceil(box.f[3])))};
    bool covered = touch[0] >= touch[2] || touch[1] >= touch[3];
    for (int k = 0; k < coverCount && !covered; ++k) {
      const Box& o = covers[k];
      const bool same = upright && box.picture == o.picture && std::equal(box.f, box.f + 4, o.f) &&
                        clip.x >= o.clip.x && clip.y >= o.clip.y &&
                        c[2] <= o.clip.x + o.clip.w && c[3] <= o.clip.y + o.clip.h;
      covered = same || (touch[0] >= o.px[0] && touch[1] >= o.px[1] && touch[2] <= o.px[2] &&
                         touch[3] <= o.px[3]);
    }
    if (covered) {
      hidden[i] = 1;
      continue;
    }
    if (coverCount < 16 && upright && q.color.a >= 1.0f && (!q.texture || opaque(q.texture))) {
      // Layout arithmetic leaves edges a hair off whole pixels (430.99997 for 431).
      const bool whole = std::all_of(box.f, box.f + 4, [](float v) {
        return std::fabs(v - std::round(v)) < 1e-3f;
      });
      const int last = whole ? 0 : 1;
      box.px[0] = std::max(c[0], static_cast<int>(std::ceil(box.f[0] - 1e-3f)));
      box.px[1] = std::max(c[1], static_cast<int>(std::ceil(box.f[1] - 1e-3f)));
      box.px[2] = std::min(c[2], static_cast<int>(std::floor(box.f[2] + 1e-3f)) - last);
      box.px[3] = std::min(c[3], static_cast<int>(std::floor(box.f[3] + 1e-3f)) - last);
      if (box.px[0] < box.px[2] && box.px[1] < box.px[3]) covers[coverCount++] = box;
    }
  }
}

double SdlRenderer::PixelsFilled(const engine::DrawList& list, const ViewRect& viewport,
                                 int drawableW, int drawableH) {
  const SDL_Rect view = PixelRect(viewport.x, viewport.y, viewport.w, viewport.h);
  // Under an opaque backdrop only the bars are drawn; otherwise the clear, then the clear
  // colour over the view.
  double filled = double(drawableW) * double(drawableH) + double(view.w) * double(view.h);
  if (const engine::DrawQuad* q = FirstQuad(list);
      q && q->texture && q->color.a >= 1.0f && CoversRect(*q, view)) {
    if (engine::Textures::Opaque(q->texture))
      filled = double(drawableW) * double(drawableH) - double(view.w) * double(view.h);
  }
  std::vector<uint8_t> hidden;
  FindHidden(list, view, [](engine::SpriteHandle h) { return engine::Textures::Opaque(h); },
             hidden);
  std::vector<SDL_Rect> clips{view};
  for (size_t i = 0; i < list.cmds.size(); ++i) {
    const engine::DrawCmd& cmd = list.cmds[i];
    if (cmd.kind == engine::DrawCmd::Kind::ClipOn) {
      SDL_Rect want = PixelRect(cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3]), in{};
      if (!SDL_IntersectRect(&clips.back(), &want, &in)) in = SDL_Rect{0, 0, 0, 0};
      clips.push_back(in);
    } else if (cmd.kind == engine::DrawCmd::Kind::ClipOff) {
      if (clips.size() > 1) clips.pop_back();
    } else if (cmd.kind == engine::DrawCmd::Kind::Quad && cmd.index < list.quads.size() &&
               !hidden[i]) {
      const engine::DrawQuad& q = list.quads[cmd.index];
      if (q.color.a <= 0) continue;
      // The quad's own area, scaled by how much of its bounds the clip keeps.
      double area = 0;
      float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
      for (int i = 0; i < 4; ++i) {
        const engine::Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
        area += double(a.x) * b.y - double(b.x) * a.y;
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y),
        y1 = std::max(y1, a.y);
      }
      const double bounds = double(x1 - x0) * double(y1 - y0);
      if (bounds <= 0) continue;
      const SDL_Rect& c = clips.back();
      const double kx = std::max(0.0, std::min<double>(x1, c.x + c.w) - std::max<double>(x0, c.x));
      const double ky = std::max(0.0, std::min<double>(y1, c.y + c.h) - std::max<double>(y0, c.y));
      filled += std::fabs(area) / 2 * (kx * ky / bounds);
    }
  }
  return filled;
}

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

const engine::DrawQuad* SdlRenderer::Backdrop(const engine::DrawList& list, const SDL_Rect& view) {
  const engine::DrawQuad* q = FirstQuad(list);
  if (!q || !q->texture || q->color.a < 1.0f || view.w <= 0 || view.h <= 0 || !CoversRect(*q, view))
    return nullptr;
  bool skip = false;
  if (!TextureFor(q->texture, &skip) || skip) return nullptr;
  return textures_[q->texture.id].opaque ? q : nullptr;
}

void SdlRenderer::WarmUp() {
  warmedUp_ = true;
  // A software GL driver builds its pixel pipeline for each new mix of texture format, blend
  // mode and draw call the first time it meets it, which takes milliseconds. Meet every mix
  // the frames use once, in the first frame, on one pixel the frame then paints over: the
  // pictures (RGBA) and the text lines (what SDL_ttf renders, ARGB), copied and blended,
  // upright and turned, and plain fills.
  const SDL_Rect pixel{0, 0, 1, 1};
  SDL_RenderSetClipRect(renderer_, &pixel);
  const uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
  SDL_Texture* pictures[2] = {
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2),
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2)};
  const SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                           {{1, 0}, {255, 255, 255, 255}, {1, 0}},
                           {{1, 1}, {255, 255, 255, 200}, {1, 1}},
                           {{0, 1}, {255, 255, 255, 255}, {0, 1}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  const SDL_FRect dst{0, 0, 1, 1};
  for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    for (SDL_Texture* t : pictures) {
      if (!t) continue;
      SDL_UpdateTexture(t, nullptr, white, 8);
      SDL_SetTextureBlendMode(t, mode);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_SetTextureColorMod(t, 200, 200, 200);
      SDL_SetTextureAlphaMod(t, 200);
      SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
      SDL_RenderCopyExF(renderer_, t, nullptr, &dst, 30.0, nullptr, SDL_FLIP_NONE);
    }
  }
  SDL_RenderFlush(renderer_);
  for (SDL_Texture* t : pictures)
    if (t) SDL_DestroyTexture(t);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::Draw(const engine::DrawList& list, const ViewRect& viewport) {
  const engine::Color& bg = list.clearColor;
  if (!warmedUp_) WarmUp();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Rect view = PixelRect(viewport.x, viewport.y, viewport.w, viewport.h);
  int drawableW = 0, drawableH = 0;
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
      const float grow = std::max({1.0f,
                                   std::max(mid.x, float(drawableW) - mid.x) / std::max(halfW, 1.0f),
                                   std::max(mid.y, float(drawableH) - mid.y) / std::max(halfH, 1.0f)});
      for (engine::Vec2& c : q.corners) c = mid + (c - mid) * grow;
      q.color = engine::Color{q.color.r * kBarShade, q.color.g * kBarShade, q.color.b * kBarShade, 1};
      for (int i = 0; i < n; ++i) {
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
  batchTexture_ = nullptr;

  // Whatever a later opaque rectangle covers is left out: the screens' backdrops hide the
  // world, and one ad banner may lie over another.
  if (leaveOutCovered_)
    FindHidden(list, view, opaque_, hidden_);
  else
    hidden_.assign(list.cmds.size(), 0);
  stats_ = {};
  for (size_t i = 0; i < list.cmds.size(); ++i) {
    const engine::DrawCmd& cmd = list.cmds[i];
    switch (cmd.kind) {
      case engine::DrawCmd::Kind::Quad:
        if (cmd.index >= list.quads.size()) break;
        if (hidden_[i]) {
          ++stats_.quadsHidden;
          break;
        }
        ++stats_.quadsDrawn;
        AddQuad(list.quads[cmd.index]);
        break;
      case engine::DrawCmd::Kind::Text:
        Flush();
        if (cmd.index < list.texts.size() && text_) {
          const engine::DrawText& t = list.texts[cmd.index];
          if (static_cast<size_t>(t.textOffset) + t.textLength <= list.chars.size())
            text_->Draw(t, list.TextOf(t));
        }
        break;
      case engine::DrawCmd::Kind::ClipOn: {
        Flush();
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
        if (clips_.size() > 1) clips_.pop_back();
        ApplyClip();
        break;
    }
  }
  Flush();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace platform
