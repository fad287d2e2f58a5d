// A sweep of single-byte changes to a real save file, each opened by the store in a child
// process: how many are detected (moved aside), how many of those come back whole, how many
// go unnoticed with every value intact (the byte was in unused space), and how many are
// missed (used as they are with a value changed, gone or invented), crash or hang.
// Usage: bench_save_mutation_bench [mutations] (default 3000). The last lines are the
// headline figures.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "../tests/engine/store_test_util.h"
#include "engine/log.h"
#include "platform/store/sqlite_pref_store.h"

namespace {

using store_test::Snap;

Snap GameSave() {
  Snap s{{"Coins", 1234},         {"Lives", 3},
         {"HighScore", 87},       {"DailyRewardsDayIndex", 3},
         {"DailyRewardsBall", 5}, {"DailyRewardTime", std::string("2026-12-21T08:00:00Z")},
         {"SoundState", 1},       {"GiftCardStatus", std::string("2026-12-21T09:30:00Z")},
         {"MusicState", 0},       {"UnlockedBallTimer4", std::string("2026-12-21T10:15:00Z")},
         {"VibrationState", 1},   {"Background", 2},
         {"FirstHeart", 0},       {"DailyBonusBarButton", 1}};
  for (int n = 0; n < 12; ++n) {
    s["BallIndex" + std::to_string(n)] = n == 2 ? 1 : (n % 3 == 0 || n == 4 ? 0 : -1);
    s["AdLeftCountText" + std::to_string(n)] = n % 4;
  }
  for (int n = 0; n < 7; ++n) s["RewardStatus" + std::to_string(n)] = n < 3 ? 1 : (n == 3 ? 0 : -1);
  return s;
}

enum Outcome {
  kRecovered = 10,      // detected, every value back
  kPartial = 11,        // detected, only correct values back, some lost
  kDetectedWrong = 12,  // detected, but a value came back changed or invented
  kHarmless = 13,       // not detected, every value intact
  kMissed = 14,         // not detected, values differ
};

int Classify(const std::string& dir, const Snap& save) {
  std::string message;
  auto store = platform::SqlitePrefStore::Open(dir, &message);
  const Snap got = store->Snapshot();
  bool wrong = false;
  std::string differing;
  for (const auto& [key, value] : got) {
    auto it = save.find(key);
    if (it == save.end() || it->second != value) {
      wrong = true;
      differing += " " + key;
    }
  }
  // Names what came back wrong, for a look at the cases that are not recovered cleanly.
  if (wrong && std::getenv("MUTATION_VERBOSE"))
    std::fprintf(stderr, "  wrong:%s\n", differing.c_str());
  const bool whole = !wrong && got.size() == save.size();
  if (!whole && !wrong && std::getenv("MUTATION_VERBOSE")) {
    std::fprintf(stderr, "  %zu of %zu values back\n", got.size(), save.size());
  }
  if (message.empty()) return whole ? kHarmless : kMissed;
  if (wrong) return kDetectedWrong;
  return whole ? kRecovered : kPartial;
}

}  // namespace

int main(int argc, char** argv) {
  const int mutations = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (mutations <= 0) {
    std::fprintf(stderr, "save_mutation_bench: mutations must be a positive number\n");
    return 64;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  const Snap save = GameSave();
  std::string bytes;
  {
    store_test::TempDir dir;
    store_test::Fill(*platform::SqlitePrefStore::Open(dir.path()), save);
    bytes = store_test::ReadFile(dir / "prefs.sqlite");
  }
  std::mt19937 random(11);
  int counts[16] = {};
  int crashed = 0, hung = 0;
  for (int m = 0; m < mutations; ++m) {
    std::string damaged = bytes;
    const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
    damaged[at] =
        static_cast<char>(damaged[at] ^ std::uniform_int_distribution<int>(1, 255)(random));
    store_test::TempDir dir;
    store_test::WriteFile(dir / "prefs.sqlite", damaged);
    pid_t child = ::fork();
    if (child == 0) {
      ::alarm(10);
      ::_exit(Classify(dir.path(), save));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) >= kRecovered && WEXITSTATUS(status) <= kMissed) {
      ++counts[WEXITSTATUS(status)];
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
      ++hung;
      std::fprintf(stderr, "byte %zu: hang\n", at);
    } else {
      ++crashed;
      std::fprintf(stderr, "byte %zu: crash (status %d)\n", at, status);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kMissed)
      std::fprintf(stderr, "byte %zu: missed\n", at);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kDetectedWrong)
      std::fprintf(stderr, "byte %zu: detected, but a value came back wrong\n", at);
  }
  const int detected = counts[kRecovered] + counts[kPartial] + counts[kDetectedWrong];
  std::printf("mutation_file_bytes=%zu\n", bytes.size());
  std::printf("mutation_cases=%d\n", mutations);
  std::printf("mutation_harmless=%d\n", counts[kHarmless]);
  std::printf("mutation_detected=%d\n", detected);
  std::printf("mutation_recovered_whole=%d\n", counts[kRecovered]);
  std::printf("mutation_recovered_part=%d\n", counts[kPartial]);
  std::printf("mutation_detected_value_wrong=%d\n", counts[kDetectedWrong]);
  std::printf("mutation_missed=%d\n", counts[kMissed]);
  std::printf("mutation_crashed=%d\n", crashed);
  std::printf("mutation_hung=%d\n", hung);
  return 0;
}
