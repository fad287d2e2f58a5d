#pragma once
/// The headless platform: no window, no sound device. Input comes from a queue that tests and
/// the scenario runner fill; everything the game asks of the machine (sounds, vibration,
/// clipboard, browser) is recorded so that tests can check it. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace platform {

/// Counts plays per clip name and keeps the set of playing voices. A voice plays until it is
/// stopped, restarted with another clip, or (when someone calls Advance) until a non-looping
/// clip's length has passed.
class NullAudio final : public engine::AudioBackend {
 public:
  void Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float volume) override;
  void Stop(uint32_t voice) override;
  bool IsPlaying(uint32_t voice) const override;
  void SetVolume(uint32_t voice, float volume) override;

  /// Times a clip of this name was started (restarts count). Unknown names give 0.
  int PlayCount(std::string_view clipName) const;
  /// Every start of any clip.
  int TotalPlays() const { return totalPlays_; }
  int PlayingVoices() const { return static_cast<int>(voices_.size()); }
  /// Volume of a playing voice, or -1 when the voice is not playing.
  float VoiceVolume(uint32_t voice) const;
  /// Name of the clip a voice plays, or empty when it is not playing.
  std::string_view VoiceClip(uint32_t voice) const;
  /// Moves sound time on: non-looping voices whose clip has run out stop playing.
  void Advance(double seconds);
  void ResetCounts();

 private:
  struct Voice {
    engine::AudioClipHandle clip;
    bool loop = false;
    float volume = 1;
    double remaining = 0;  ///< seconds left of a non-looping clip
  };
  std::map<uint32_t, Voice> voices_;
  std::map<std::string, int, std::less<>> plays_;
  int totalPlays_ = 0;
};

class NullPlatform final : public engine::Platform {
 public:
  /// The input the next PollEvents hands out (queued states come out one per poll, in order).
  /// When the queue is empty a poll reports no new presses or releases; the pointer keeps its
  /// last position and held state.
  void QueueInput(const engine::InputState& input);
  /// App events (pause, resume, quit) raised with the next poll.
  void QueueAppEvents(const engine::AppEvents& events);
  size_t pendingInputs() const { return inputs_.size(); }

  void PollEvents(engine::InputState& input, engine::AppEvents& events) override;
  void Viewport(float& x, float& y, float& w, float& h) const override;
  void WindowSize(int& w, int& h) const override;
  void Present(const engine::DrawList& list) override;
  bool SaveScreenshot(const std::string& path, std::string* message) override;
  engine::AudioBackend& audio() override { return audio_; }
  bool Vibrate(int ms) override;
  bool SetClipboard(std::string_view text) override;
  bool OpenUrl(std::string_view url) override;
  bool headless() const override { return true; }
  /// An estimate: 0.55 x size per character (0.6 bold), counting UTF-8 code points; or the
  /// measure set below.
  float MeasureText(std::string_view text, float pixelSize, bool bold) const override;
  /// Measures text with `measure` instead of the estimate (a headless replay of a windowed
  /// session lays its labels out with the window's fonts).
  void SetTextMeasure(std::function<float(std::string_view, float, bool)> measure) {
    measure_ = std::move(measure);
  }

  NullAudio& nullAudio() { return audio_; }
  long long framesPresented() const { return framesPresented_; }
  long long polls() const { return polls_; }
  int vibrations() const { return vibrations_; }
  int lastVibrationMs() const { return lastVibrationMs_; }
  const std::string& clipboard() const { return clipboard_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  /// Sound time each poll moves on: headless runs step a fixed 1/60 s frame.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  std::function<float(std::string_view, float, bool)> measure_;
  NullAudio audio_;
  std::deque<engine::InputState> inputs_;
  engine::AppEvents pendingEvents_;
  engine::InputState last_;
  long long framesPresented_ = 0;
  long long polls_ = 0;
  int vibrations_ = 0;
  int lastVibrationMs_ = 0;
  std::string clipboard_;
  std::vector<std::string> openedUrls_;
};

}  // namespace platform
