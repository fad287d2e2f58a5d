#pragma once
/// Sound through SDL_mixer: the engine's synthesized clips become mixer chunks on first use
/// and each voice plays on a mixer channel. Without a sound device it logs one warning and
/// every call does nothing. Main thread only; create after SDL is loaded and destroy before
/// SDL shuts down. This header is SDL-free so tests can drive the backend directly.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio final : public engine::AudioBackend {
 public:
  /// Opens the default device at 44.1 kHz stereo (the device may pick another rate or channel
  /// count; clips are converted to whatever it chose).
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float volume) override;
  void Stop(uint32_t voice) override;
  bool IsPlaying(uint32_t voice) const override;
  void SetVolume(uint32_t voice, float volume) override;

  /// True when no device could be opened: nothing is ever heard.
  bool silent() const { return !open_; }

  /// Mixer channels, i.e. the most voices sounding at once; a voice that finds every channel
  /// busy is not heard.
  static constexpr int kChannels = 32;

 private:
  struct Converted {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> pcm;  ///< device layout; the chunk points into it
    const int16_t* sourceData = nullptr;
    size_t sourceSize = 0;
    int sourceRate = 0;
  };
  void Open();
  Mix_Chunk* ChunkFor(engine::AudioClipHandle clip);
  int ChannelOf(uint32_t voice) const;
  int FreeChannel() const;

  bool subsystem_ = false;
  bool open_ = false;
  int rate_ = 44100, channelsOut_ = 2;
  std::vector<std::unique_ptr<Converted>> chunks_;  ///< by clip handle id
  std::unordered_map<uint32_t, int> voiceChannel_;
  std::array<uint32_t, kChannels> channelVoice_{};  ///< 0: no voice
};

}  // namespace platform
