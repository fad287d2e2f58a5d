#pragma once
/// The game's eight sound effects and its looping music, synthesized at start-up into
/// engine::AudioClips under the exact names SoundManager plays them by. There are no audio
/// files.
///
/// Main thread only (engine::AudioClips is). Call before anything looks the clips up; calling
/// again replaces each clip's samples in place, which invalidates any pointer a caller kept to
/// the old samples (handles stay valid). The samples are the same on every run and every
/// platform; engine::Random is never touched.

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

/// The clips rendered but not registered yet. Rendering touches no shared state, so it may
/// run on any thread (start-up renders on a helper thread while the art is drawn); only
/// RegisterSoundBank needs the main thread. `cancel`, when given and set by another thread,
/// stops the rendering between two clips (the game closing before its sounds were ready);
/// the clips rendered so far are returned.
struct RenderedSound {
  std::string_view name;  // a static string
  std::vector<int16_t> pcm;
};
std::vector<RenderedSound> RenderSoundBank(int sampleRate = 44100,
                                           const std::atomic<bool>* cancel = nullptr);
void RegisterSoundBank(std::vector<RenderedSound> clips, int sampleRate = 44100);

/// Registers "Music", "UIClick", "GameOver", "Destroyy", "HeartCollect", "CoinCollect",
/// "BallBounce", "BallTap" and "Successful" as mono 16-bit clips at `sampleRate` (> 0).
/// "Music" loops seamlessly: its last sample flows into its first.
void SynthesizeSoundBank(int sampleRate = 44100);

/// The names SynthesizeSoundBank registers, music first. The views point at static strings.
std::vector<std::string_view> SoundBankNames();

}  // namespace content
