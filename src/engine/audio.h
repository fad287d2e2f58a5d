#pragma once
/// The audio model: clips (PCM synthesized at start-up) and sources that play them. Sources
/// talk to an AudioBackend (SDL_mixer in the window, a counting null backend headless).
/// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

struct AudioClipHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const AudioClipHandle&) const = default;
};

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;  ///< mono
  float Seconds() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0.0f; }
};

class AudioClips {
 public:
  static AudioClipHandle Add(std::string name, int sampleRate, std::vector<int16_t> samples);
  static AudioClipHandle Find(std::string_view name);
  static const AudioClip* Get(AudioClipHandle h);
  static void Clear();
};

/// Where sources send their sound. Implementations must never fail loudly: without an audio
/// device they stay silent.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` on the voice `voice` from its beginning (a voice plays one clip at a time;
  /// starting again restarts it).
  virtual void Play(uint32_t voice, AudioClipHandle clip, bool loop, float volume) = 0;
  virtual void Stop(uint32_t voice) = 0;
  virtual bool IsPlaying(uint32_t voice) const = 0;
  virtual void SetVolume(uint32_t voice, float volume) = 0;
};

class Audio {
 public:
  /// The backend sources use; nullptr (the default) is silence. Caller keeps ownership.
  static void SetBackend(AudioBackend* backend);
  static AudioBackend* Backend();
};

class AudioSource : public Component {
 public:
  AudioClipHandle clip() const { return clip_; }
  void SetClip(AudioClipHandle c) { clip_ = c; }
  bool loop() const { return loop_; }
  void SetLoop(bool l) { loop_ = l; }
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);

  /// Plays the clip from its start (restarting it if it was playing). A clip whose samples
  /// have not arrived yet plays nothing; a looping source asked to play then starts at
  /// ClipArrived() unless it was stopped in between.
  void Play();
  void Stop();
  /// The clip's samples were filled in after the source was set up (the sound bank renders in
  /// the background): starts a looping source that is still waiting to play.
  void ClipArrived();
  /// A looping source asked to play while its clip had no samples, not stopped since.
  bool waitingForClip() const { return waitingForClip_; }
  bool isPlaying() const;
  /// How many times Play() started the clip (for tests and state dumps).
  int playCount() const { return playCount_; }

  void OnCreate() override;
  void OnDisable() override;

 private:
  AudioClipHandle clip_{};
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  uint32_t voice_ = 0;
  int playCount_ = 0;
  bool waitingForClip_ = false;
};

}  // namespace engine
