#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

namespace platform {
namespace {

// ALSA prints its own "ALSA lib ..." lines straight to stderr when it probes for a card that
// is not there, eight or so on a machine without sound, past -q. Its error handler takes them
// instead; they are kept and handed to the log as information once the device is open (or not),
// so -v still shows them and the one warning below stays the only thing a player sees. ALSA
// may call the handler from SDL's audio thread, hence the lock.
std::mutex alsaMutex;
std::vector<std::string> alsaLines;

void KeepAlsaLine(const char* file, int line, const char* function, int err, const char* fmt,
                  ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + " (" +
                      (function ? function : "?") + ")";
  std::string message = std::string("sound: ALSA ") + where + ": " + text;
  if (err != 0) message += " [error " + std::to_string(err) + "]";
  std::lock_guard<std::mutex> lock(alsaMutex);
  if (alsaLines.size() < 64) alsaLines.push_back(std::move(message));
}

// SDL loads libasound itself when it starts audio; loading it first (the same copy SDL will
// get) lets the handler be in place before the first probe. Without libasound there is nothing
// to quieten.
void QuietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static bool done = false;
  if (done) return;
  done = true;
#ifdef __EMSCRIPTEN__
  // A browser has no ALSA (and no dlopen).
  return;
#endif
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return;
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(&KeepAlsaLine);
  // The library stays loaded: SDL uses it, and the handler must outlive every call.
}

void LogAlsaLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(alsaMutex);
    lines.swap(alsaLines);
  }
  for (const std::string& l : lines) engine::Log::Info(l);
}

int MixVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio() {
  QuietenAlsa();
  Open();
  LogAlsaLines();
}

void SdlAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("sound: no audio device (") + SDL_GetError() +
                         "); playing silently");
    return;
  }
  subsystem_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::Log::Warning(std::string("sound: cannot open the audio device (") + Mix_GetError() +
                         "); playing silently");
    return;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 ||
      channels <= 0) {
    engine::Log::Warning("sound: the audio device took an unusable format; playing silently");
    Mix_CloseAudio();
    return;
  }
  rate_ = rate;
  channelsOut_ = channels;
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& c : chunks_)
      if (c && c->chunk) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(engine::AudioClipHandle handle) {
  const engine::AudioClip* clip = engine::AudioClips::Get(handle);
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
  if (handle.id >= chunks_.size()) chunks_.resize(handle.id + 1);
  std::unique_ptr<Converted>& slot = chunks_[handle.id];
  if (slot && slot->sourceData == clip->samples.data() &&
      slot->sourceSize == clip->samples.size() && slot->sourceRate == clip->sampleRate)
    return slot->chunk;

  // The clip was replaced (or is new): make sure no channel still reads the old buffer.
  if (slot && slot->chunk) {
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_GetChunk(ch) == slot->chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(slot->chunk);
  }
  slot = std::make_unique<Converted>();
  slot->sourceData = clip->samples.data();
  slot->sourceSize = clip->samples.size();
  slot->sourceRate = clip->sampleRate;

  // Mono to the device's channel count, resampled linearly when the rates differ.
  const std::vector<int16_t>& in = clip->samples;
  size_t frames = in.size();
  double step = 1.0;
  if (clip->sampleRate != rate_) {
    frames = std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(in.size()) *
                                                                  rate_ / clip->sampleRate)));
    step = static_cast<double>(clip->sampleRate) / rate_;
  }
  slot->pcm.resize(frames * static_cast<size_t>(channelsOut_));
  for (size_t f = 0; f < frames; ++f) {
    int16_t s;
    if (step == 1.0) {
      s = in[f];
    } else {
      double pos = static_cast<double>(f) * step;
      size_t i = std::min(static_cast<size_t>(pos), in.size() - 1);
      size_t j = std::min(i + 1, in.size() - 1);
      double t = pos - static_cast<double>(i);
      s = static_cast<int16_t>(std::lround(in[i] * (1.0 - t) + in[j] * t));
    }
    for (int c = 0; c < channelsOut_; ++c) slot->pcm[f * channelsOut_ + c] = s;
  }
  slot->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(slot->pcm.data()),
                                  static_cast<Uint32>(slot->pcm.size() * sizeof(int16_t)));
  if (!slot->chunk)
    engine::Log::Warning("sound: cannot load clip '" + clip->name + "': " + Mix_GetError());
  return slot->chunk;
}

int SdlAudio::ChannelOf(uint32_t voice) const {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return -1;
  return channelVoice_[it->second] == voice ? it->second : -1;
}

int SdlAudio::FreeChannel() const {
  // Prefer a channel nobody has used, then any channel whose sound has ended.
  int idle = -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (Mix_Playing(ch)) continue;
    if (channelVoice_[ch] == 0) return ch;
    if (idle < 0) idle = ch;
  }
  return idle;
}

void SdlAudio::Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float volume) {
  if (!open_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = ChannelOf(voice);
  if (ch < 0) ch = FreeChannel();
  if (ch < 0) return;  // every channel busy: this sound is dropped
  if (uint32_t previous = channelVoice_[ch]; previous != 0 && previous != voice)
    voiceChannel_.erase(previous);
  channelVoice_[ch] = voice;
  voiceChannel_[voice] = ch;
  Mix_Volume(ch, MixVolume(volume));
  // Playing on a busy channel restarts it, which is what a voice asked to play again wants.
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    channelVoice_[ch] = 0;
    voiceChannel_.erase(voice);
  }
}

void SdlAudio::Stop(uint32_t voice) {
  if (!open_) return;
  if (int ch = ChannelOf(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool SdlAudio::IsPlaying(uint32_t voice) const {
  if (!open_) return false;
  int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::SetVolume(uint32_t voice, float volume) {
  if (!open_) return;
  if (int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

}  // namespace platform
