// The runtime times every frame's CPU work and shows the figures in read-outs and dumps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/demo_content.h"
#include "app/runtime.h"
#include "engine/inspector.h"
#include "temp_dir.h"

namespace {

// Steps the demo content for 30 frames and compares the runtime's frame timer with the same
// figures read through the Inspector and with the keys of a written dump. The times vary by
// machine, so the checks are on the frame count, on a maximum above zero and on agreement between
// the read-outs.
TEST(FrameTime, TheRuntimeTimesEveryFrameAndDumpsTheFigures) {
  test_support::TempDir tmp;  // outlives the runtime
  ASSERT_FALSE(tmp.path().empty());
  const std::string dir = tmp.path();
  {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir;
    o.seed = 3;
    app::Runtime rt;
    std::string err;
    ASSERT_EQ(rt.Init(o, app::MakeDemoContent(), &err), 0) << err;
    for (int i = 0; i < 30; ++i) rt.Step(engine::InputState{});
    EXPECT_EQ(rt.frameTimer().frames(), 30);
    EXPECT_GT(rt.frameTimer().maxNanos(), 0);
    EXPECT_EQ(engine::Inspector::Resolve("frameCpuUs.histogram"), rt.frameTimer().HistogramText());
    const double median = std::stod(*engine::Inspector::Resolve("frameCpuUs.median"));
    // The timer counts nanoseconds and the read-out shows microseconds, hence the division; the
    // tolerance of 0.01 leaves room for rounding in the text.
    EXPECT_NEAR(median, double(rt.frameTimer().medianNanos()) / 1e3, 0.01);
    const std::string file = tmp / "dump.json";
    ASSERT_TRUE(rt.WriteDump(file, &err)) << err;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* key : {"\"frameCpuUs.median\"", "\"frameCpuUs.p99\"", "\"frameCpuUs.max\"",
                            "\"frameCpuUs.histogram\""})
      EXPECT_NE(text.str().find(key), std::string::npos) << key;
  }
}

}  // namespace
