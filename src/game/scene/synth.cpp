/*
 * Builds sounds by adding layers into a mono float buffer and turns the result into 16-bit
 * samples. RenderTone and RenderNoise first work out which frames they cover, then run each frame
 * through source, filter, envelope and gain. Because they add to what the buffer holds,
 * overlapping layers can pass ±1, so levelling with NormalizePeak or SoftLimit belongs after the
 * last layer and before ToPcm16, which clips the rest. Oscillators, envelopes, glides and noise
 * generators are made afresh for each render, so the same settings give the same layer.
 */
#include "game/scene/synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

namespace {

constexpr float kPi = 3.14159265358979f;

/// The PolyBLEP residual for a unit jump at phase 0: subtracting it from a naive wave rounds the
/// jump over the two samples around it, removing most of the aliasing.
float PolyBlep(float t, float dt) {
  if (dt <= 0.0f) return 0.0f;
  // Just after the jump the residual climbs from -1 at t = 0 to 0 at t = dt; just before the wrap
  // it climbs from 0 to +1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

/// Where a render of `frames` frames lands: the first frame and how many frames to write.
bool Place(const Buffer& out, float startSeconds, int frames, Edge edge, int* first, int* count) {
  const int n = out.Frames();
  if (n == 0 || frames <= 0) return false;
  int i = out.ToFrames(startSeconds);
  // A wrapping start is taken modulo the buffer: with 1000 frames, -100 becomes 900. The count
  // stops at one lap, so a long render never overlaps itself. Without wrapping, a negative start
  // moves to frame 0 and the tail is cut at the end.
  if (edge == Edge::kWrap) {
    i %= n;
    if (i < 0) i += n;
    *count = std::min(frames, n);
  } else {
    i = std::max(i, 0);
    if (i >= n) return false;
    *count = std::min(frames, n - i);
  }
  *first = i;
  return true;
}

}  // namespace

Buffer::Buffer(int rate, float seconds)
    : sampleRate(rate),
      samples(static_cast<size_t>(std::max(0L, std::lround(seconds * rate))), 0.0f) {}

// Multiplies in double because a float has 24 significant bits, which at 44100 Hz stop resolving
// single frames after about 380 s.
int Buffer::ToFrames(float seconds) const {
  return static_cast<int>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz; fractional notes fall in between.
float MidiHz(float note) {
  return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

float SinCycles(float cycles) {
  // Fold onto a quarter cycle around 0, where a short odd Taylor series is accurate.
  float x = cycles - std::floor(cycles) - 0.5f;  // sin(2π(x + ½)) = -sin(2πx)
  // Sine is symmetric about its peaks, so the outer quarters mirror inwards. For cycles = 0.1, x
  // is -0.4 and folds to -0.1; the negated result is 0.588, the sine of 36°.
  if (x > 0.25f) {
    x = 0.5f - x;
  } else if (x < -0.25f) {
    x = -0.5f - x;
  }
  const float y = 2.0f * kPi * x, y2 = y * y;
  const float s =
      y *
      (1.0f + y2 * (-1.0f / 6 + y2 * (1.0f / 120 + y2 * (-1.0f / 5040 + y2 * (1.0f / 362880)))));
  return -s;
}

// Zero is replaced because xorshift would return 0 for ever from it; from any other state it never
// reaches 0.
NoiseRng::NoiseRng(uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}

uint32_t NoiseRng::Next() {
  uint32_t x = state_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state_ = x;
  return x;
}

float NoiseRng::Bipolar() {
  // The top 24 bits fit a float exactly, so every value is representable and < 1.
  return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

Oscillator::Oscillator(Wave wave, int sampleRate, float pulseWidth)
    : wave_(wave),
      invRate_(1.0f / static_cast<float>(sampleRate)),
      pulseWidth_(std::clamp(pulseWidth, 0.05f, 0.95f)) {}

// Reads the wave at the current phase, then advances. Since the phase accumulates, hz may change
// on every frame without a jump in the wave.
float Oscillator::Next(float hz) {
  const float dt = hz * invRate_;
  const float t = phase_;
  float v = 0.0f;
  switch (wave_) {
    case Wave::kSine:
      v = SinCycles(t);
      break;
    case Wave::kTriangle:
      v = t < 0.25f ? 4.0f * t : (t < 0.75f ? 2.0f - 4.0f * t : 4.0f * t - 4.0f);
      break;
    case Wave::kSquare: {
      // The rising edge sits at phase 0 and the falling one at pulseWidth_, so `fall` is the phase
      // measured from the latter. Its residual has the opposite sign because the jump goes down.
      float fall = t - pulseWidth_;
      if (fall < 0.0f) fall += 1.0f;
      v = (t < pulseWidth_ ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(fall, dt);
      break;
    }
    case Wave::kSaw: {
      // Offset by half a cycle so the saw, like the others, starts at 0.
      float u = t + 0.5f;
      if (u >= 1.0f) u -= 1.0f;
      v = 2.0f * u - 1.0f - PolyBlep(u, dt);
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0f) phase_ -= std::floor(phase_);
  return v;
}

// Every stage lasts at least one frame, which keeps the divisions in Next() valid. Decay is a time
// constant: after that many seconds 37% of the distance to the sustain level is left.
Envelope::Envelope(const Adsr& shape, float gateSeconds, int sampleRate)
    : attackFrames_(std::max(1, static_cast<int>(std::lround(shape.attack * sampleRate)))),
      gateFrames_(std::max(1, static_cast<int>(std::lround(gateSeconds * sampleRate)))),
      releaseFrames_(std::max(1, static_cast<int>(std::lround(shape.release * sampleRate)))),
      decayCoef_(shape.decay > 0.0f ? std::exp(-1.0f / (shape.decay * sampleRate)) : 0.0f),
      sustain_(std::clamp(shape.sustain, 0.0f, 1.0f)) {}

float Envelope::Next() {
  float v = 0.0f;
  if (k_ < gateFrames_) {
    if (k_ <= attackFrames_) {
      level_ = static_cast<float>(k_) / attackFrames_;
    } else {
      level_ = sustain_ + (level_ - sustain_) * decayCoef_;
    }
    v = level_;
    // Remembers the last gated level, so a gate shorter than the attack releases without a jump:
    // with a 100-frame attack and a 50-frame gate, the release starts from 0.49.
    releaseFrom_ = level_;
  } else if (k_ < gateFrames_ + releaseFrames_) {
    // (1 - u)² lands on 0 with zero slope, so the release ends without a corner.
    const float w = 1.0f - static_cast<float>(k_ - gateFrames_ + 1) / releaseFrames_;
    v = releaseFrom_ * w * w;
  }
  ++k_;
  return v;
}

// Multiplies by a fixed ratio per frame, so equal times cover equal musical intervals: 200 to 800
// Hz over two frames gives 200, 400, 800. No duration or a non-positive frequency goes straight to
// the target.
Glide::Glide(float fromHz, float toHz, float seconds, int sampleRate)
    : hz_(fromHz), toHz_(toHz), ratio_(1.0f), left_(0) {
  const int frames = static_cast<int>(std::lround(seconds * sampleRate));
  if (frames > 0 && fromHz > 0.0f && toHz > 0.0f && fromHz != toHz) {
    ratio_ = static_cast<float>(std::pow(static_cast<double>(toHz) / fromHz, 1.0 / frames));
    left_ = frames;
  } else {
    hz_ = toHz;
  }
}

float Glide::Next() {
  const float v = hz_;
  if (left_ > 0) {
    hz_ *= ratio_;
    // Land exactly on the target rather than on the product's rounding.
    if (--left_ == 0) hz_ = toHz_;
  }
  return v;
}

OnePoleLowpass::OnePoleLowpass(float cutoffHz, int sampleRate)
    : invRate_(1.0f / static_cast<float>(sampleRate)) {
  SetCutoff(cutoffHz);
}

// Changes only the coefficient, so RenderNoise can sweep the cutoff on every frame. At 44100 Hz,
// 1000 Hz gives about 0.133.
void OnePoleLowpass::SetCutoff(float cutoffHz) {
  const float f = cutoffHz * invRate_;
  a_ = (f <= 0.0f || f >= 0.5f) ? 1.0f : 1.0f - std::exp(-2.0f * kPi * f);
}

OnePoleHighpass::OnePoleHighpass(float cutoffHz, int sampleRate)
    : lp_(cutoffHz, sampleRate), on_(cutoffHz > 0.0f) {}

void RenderTone(Buffer& out, float startSeconds, const Tone& tone, Edge edge) {
  const int sr = out.sampleRate;
  Envelope env(tone.envelope, tone.gate, sr);
  int i = 0, count = 0;
  if (!Place(out, startSeconds, env.Frames(), edge, &i, &count)) return;
  Oscillator osc(tone.wave, sr, tone.pulseWidth);
  Oscillator lfo(Wave::kSine, sr);
  Glide glide(tone.hz, tone.endHz > 0.0f ? tone.endHz : tone.hz, tone.glideSeconds, sr);
  OnePoleLowpass lp(tone.lowpassHz, sr);
  const bool filtered = tone.lowpassHz > 0.0f;
  const bool vibrato = tone.vibratoDepth > 0.0f && tone.vibratoHz > 0.0f;
  const int n = out.Frames();
  float* s = out.samples.data();
  for (int k = 0; k < count; ++k) {
    float hz = glide.Next();
    // Depth is a fraction of the pitch: 0.01 at 440 Hz swings between 435.6 and 444.4 Hz.
    if (vibrato) hz *= 1.0f + tone.vibratoDepth * lfo.Next(tone.vibratoHz);
    float v = osc.Next(hz);
    if (filtered) v = lp.Process(v);
    // The envelope comes after the filter, so its final zero also silences whatever the filter
    // still holds.
    s[i] += v * env.Next() * tone.gain;
    if (++i == n) i = 0;
  }
}

void RenderNoise(Buffer& out, float startSeconds, const Noise& noise, Edge edge) {
  const int sr = out.sampleRate;
  Envelope env(noise.envelope, noise.gate, sr);
  int i = 0, count = 0;
  if (!Place(out, startSeconds, env.Frames(), edge, &i, &count)) return;
  NoiseRng rng(noise.seed);
  OnePoleLowpass lp(noise.lowpassHz, sr);
  OnePoleHighpass hp(noise.highpassHz, sr);
  const bool filtered = noise.lowpassHz > 0.0f;
  const bool sweep = filtered && noise.lowpassEndHz > 0.0f;
  // The sweep is stretched over the whole envelope, release included.
  Glide cutoff(noise.lowpassHz, sweep ? noise.lowpassEndHz : noise.lowpassHz,
               static_cast<float>(env.Frames()) / sr, sr);
  // Each random value is repeated for this many frames, for example 10 at 44100 Hz with holdHz
  // 4410, which makes the noise coarser.
  const int holdFrames =
      noise.holdHz > 0.0f ? std::max(1, static_cast<int>(std::lround(sr / noise.holdHz))) : 1;
  int held = 0;
  float value = 0.0f;
  const int n = out.Frames();
  float* s = out.samples.data();
  for (int k = 0; k < count; ++k) {
    if (held == 0) {
      value = rng.Bipolar();
      held = holdFrames;
    }
    --held;
    float v = value;
    if (sweep) lp.SetCutoff(cutoff.Next());
    if (filtered) v = lp.Process(v);
    v = hp.Process(v);
    s[i] += v * env.Next() * noise.gain;
    if (++i == n) i = 0;
  }
}

float Peak(const Buffer& b) {
  float p = 0.0f;
  for (float x : b.samples) p = std::max(p, std::fabs(x));
  return p;
}

float Rms(const Buffer& b, int first, int count) {
  // The range is cut to the buffer: first = -10 with count = 30 measures frames 0 to 19. An empty
  // range yields 0.
  const int lo = std::clamp(first, 0, b.Frames());
  const int hi = std::clamp(first + std::max(count, 0), lo, b.Frames());
  if (hi == lo) return 0.0f;
  double sum = 0.0;
  for (int i = lo; i < hi; ++i) sum += static_cast<double>(b.samples[i]) * b.samples[i];
  return static_cast<float>(std::sqrt(sum / (hi - lo)));
}

void NormalizePeak(Buffer& b, float dbfs) {
  const float p = Peak(b);
  // Silence has no peak to scale and would divide by zero.
  if (p <= 0.0f) return;
  const float g = std::pow(10.0f, dbfs / 20.0f) / p;
  for (float& x : b.samples) x *= g;
}

void SoftLimit(Buffer& b, float knee) {
  knee = std::clamp(knee, 0.01f, 0.99f);
  const float range = 1.0f - knee;
  for (float& x : b.samples) {
    const float a = std::fabs(x);
    // The curve meets the straight part with slope 1 and levels off at 1. With knee 0.8, a sample
    // of 1.2 becomes about 0.993.
    if (a > knee) x = std::copysign(knee + range * std::tanh((a - knee) / range), x);
  }
}

void FadeEdges(Buffer& b, float inSeconds, float outSeconds) {
  const int n = b.Frames();
  auto frames = [&](float seconds) {
    return seconds > 0.0f ? std::clamp(b.ToFrames(seconds), 1, n) : 0;
  };
  const int in = frames(inSeconds), out = frames(outSeconds);
  // A raised cosine: four frames get gains 0, 0.146, 0.5 and 0.854. The outermost sample becomes
  // exactly 0, even for a one-frame fade.
  for (int k = 0; k < in; ++k) b.samples[k] *= 0.5f - 0.5f * std::cos(kPi * k / in);
  for (int j = 0; j < out; ++j) b.samples[n - 1 - j] *= 0.5f - 0.5f * std::cos(kPi * j / out);
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
  std::vector<int16_t> pcm(b.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Clamping comes first because a larger value would not fit int16_t. The scale is symmetric,
    // so -1 maps to -32767.
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b.samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return pcm;
}

}  // namespace content::synth
