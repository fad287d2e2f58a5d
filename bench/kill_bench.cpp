// The long run of the kill test: many rounds of a child process SIGKILLed at random moments
// while it saves, each followed by an integrity check and a check that no acknowledged value
// was lost. Usage: bench_kill_bench [rounds] (default 1000). The last lines are the headline
// figures, `kill_rounds=`, `kill_integrity_ok=` and `kill_rounds_failed=`.

#include <stdlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "../tests/engine/kill_round.h"
#include "../tests/engine/store_test_util.h"
#include "engine/log.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (rounds <= 0) {
    std::fprintf(stderr, "kill_bench: rounds must be a positive number, not '%s'\n", argv[1]);
    return 64;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  store_test::TempDir dir;
  std::mt19937 random(7);
  std::map<std::string, int> floor;
  int passed = 0, lost = 0;
  long long acknowledged = 0;
  for (int round = 0; round < rounds; ++round) {
    const int killAfter = std::uniform_int_distribution<int>(0, 300)(random);
    const int spinMicros = std::uniform_int_distribution<int>(0, 3000)(random);
    store_test::KillRound r =
        store_test::RunKillRound(dir.path(), round, killAfter, spinMicros, floor);
    acknowledged += r.acknowledged;
    if (r.failure.empty()) {
      ++passed;
    } else {
      ++lost;
      std::fprintf(stderr, "round %d: %s\n", round, r.failure.c_str());
      // Start the next round from what is there now.
      floor.clear();
    }
  }
  std::printf("kill_saves_acknowledged=%lld\n", acknowledged);
  std::printf("kill_rounds=%d\n", rounds);
  std::printf("kill_integrity_ok=%d\n", passed);
  std::printf("kill_rounds_failed=%d\n", lost);
  return lost == 0 ? 0 : 1;
}
