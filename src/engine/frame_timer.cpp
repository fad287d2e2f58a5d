/*
 * Sorts frame durations into a fixed array of logarithmic buckets and derives percentiles and text
 * summaries from the counts. Record feeds the histogram together with the running total and
 * maximum, and PercentileNanos walks the buckets upward until it has passed enough frames.
 */
#include "engine/frame_timer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

int64_t FrameTimer::ThreadCpuNanos() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
  // Reached when the thread clock is compiled out or its call fails. This clock also counts time
  // spent waiting, but it never runs backwards.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Values below 16 get a bucket each; above that, the highest set bit picks the octave and the next
// four bits the step within it. For 1000 ns the octave is 9 and the shift 5, 1000 >> 5 is 31, sub
// is 15, and the bucket is 16 + 80 + 15 = 111. Durations past the range land in the last bucket.
int FrameTimer::BucketOf(int64_t nanos) {
  if (nanos < kSubBuckets) return nanos < 0 ? 0 : int(nanos);
  const auto v = static_cast<uint64_t>(nanos);
  const int octave = 63 - __builtin_clzll(v);  // >= 4
  const int shift = octave - 4;
  const int sub = int((v >> shift) & (kSubBuckets - 1));
  return std::min(kBuckets - 1, kSubBuckets + shift * kSubBuckets + sub);
}

// Inverse of BucketOf: bucket 111 gives shift 5 and sub 15, so 31 << 5 = 992 ns.
int64_t FrameTimer::BucketFloor(int bucket) {
  if (bucket < kSubBuckets) return bucket;
  const int shift = (bucket - kSubBuckets) / kSubBuckets;
  const int sub = bucket % kSubBuckets;
  return int64_t(kSubBuckets + sub) << shift;
}

void FrameTimer::Record(int64_t nanos) {
  if (nanos < 0) nanos = 0;
  ++counts_[size_t(BucketOf(nanos))];
  ++frames_;
  total_ += nanos;
  max_ = std::max(max_, nanos);
}

void FrameTimer::Reset() {
  counts_.fill(0);
  frames_ = total_ = max_ = 0;
}

int64_t FrameTimer::PercentileNanos(double fraction) const {
  if (frames_ == 0) return 0;
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The rank of the frame asked for, counted from 1.
  const auto rank = std::max<int64_t>(1, int64_t(fraction * double(frames_) + 0.999999));
  int64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += counts_[size_t(b)];
    if (seen >= rank) {
      const int64_t lo = BucketFloor(b);
      const int64_t hi = b + 1 < kBuckets ? BucketFloor(b + 1) : lo;
      // A lone 1000 ns frame falls in the bucket from 992 to 1024, whose middle is 1008; the cap
      // brings the answer back to 1000.
      return std::min(max_, lo + (hi - lo) / 2);
    }
  }
  return max_;
}

std::string FrameTimer::Summary() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "frames=%lld cpu_us median=%.1f p99=%.1f max=%.1f mean=%.1f",
                static_cast<long long>(frames_), double(medianNanos()) / 1e3,
                double(PercentileNanos(0.99)) / 1e3, double(max_) / 1e3, meanNanos() / 1e3);
  return buf;
}

std::string FrameTimer::HistogramText() const {
  std::string out;
  char buf[48];
  for (int b = 0; b < kBuckets; ++b) {
    if (!counts_[size_t(b)]) continue;
    std::snprintf(buf, sizeof buf, "%s%.1f:%u", out.empty() ? "" : " ",
                  double(BucketFloor(b)) / 1e3, counts_[size_t(b)]);
    out += buf;
  }
  return out;
}

}  // namespace engine
