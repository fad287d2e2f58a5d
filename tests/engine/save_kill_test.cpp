// A game killed at any moment while it saves loses nothing it was told was saved and leaves a
// sound file. The long run of the same rounds is bench/kill_bench.cpp.

#include <gtest/gtest.h>

#include <random>

#include "engine/kill_round.h"
#include "engine/store_test_util.h"

namespace {

TEST(SaveKill, KilledAtRandomPointsWhileSavingLosesNothingAcknowledged) {
  store_test::TempDir dir;
  std::mt19937 random(20261224);
  std::map<std::string, int> floor;
  int acknowledged = 0;
  for (int round = 0; round < 30; ++round) {
    // From before the first save is through (the open itself) to a few hundred saves in.
    const int killAfter = std::uniform_int_distribution<int>(0, 300)(random);
    const int spinMicros = std::uniform_int_distribution<int>(0, 3000)(random);
    store_test::KillRound r =
        store_test::RunKillRound(dir.path(), round, killAfter, spinMicros, floor);
    ASSERT_EQ(r.failure, "") << "round " << round << ", killed after " << killAfter << " saves + "
                             << spinMicros << " us";
    acknowledged += r.acknowledged;
  }
  EXPECT_GT(acknowledged, 30 * 100) << "the child should get well into its saves";
  EXPECT_TRUE(store_test::FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
}

}  // namespace
