/*
 * Simulates a device in memory: audio calls update a table of voices and play counts, while
 * requests such as vibration or opening a URL are recorded for reading back. PollEvents drives it,
 * with each call moving sound time on by one fixed frame, handing out at most one queued input and
 * delivering the app events gathered since the previous poll. Sounds therefore end after a number
 * of polls, whatever the wall clock says.
 */
#include "platform/null/null_platform.h"

namespace platform {

// ---- NullAudio ----------------------------------------------------------------------------

void NullAudio::Play(uint32_t voice, engine::AudioClipHandle clip, bool loop, float volume) {
  const engine::AudioClip* c = engine::AudioClips::Get(clip);
  if (!c) return;  // an unknown clip is silence, as in the real mixer
  ++totalPlays_;
  auto it = plays_.find(c->name);
  if (it == plays_.end())
    plays_.emplace(c->name, 1);
  else
    ++it->second;
  // Replaces any earlier entry, so a voice played again starts over with the clip's full length.
  voices_[voice] = Voice{clip, loop, volume, c->Seconds()};
}

void NullAudio::Stop(uint32_t voice) {
  voices_.erase(voice);
}

bool NullAudio::IsPlaying(uint32_t voice) const {
  return voices_.count(voice) != 0;
}

void NullAudio::SetVolume(uint32_t voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

int NullAudio::PlayCount(std::string_view clipName) const {
  auto it = plays_.find(clipName);
  return it == plays_.end() ? 0 : it->second;
}

float NullAudio::VoiceVolume(uint32_t voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1.0f : it->second.volume;
}

std::string_view NullAudio::VoiceClip(uint32_t voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return {};
  // The returned view points into the clip's own name, so it must not outlive the clip.
  const engine::AudioClip* c = engine::AudioClips::Get(it->second.clip);
  return c ? std::string_view(c->name) : std::string_view();
}

void NullAudio::Advance(double seconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.loop) {
      v.remaining -= seconds;
      // With 1/60 s polls, a 0.04 s clip survives two steps and is dropped on the third.
      if (v.remaining <= 0) {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void NullAudio::ResetCounts() {
  // Voices are left alone: a sound already playing goes on but no longer shows in the counts.
  plays_.clear();
  totalPlays_ = 0;
}

// ---- NullPlatform -------------------------------------------------------------------------

void NullPlatform::QueueInput(const engine::InputState& input) {
  inputs_.push_back(input);
}

void NullPlatform::QueueAppEvents(const engine::AppEvents& events) {
  // Events queued before one poll merge, so a pause and a resume arrive together and their order
  // is lost.
  pendingEvents_.quit |= events.quit;
  pendingEvents_.pause |= events.pause;
  pendingEvents_.resume |= events.resume;
}

void NullPlatform::PollEvents(engine::InputState& input, engine::AppEvents& events) {
  ++polls_;
  // Sound time moves before input is handed out, so a sound started in answer to this poll keeps
  // its full length until the next one.
  audio_.Advance(kFrameSeconds);
  if (!inputs_.empty()) {
    last_ = inputs_.front();
    inputs_.pop_front();
    input = last_;
  } else {
    // Nothing new happened: a held pointer stays held where it was.
    input = engine::InputState{};
    input.pointerHeld = last_.pointerHeld;
    input.pointer = last_.pointer;
  }
  events = pendingEvents_;
  pendingEvents_ = engine::AppEvents{};
}

void NullPlatform::Viewport(float& x, float& y, float& w, float& h) const {
  x = 0;
  y = 0;
  w = 1080;
  h = 1920;
}

void NullPlatform::WindowSize(int& w, int& h) const {
  w = 1080;
  h = 1920;
}

void NullPlatform::Present(const engine::DrawList&) {
  ++framesPresented_;
}

bool NullPlatform::SaveScreenshot(const std::string&, std::string* message) {
  if (message) *message = "headless: no frame to save";
  return false;
}

bool NullPlatform::Vibrate(int ms) {
  ++vibrations_;
  lastVibrationMs_ = ms;
  return false;
}

bool NullPlatform::SetClipboard(std::string_view text) {
  clipboard_.assign(text);
  return true;
}

bool NullPlatform::OpenUrl(std::string_view url) {
  openedUrls_.emplace_back(url);
  return true;
}

float NullPlatform::MeasureText(std::string_view text, float pixelSize, bool bold) const {
  if (measure_) return measure_(text, pixelSize, bold);
  int codePoints = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts
  // once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++codePoints;
  return static_cast<float>(codePoints) * pixelSize * (bold ? 0.6f : 0.55f);
}

}  // namespace platform
