#pragma once
/// A recorded play session: everything a replay needs to reach the same state frame for
/// frame. The seed, the settings (secrets left out), the save as it was at the start, the
/// start of the game's clock, then every frame's length and input, and the app's trips to the
/// background; at the end, the frame count and the state hash the session reached.
///
/// The file is JSON lines: a header object, one array per frame
/// `[dt, flags, x, y, viewW, viewH]` (flags: 1 pointer went down, 2 went up, 4 held, 8 back,
/// 16 key tap), `{"pause": true}` / `{"resume": SECONDS_AWAY}` / `{"press": COMMAND}` (a
/// button the autoplay bot pressed before the next frame) between frames, and an
/// `{"end": ...}` object when the session ended normally. Doubles are written so they read
/// back exactly.

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input.h"

namespace app {

struct RecordedStep {
  enum class Kind { Frame, Pause, Resume, Press };
  Kind kind = Kind::Frame;
  double dt = 0;               ///< Frame: the frame's length in seconds, as the game used it
  engine::InputState input;    ///< Frame
  float viewW = 0, viewH = 0;  ///< Frame: the camera's pixel size during the frame
  double away = 0;             ///< Resume: seconds the app spent in the background
  std::string command;         ///< Press: the screen button the autoplay bot pressed
};

struct Recording {
  static constexpr int kVersion = 1;
  unsigned long long seed = 0;
  std::string clock;  ///< the game clock at the first frame, ISO 8601 UTC
  int width = 540, height = 960;
  bool windowText = false;    ///< labels were laid out with the window's fonts
  std::string launchChannel;  ///< the reminder the session was launched by ("" for none)
  std::map<std::string, std::string> settings;
  std::vector<std::string> secretsLeftOut;  ///< names of settings not written (ids, keys)
  std::map<std::string, std::variant<int, std::string>, std::less<>> save;
  std::vector<RecordedStep> steps;
  std::optional<long long> endFrames;
  std::optional<std::string> endHash;  ///< 16 hex digits
};

/// Reads a recording; false with "FILE:LINE: what is wrong" on a file that is not one.
bool LoadRecording(const std::string& file, Recording* out, std::string* error);

/// Writes a recording as it happens, a line per frame, each line flushed (a session that ends
/// in a crash keeps every frame up to it).
class RecordingWriter {
 public:
  /// Creates the file and writes the header; false with a reason when it cannot.
  bool Open(const std::string& file, const Recording& header, std::string* error);
  bool isOpen() const { return out_.is_open(); }
  void Frame(double dt, const engine::InputState& input, float viewW, float viewH);
  void Pause();
  void Resume(double secondsAway);
  void Press(std::string_view command);
  /// Writes the end line and closes the file.
  void End(long long frames, const std::string& hash);

 private:
  std::ofstream out_;
};

}  // namespace app
