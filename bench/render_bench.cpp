// Drawing a frame of real play in a 540x960 window under SDL's offscreen driver, in two parts,
// each against a minimal hand-written loop doing the same draws in the same run:
// - preparing the frame: the engine's draw-list build from the scene, against a loop that
//   pushes the same quads (each placed by its own centre and axes) and texts;
// - submitting it: the game's renderer drawing the list and presenting, against a loop of
//   plain SDL calls on the same renderer (one clear, the same quads batched by texture, the
//   same texts from textures rendered once, the same clips, present).
// Also the overdraw: pixels the renderer fills per frame over the window's pixels.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_support.h"
#include "app/autoplay_bot.h"
#include "app/game_paths.h"
#include "app/runtime.h"
#include "engine/camera.h"
#include "engine/frame_timer.h"
#include "engine/log.h"
#include "engine/render_builder.h"
#include "engine/texture.h"
#include "game/gameplay/game_play_manager.h"
#include "game/state/game_manager.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_text.h"

namespace {

using bench::NanosPerCall;
using bench::PressIntoPlay;
using bench::TempDir;

/// The frame's quads as a hand-written game would keep its sprites: centre, two half axes.
struct Sprite {
  engine::SpriteHandle texture;
  engine::Vec2 centre, ax, ay;
  engine::Vec2 uv[4];
  engine::Color color;
};

struct MinimalFrame {
  std::vector<engine::DrawCmd> cmds;  // the same order of draws
  std::vector<Sprite> sprites;
  std::vector<engine::DrawText> texts;
  std::vector<std::string> strings;
  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;

  explicit MinimalFrame(const engine::DrawList& list) {
    cmds = list.cmds;
    viewX = list.viewX, viewY = list.viewY, viewW = list.viewW, viewH = list.viewH;
    for (const engine::DrawQuad& q : list.quads) {
      Sprite s;
      s.texture = q.texture;
      s.centre = (q.corners[0] + q.corners[2]) * 0.5f;
      s.ax = (q.corners[1] - q.corners[0]) * 0.5f;
      s.ay = (q.corners[3] - q.corners[0]) * 0.5f;
      std::copy(q.uv, q.uv + 4, s.uv);
      s.color = q.color;
      sprites.push_back(s);
    }
    texts = list.texts;
    for (const engine::DrawText& t : list.texts) strings.emplace_back(list.TextOf(t));
  }

  /// The minimal preparation: every sprite's corners from its centre and axes, in order.
  void Build(engine::DrawList& out) const {
    out.Clear();
    out.viewX = viewX, out.viewY = viewY, out.viewW = viewW, out.viewH = viewH;
    for (const engine::DrawCmd& c : cmds) {
      switch (c.kind) {
        case engine::DrawCmd::Kind::Quad: {
          const Sprite& s = sprites[c.index];
          engine::DrawQuad q;
          q.texture = s.texture;
          q.corners[0] = s.centre - s.ax - s.ay;
          q.corners[1] = s.centre + s.ax - s.ay;
          q.corners[2] = s.centre + s.ax + s.ay;
          q.corners[3] = s.centre - s.ax + s.ay;
          std::copy(s.uv, s.uv + 4, q.uv);
          q.color = s.color;
          out.AddQuad(q);
          break;
        }
        case engine::DrawCmd::Kind::Text: {
          const engine::DrawText& t = texts[c.index];
          out.AddText(strings[c.index], t.anchor, t.pixelSize, t.color, t.align, t.bold,
                      t.maxWidth, t.angleDeg);
          break;
        }
        case engine::DrawCmd::Kind::ClipOn:
          out.PushClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
          break;
        case engine::DrawCmd::Kind::ClipOff:
          out.PopClip();
          break;
      }
    }
  }
};

Uint8 Byte(float v) { return platform::ColorByte(v); }

/// Plain SDL drawing of a draw list on a renderer, with its own textures made up front.
struct MinimalSubmit {
  SDL_Renderer* r;
  std::map<uint32_t, SDL_Texture*> textures;
  struct Line {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  std::vector<Line> lines;  // per text of the list
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<TTF_Font*> fonts;

  MinimalSubmit(SDL_Renderer* renderer, const engine::DrawList& list) : r(renderer) {
    for (const engine::DrawQuad& q : list.quads) {
      const engine::Texture* t = engine::Textures::Get(q.texture);
      if (!t || textures.count(q.texture.id)) continue;
      SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           t->width, t->height);
      SDL_UpdateTexture(tex, nullptr, engine::Textures::Pixels(q.texture).data(), t->width * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      textures[q.texture.id] = tex;
    }
    TTF_Init();
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    for (const engine::DrawText& t : list.texts) {
      Line line;
      const int size = platform::SdlText::RenderSize(t.pixelSize);
      TTF_Font* font =
          TTF_OpenFont((dir + (t.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).c_str(), size);
      if (font) {
        fonts.push_back(font);
        const std::string s(list.TextOf(t));
        const float scale = t.pixelSize / float(size);
        SDL_Surface* surf =
            t.maxWidth > 0
                ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                 Uint32(std::max(1.0f, t.maxWidth / scale)))
                : TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (surf) {
          line.texture = SDL_CreateTextureFromSurface(r, surf);
          line.w = surf->w;
          line.h = surf->h;
          SDL_FreeSurface(surf);
        }
      }
      lines.push_back(line);
    }
  }
  ~MinimalSubmit() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    for (Line& l : lines)
      if (l.texture) SDL_DestroyTexture(l.texture);
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
  }
  void Flush(SDL_Texture* t) {
    if (!indices.empty())
      SDL_RenderGeometry(r, t, vertices.data(), int(vertices.size()), indices.data(),
                         int(indices.size()));
    vertices.clear();
    indices.clear();
  }
  void Draw(const engine::DrawList& list, const SDL_Rect& view) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, Byte(list.clearColor.r), Byte(list.clearColor.g),
                           Byte(list.clearColor.b), 255);
    SDL_RenderClear(r);
    SDL_RenderSetClipRect(r, &view);
    std::vector<SDL_Rect> clips{view};
    SDL_Texture* batch = nullptr;
    for (const engine::DrawCmd& c : list.cmds) {
      if (c.kind == engine::DrawCmd::Kind::Quad) {
        const engine::DrawQuad& q = list.quads[c.index];
        auto it = textures.find(q.texture.id);
        SDL_Texture* t = it == textures.end() ? nullptr : it->second;
        if (t != batch) {
          Flush(batch);
          batch = t;
        }
        const SDL_Color col{Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
        const int base = int(vertices.size());
        for (int i = 0; i < 4; ++i)
          vertices.push_back({{q.corners[i].x, q.corners[i].y}, col, {q.uv[i].x, q.uv[i].y}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
        continue;
      }
      Flush(batch);
      if (c.kind == engine::DrawCmd::Kind::Text) {
        const engine::DrawText& t = list.texts[c.index];
        const Line& l = lines[c.index];
        if (!l.texture) continue;
        const float scale = t.pixelSize / float(platform::SdlText::RenderSize(t.pixelSize));
        const float w = float(l.w) * scale, h = float(l.h) * scale;
        SDL_FRect dst{t.anchor.x - w / 2, t.anchor.y - h / 2, w, h};
        SDL_SetTextureColorMod(l.texture, Byte(t.color.r), Byte(t.color.g), Byte(t.color.b));
        SDL_SetTextureAlphaMod(l.texture, Byte(t.color.a));
        SDL_RenderCopyF(r, l.texture, nullptr, &dst);
      } else if (c.kind == engine::DrawCmd::Kind::ClipOn) {
        SDL_Rect want{int(c.clip[0]), int(c.clip[1]), int(c.clip[2]), int(c.clip[3])}, in{};
        SDL_IntersectRect(&clips.back(), &want, &in);
        clips.push_back(in);
        SDL_RenderSetClipRect(r, &clips.back());
      } else {
        if (clips.size() > 1) clips.pop_back();
        SDL_RenderSetClipRect(r, &clips.back());
      }
    }
    Flush(batch);
    SDL_RenderPresent(r);
    // Paced as the game's window is, so both sides pay for their pixels.
    if (finish) finish();
  }
  void (*finish)() = platform::SdlRenderer::FrameFinisher(r, nullptr);
};

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const int width = std::getenv("HOOPFALL_BENCH_WIDTH") ? std::atoi(std::getenv("HOOPFALL_BENCH_WIDTH")) : 540;
  const int height = width * 16 / 9;
  TempDir dir;
  app::Options o;
  o.quiet = true;
  o.dataDir = dir.path;
  o.seed = 3;
  o.width = width;
  o.height = height;
  app::Runtime rt;
  std::string err;
  if (rt.Init(o, app::MakeDefaultContent(), &err) != 0) {
    std::fprintf(stderr, "start-up failed: %s\n", err.c_str());
    return 1;
  }
  // Into a run with the ball in flight, the bot playing; every frame timed on the wall clock
  // (the renderer's work may run on the driver's threads), the first one apart.
  app::AutoplayBot bot(rt.scene(), false);
  std::vector<double> frameUs, frameCpuUs;
  for (int i = 0; i < 60 * 20; ++i) {
    PressIntoPlay(rt);
    engine::InputState in;
    bot.Think(in);
    const auto t0 = std::chrono::steady_clock::now();
    const int64_t cpu0 = engine::FrameTimer::ThreadCpuNanos();
    rt.Step(in);
    frameCpuUs.push_back(double(engine::FrameTimer::ThreadCpuNanos() - cpu0) / 1e3);
    frameUs.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (GameManager::isGameStarted && GameManager::LevelCount >= 2) break;
  }
  // HOOPFALL_BENCH_SPIKES=1 lists the costliest frames, to look into them.
  if (std::getenv("HOOPFALL_BENCH_SPIKES")) {
    std::vector<size_t> idx(frameUs.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return frameCpuUs[a] > frameCpuUs[b]; });
    for (size_t i = 0; i < std::min<size_t>(12, idx.size()); ++i)
      std::fprintf(stderr, "frame %zu: %.0f us (main thread cpu %.0f us)\n", idx[i],
                   frameUs[idx[i]], frameCpuUs[idx[i]]);
  }
  // Wall time, and the main thread's CPU time (uploads and text rendering run there; the
  // wall clock also counts the driver's threads and whatever else the machine runs).
  struct Spread {
    double first = 0, median = 0, max = 0;
    long long overTwice = 0;
    size_t frames = 0;
  };
  auto spread = [](std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    s.first = v.front();
    v.erase(v.begin());
    s.frames = v.size();
    std::sort(v.begin(), v.end());
    if (v.empty()) return s;
    s.median = v[v.size() / 2];
    s.max = v.back();
    s.overTwice = std::count_if(v.begin(), v.end(), [&](double us) { return us > 2 * s.median; });
    return s;
  };
  const Spread wall = spread(frameUs), cpu = spread(frameCpuUs);
  if (!GameManager::isGameStarted || app::ActivePopup() != 0) {
    std::fprintf(stderr, "could not bring a run into play\n");
    return 1;
  }

  float vx, vy, vw, vh;
  rt.platform().Viewport(vx, vy, vw, vh);
  engine::Camera* cam = engine::Camera::main();
  engine::DrawList list, minimal;
  const float alpha = rt.scene().interpolationAlpha();
  engine::BuildDrawList(rt.scene(), cam, list, alpha, vx, vy, vw, vh);
  const MinimalFrame frame(list);
  frame.Build(minimal);
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
  if (!renderer) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    return 1;
  }
  MinimalSubmit plain(renderer, list);
  const SDL_Rect view{int(vx), int(vy), int(vw), int(vh)};
  for (int i = 0; i < 20; ++i) {  // warm: every texture and line uploaded
    rt.platform().Present(list);
    plain.Draw(list, view);
  }

  // Rounds of each take turns, so a busy machine slows both alike; the best round counts.
  double buildNs = 1e30, minimalBuildNs = 1e30, submitNs = 1e30, minimalSubmitNs = 1e30;
  long long allocs = 0;
  constexpr int kRounds = 15;
  for (int round = 0; round < kRounds; ++round) {
    const long long a0 = bench::Allocations();
    buildNs = std::min(buildNs, NanosPerCall([&] {
      engine::BuildDrawList(rt.scene(), cam, list, alpha, vx, vy, vw, vh);
    }, 2000));
    allocs += bench::Allocations() - a0;
    minimalBuildNs = std::min(minimalBuildNs, NanosPerCall([&] { frame.Build(minimal); }, 2000));
    submitNs = std::min(submitNs, NanosPerCall([&] { rt.platform().Present(list); }, 30));
    minimalSubmitNs = std::min(minimalSubmitNs, NanosPerCall([&] { plain.Draw(list, view); }, 30));
  }
  int dw = 0, dh = 0;
  rt.platform().WindowSize(dw, dh);
  const double filled = platform::SdlRenderer::PixelsFilled(
      list, platform::ViewRect{vx, vy, vw, vh}, dw, dh);

  std::printf("window=%dx%d quads=%zu texts=%zu\n", dw, dh, list.quads.size(), list.texts.size());
  std::printf("drawlist_build_ns=%.0f\n", buildNs);
  std::printf("drawlist_minimal_ns=%.0f\n", minimalBuildNs);
  std::printf("drawlist_ratio=%.3f\n", buildNs / minimalBuildNs);
  std::printf("drawlist_allocs_per_build=%.4f\n", double(allocs) / (kRounds * 2000));
  std::printf("submit_us=%.1f\n", submitNs / 1e3);
  std::printf("submit_minimal_us=%.1f\n", minimalSubmitNs / 1e3);
  std::printf("submit_ratio=%.3f\n", submitNs / minimalSubmitNs);
  std::printf("overdraw=%.3f\n", filled / (double(dw) * double(dh)));
  std::printf("windowed_first_frame_ms=%.1f\n", wall.first / 1e3);
  std::printf("windowed_frame_median_us=%.0f\n", wall.median);
  std::printf("windowed_frame_max_us=%.0f\n", wall.max);
  std::printf("windowed_frame_cpu_median_us=%.0f\n", cpu.median);
  std::printf("windowed_frame_cpu_max_us=%.0f\n", cpu.max);
  std::printf("windowed_frame_cpu_max_to_median=%.2f\n", cpu.median > 0 ? cpu.max / cpu.median : 0);
  std::printf("windowed_frames_cpu_over_2x_median=%lld of %zu\n", cpu.overTwice, cpu.frames);
  return 0;
}
