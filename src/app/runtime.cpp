#include "app/runtime.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/art_cache.h"
#include "app/data_dirs.h"
#include "app/object_paths.h"
#include "engine/app_control.h"
#include "engine/camera.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/render_builder.h"
#include "engine/settings.h"
#include "engine/text_file.h"
#include "engine/text_mesh.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/screens/device_feedback.h"
#include "platform/null/null_platform.h"
#include "platform/services/service_overlays.h"
#include "platform/services/service_settings.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/store/data_dir.h"
#include "platform/store/sqlite_pref_store.h"

namespace app {

namespace fs = std::filesystem;

// The home screen as the "popup" read-out names it.
constexpr std::string_view kHomeScreen = "1";

namespace {
/// Shown at start when the save folder cannot be written and progress lives in memory only.
constexpr const char* kUnsavedProgressNotice =
    "Progress will not be kept: the save folder cannot be written";
constexpr double kUnsavedProgressSeconds = 8.0;

/// A settings file is a short list of names and values.
constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;

/// Every setting the program reads, so that a mistyped one is reported.
void DeclareSettings() {
  engine::Settings::Declare({
      {"art.cache", engine::SettingKind::Flag},
      {"assets.dir", engine::SettingKind::Text},
      {"clock.start", engine::SettingKind::Time},
  });
  platform::services::DeclareServiceSettings();
}
}  // namespace

Runtime::Runtime() = default;

Runtime::~Runtime() {
  prepainter_.reset();
  FinishRecording();
  StopGame();
  content_.reset();
  engine::Textures::SetCache(nullptr);
  engine::SetTextMeasurePlatform(nullptr);
  engine::Audio::SetBackend(nullptr);
  engine::Clock::Install(nullptr);
  if (!replayDir_.empty()) {
    std::error_code ec;
    fs::remove_all(replayDir_, ec);
  }
}

void Runtime::StopGame() {
  // An ordinary close (or a relaunch) first lets the last frame's callbacks reach the game.
  FinishPendingWork();
  DisconnectDeviceFeedback();
  // The scene's components may still talk to the store, clock and audio while they go.
  scene_.reset();
  bot_.reset();
  engine::Inspector::Clear();
  engine::Prefs::Install(nullptr);
  store_.reset();
}

void Runtime::LoadSettingsFile(const std::string& dir) {
  const std::string file = (fs::path(dir) / "settings.json").string();
  std::string text;
  const engine::FileRead read = engine::ReadRegularFile(file, &text, kMaxSettingsFileBytes);
  if (read.problem == engine::FileProblem::Missing) return;
  if (!read.ok()) {
    engine::Log::Error("settings file " + file + " " + read.error + "; the defaults are used");
    return;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("settings file " + file +
                       " is not a JSON object of names and values; ignored");
    return;
  }
  for (auto& [key, value] : j.items()) {
    std::string text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      text = value.dump();
    } else {
      engine::Log::Warning("settings file " + file + ": '" + key +
                           "' must be a text, number or true/false; ignored");
      continue;
    }
    // The file may come from a newer version of the game: what this one does not know is
    // reported and left out, and the default stays.
    if (auto problem = engine::Settings::Check(key, text)) {
      engine::Log::Warning("settings file " + file + ": " + *problem + "; ignored");
      continue;
    }
    engine::Settings::Set(key, text);
  }
}

int Runtime::Init(const Options& options, std::unique_ptr<GameContent> content,
                  std::string* error) {
  options_ = options;
  content_ = std::move(content);
  // A mistyped --set is refused before anything is opened.
  DeclareSettings();
  for (auto& [k, v] : options.sets) {
    if (auto problem = engine::Settings::Check(k, v)) {
      *error = "--set: " + *problem;
      return 64;
    }
  }
  if (options.quiet) engine::Log::SetEchoLevel(engine::LogLevel::Error);
  if (options.verbose) engine::Log::SetEchoLevel(engine::LogLevel::Info);
  if (int code = PrepareReplay(error)) return code;
  if (int code = StartSave(error)) return code;
  if (replay_) RestoreRecordedSave();

  // Headless, scripted, recorded and replayed runs keep their own clock, moved by frame time
  // (and by scripts): a replay must read the clock the session read.
  if (options.headless || !options.script.empty() || !options.record.empty() || replay_) {
    engine::UtcTime start = engine::SystemClock().UtcNow();
    if (replay_) {
      start = *engine::ParseIso8601(replay_->clock);
    } else if (auto s = engine::Settings::Get("clock.start")) {
      if (auto t = engine::ParseIso8601(*s)) {
        start = *t;
      } else {
        *error = "setting clock.start must be an ISO 8601 UTC time such as 2026-12-22T10:00:00Z";
        return 64;
      }
    }
    manualClock_ = std::make_unique<engine::ManualClock>(start);
    engine::Clock::Install(manualClock_.get());
  }
  if (options_.headless) {
    platform_ = std::make_unique<platform::NullPlatform>();
  } else {
    platform::SdlOptions sdl;
    sdl.width = options_.width;
    sdl.height = options_.height;
    sdl.fullscreen = options.fullscreen;
    sdl.hidden = options.render;
    sdl.fontDir = FindDataDirs().fonts;
    std::string why;
    platform_ = platform::CreateSdlPlatform(sdl, &why);
    if (!platform_) {
      *error = "could not open the game window: " + why +
               "\n(use --headless to run without a display)";
      return 1;
    }
  }
  // Labels are laid out by text width: a headless replay of a windowed session measures with
  // the window's fonts, or its layout (and state) would differ.
  if (replay_ && replay_->windowText && options_.headless)
    static_cast<platform::NullPlatform&>(*platform_).SetTextMeasure(platform::CreateSdlTextMeasure());
  engine::Audio::SetBackend(&platform_->audio());
  engine::SetTextMeasurePlatform(platform_.get());

  if (int code = StartRecording(error)) return code;
  return StartScene(error);
}

int Runtime::StartSave(std::string* /*error*/) {
  const Options& options = options_;
  seed_ = options.seed.value_or(
      options.headless ? 1 : static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::Seed(seed_);

  // Save folder and store.
  std::string dataDir = options.dataDir.empty() ? platform::DefaultDataDir() : options.dataDir;
  if (options.fresh && !relaunched_) {
    std::error_code ec;
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"})
      fs::remove(fs::path(dataDir) / name, ec);
  }
  store_ = platform::SqlitePrefStore::Open(dataDir);
  engine::Prefs::Install(store_.get());

  // Settings: the config folder's file (the data folder's when one was given), then --set.
  if (!options.dataDir.empty()) {
    LoadSettingsFile(options.dataDir);
  } else {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
      LoadSettingsFile(std::string(xdg) + "/hoopfall");
    else if (home)
      LoadSettingsFile(std::string(home) + "/.config/hoopfall");
  }
  for (auto& [k, v] : options.sets) engine::Settings::Set(k, v);

  return 0;
}

int Runtime::StartScene(std::string* error) {
  const Options& options = options_;
  scene_ = std::make_unique<engine::Scene>();
  drawList_ = std::make_unique<engine::DrawList>();
  RegisterPaths();
  std::string why;
  if (!content_->Build(*scene_, options_, &why)) {
    *error = why;
    return 2;
  }
  StartArtCache();
  // The service stand-ins and their overlays; the scene owns them, so they go before the store.
  auto& overlays = platform::services::ServiceOverlays::Build(
      *scene_, {store_.get(), platform_.get(), relaunched_ ? std::string() : options.fromNotification,
                nullptr, options.headless});
  // The store fell back to memory (the log says why): the player must know before playing.
  if (dynamic_cast<engine::MemoryPrefStore*>(store_.get()))
    overlays.toast().Show(kUnsavedProgressNotice, {}, kUnsavedProgressSeconds);
  // Vibrations rumble where the machine can and shake the screen where it cannot.
  ConnectDeviceFeedback(*platform_);
  scene_->Begin();
  bot_ = content_->MakeBot(*scene_);
  if (bot_ && recorder_) bot_->onPress = [this](std::string_view c) { recorder_->Press(c); };
  autoplay_ = options.autoplay && bot_;
  // --autoplay is the attract mode: the bot also starts and restarts runs.
  if (autoplay_) bot_->SetDriveMenus(true);
  return 0;
}

void Runtime::StartArtCache() {
  prepainter_.reset();
  engine::Textures::SetCache(nullptr);
  artCache_.reset();
  const std::string from = content_->ArtSourceDir();
  if (from.empty() || !engine::Settings::GetBool("art.cache", true)) return;
  std::string dir = ArtCache::DefaultDir();
  if (dir.empty()) return;
  artCache_ = std::make_unique<ArtCache>(std::move(dir), ArtCache::KeyFor(from));
  engine::Textures::SetCache(artCache_.get());
}

void Runtime::LogArt() const {
  char line[160];
  std::snprintf(line, sizeof line,
                "art: %zu pictures, %zu painted this run, %.1f MB of pixels held",
                engine::Textures::Count(), engine::Textures::PaintedCount(),
                engine::Textures::ResidentBytes() / 1048576.0);
  std::string text = line;
  if (artCache_)
    text += "; cache " + artCache_->dir() + ": " + std::to_string(artCache_->loaded()) +
            " loaded, " + std::to_string(artCache_->stored()) + " stored, " +
            std::to_string(artCache_->rejected()) + " refused";
  if (prepainter_) text += ", " + std::to_string(prepainter_->painted()) + " painted ahead";
  engine::Log::Info(text);
}

void Runtime::Step(const engine::InputState& given) {
  frameTimer_.Begin();
  engine::InputState input = given;
  if (autoplay_ && bot_) bot_->Think(input);
  double dt = 1.0 / 60.0;
  RecordFrame(dt, input);
  if (manualClock_) manualClock_->Advance(dt);
  FrameScene(input, dt);
  content_->AfterFrame(*scene_);
  ++frames_;
  if (!platform_->headless()) Render();
  frameTimer_.End();
}

void Runtime::FrameScene(engine::InputState input, double dt) {
  auto* overlays = platform::services::ServiceOverlays::Current();
  // The back key belongs to a layer in front of the game: it closes the layer when it can,
  // and the game never hears it.
  if (input.backDown && overlays && overlays->FullscreenUp()) {
    overlays->PressBack();
    input.backDown = false;
  }
  SyncAppPause();
  scene_->Frame(input, dt);
  // A layer opened or closed in this frame holds or frees the game from the next frame on.
  SyncAppPause();
}

void Runtime::SyncAppPause() {
  auto* overlays = platform::services::ServiceOverlays::Current();
  const bool layerUp = overlays && overlays->FullscreenUp();
  scene_->SetAppPaused(paused_ || layerUp);
}

void Runtime::FinishPendingWork() {
  if (!scene_) return;
  // Callbacks released in the last frame may still be on their way to the queue.
  if (auto* overlays = platform::services::ServiceOverlays::Current()) overlays->SettleAll();
  engine::MainThreadQueue::Main().Drain();
}

void Runtime::Render() {
  float vx, vy, vw, vh;
  platform_->Viewport(vx, vy, vw, vh);
  engine::Camera* cam = engine::Camera::main();
  if (cam) cam->SetPixelSize(vw, vh);
  engine::BuildDrawList(*scene_, cam, *drawList_, scene_->interpolationAlpha(), vx, vy, vw, vh);
  platform_->Present(*drawList_);
  // Once the first frame is up, the pictures no frame has needed yet are painted into the
  // cache beside the game, so a screen's first showing loads them instead of painting.
  if (frames_ >= 2 && !prepainter_) {
    if (artCache_ && !artCache_->failed())
      prepainter_ = std::make_unique<ArtPrepainter>(artCache_->dir(), artCache_->key(),
                                                    engine::Textures::Unmade());
  }
}

int Runtime::Run() {
  while (RunOnce()) {
  }
  return Finish();
}

bool Runtime::RunOnce() {
  using clock = std::chrono::steady_clock;
  if (!loopStarted_) {
    loopStarted_ = true;
    lastFrame_ = clock::now();
  }
  if (beforeEachPoll) beforeEachPoll();
  engine::InputState input;
  engine::AppEvents events;
  platform_->PollEvents(input, events);
  if (events.quit) return false;
  if (events.pause && !paused_) {
    paused_ = true;
    RecordAppPause(true);
    SyncAppPause();
  }
  if (events.resume && paused_) {
    paused_ = false;
    RecordAppPause(false);
    SyncAppPause();
    lastFrame_ = clock::now();
  }
  if (engine::AppControl::quitRequested()) return false;
  if (platform_->headless()) {
    Step(input);
  } else {
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    if (paused_) {
#ifndef __EMSCRIPTEN__
      // Minimised: keep the loop alive for events without burning a core. (The browser stops
      // calling a hidden page's frames by itself.)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
#endif
      return true;
    }
    frameTimer_.Begin();
    engine::InputState in = input;
    if (autoplay_ && bot_) bot_->Think(in);
    dt = std::min(dt, 0.25);
    RecordFrame(dt, in);
    if (manualClock_) manualClock_->Advance(dt);
    FrameScene(in, dt);
    content_->AfterFrame(*scene_);
    ++frames_;
    Render();
    frameTimer_.End();
  }
  if (options_.frames > 0 && frames_ >= options_.frames) return false;
  return !(options_.screenshotAt == "home" && engine::Inspector::Resolve("popup") == kHomeScreen);
}

int Runtime::Finish() {
  FinishRecording();
  FinishPendingWork();
  engine::Log::Info("frame time: " + frameTimer_.Summary());
  LogArt();
  int code = 0;
  if (!options_.screenshot.empty()) {
    std::string why;
    if (!platform_->SaveScreenshot(options_.screenshot, &why)) {
      engine::Log::Error("screenshot " + options_.screenshot + ": " + why);
      code = 1;
    }
  }
  if (!options_.dumpState.empty()) {
    std::string why;
    if (!WriteDump(options_.dumpState, &why)) {
      engine::Log::Error(why);
      code = 1;
    }
  }
  return code;
}

int Runtime::RunScript(const std::string& file) {
  ParseResult parsed = LoadScenarioFile(file);
  if (!parsed.ok()) {
    std::fprintf(stderr, "hoopfall: %s\n", parsed.error.c_str());
    return 64;
  }
  RunResult result = RunScenario(parsed.steps, *this, file);
  engine::Log::Info("frame time: " + frameTimer_.Summary());
  if (!options_.dumpState.empty()) {
    std::string why;
    if (!WriteDump(options_.dumpState, &why)) std::fprintf(stderr, "hoopfall: %s\n", why.c_str());
  }
  if (result.exitCode != 0) {
    std::fprintf(stderr, "hoopfall: FAILED %s\n", result.message.c_str());
  } else if (!options_.quiet) {
    std::fprintf(stdout, "%s: %zu steps passed\n", file.c_str(), parsed.steps.size());
  }
  if (result.exitCode == 0 && result.quitLine > 0)
    std::fprintf(stdout, "%s:%d: the game quit\n", file.c_str(), result.quitLine);
  return result.exitCode;
}

// ---- scenario host ----------------------------------------------------------------------
std::optional<engine::Vec2> Runtime::FindButton(std::string_view command, std::string* why) {
  auto buttons = engine::FindButtons(*scene_, command);
  if (buttons.empty()) {
    *why = "no button is bound to '" + std::string(command) + "'";
    return std::nullopt;
  }
  for (engine::UIButton* b : buttons)
    if (engine::IsVisibleAndInteractable(*b)) return engine::ButtonCentre(*b);
  *why = "no button bound to '" + std::string(command) + "' is on screen and interactable";
  return std::nullopt;
}

int Runtime::ButtonFired(std::string_view command) {
  int n = 0;
  for (engine::UIButton* b : engine::FindButtons(*scene_, command)) n += b->clickCount();
  return n;
}

void Runtime::ShiftClock(long long seconds) {
  if (manualClock_)
    manualClock_->Set(manualClock_->UtcNow() + std::chrono::seconds(seconds));
}

bool Runtime::SetClock(std::string_view iso, std::string* why) {
  auto t = engine::ParseIso8601(iso);
  if (!t) {
    *why = "'" + std::string(iso) + "' is not an ISO 8601 UTC time such as 2026-12-22T10:00:00Z";
    return false;
  }
  if (manualClock_) manualClock_->Set(*t);
  return true;
}

void Runtime::RunFrame(const engine::InputState& input) {
  if (!paused_) {
    Step(input);
  } else if (manualClock_) {
    manualClock_->Advance(1.0 / 60.0);
  }
}

bool Runtime::SendCommand(std::string_view key, bool shop, std::string* why) {
  return content_->SendCommand(key, shop, why);
}

void Runtime::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SyncAppPause();
}

bool Runtime::TapNotification(std::string_view channel, std::string* why) {
  auto* services = platform::services::ServiceOverlays::Current();
  if (!services) {
    *why = "there is no notification service";
    return false;
  }
  // The tap brings the game back from the background with the reminder's intent waiting.
  const bool wasPaused = paused_;
  SetPaused(true);
  services->notifications().SetLaunchChannel(std::string(channel));
  SetPaused(wasPaused);
  return true;
}

void Runtime::Quit() {
  engine::AppControl::RequestQuit();
}

bool Runtime::QuitRequested() {
  return engine::AppControl::quitRequested();
}

bool Runtime::Relaunch(std::string* why) {
  // As the program's end and a second start would: everything but the platform and the clock
  // goes, and comes back from the same data folder (never wiped again).
  StopGame();
  engine::MainThreadQueue::Main().Discard();
  engine::AppControl::Reset();
  paused_ = false;
  relaunched_ = true;
  int code = StartSave(why);
  if (code == 0) code = StartScene(why);
  return code == 0;
}

void Runtime::SetSetting(std::string_view key, std::string_view value) {
  engine::Settings::Set(key, value);
}

bool Runtime::SetAutoplay(bool on, std::string* why) {
  if (on && !bot_) {
    *why = "this content has no autoplay bot";
    return false;
  }
  autoplay_ = on;
  if (on) bot_->Reset();
  return true;
}

bool Runtime::Screenshot(const std::string& file, std::string* why) {
  if (platform_->headless()) {
    *why = "screenshot needs a run with --render";
    return false;
  }
  return platform_->SaveScreenshot(file, why);
}

std::optional<std::string> Runtime::Resolve(std::string_view path) {
  return engine::Inspector::Resolve(path);
}

int CountLogLines(std::string_view log, std::string_view text) {
  int n = 0;
  while (!log.empty()) {
    size_t nl = log.find('\n');
    std::string_view line = log.substr(0, nl);
    if (line.find(text) != std::string_view::npos) ++n;
    log = nl == std::string_view::npos ? std::string_view{} : log.substr(nl + 1);
  }
  return n;
}

static std::string FormatNumber(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

static constexpr const char* kFrameCpuValues[] = {"median", "p99", "max", "mean", "histogram"};

static std::optional<std::string> FrameCpuValue(const engine::FrameTimer& t,
                                                std::string_view what) {
  if (what == "median") return FormatNumber(double(t.medianNanos()) / 1e3);
  if (what == "p99") return FormatNumber(double(t.PercentileNanos(0.99)) / 1e3);
  if (what == "max") return FormatNumber(double(t.maxNanos()) / 1e3);
  if (what == "mean") return FormatNumber(t.meanNanos() / 1e3);
  if (what == "histogram") return t.HistogramText();
  return std::nullopt;
}

void Runtime::RegisterPaths() {
  using engine::Inspector;
  Inspector::Register("prefs.", [this](std::string_view key) -> std::optional<std::string> {
    auto snap = store_->Snapshot();
    auto it = snap.find(key);
    if (it == snap.end()) return std::string("<absent>");
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    return std::get<std::string>(it->second);
  });
  Inspector::Register("object.", [this](std::string_view rest) -> std::optional<std::string> {
    return ObjectProperty(*scene_, rest);
  });
  Inspector::Register("label.", [this](std::string_view name) -> std::optional<std::string> {
    auto unquoted = SplitPath(name, '\0');
    if (!unquoted || unquoted->size() != 1) return std::nullopt;
    if (auto text = engine::FindLabelText(*scene_, unquoted->front())) return *text;
    return std::nullopt;
  });
  Inspector::Register("log", [](std::string_view) -> std::optional<std::string> {
    return engine::Log::Captured();
  });
  // Log lines holding a text: `logcount."text"` (scripts write `logcount "text"`).
  Inspector::Register("logcount.", [](std::string_view quoted) -> std::optional<std::string> {
    auto text = SplitPath(quoted, '\0');
    if (!text || text->size() != 1) return std::nullopt;
    return std::to_string(CountLogLines(engine::Log::Captured(), text->front()));
  });
  Inspector::Register("frame", [this](std::string_view) -> std::optional<std::string> {
    return std::to_string(frames_);
  });
  Inspector::Register("time", [](std::string_view) -> std::optional<std::string> {
    return FormatNumber(engine::Time::time());
  });
  Inspector::Register("clock", [](std::string_view) -> std::optional<std::string> {
    return engine::FormatIso8601(engine::Clock::UtcNow());
  });
  // CPU time per frame in microseconds: median, p99, max, mean, and the histogram.
  Inspector::Register("frameCpuUs.", [this](std::string_view what) {
    return FrameCpuValue(frameTimer_, what);
  });
  Inspector::RegisterDump("frameCpuUs", [this](auto& out) {
    for (const char* what : kFrameCpuValues)
      out.emplace_back(std::string("frameCpuUs.") + what, *FrameCpuValue(frameTimer_, what));
  });
  Inspector::RegisterDump("runtime", [this](auto& out) {
    out.emplace_back("frame", std::to_string(frames_));
    out.emplace_back("time", FormatNumber(engine::Time::time()));
    out.emplace_back("clock", engine::FormatIso8601(engine::Clock::UtcNow()));
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash()));
    out.emplace_back("stateHash", hash);
    // Every label on show, by its object's name (the first of a name).
    std::vector<std::pair<std::string, std::string>> labels;
    auto add = [&labels](const engine::GameObject& g, const std::string& text) {
      if (!g.activeInHierarchy()) return;
      std::string key = "label." + g.name();
      for (auto& l : labels)
        if (l.first == key) return;
      labels.emplace_back(std::move(key), text);
    };
    scene_->ForEach<engine::UIText>([&](engine::UIText& t) { add(t.gameObject(), t.text()); });
    scene_->ForEach<engine::TextMesh>([&](engine::TextMesh& t) { add(t.gameObject(), t.text()); });
    for (auto& l : labels) out.push_back(std::move(l));
  });
}

uint64_t Runtime::StateHash() {
  // FNV-1a over every active object's name and quantised world position, plus the content's
  // own values: equal for equal runs, sensitive to any drift.
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  };
  auto visit = [&](auto&& self, const engine::GameObject& g) -> void {
    if (!g.activeInHierarchy()) return;
    mix(g.name().data(), g.name().size());
    engine::Vec3 p = g.transform().position();
    long long q[2] = {std::llround(p.x * 1000.0), std::llround(p.y * 1000.0)};
    mix(q, sizeof q);
    for (auto& c : g.children()) self(self, *c);
  };
  for (auto& r : scene_->roots()) visit(visit, *r);
  content_->HashState(*scene_, h);
  return h;
}

std::string Runtime::DumpJson() {
  nlohmann::ordered_json j;
  for (auto& [k, v] : engine::Inspector::Dump()) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (!v.empty() && end && *end == '\0')
      j[k] = d;
    else
      j[k] = v;
  }
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (auto& [k, v] : store_->Snapshot()) {
    if (auto* i = std::get_if<int>(&v))
      prefs[k] = *i;
    else
      prefs[k] = std::get<std::string>(v);
  }
  j["prefs"] = prefs;
  return j.dump(2);
}

bool Runtime::WriteDump(const std::string& file, std::string* why) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    *why = "cannot write state dump " + file;
    return false;
  }
  out << DumpJson() << "\n";
  return static_cast<bool>(out);
}

}  // namespace app
