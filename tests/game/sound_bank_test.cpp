#include "game/scene/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/random.h"
#include "game/scene/synth.h"

namespace {

using Samples = std::vector<int16_t>;
using Bank = std::map<std::string, Samples, std::less<>>;

constexpr int kRate = 44100;
constexpr double kFullScale = 32767.0;

/// Synthesizes the bank and copies every clip out of the engine's store, so later changes to
/// the shared store by other tests cannot leak into these checks.
Bank Snapshot(int sampleRate) {
  content::SynthesizeSoundBank(sampleRate);
  Bank bank;
  for (std::string_view name : content::SoundBankNames()) {
    const engine::AudioClip* clip = engine::AudioClips::Get(engine::AudioClips::Find(name));
    if (clip) bank.emplace(std::string(name), clip->samples);
  }
  return bank;
}

const Bank& Default() {
  static const Bank bank = Snapshot(kRate);
  return bank;
}

const Samples& Clip(std::string_view name) {
  static const Samples kEmpty;
  auto it = Default().find(name);
  return it == Default().end() ? kEmpty : it->second;
}

int PeakOf(const Samples& s, size_t first = 0, size_t count = SIZE_MAX) {
  int p = 0;
  for (size_t i = first; i < s.size() && i - first < count; ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

double RmsOf(const Samples& s, size_t first = 0, size_t count = SIZE_MAX) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = first; i < s.size() && i - first < count; ++i, ++n) sum += double(s[i]) * s[i];
  return n ? std::sqrt(sum / n) : 0.0;
}

/// The largest step between neighbouring samples in [first, first + count).
int MaxStep(const Samples& s, size_t first, size_t count) {
  int m = 0;
  for (size_t i = first + 1; i < s.size() && i < first + count; ++i)
    m = std::max(m, std::abs(s[i] - s[i - 1]));
  return m;
}

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
};

const Expected kEffects[] = {
    {"UIClick", 0.03, 0.06},    {"BallTap", 0.06, 0.11},    {"BallBounce", 0.11, 0.2},
    {"CoinCollect", 0.2, 0.32}, {"HeartCollect", 0.3, 0.5}, {"Successful", 0.35, 0.56},
    {"Destroyy", 0.22, 0.38},   {"GameOver", 0.9, 1.5},
};
const Expected kMusic = {"Music", 16.0, 32.0};

TEST(SoundBank, RegistersEveryNameWithItsDuration) {
  const auto names = content::SoundBankNames();
  const std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(unique,
            (std::set<std::string_view>{"Music", "UIClick", "GameOver", "Destroyy", "HeartCollect",
                                        "CoinCollect", "BallBounce", "BallTap", "Successful"}));

  content::SynthesizeSoundBank();
  std::vector<Expected> all(std::begin(kEffects), std::end(kEffects));
  all.push_back(kMusic);
  for (const Expected& e : all) {
    SCOPED_TRACE(e.name);
    const engine::AudioClip* clip = engine::AudioClips::Get(engine::AudioClips::Find(e.name));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, kRate);
    EXPECT_GE(clip->Seconds(), e.minSeconds);
    EXPECT_LE(clip->Seconds(), e.maxSeconds);
  }
}

TEST(SoundBank, LevelsAreAudibleWithoutClipping) {
  const int musicPeak = PeakOf(Clip("Music"));
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.name);
    const Samples& s = Clip(e.name);
    ASSERT_FALSE(s.empty());
    EXPECT_GT(RmsOf(s), 0.03 * kFullScale);   // about -30 dBFS: clearly not silent
    EXPECT_GT(PeakOf(s), 0.25 * kFullScale);  // nothing left far below the others
    EXPECT_LT(PeakOf(s), 0.9 * kFullScale);   // -1 dBFS of headroom
    EXPECT_LT(musicPeak, PeakOf(s));          // effects sit above the music
  }
  EXPECT_GT(RmsOf(Clip("Music")), 0.02 * kFullScale);
  EXPECT_GT(musicPeak, kFullScale * std::pow(10.0, -12.0 / 20));
  EXPECT_LT(musicPeak, kFullScale * std::pow(10.0, -7.0 / 20));
}

/// One sound of a moment: the clip, when it starts (seconds, may be negative), and whether its
/// start may fall anywhere in [start, start + spread] (the worst case is searched).
struct Voice {
  const char* name;
  double start, spread;
};

/// The loudest sample of `voices` summed as the device mixes them (every source plays at full
/// volume), over the worst placement of the one voice with a spread, and with the music adding
/// its own peak (it may be at any point of its loop).
double WorstMixPeak(const std::vector<Voice>& voices) {
  double worst = 0;
  const Voice* moving = nullptr;
  for (const Voice& v : voices)
    if (v.spread > 0) moving = &v;
  const int steps = moving ? 40 : 0;
  for (int k = 0; k <= steps; ++k) {
    long first = 0, last = 0;
    std::vector<std::pair<const Samples*, long>> placed;
    for (const Voice& v : voices) {
      double at = v.start + (&v == moving ? moving->spread * k / steps : 0.0);
      long offset = std::lround(at * kRate);
      const Samples& s = Clip(v.name);
      placed.push_back({&s, offset});
      first = std::min(first, offset);
      last = std::max(last, offset + long(s.size()));
    }
    for (long t = first; t < last; ++t) {
      double sum = 0;
      for (const auto& [s, offset] : placed)
        if (t >= offset && t < offset + long(s->size())) sum += (*s)[t - offset];
      worst = std::max(worst, std::fabs(sum));
    }
  }
  return worst + PeakOf(Clip("Music"));
}

// What sounds at once in a run: the crash and the game-over jingle start on the same step,
// perhaps just after a tap; a ring's swish comes with the tap that sent the ball and often the
// coin beside the ring; the music runs under all of it. None of it may clip on the device.
TEST(SoundBankMix, WhatPlaysTogetherStaysUnderMinusOneDbfs) {
  const double limit = kFullScale * std::pow(10.0, -1.0 / 20);
  struct Moment {
    const char* what;
    std::vector<Voice> voices;
  } moments[] = {
      {"crash", {{"Destroyy", 0, 0}, {"GameOver", 0, 0}}},
      {"crash after a tap", {{"Destroyy", 0, 0}, {"GameOver", 0, 0}, {"BallTap", -0.1, 0.1}}},
      {"ring and coin", {{"Successful", 0, 0}, {"CoinCollect", -0.2, 0.45}}},
      {"ring after a tap", {{"Successful", 0, 0}, {"BallTap", -0.1, 0.45}}},
      {"heart and coin", {{"HeartCollect", 0, 0}, {"CoinCollect", -0.2, 0.5}}},
      {"click over a bounce", {{"UIClick", 0, 0}, {"BallBounce", -0.15, 0.2}}},
  };
  for (const Moment& m : moments) {
    const double peak = WorstMixPeak(m.voices);
    EXPECT_LE(peak, limit) << m.what << ": " << 20 * std::log10(peak / kFullScale) << " dBFS";
    std::printf("%s: %.1f dBFS\n", m.what, 20 * std::log10(peak / kFullScale));
  }
}

TEST(SoundBank, EffectsStartAndEndAtRest) {
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.name);
    const Samples& s = Clip(e.name);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(std::abs(s.front()), 16);
    EXPECT_LE(std::abs(s.back()), 16);
  }
}

TEST(SoundBank, MusicLoopSeamIsSmooth) {
  const Samples& s = Clip("Music");
  ASSERT_GT(s.size(), size_t{kRate});
  const size_t window = kRate / 20;  // 50 ms
  const size_t n = s.size();

  // The jump from the last sample back to the first is no bigger than the steps around it.
  const int seam = std::abs(s.front() - s.back());
  const int around = std::max(MaxStep(s, 0, window), MaxStep(s, n - window, window));
  EXPECT_LE(seam, around);

  // Both ends play (a loop that fades out and in would also have a tiny jump) at a similar level.
  const double head = RmsOf(s, 0, window), tail = RmsOf(s, n - window, window);
  EXPECT_GT(head, 0.01 * kFullScale);
  EXPECT_GT(tail, 0.01 * kFullScale);
  EXPECT_LT(head / tail, 2.0);
  EXPECT_GT(head / tail, 0.5);
}

TEST(SoundBank, SynthesisIsDeterministic) {
  const Bank again = Snapshot(kRate);
  ASSERT_EQ(again.size(), Default().size());
  for (const auto& [name, samples] : Default()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(again.at(name) == samples);
  }
}

TEST(SoundBank, DurationsFollowTheSampleRate) {
  const Bank& full = Default();  // synthesized first: the half-rate clips must stay in the store
  const Bank half = Snapshot(kRate / 2);
  for (const auto& [name, samples] : full) {
    SCOPED_TRACE(name);
    const engine::AudioClip* clip = engine::AudioClips::Get(engine::AudioClips::Find(name));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, kRate / 2);
    EXPECT_NEAR(double(half.at(name).size()), samples.size() / 2.0, 1.0);
  }
  content::SynthesizeSoundBank(kRate);  // leave the store at the game's rate
}

TEST(SoundBank, LeavesGameplayRandomnessAlone) {
  engine::Random::Seed(1234);
  engine::Rng gameplay = engine::Random::Gameplay(), cosmetic = engine::Random::Cosmetic();
  content::SynthesizeSoundBank();
  EXPECT_EQ(engine::Random::Gameplay().Next(), gameplay.Next());
  EXPECT_EQ(engine::Random::Cosmetic().Next(), cosmetic.Next());
}

// --- The synth kit ---

using content::synth::Buffer;
using content::synth::Wave;

TEST(SoundBankSynth, OscillatorsKeepPitchAndRoundTheirJumps) {
  // A naive square or saw jumps by 2.0 in one sample; PolyBLEP spreads it over two.
  const struct {
    Wave wave;
    const char* label;
    float maxStepAt2205Hz;
  } cases[] = {{Wave::kSine, "sine", 0.33f},
               {Wave::kTriangle, "triangle", 0.21f},
               {Wave::kSquare, "square", 1.55f},
               {Wave::kSaw, "saw", 1.65f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    content::synth::Oscillator osc(c.wave, kRate);
    int crossings = 0;
    double sum = 0;
    float peak = 0, prev = osc.Next(441.0f);
    EXPECT_NEAR(prev, 0.0f, 1e-6f);  // every wave starts at rest
    for (int i = 1; i < kRate; ++i) {
      const float v = osc.Next(441.0f);
      if ((v > 0) != (prev > 0)) ++crossings;
      sum += v;
      peak = std::max(peak, std::fabs(v));
      prev = v;
    }
    EXPECT_NEAR(crossings, 882, 2);
    EXPECT_NEAR(sum / kRate, 0.0, 0.01);
    EXPECT_GT(peak, 0.95f);
    EXPECT_LE(peak, 1.001f);

    content::synth::Oscillator high(c.wave, kRate);
    float last = high.Next(2205.0f), maxStep = 0;
    for (int i = 1; i < kRate / 10; ++i) {
      const float v = high.Next(2205.0f);
      maxStep = std::max(maxStep, std::fabs(v - last));
      last = v;
    }
    EXPECT_LT(maxStep, c.maxStepAt2205Hz);
  }
}

TEST(SoundBankSynth, EnvelopeRisesDecaysAndReleasesToZero) {
  // At 1000 Hz frames are milliseconds: 10 ms attack, 300 ms gate, 100 ms release.
  content::synth::Envelope env({.attack = 0.01f, .decay = 0.03f, .sustain = 0.5f, .release = 0.1f},
                               0.3f, 1000);
  ASSERT_EQ(env.Frames(), 400);
  std::vector<float> v(env.Frames() + 5);
  for (float& x : v) x = env.Next();
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_FLOAT_EQ(v[10], 1.0f);
  EXPECT_NEAR(v[299], 0.5f, 1e-3f);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), v[10]);
  for (int k = 1; k <= 10; ++k) EXPECT_GT(v[k], v[k - 1]);
  for (int k = 301; k < 400; ++k) EXPECT_LE(v[k], v[k - 1]);
  EXPECT_LT(v[300], 0.5f);
  EXPECT_EQ(v[399], 0.0f);
  EXPECT_EQ(v[404], 0.0f);
}

TEST(SoundBankSynth, GlideSweepsEvenlyAndLands) {
  content::synth::Glide glide(200.0f, 800.0f, 1.0f, 1000);
  std::vector<float> hz(1200);
  for (float& f : hz) f = glide.Next();
  EXPECT_EQ(hz[0], 200.0f);
  EXPECT_NEAR(hz[500], 400.0f, 0.5f);  // halfway in time is one octave of two
  EXPECT_EQ(hz[1000], 800.0f);
  EXPECT_EQ(hz[1199], 800.0f);
}

TEST(SoundBankSynth, FiltersSeparateLowFromHigh) {
  const struct {
    bool lowpass;
    float hz, minGain, maxGain;
  } cases[] = {{true, 50, 0.95f, 1.0f},
               {true, 200, 0.65f, 0.76f},
               {true, 5000, 0.0f, 0.06f},
               {false, 50, 0.15f, 0.35f},
               {false, 5000, 0.97f, 1.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lowpass ? "lowpass " : "highpass ") << c.hz);
    content::synth::OnePoleLowpass lp(200.0f, kRate);
    content::synth::OnePoleHighpass hp(200.0f, kRate);
    content::synth::Oscillator osc(Wave::kSine, kRate);
    double in = 0, out = 0;
    for (int i = 0; i < kRate; ++i) {
      const float x = osc.Next(c.hz);
      const float y = c.lowpass ? lp.Process(x) : hp.Process(x);
      if (i >= kRate / 2) {  // after the filter settles
        in += x * x;
        out += y * y;
      }
    }
    const double gain = std::sqrt(out / in);
    EXPECT_GE(gain, c.minGain);
    EXPECT_LE(gain, c.maxGain);
  }
}

TEST(SoundBankSynth, NoiseIsSeededAndBalanced) {
  content::synth::NoiseRng a(7), b(7), c(8), zero(0);
  double sum = 0;
  bool differs = false, zeroMoves = false;
  float first0 = zero.Bipolar();
  for (int i = 0; i < 10000; ++i) {
    const float x = a.Bipolar();
    ASSERT_EQ(x, b.Bipolar());
    differs |= x != c.Bipolar();
    zeroMoves |= zero.Bipolar() != first0;
    ASSERT_GE(x, -1.0f);
    ASSERT_LT(x, 1.0f);
    sum += x;
  }
  EXPECT_TRUE(differs);
  EXPECT_TRUE(zeroMoves);
  EXPECT_NEAR(sum / 10000, 0.0, 0.03);
}

TEST(SoundBankSynth, WrappedNotesContinueAtTheStart) {
  // The same note rendered across the end of a 1 s loop and into a 2 s buffer must agree sample
  // for sample once the loop's frames are folded back: that is what keeps the music's seam whole.
  const content::synth::Tone tone{.wave = Wave::kSaw,
                                  .hz = 330.0f,
                                  .endHz = 220.0f,
                                  .glideSeconds = 0.2f,
                                  .envelope = {.attack = 0.01f, .decay = 0.1f, .release = 0.1f},
                                  .gate = 0.2f,
                                  .lowpassHz = 2000.0f};
  Buffer loop(8000, 1.0f), flat(8000, 2.0f);
  content::synth::RenderTone(loop, 0.9f, tone, content::synth::Edge::kWrap);
  content::synth::RenderTone(flat, 0.9f, tone);
  const int n = loop.Frames();
  double energy = 0;
  for (int i = 0; i < n; ++i) {
    // The note is shorter than the loop, so only one of the two terms is ever non-zero.
    ASSERT_EQ(loop.samples[i], flat.samples[i] + flat.samples[i + n]) << "frame " << i;
    energy += double(loop.samples[i]) * loop.samples[i];
  }
  EXPECT_GT(energy, 1.0);
  // The tail really reached the start, and clipping drops it instead.
  EXPECT_NE(loop.samples[100], 0.0f);
  Buffer clipped(8000, 1.0f);
  content::synth::RenderTone(clipped, 0.9f, tone);
  EXPECT_EQ(clipped.samples[100], 0.0f);
}

TEST(SoundBankSynth, LimiterFadesAndPcmStayInBounds) {
  const float knee = 0.6f;
  const std::vector<float> in = {-3.0f, -1.0f, -0.7f, -0.3f, 0.0f, 0.3f,
                                 0.59f, 0.61f, 0.9f,  1.0f,  3.0f};
  Buffer b(1000, 0.0f);
  b.samples = in;
  content::synth::SoftLimit(b, knee);
  for (size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(in[i]);
    if (std::fabs(in[i]) <= knee) {
      EXPECT_EQ(b.samples[i], in[i]);
    } else {
      EXPECT_GT(std::fabs(b.samples[i]), knee);
      EXPECT_LT(std::fabs(b.samples[i]), 1.0f);
      EXPECT_EQ(std::signbit(b.samples[i]), std::signbit(in[i]));
    }
    if (i > 0) {
      EXPECT_GT(b.samples[i], b.samples[i - 1]);  // order kept
    }
  }

  Buffer f(1000, 0.1f);
  std::fill(f.samples.begin(), f.samples.end(), 0.5f);
  content::synth::FadeEdges(f, 0.01f, 0.02f);
  EXPECT_EQ(f.samples.front(), 0.0f);
  EXPECT_EQ(f.samples.back(), 0.0f);
  EXPECT_LT(f.samples[5], 0.5f);
  EXPECT_EQ(f.samples[10], 0.5f);
  EXPECT_EQ(f.samples[79], 0.5f);
  EXPECT_LT(f.samples[85], 0.5f);

  const struct {
    float in;
    int16_t out;
  } pcm[] = {{1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-2.0f, -32767},
             {0.5f, 16384}, {-0.25f, -8192}, {0.0f, 0}};
  Buffer p(1000, 0.0f);
  for (const auto& c : pcm) p.samples.push_back(c.in);
  const Samples out = content::synth::ToPcm16(p);
  ASSERT_EQ(out.size(), std::size(pcm));
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], pcm[i].out) << "input " << pcm[i].in;
}

}  // namespace
