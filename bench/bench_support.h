#pragma once
// Small pieces the benchmark programs share: a scratch folder, a per-call timer, and the
// menu presses that take the game from its home screen into a run.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/autoplay_bot.h"
#include "app/runtime.h"

namespace bench {

/// A fresh folder under /tmp, removed with everything in it at the end of its scope. When it
/// cannot be made the path stays empty (nothing is ever removed but the folder made here).
struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/hoopfall-bench-XXXXXX";
    if (mkdtemp(buf)) path = buf;
  }
  ~TempDir() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

/// Wall nanoseconds per call of `f`, over `calls` calls.
template <class F>
double NanosPerCall(F&& f, int calls) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
         calls;
}

/// Presses PLAY and TAP TO PLAY where they show (called every frame on the way into a run).
inline void PressIntoPlay(app::Runtime& rt) {
  app::PressButton(rt.scene(), "PlayButton");
  app::PressButton(rt.scene(), "TapToPlayButton");
}

}  // namespace bench
