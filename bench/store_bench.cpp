// Cost of the preference store on the paths the game uses: labels read values every frame
// (served from the in-memory mirror) and progress is written through to SQLite at once.
// The last two lines of output are the headline figures, `store_read_ns=` and `store_write_us=`.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/store/sqlite_pref_store.h"

namespace {

/// A store in its own temporary folder, removed on destruction.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hoopfall-store-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) dir_ = made;
    store_ = platform::SqlitePrefStore::Open(dir_);
    if (!dynamic_cast<platform::SqlitePrefStore*>(store_.get())) {
      std::fprintf(stderr, "store_bench: %s did not open as SQLite; figures would be wrong\n",
                   dir_.c_str());
      std::exit(1);
    }
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  engine::PrefStore& store() { return *store_; }

 private:
  std::string dir_;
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  double readNs = MeasureReadNs();
  double writeUs = MeasureWriteUs();
  std::fflush(stderr);
  std::printf("store_read_ns=%.2f\n", readNs);
  std::printf("store_write_us=%.2f\n", writeUs);
  std::fflush(stdout);
  return 0;
}
