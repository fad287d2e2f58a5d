// Cost of the preference store on the paths the game uses: labels read values every frame
// (served from the in-memory mirror) and progress is written through to SQLite at once.
// Opening checks the whole file (PRAGMA integrity_check); its cost is measured on a played
// save next to the quick check it replaced, and as part of a whole open.
// The last lines of output are the headline figures: `store_read_ns=`, `store_write_us=`,
// `store_open_us=`, `store_integrity_check_us=` and `store_quick_check_us=`.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/engine/store_test_util.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store/sqlite_pref_store.h"

namespace {

/// A store in its own temporary folder, removed on destruction.
class BenchStore {
 public:
  BenchStore() : store_(platform::SqlitePrefStore::Open(dir_.path())) {
    if (!dynamic_cast<platform::SqlitePrefStore*>(store_.get())) {
      std::fprintf(stderr, "store_bench: %s did not open as SQLite; figures would be wrong\n",
                   dir_.path().c_str());
      std::exit(1);
    }
  }
  engine::PrefStore& store() { return *store_; }
  const std::string& dir() const { return dir_.path(); }
  /// Closes the store, leaving its file for others to open.
  void Close() { store_.reset(); }

 private:
  store_test::TempDir dir_;  // declared first: the store closes before its folder goes
  std::unique_ptr<engine::PrefStore> store_;
};

/// A handful of keys like the game's, so the lookup walks a realistically sized map.
void Populate(engine::PrefStore& store) {
  for (int i = 0; i < 64; ++i) store.SetInt("sublevel." + std::to_string(i) + ".stars", i % 4);
  store.SetInt("coins", 1250);
  store.SetString("lastGift", "2026-12-22T20:02:53Z");
}

void BM_StoreRead(benchmark::State& state) {
  BenchStore bench;
  Populate(bench.store());
  const engine::PrefStore& store = bench.store();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt("coins", -1));
  }
}
BENCHMARK(BM_StoreRead);

void BM_StoreWrite(benchmark::State& state) {
  BenchStore bench;
  Populate(bench.store());
  int value = 0;
  for (auto _ : state) {
    // A changing value: writing the value already held is skipped and would measure nothing.
    bench.store().SetInt("coins", ++value);
  }
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

double MeasureReadNs() {
  BenchStore bench;
  Populate(bench.store());
  const engine::PrefStore& store = bench.store();
  constexpr int kReads = 1'000'000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(store.GetInt("coins", -1));
  std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / kReads;
}

double MeasureWriteUs() {
  BenchStore bench;
  Populate(bench.store());
  constexpr int kWrites = 2000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= kWrites; ++i) bench.store().SetInt("coins", i);
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / kWrites;
}

/// A played save: the game's keys for a dozen balls, the calendar and the settings, plus a
/// long history, so the check walks a file of several pages.
void PopulatePlayedSave(engine::PrefStore& store) {
  for (int n = 0; n < 12; ++n) {
    store.SetInt("BallIndex" + std::to_string(n), n == 0 ? 1 : -1);
    store.SetInt("AdLeftCountText" + std::to_string(n), n % 4);
    store.SetString("UnlockedBallTimer" + std::to_string(n), "2026-12-22T20:02:53Z");
  }
  for (int n = 0; n < 7; ++n) store.SetInt("RewardStatus" + std::to_string(n), n < 3 ? 1 : -1);
  for (const char* key : {"Coins", "Lives", "HighScore", "DailyRewardsDayIndex", "Background",
                          "SoundState", "MusicState", "VibrationState", "FirstHeart"})
    store.SetInt(key, 3);
  store.SetString("DailyRewardTime", "2026-12-22T20:02:53Z");
  store.SetString("GiftCardStatus", "2026-12-22T20:02:53Z");
}

/// Microseconds per open of a played save, and per run of each check on its file.
struct OpenCost {
  double openUs = 0, integrityUs = 0, quickUs = 0;
};

double CheckUs(const std::string& path, const char* pragma) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  constexpr int kRuns = 500;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
  }
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  sqlite3_close(db);
  return took.count() / kRuns;
}

OpenCost MeasureOpen() {
  BenchStore bench;
  PopulatePlayedSave(bench.store());
  bench.Close();
  OpenCost cost;
  constexpr int kOpens = 300;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kOpens; ++i) {
    benchmark::DoNotOptimize(platform::SqlitePrefStore::Open(bench.dir()));
  }
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  cost.openUs = took.count() / kOpens;
  cost.integrityUs = CheckUs(bench.dir() + "/prefs.sqlite", "PRAGMA integrity_check");
  cost.quickUs = CheckUs(bench.dir() + "/prefs.sqlite", "PRAGMA quick_check");
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  double readNs = MeasureReadNs();
  double writeUs = MeasureWriteUs();
  OpenCost open = MeasureOpen();
  std::fflush(stderr);
  std::printf("store_read_ns=%.2f\n", readNs);
  std::printf("store_write_us=%.2f\n", writeUs);
  std::printf("store_open_us=%.1f\n", open.openUs);
  std::printf("store_integrity_check_us=%.1f\n", open.integrityUs);
  std::printf("store_quick_check_us=%.1f\n", open.quickUs);
  std::fflush(stdout);
  return 0;
}
