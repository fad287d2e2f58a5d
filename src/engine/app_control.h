#pragma once
/// Requests that reach the program around the game: quitting. Main thread only.

namespace engine {

class AppControl {
 public:
  /// Asks the program to end after the current frame (the quit dialog's "yes").
  static void RequestQuit() { quit_ = true; }
  static bool quitRequested() { return quit_; }
  static void Reset() { quit_ = false; }

 private:
  static inline bool quit_ = false;
};

}  // namespace engine
