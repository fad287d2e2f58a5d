#include "game/scene/sound_bank.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio.h"
#include "game/scene/synth.h"
#include "game/state/constants.h"

namespace content {

namespace {

using synth::Adsr;
using synth::Buffer;
using synth::Edge;
using synth::MidiHz;
using synth::Noise;
using synth::RenderNoise;
using synth::RenderTone;
using synth::Tone;
using synth::Wave;

/// Effects end with a short fade so no clip starts or stops on a click. They leave here at
/// full scale; the mix (kBank) gives each its level.
Buffer Finish(Buffer b, float fadeIn, float fadeOut) {
  synth::NormalizePeak(b, 0.0f);
  synth::SoftLimit(b, 0.8f);
  synth::FadeEdges(b, fadeIn, fadeOut);
  synth::NormalizePeak(b, 0.0f);
  return b;
}

Buffer UIClick(int sr) {
  Buffer b(sr, 0.040f);
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kSine,
                  .hz = 2600.0f,
                  .endHz = 1900.0f,
                  .glideSeconds = 0.015f,
                  .envelope = {.attack = 0.0008f, .decay = 0.007f, .release = 0.02f},
                  .gate = 0.012f});
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kTriangle,
                  .hz = 1300.0f,
                  .envelope = {.attack = 0.001f, .decay = 0.01f, .release = 0.02f},
                  .gate = 0.014f,
                  .gain = 0.35f});
  RenderNoise(b, 0.0f,
              Noise{.seed = 11,
                    .envelope = {.attack = 0.0005f, .decay = 0.002f, .release = 0.004f},
                    .gate = 0.003f,
                    .gain = 0.25f,
                    .highpassHz = 3000.0f});
  return Finish(std::move(b), 0.0005f, 0.008f);
}

Buffer BallTap(int sr) {
  Buffer b(sr, 0.080f);
  // A rising sine "pop" with a breath of band-passed noise sweeping up behind it.
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kSine,
                  .hz = 300.0f,
                  .endHz = 820.0f,
                  .glideSeconds = 0.055f,
                  .envelope = {.attack = 0.003f, .decay = 0.03f, .release = 0.028f},
                  .gate = 0.05f,
                  .gain = 0.8f});
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kTriangle,
                  .hz = 600.0f,
                  .endHz = 1640.0f,
                  .glideSeconds = 0.055f,
                  .envelope = {.attack = 0.003f, .decay = 0.02f, .release = 0.02f},
                  .gate = 0.04f,
                  .gain = 0.12f});
  RenderNoise(b, 0.0f,
              Noise{.seed = 23,
                    .envelope = {.attack = 0.015f, .decay = 0.02f, .release = 0.03f},
                    .gate = 0.045f,
                    .gain = 0.35f,
                    .lowpassHz = 900.0f,
                    .lowpassEndHz = 5000.0f,
                    .highpassHz = 500.0f});
  return Finish(std::move(b), 0.001f, 0.01f);
}

Buffer BallBounce(int sr) {
  Buffer b(sr, 0.150f);
  // The "boing": a falling pitch with a fast wobble, plus a soft thud for the contact.
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kTriangle,
                  .hz = 260.0f,
                  .endHz = 120.0f,
                  .glideSeconds = 0.11f,
                  .vibratoHz = 24.0f,
                  .vibratoDepth = 0.07f,
                  .envelope = {.attack = 0.003f, .decay = 0.07f, .release = 0.04f},
                  .gate = 0.105f,
                  .lowpassHz = 1800.0f});
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kSine,
                  .hz = 520.0f,
                  .endHz = 240.0f,
                  .glideSeconds = 0.11f,
                  .vibratoHz = 24.0f,
                  .vibratoDepth = 0.07f,
                  .envelope = {.attack = 0.003f, .decay = 0.04f, .release = 0.04f},
                  .gate = 0.08f,
                  .gain = 0.3f});
  RenderNoise(b, 0.0f,
              Noise{.seed = 37,
                    .envelope = {.attack = 0.001f, .decay = 0.01f, .release = 0.015f},
                    .gate = 0.012f,
                    .gain = 0.4f,
                    .lowpassHz = 700.0f});
  return Finish(std::move(b), 0.001f, 0.012f);
}

Buffer CoinCollect(int sr) {
  Buffer b(sr, 0.250f);
  // B5 then E6, each a soft square doubled by a triangle; the second note rings out.
  const struct {
    float start, note, gate, decay, sustain, release;
  } notes[] = {{0.0f, 83.0f, 0.066f, 0.2f, 0.8f, 0.008f},
               {0.07f, 88.0f, 0.12f, 0.07f, 0.0f, 0.055f}};
  for (const auto& n : notes) {
    const Adsr env{.attack = 0.002f, .decay = n.decay, .sustain = n.sustain, .release = n.release};
    RenderTone(b, n.start,
               Tone{.wave = Wave::kSquare,
                    .hz = MidiHz(n.note),
                    .envelope = env,
                    .gate = n.gate,
                    .gain = 0.3f,
                    .lowpassHz = 4500.0f});
    RenderTone(b, n.start,
               Tone{.wave = Wave::kTriangle,
                    .hz = MidiHz(n.note),
                    .envelope = env,
                    .gate = n.gate,
                    .gain = 0.6f});
  }
  return Finish(std::move(b), 0.001f, 0.015f);
}

Buffer HeartCollect(int sr) {
  Buffer b(sr, 0.400f);
  // C5 E5 G5 C6 rising, each a triangle with a slightly detuned sine beside it for warmth.
  const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f};
  for (int i = 0; i < 4; ++i) {
    const float start = 0.055f * i;
    const bool last = i == 3;
    const Adsr env{
        .attack = 0.006f, .decay = last ? 0.12f : 0.07f, .release = last ? 0.07f : 0.06f};
    const float gate = last ? 0.155f : 0.1f;
    RenderTone(b, start,
               Tone{.wave = Wave::kTriangle,
                    .hz = MidiHz(notes[i]),
                    .envelope = env,
                    .gate = gate,
                    .gain = 0.55f,
                    .lowpassHz = 3000.0f});
    RenderTone(b, start,
               Tone{.wave = Wave::kSine,
                    .hz = MidiHz(notes[i] + 0.07f),
                    .envelope = env,
                    .gate = gate,
                    .gain = 0.35f});
  }
  return Finish(std::move(b), 0.001f, 0.02f);
}

Buffer Successful(int sr) {
  Buffer b(sr, 0.450f);
  // The swish through the net: noise swelling in and darkening as it passes.
  RenderNoise(b, 0.0f,
              Noise{.seed = 41,
                    .envelope = {.attack = 0.06f, .decay = 0.05f, .sustain = 0.2f, .release = 0.1f},
                    .gate = 0.09f,
                    .gain = 0.5f,
                    .lowpassHz = 9000.0f,
                    .lowpassEndHz = 1500.0f,
                    .highpassHz = 600.0f});
  // The ding: bell-like partials on E6, the higher ones fading first.
  const struct {
    float ratio, gain, decay;
  } partials[] = {
      {1.0f, 0.5f, 0.14f}, {2.0f, 0.18f, 0.09f}, {2.76f, 0.12f, 0.06f}, {5.4f, 0.05f, 0.03f}};
  for (const auto& p : partials) {
    RenderTone(b, 0.1f,
               Tone{.wave = Wave::kSine,
                    .hz = MidiHz(88.0f) * p.ratio,
                    .envelope = {.attack = 0.002f, .decay = p.decay, .release = 0.09f},
                    .gate = 0.25f,
                    .gain = p.gain});
  }
  return Finish(std::move(b), 0.001f, 0.02f);
}

Buffer Destroyy(int sr) {
  Buffer b(sr, 0.300f);
  // Grainy noise that darkens quickly, over a thump falling into the floor.
  RenderNoise(b, 0.0f,
              Noise{.seed = 53,
                    .envelope = {.attack = 0.001f, .decay = 0.06f, .release = 0.09f},
                    .gate = 0.2f,
                    .gain = 0.9f,
                    .lowpassHz = 6000.0f,
                    .lowpassEndHz = 350.0f,
                    .holdHz = 5000.0f});
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kSine,
                  .hz = 150.0f,
                  .endHz = 42.0f,
                  .glideSeconds = 0.16f,
                  .envelope = {.attack = 0.002f, .decay = 0.09f, .release = 0.08f},
                  .gate = 0.2f,
                  .gain = 1.0f});
  RenderTone(b, 0.0f,
             Tone{.wave = Wave::kTriangle,
                  .hz = 95.0f,
                  .endHz = 55.0f,
                  .glideSeconds = 0.12f,
                  .envelope = {.attack = 0.002f, .decay = 0.05f, .release = 0.06f},
                  .gate = 0.12f,
                  .gain = 0.4f,
                  .lowpassHz = 900.0f});
  // Saturating the sum is the crunch; the soft limiter never lets it reach full scale.
  synth::NormalizePeak(b, 0.0f);
  synth::SoftLimit(b, 0.45f);
  return Finish(std::move(b), 0.0005f, 0.02f);
}

Buffer GameOver(int sr) {
  Buffer b(sr, 1.450f);
  // G4, E♭4, C4: a soft, muted-brass saw with its sine; the last note sags and wavers. It
  // plays on the same step as the crash ("Destroyy") and waits for the crash to die away
  // first, so the two never pile up.
  constexpr float kAfterCrash = 0.22f;
  const struct {
    float start, note, endNote, gate, release, vibrato;
  } notes[] = {{kAfterCrash + 0.0f, 67.0f, 67.0f, 0.25f, 0.05f, 0.0f},
               {kAfterCrash + 0.3f, 63.0f, 63.0f, 0.25f, 0.05f, 0.0f},
               {kAfterCrash + 0.6f, 60.0f, 59.4f, 0.42f, 0.17f, 0.012f}};
  for (const auto& n : notes) {
    const Adsr env{.attack = 0.015f, .decay = 0.25f, .sustain = 0.7f, .release = n.release};
    const Tone brass{.wave = Wave::kSaw,
                     .hz = MidiHz(n.note),
                     .endHz = MidiHz(n.endNote),
                     .glideSeconds = n.gate,
                     .vibratoHz = 5.5f,
                     .vibratoDepth = n.vibrato,
                     .envelope = env,
                     .gate = n.gate,
                     .gain = 0.5f,
                     .lowpassHz = 1100.0f};
    RenderTone(b, n.start, brass);
    Tone body = brass;
    body.wave = Wave::kSine;
    body.gain = 0.5f;
    body.lowpassHz = 0.0f;
    RenderTone(b, n.start, body);
  }
  return Finish(std::move(b), 0.002f, 0.03f);
}

/// The loop: 8 bars at 120 BPM (16 s) of C G Am F | C G F G. Bass in bouncing octaves, a
/// soft pad, a sixteenth-note arpeggio, a lead melody in the second half that resolves onto
/// the first beat, and light drums from noise with a snare fill into the top. Every voice is
/// rendered with Edge::kWrap, so tails that ring past the end continue at the start: the loop
/// is the steady state of the track playing forever and the seam is inaudible.
Buffer Music(int sr) {
  constexpr float kBeat = 0.5f;
  constexpr int kBars = 8;
  // The clip opens a sixteenth before the first downbeat, inside the snare roll, so playback
  // starts with a pickup and the loop point sits mid-groove. Cut on the downbeat, the loop point
  // would fall between a bar that has died away and a fresh attack of every voice: a jump in
  // level there reads as a hiccup even without a click.
  constexpr float kPickupBeats = 0.25f;
  Buffer b(sr, kBars * 4 * kBeat);
  const Edge wrap = Edge::kWrap;

  struct Chord {
    float bass;
    std::array<float, 3> pad;
    std::array<float, 4> arp;
  };
  const Chord kC{36, {60, 64, 67}, {72, 76, 79, 84}};
  const Chord kG{43, {59, 62, 67}, {71, 74, 79, 83}};
  const Chord kAm{45, {57, 60, 64}, {69, 72, 76, 81}};
  const Chord kF{41, {57, 60, 65}, {69, 72, 77, 81}};
  const std::array<const Chord*, kBars> bars = {&kC, &kG, &kAm, &kF, &kC, &kG, &kF, &kG};
  const int kArpPattern[16] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 1};

  uint32_t seed = 1000;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = *bars[bar];
    const float t0 = (kPickupBeats + bar * 4) * kBeat;
    const bool secondHalf = bar >= kBars / 2;

    for (float note : c.pad) {
      RenderTone(
          b, t0,
          Tone{.wave = Wave::kTriangle,
               .hz = MidiHz(note),
               .envelope = {.attack = 0.25f, .decay = 0.0f, .sustain = 1.0f, .release = 0.4f},
               .gate = 4 * kBeat - 0.05f,
               .gain = 0.055f,
               .lowpassHz = 1800.0f},
          wrap);
    }
    for (int e = 0; e < 8; ++e) {
      RenderTone(
          b, t0 + e * kBeat / 2,
          Tone{.wave = Wave::kSaw,
               .hz = MidiHz(c.bass + (e % 2 ? 12.0f : 0.0f)),
               .envelope = {.attack = 0.004f, .decay = 0.12f, .sustain = 0.4f, .release = 0.04f},
               .gate = 0.17f,
               .gain = 0.3f,
               .lowpassHz = 800.0f},
          wrap);
    }
    for (int s = 0; s < 16; ++s) {
      RenderTone(b, t0 + s * kBeat / 4,
                 Tone{.wave = Wave::kSquare,
                      .pulseWidth = 0.3f,
                      .hz = MidiHz(c.arp[kArpPattern[s]]),
                      .envelope = {.attack = 0.002f, .decay = 0.05f, .release = 0.04f},
                      .gate = 0.07f,
                      .gain = secondHalf ? 0.045f : 0.07f,
                      .lowpassHz = 2600.0f},
                 wrap);
    }

    // Drums: kick on 1 and 3 (and a pickup before 3 every other bar), snare on 2 and 4,
    // hats on the eighths with the off-beats leaning.
    const float kicks[] = {0.0f, 2.0f, 1.5f};
    for (int k = 0; k < (bar % 2 ? 3 : 2); ++k) {
      RenderTone(b, t0 + kicks[k] * kBeat,
                 Tone{.wave = Wave::kSine,
                      .hz = 150.0f,
                      .endHz = 48.0f,
                      .glideSeconds = 0.08f,
                      .envelope = {.attack = 0.002f, .decay = 0.11f, .release = 0.05f},
                      .gate = 0.14f,
                      .gain = k == 2 ? 0.35f : 0.5f},
                 wrap);
    }
    const bool fill = bar == kBars - 1;
    for (float beat : {1.0f, 3.0f}) {
      if (fill && beat == 3.0f) break;  // the fill takes the last beat
      RenderNoise(b, t0 + beat * kBeat,
                  Noise{.seed = ++seed,
                        .envelope = {.attack = 0.001f, .decay = 0.06f, .release = 0.05f},
                        .gate = 0.1f,
                        .gain = 0.22f,
                        .lowpassHz = 7000.0f,
                        .highpassHz = 1200.0f},
                  wrap);
      RenderTone(b, t0 + beat * kBeat,
                 Tone{.wave = Wave::kTriangle,
                      .hz = 200.0f,
                      .endHz = 160.0f,
                      .glideSeconds = 0.05f,
                      .envelope = {.attack = 0.001f, .decay = 0.04f, .release = 0.04f},
                      .gate = 0.05f,
                      .gain = 0.12f},
                 wrap);
    }
    if (fill) {
      // Two sixteenths, then thirty-seconds swelling into the downbeat.
      const float roll[] = {3.0f, 3.25f, 3.375f, 3.5f, 3.625f, 3.75f, 3.875f};
      for (int s = 0; s < 7; ++s) {
        RenderNoise(b, t0 + roll[s] * kBeat,
                    Noise{.seed = ++seed,
                          .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.04f},
                          .gate = 0.08f,
                          .gain = 0.1f + 0.03f * s,
                          .lowpassHz = 7000.0f,
                          .highpassHz = 1200.0f},
                    wrap);
      }
    }
    for (int e = 0; e < 8; ++e) {
      RenderNoise(b, t0 + e * kBeat / 2,
                  Noise{.seed = ++seed,
                        .envelope = {.attack = 0.0005f, .decay = 0.018f, .release = 0.02f},
                        .gate = 0.025f,
                        .gain = e % 2 ? 0.09f : 0.045f,
                        .highpassHz = 7000.0f},
                  wrap);
    }
  }

  // The lead: in beats from the top of the loop. The last phrase steps down onto the C that
  // opens the loop again.
  const struct {
    float beat, length, note;
  } lead[] = {
      {0, 2, 72},                                                                   // bar 1: C
      {16, 1, 79}, {17, 0.5, 76}, {17.5, 0.5, 79}, {18, 1.5, 84}, {19.5, 0.5, 83},  // C
      {20, 1, 79}, {21, 0.5, 74}, {21.5, 0.5, 79}, {22, 2, 83},                     // G
      {24, 1, 81}, {25, 0.5, 77}, {25.5, 0.5, 81}, {26, 1.5, 84}, {27.5, 0.5, 81},  // F
      {28, 1, 86}, {29, 1, 83},   {30, 1, 79},     {31, 1, 74},                     // G
  };
  for (const auto& n : lead) {
    RenderTone(b, (kPickupBeats + n.beat) * kBeat,
               Tone{.wave = Wave::kSquare,
                    .hz = MidiHz(n.note),
                    .vibratoHz = 5.0f,
                    .vibratoDepth = 0.004f,
                    .envelope = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.6f, .release = 0.08f},
                    .gate = n.length * kBeat - 0.03f,
                    .gain = 0.13f,
                    .lowpassHz = 2200.0f},
               wrap);
  }

  // No fades here: they would put a dip at the seam. The limiter is memoryless, so it keeps
  // the seam as smooth as the mix.
  synth::NormalizePeak(b, 0.0f);
  synth::SoftLimit(b, 0.6f);
  synth::NormalizePeak(b, 0.0f);
  return b;
}

struct Entry {
  std::string_view name;
  Buffer (*make)(int sampleRate);
  float peakDbfs;  // the clip's peak as played (its source plays at full volume)
};

// The mix. The music sits under every effect; the frequent sounds (tap, click) stay gentle and
// the rare ones stand out. The loudest moments of a run are what plays at once: the music with
// the crash (the game-over jingle waits for the crash to fade), and the music with a ring's
// swish, its coin and a tap; each stays under -1 dBFS, so the device never clips.
using U = Constants::Utility;
constexpr Entry kBank[] = {
    {U::MUSIC, Music, -11.95f},
    {U::UICLICK, UIClick, -11.6f},
    {U::GAMEOVER, GameOver, -8.5f},
    {U::DESTROYY, Destroyy, -8.8f},
    {U::HEART_COLLECT, HeartCollect, -10.0f},
    {U::COIN_COLLECT, CoinCollect, -11.0f},
    {U::BALL_BOUNCE, BallBounce, -11.2f},
    {U::BALL_TAP, BallTap, -11.85f},
    {U::SUCCESSFUL, Successful, -9.5f},
};

}  // namespace

std::vector<RenderedSound> RenderSoundBank(int sampleRate, const std::atomic<bool>* cancel) {
  std::vector<RenderedSound> out;
  if (sampleRate <= 0) return out;
  out.reserve(std::size(kBank));
  for (const Entry& e : kBank) {
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    synth::Buffer b = e.make(sampleRate);
    synth::NormalizePeak(b, e.peakDbfs);
    out.push_back({e.name, synth::ToPcm16(b)});
  }
  return out;
}

void RegisterSoundBank(std::vector<RenderedSound> clips, int sampleRate) {
  if (sampleRate <= 0) return;
  for (RenderedSound& c : clips)
    engine::AudioClips::Add(std::string(c.name), sampleRate, std::move(c.pcm));
}

void SynthesizeSoundBank(int sampleRate) {
  RegisterSoundBank(RenderSoundBank(sampleRate), sampleRate);
}

std::vector<std::string_view> SoundBankNames() {
  std::vector<std::string_view> names;
  names.reserve(std::size(kBank));
  for (const Entry& e : kBank) names.push_back(e.name);
  return names;
}

}  // namespace content
