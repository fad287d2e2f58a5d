/*
 * Stores named clips for the whole program and lets sources play them on numbered voices of the
 * installed backend. A handle is the clip's position in the store plus one, so 0 means no clip. A
 * looping source whose registered clip is still empty is marked as waiting, and ClipArrived starts
 * it once there are samples. Without a backend the sources still keep their own state.
 */
#include "engine/audio.h"

#include <deque>

namespace engine {
namespace {
// Adding at the end of a deque does not move its elements, so pointers from Get outlast later
// additions, though not Clear.
std::deque<AudioClip>& Store() {
  static std::deque<AudioClip> store;
  return store;
}
AudioBackend* gBackend = nullptr;
// Starts at 1 because voice 0 means that none has been assigned.
uint32_t gNextVoice = 1;
}  // namespace

AudioClipHandle AudioClips::Add(std::string name, int sampleRate, std::vector<int16_t> samples) {
  auto& store = Store();
  for (size_t i = 0; i < store.size(); ++i) {
    if (store[i].name == name) {
      // Refilling the same slot keeps handles already given out valid, so an empty clip can get
      // its samples later.
      store[i].sampleRate = sampleRate;
      store[i].samples = std::move(samples);
      return AudioClipHandle{static_cast<uint32_t>(i + 1)};
    }
  }
  store.push_back(AudioClip{std::move(name), sampleRate, std::move(samples)});
  return AudioClipHandle{static_cast<uint32_t>(store.size())};
}

AudioClipHandle AudioClips::Find(std::string_view name) {
  auto& store = Store();
  for (size_t i = 0; i < store.size(); ++i)
    if (store[i].name == name) return AudioClipHandle{static_cast<uint32_t>(i + 1)};
  return {};
}

const AudioClip* AudioClips::Get(AudioClipHandle h) {
  auto& store = Store();
  if (h.id == 0 || h.id > store.size()) return nullptr;
  return &store[h.id - 1];
}
void AudioClips::Clear() { Store().clear(); }

void Audio::SetBackend(AudioBackend* backend) { gBackend = backend; }
AudioBackend* Audio::Backend() { return gBackend; }

void AudioSource::OnCreate() { voice_ = gNextVoice++; }

void AudioSource::SetVolume(float v) {
  volume_ = v;
  // Muting sends 0 but keeps volume_, so unmuting brings the old level back.
  if (gBackend && voice_) gBackend->SetVolume(voice_, mute_ ? 0.0f : volume_);
}
void AudioSource::SetMute(bool m) {
  mute_ = m;
  if (gBackend && voice_) gBackend->SetVolume(voice_, mute_ ? 0.0f : volume_);
}

namespace {
bool HasSamples(AudioClipHandle h) {
  const AudioClip* c = AudioClips::Get(h);
  return c && !c->samples.empty();
}
}  // namespace

void AudioSource::Play() {
  if (!voice_) voice_ = gNextVoice++;
  ++playCount_;
  // A registered clip still waiting for its samples is silence for now.
  if (clip_ && AudioClips::Get(clip_) && !HasSamples(clip_)) {
    // Only a loop waits; a one-shot is dropped rather than heard late.
    waitingForClip_ = loop_;
    return;
  }
  waitingForClip_ = false;
  if (gBackend && clip_) gBackend->Play(voice_, clip_, loop_, mute_ ? 0.0f : volume_);
}

void AudioSource::Stop() {
  waitingForClip_ = false;
  if (gBackend && voice_) gBackend->Stop(voice_);
}

void AudioSource::ClipArrived() {
  if (!waitingForClip_ || !HasSamples(clip_)) return;
  waitingForClip_ = false;
  if (gBackend) gBackend->Play(voice_, clip_, loop_, mute_ ? 0.0f : volume_);
}

bool AudioSource::isPlaying() const { return gBackend && voice_ && gBackend->IsPlaying(voice_); }

// Stopping also cancels a pending wait, so ClipArrived cannot start a source disabled meanwhile.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
