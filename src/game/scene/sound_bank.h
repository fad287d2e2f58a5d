#pragma once
/// The game's eight sound effects and its looping music, synthesized at start-up into
/// engine::AudioClips under the exact names SoundManager plays them by. There are no audio
/// files.
///
/// Main thread only (engine::AudioClips is). Call before anything looks the clips up; calling
/// again replaces each clip's samples in place, which invalidates any pointer a caller kept to
/// the old samples (handles stay valid). The samples are the same on every run and every
/// platform; engine::Random is never touched.

#include <string_view>
#include <vector>

namespace content {

/// Registers "Music", "UIClick", "GameOver", "Destroyy", "HeartCollect", "CoinCollect",
/// "BallBounce", "BallTap" and "Successful" as mono 16-bit clips at `sampleRate` (> 0).
/// "Music" loops seamlessly: its last sample flows into its first.
void SynthesizeSoundBank(int sampleRate = 44100);

/// The names SynthesizeSoundBank registers, music first. The views point at static strings.
std::vector<std::string_view> SoundBankNames();

}  // namespace content
