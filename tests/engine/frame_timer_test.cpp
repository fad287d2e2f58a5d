// The frame timer's histogram: every duration lands in a bucket that holds it, and the
// percentiles read back stay within the histogram's resolution of the true values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/frame_timer.h"

namespace {

using engine::FrameTimer;

TEST(FrameTimer, EveryDurationFallsInsideItsBucketAndBucketsAscend) {
  for (int64_t v : {0LL, 1LL, 15LL, 16LL, 17LL, 31LL, 32LL, 33LL, 999LL, 1000LL, 65535LL,
                    65536LL, 123456789LL, 5000000000LL}) {
    const int b = FrameTimer::BucketOf(v);
    EXPECT_LE(FrameTimer::BucketFloor(b), v) << v;
    EXPECT_GT(FrameTimer::BucketFloor(b + 1), v) << v;
    // A bucket is never wider than 1/16 of what it holds, past the first exact ones.
    EXPECT_LE(FrameTimer::BucketFloor(b + 1) - FrameTimer::BucketFloor(b),
              std::max<int64_t>(1, v / 16))
        << v;
  }
  for (int b = 1; b < FrameTimer::kBuckets; ++b)
    ASSERT_GT(FrameTimer::BucketFloor(b), FrameTimer::BucketFloor(b - 1)) << b;
  EXPECT_EQ(FrameTimer::BucketOf(int64_t(1) << 50), FrameTimer::kBuckets - 1);
}

TEST(FrameTimer, PercentilesFollowTheRecordedFrames) {
  struct Case {
    const char* what;
    std::vector<int64_t> frames;
    int64_t median, p99, max;
  };
  std::vector<int64_t> steadyWithSpikes(1000, 40000);  // 40 us frames...
  for (int i = 0; i < 5; ++i) steadyWithSpikes[size_t(i) * 200] = 25000000;  // ...five 25 ms
  std::vector<int64_t> ramp;
  for (int i = 1; i <= 1000; ++i) ramp.push_back(i * 1000);  // 1 us .. 1 ms
  const Case cases[] = {
      {"one frame", {70000}, 70000, 70000, 70000},
      {"steady play with rare long frames", steadyWithSpikes, 40000, 40000, 25000000},
      {"an even spread", ramp, 500000, 990000, 1000000},
  };
  for (const Case& c : cases) {
    FrameTimer t;
    for (int64_t f : c.frames) t.Record(f);
    EXPECT_EQ(t.frames(), int64_t(c.frames.size())) << c.what;
    EXPECT_EQ(t.maxNanos(), c.max) << c.what;
    EXPECT_NEAR(double(t.medianNanos()), double(c.median), 0.04 * double(c.median)) << c.what;
    EXPECT_NEAR(double(t.PercentileNanos(0.99)), double(c.p99), 0.04 * double(c.p99)) << c.what;
    EXPECT_LE(t.PercentileNanos(1.0), t.maxNanos()) << c.what;
  }
  FrameTimer t;
  t.Record(5000);
  t.Reset();
  EXPECT_EQ(t.frames(), 0);
  EXPECT_EQ(t.medianNanos(), 0);
  EXPECT_EQ(t.HistogramText(), "");
}

}  // namespace
