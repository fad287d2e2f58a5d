/*
 * Checks that a 90-degree turn about z carries the x axis onto y.
 */
#include <gtest/gtest.h>

#include "engine/math.h"

TEST(EngineMath, QuatRotatesAboutZCounterClockwise) {
  engine::Vec3 v = engine::Quat::AxisAngle({0, 0, 1}, 90).Rotate({1, 0, 0});
  EXPECT_NEAR(v.x, 0, 1e-6);
  EXPECT_NEAR(v.y, 1, 1e-6);
}
