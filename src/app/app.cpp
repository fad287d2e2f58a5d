#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/store/sqlite_pref_store.h"
#endif

namespace app {

#ifdef __EMSCRIPTEN__
namespace {

// The browser owns the loop: it calls WebFrame once per animation frame. The runtime lives
// until the page goes.
Runtime* gWeb = nullptr;
uint64_t gPersistedWrites = 0;
// The time inside the game of the last frames, for the page's figures.
constexpr int kFrameSamples = 600;
double gFrameMs[kFrameSamples];
int gFrameCount = 0;

void WebFrame() {
  const double start = emscripten_get_now();
  const bool go_on = gWeb->RunOnce();
  gFrameMs[gFrameCount++ % kFrameSamples] = emscripten_get_now() - start;
  if (gFrameCount == 1) {
    EM_ASM({ Module.hoopfallFirstFrame = performance.now(); });
  }
  if (!go_on) {
    gWeb->Finish();
    emscripten_cancel_main_loop();
  }
  // Every change to the save reaches the browser's storage at the end of its frame.
  const uint64_t writes = platform::SqlitePrefStore::writes();
  if (writes != gPersistedWrites) {
    gPersistedWrites = writes;
    EM_ASM({
      if (Module.hoopfallPersist) Module.hoopfallPersist();
    });
  }
}

}  // namespace
}  // namespace app

/// The page reads the game's state through this (window.hoopfall.state()): the same JSON as
/// --dump-state. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopfall_state_json() {
  static std::string text;
  text = app::gWeb ? app::gWeb->DumpJson() : std::string("{}");
  return text.c_str();
}

/// The reference-frame centre ("x y", 1080x1920) of the button bound to `command` on screen
/// now, or "" when there is none: how a test finds where to tap.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopfall_find_button(const char* command) {
  static std::string text;
  text.clear();
  std::string why;
  if (app::gWeb) {
    if (auto at = app::gWeb->FindButton(command, &why))
      text = std::to_string(at->x) + " " + std::to_string(at->y);
  }
  return text.c_str();
}

/// The median time inside the game per frame over the last frames, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double hoopfall_frame_ms_p50() {
  const int n = std::min(app::gFrameCount, app::kFrameSamples);
  if (n == 0) return 0;
  std::vector<double> v(app::gFrameMs, app::gFrameMs + n);
  std::nth_element(v.begin(), v.begin() + n / 2, v.end());
  return v[n / 2];
}

namespace app {
#endif

int Main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const Options& options = parsed.options;
  auto runtime = std::make_unique<Runtime>();
  std::string error;
  if (int code = runtime->Init(options, MakeDefaultContent(), &error); code != 0) {
    std::fprintf(stderr, "hoopfall: %s\n", error.c_str());
    return code;
  }
  if (!options.script.empty()) return runtime->RunScript(options.script);
#ifdef __EMSCRIPTEN__
  gWeb = runtime.release();
  EM_ASM({
    if (Module.hoopfallStarted) Module.hoopfallStarted();
  });
  emscripten_set_main_loop(WebFrame, 0, 1);
  return 0;
#else
  return runtime->Run();
#endif
}

}  // namespace app
