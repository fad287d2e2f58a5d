#pragma once
/// CPU time spent on each frame, kept as a histogram: what a frame costs the machine,
/// independent of waits for the display or the scheduler. The frame loop brackets each frame
/// with Begin()/End(); state dumps, -v and the benchmarks read the figures.
///
/// Buckets are logarithmic, 16 to an octave, so any reading is within about 4 % of the true
/// value whatever its size (from microseconds to seconds); the longest frame is kept exactly.
/// Recording never allocates. Main thread only.

#include <array>
#include <cstdint>
#include <string>

namespace engine {

class FrameTimer {
 public:
  static constexpr int kSubBuckets = 16;   ///< per doubling of the time
  static constexpr int kBuckets = 16 * 36; ///< up to 2^39 ns (about nine minutes)

  /// CPU time of the calling thread, nanoseconds (a monotonic wall clock where there is none).
  static int64_t ThreadCpuNanos();

  void Begin() { started_ = ThreadCpuNanos(); }
  void End() { Record(ThreadCpuNanos() - started_); }
  void Record(int64_t nanos);
  void Reset();

  int64_t frames() const { return frames_; }
  int64_t maxNanos() const { return max_; }
  double meanNanos() const { return frames_ ? double(total_) / double(frames_) : 0.0; }
  /// The time below which `fraction` (0..1) of the frames fall, read from the histogram
  /// (the middle of the bucket it lands in, never above the longest frame). 0 with no frames.
  int64_t PercentileNanos(double fraction) const;
  int64_t medianNanos() const { return PercentileNanos(0.5); }

  /// The bucket a duration falls in, and the lowest duration of a bucket.
  static int BucketOf(int64_t nanos);
  static int64_t BucketFloor(int bucket);
  const std::array<uint32_t, kBuckets>& histogram() const { return counts_; }

  /// One line: "frames=N cpu_us median=.. p99=.. max=.. mean=..".
  std::string Summary() const;
  /// The non-empty buckets as "floor_us:count" pairs separated by spaces.
  std::string HistogramText() const;

 private:
  std::array<uint32_t, kBuckets> counts_{};
  int64_t frames_ = 0, total_ = 0, max_ = 0, started_ = 0;
};

}  // namespace engine
