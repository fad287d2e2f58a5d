#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "platform/png_writer.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_text.h"

namespace platform {
namespace {

// On phones, losing focus means another app is in front; on a desktop the player may just be
// looking at another window while the game keeps running.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kFocusLossPauses = true;
#else
constexpr bool kFocusLossPauses = false;
#endif

// With no display SDL quietly falls back to a driver that shows nothing, and a windowed game
// would run unseen forever. Those drivers are fine when asked for (tests, screenshots).
bool OnRealDisplay(const char* driver, const char* requested) {
  if (requested && *requested) return true;
  std::string_view d = driver ? driver : "";
  return d != "offscreen" && d != "dummy" && d != "evdev";
}

class SdlPlatform final : public engine::Platform {
 public:
  SdlPlatform() = default;
  ~SdlPlatform() override;
  bool Open(const SdlOptions& options, std::string* error);

  void PollEvents(engine::InputState& input, engine::AppEvents& events) override;
  void Viewport(float& x, float& y, float& w, float& h) const override;
  void WindowSize(int& w, int& h) const override;
  void Present(const engine::DrawList& list) override;
  bool SaveScreenshot(const std::string& path, std::string* message) override;
  engine::AudioBackend& audio() override { return *audio_; }
  bool Vibrate(int ms) override { return haptics_.Vibrate(ms); }
  bool SetClipboard(std::string_view text) override;
  bool OpenUrl(std::string_view url) override;
  bool headless() const override { return false; }
  float MeasureText(std::string_view text, float pixelSize, bool bold) const override {
    return text_->Measure(text, pixelSize, bold);
  }

 private:
  void UpdateGeometry();
  void ToggleFullscreen();
  void SetBackground(bool background);
  void HandleWindowEvent(const SDL_WindowEvent& w, engine::InputState& input);

  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlText> text_;
  std::unique_ptr<SdlRenderer> draw_;
  std::unique_ptr<SdlAudio> audio_;
  SdlHaptics haptics_;
  SdlInput input_;
  PointerGeometry geometry_;

  engine::DrawList last_;  ///< the last presented frame, drawn again for a screenshot
  bool hasFrame_ = false;
  void (*finishFrame_)() = nullptr;  ///< glFinish where the GL driver must be paced by hand

  bool background_ = false;
  bool wentBackground_ = false;  ///< during the current poll
  bool wentForeground_ = false;
};

SdlPlatform::~SdlPlatform() {
  // Textures belong to the renderer, the renderer to the window.
  text_.reset();
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  audio_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlPlatform::Open(const SdlOptions& options, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  // Android's back button arrives as a key only when SDL is told not to quit on it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The first click on an unfocused window is a tap too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
  videoStarted_ = true;
  if (!options.hidden &&
      !OnRealDisplay(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
    if (error)
      *error = std::string("no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                           "unset, SDL picked its '") +
               SDL_GetCurrentVideoDriver() +
               "' driver); run it on a desktop, or ask for a hidden window with "
               "SDL_VIDEODRIVER=offscreen";
    return false;
  }

  int w = options.width > 0 ? options.width : 540;
  int h = options.height > 0 ? options.height : 960;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow("hoopfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) return fail("cannot create the window");
  SDL_SetWindowMinimumSize(window_, 180, 320);

  // A hidden window's GPU back buffer may not hold what was drawn (pixels nobody sees need
  // not be kept), so hidden windows render in software, where read-back always works. SDL
  // would still show a software frame through a GPU texture; nobody sees a hidden window, so
  // skip that too.
  if (options.hidden) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!options.hidden)
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    if (!options.hidden)
      engine::Log::Info(std::string("no accelerated renderer (") + SDL_GetError() +
                        "); drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) return fail("cannot create a renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    engine::Log::Info(std::string("renderer: ") + info.name);
    std::string glName;
    finishFrame_ = SdlRenderer::FrameFinisher(renderer_, &glName);
    if (finishFrame_) engine::Log::Info("renderer: " + glName + " rasterizes on the CPU; each frame is finished");
  }

  text_ = std::make_unique<SdlText>(renderer_, options.fontDir);
  draw_ = std::make_unique<SdlRenderer>(renderer_, text_.get());
  audio_ = std::make_unique<SdlAudio>();
  UpdateGeometry();
  return true;
}

void SdlPlatform::UpdateGeometry() {
  SDL_GetWindowSize(window_, &geometry_.windowW, &geometry_.windowH);
  if (SDL_GetRendererOutputSize(renderer_, &geometry_.drawableW, &geometry_.drawableH) != 0) {
    geometry_.drawableW = geometry_.windowW;
    geometry_.drawableH = geometry_.windowH;
  }
  geometry_.viewport = LetterboxViewport(geometry_.drawableW, geometry_.drawableH);
}

void SdlPlatform::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    engine::Log::Warning(std::string("cannot toggle fullscreen: ") + SDL_GetError());
  UpdateGeometry();
}

void SdlPlatform::SetBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  (background ? wentBackground_ : wentForeground_) = true;
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& w, engine::InputState& input) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      SetBackground(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetBackground(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.ReleaseMouse(input);
      if (kFocusLossPauses) SetBackground(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (kFocusLossPauses) SetBackground(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateGeometry();
      break;
    default:
      break;
  }
}

void SdlPlatform::PollEvents(engine::InputState& input, engine::AppEvents& events) {
  input_.BeginFrame(input);
  events = engine::AppEvents{};
  bool startedInBackground = background_;
  wentBackground_ = wentForeground_ = false;
  UpdateGeometry();

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        events.quit = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window, input);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        SetBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetBackground(false);
        break;
      case SDL_RENDER_DEVICE_RESET:
        draw_->DropTextures();
        text_->DropTextures();
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
        haptics_.DevicesChanged();
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode key = e.key.keysym.sym;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
          if (!e.key.repeat) ToggleFullscreen();
          break;
        }
        input_.Handle(e, geometry_, input);
        break;
      }
      default:
        input_.Handle(e, geometry_, input);
        break;
    }
  }
  input_.EndFrame(input);

  // One pause or resume per real change: a minimise and restore inside one poll reads as
  // pause-then-resume, while a brief flicker back to the front while minimised reads as nothing.
  if (background_ != startedInBackground) {
    (background_ ? events.pause : events.resume) = true;
  } else if (!background_ && wentBackground_) {
    events.pause = events.resume = true;
  }
}

void SdlPlatform::Viewport(float& x, float& y, float& w, float& h) const {
  x = geometry_.viewport.x;
  y = geometry_.viewport.y;
  w = geometry_.viewport.w;
  h = geometry_.viewport.h;
}

void SdlPlatform::WindowSize(int& w, int& h) const {
  w = geometry_.drawableW;
  h = geometry_.drawableH;
}

void SdlPlatform::Present(const engine::DrawList& list) {
  UpdateGeometry();
  draw_->Draw(list, geometry_.viewport);
  SDL_RenderPresent(renderer_);
  if (finishFrame_) finishFrame_();
  // Copy-assigning keeps the vectors' capacity, so this stops allocating after a few frames.
  last_ = list;
  hasFrame_ = true;
}

bool SdlPlatform::SaveScreenshot(const std::string& path, std::string* message) {
  if (!hasFrame_) {
    if (message) *message = "no frame has been presented yet";
    return false;
  }
  // The presented buffer cannot be read back reliably, so draw the same frame again into the
  // back buffer and read that.
  UpdateGeometry();
  draw_->Draw(last_, geometry_.viewport);
  int w = geometry_.drawableW, h = geometry_.drawableH;
  if (w <= 0 || h <= 0) {
    if (message) *message = "the window has no drawable area";
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    if (message) *message = std::string("cannot read the frame back: ") + SDL_GetError();
    return false;
  }
  return WritePng(path, w, h, pixels.data(), message);
}

bool SdlPlatform::SetClipboard(std::string_view text) {
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    engine::Log::Warning(std::string("clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlPlatform::OpenUrl(std::string_view url) {
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    engine::Log::Warning("cannot open " + std::string(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

std::function<float(std::string_view, float, bool)> CreateSdlTextMeasure() {
  // Measuring needs no renderer: only the fonts.
  auto text = std::make_shared<SdlText>(nullptr);
  return [text](std::string_view s, float pixelSize, bool bold) {
    return text->Measure(s, pixelSize, bold);
  };
}

std::unique_ptr<engine::Platform> CreateSdlPlatform(const SdlOptions& options, std::string* error) {
  auto platform = std::make_unique<SdlPlatform>();
  if (!platform->Open(options, error)) return nullptr;
  return platform;
}

}  // namespace platform
