#pragma once
/// A small offline synthesizer for the game's sound effects and music: oscillators, seeded
/// noise, envelopes, pitch glides, one-pole filters, mixing with soft limiting and conversion to
/// 16-bit PCM. Everything renders into float buffers (nominal full scale ±1) once at start-up;
/// none of it is meant for the audio callback.
///
/// Output is deterministic: the same calls give the same samples on every run, and nothing here
/// reads or advances engine::Random, so synthesizing sounds never shifts gameplay draws.
/// Objects are plain values with no shared state; one object must not be used from two threads
/// at once.

#include <cstdint>
#include <vector>

namespace content::synth {

/// Mono float samples at a fixed rate. Owns its samples; copying copies them.
struct Buffer {
  Buffer(int sampleRate, float seconds);

  int Frames() const { return static_cast<int>(samples.size()); }
  /// Seconds to frames at this buffer's rate, rounded to the nearest frame.
  int ToFrames(float seconds) const;

  int sampleRate;
  std::vector<float> samples;
};

/// The frequency of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend the pitch.
float MidiHz(float note);

/// sin(2π·cycles) from a short polynomial: accurate to about 1e-5, cheaper than std::sin and the
/// same on every platform's maths library.
float SinCycles(float cycles);

/// A 32-bit xorshift stream owned by one noise source. A seed of 0 is replaced by a fixed
/// non-zero value (xorshift would stay at 0 forever).
class NoiseRng {
 public:
  explicit NoiseRng(uint32_t seed);
  uint32_t Next();
  /// Uniform in [-1, 1).
  float Bipolar();

 private:
  uint32_t state_;
};

enum class Wave { kSine, kTriangle, kSquare, kSaw };

/// A phase-accumulating oscillator; every wave starts at phase 0. Square and saw correct their
/// jumps with PolyBLEP so high notes do not alias into a harsh fizz; sine and triangle have no
/// jumps (the triangle's harmonics fall as 1/n², so it stays soft without correction).
class Oscillator {
 public:
  /// `pulseWidth` is the square's high fraction of a cycle, clamped to [0.05, 0.95].
  Oscillator(Wave wave, int sampleRate, float pulseWidth = 0.5f);
  /// The next sample at `hz` (0 < hz < sampleRate / 2 for a clean result).
  float Next(float hz);

 private:
  Wave wave_;
  float invRate_;
  float pulseWidth_;
  float phase_ = 0.0f;  ///< cycles, [0, 1)
};

/// An envelope shape: a linear attack from 0 to 1, an exponential decay towards `sustain` with
/// time constant `decay` (0 = jump straight to sustain) and a release that falls from wherever
/// the level is to exactly 0, flattening as it lands so notes end without a click.
struct Adsr {
  float attack = 0.005f;  ///< seconds
  float decay = 0.1f;     ///< seconds (time constant)
  float sustain = 0.0f;   ///< level, 0..1
  float release = 0.05f;  ///< seconds
};

/// Walks an Adsr sample by sample: the gate holds for `gateSeconds`, then the release runs.
/// After Frames() samples it returns 0.
class Envelope {
 public:
  Envelope(const Adsr& shape, float gateSeconds, int sampleRate);
  float Next();
  /// Gate plus release, in frames.
  int Frames() const { return gateFrames_ + releaseFrames_; }

 private:
  int attackFrames_, gateFrames_, releaseFrames_;
  float decayCoef_, sustain_;
  float level_ = 0.0f, releaseFrom_ = 0.0f;
  int k_ = 0;
};

/// An exponential pitch sweep from `fromHz` to `toHz` over `seconds`, then holding `toHz`.
/// Exponential so the sweep sounds even (equal musical intervals in equal times).
class Glide {
 public:
  Glide(float fromHz, float toHz, float seconds, int sampleRate);
  float Next();

 private:
  float hz_, toHz_, ratio_;
  int left_;
};

/// One-pole low-pass (6 dB per octave). A cutoff of 0 or at/above Nyquist passes everything.
class OnePoleLowpass {
 public:
  OnePoleLowpass(float cutoffHz, int sampleRate);
  void SetCutoff(float cutoffHz);
  float Process(float x) {
    z_ += a_ * (x - z_);
    return z_;
  }

 private:
  float invRate_;
  float a_ = 1.0f, z_ = 0.0f;
};

/// One-pole high-pass: the input minus its low-passed part. A cutoff of 0 passes everything.
class OnePoleHighpass {
 public:
  OnePoleHighpass(float cutoffHz, int sampleRate);
  float Process(float x) { return on_ ? x - lp_.Process(x) : x; }

 private:
  OnePoleLowpass lp_;
  bool on_;
};

/// A pitched note. `endHz` > 0 glides the pitch there over `glideSeconds`; `vibratoDepth` is a
/// fraction of the pitch (0.01 ≈ a sixth of a semitone); `lowpassHz` > 0 softens the wave.
struct Tone {
  Wave wave = Wave::kSine;
  float pulseWidth = 0.5f;
  float hz = 440.0f;
  float endHz = 0.0f;
  float glideSeconds = 0.0f;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;
  Adsr envelope;
  float gate = 0.1f;  ///< seconds held before the release
  float gain = 1.0f;
  float lowpassHz = 0.0f;
};

/// A burst of filtered white noise. The low-pass cutoff sweeps exponentially from `lowpassHz`
/// to `lowpassEndHz` (when > 0) over the burst; `holdHz` > 0 repeats each random value for
/// sampleRate / holdHz frames, which gives a grainy, crunchy texture.
struct Noise {
  uint32_t seed = 1;
  Adsr envelope;
  float gate = 0.05f;
  float gain = 1.0f;
  float lowpassHz = 0.0f;
  float lowpassEndHz = 0.0f;
  float highpassHz = 0.0f;
  float holdHz = 0.0f;
};

/// How a render treats the buffer's end: kClip drops what falls past it, kWrap continues at the
/// buffer's start, so a buffer rendered as a loop plays seamlessly when repeated.
enum class Edge { kClip, kWrap };

/// Adds the note into `out` starting at `startSeconds` (>= 0; with kWrap any value, taken
/// modulo the buffer's length). A note longer than the buffer is cut to one buffer length.
void RenderTone(Buffer& out, float startSeconds, const Tone& tone, Edge edge = Edge::kClip);
void RenderNoise(Buffer& out, float startSeconds, const Noise& noise, Edge edge = Edge::kClip);

/// Largest absolute sample.
float Peak(const Buffer& b);
/// Root mean square of samples [first, first + count) (clamped to the buffer).
float Rms(const Buffer& b, int first, int count);
/// Scales so the peak sits at `dbfs` (<= 0). A silent buffer is left alone.
void NormalizePeak(Buffer& b, float dbfs);
/// Leaves samples within ±knee untouched and bends larger ones smoothly (tanh) so they never
/// reach ±1. Memoryless, so it cannot break a loop's seam. 0 < knee < 1.
void SoftLimit(Buffer& b, float knee);
/// Raised-cosine fades over the first `inSeconds` and the last `outSeconds`: the first and last
/// samples become exactly 0.
void FadeEdges(Buffer& b, float inSeconds, float outSeconds);
/// Rounds to 16-bit PCM, clamping to ±1 (±32767).
std::vector<int16_t> ToPcm16(const Buffer& b);

}  // namespace content::synth
