// Load on the board service: a private Redis holding a board of a million players, the
// service in front, 200 concurrent clients on loopback for a bounded time, mixed reports and
// reads. Then the same Redis taking raw ZADDs from 200 connections (what redis-benchmark
// does), so the service's report rate is read against what the store alone can do.
//   HOOPFALL_BOARD_PLAYERS (1000000), HOOPFALL_BOARD_SECONDS (5), HOOPFALL_BOARD_CLIENTS (200)
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board_service.h"
#include "redis_fixture.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Takes the fallback only when the variable is unset. A set value goes through atoll, which reads
// leading digits and gives 0 for text without any: "50" yields 50, "abc" yields 0.
long long EnvInt(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoll(v) : fallback;
}

// Pulls one number out of the text that INFO returns. The colon in the search text keeps longer
// field names such as used_memory_human from matching, and 12 is the length of "used_memory:", so
// atoll starts at the first digit and stops at the line end. A failed command or a missing field
// gives 0.
long long UsedMemory(board::RedisClient& r) {
  auto info = r.Command({"INFO", "memory"});
  if (!info) return 0;
  auto at = info->str.find("used_memory:");
  return at == std::string::npos ? 0 : std::atoll(info->str.c_str() + at + 12);
}

// Tallies for one client thread, and also for a whole run once they are added up. Each thread
// writes its own Phase, so the counters need no lock. `seconds` is filled in the total only.
struct Phase {
  long long ok = 0, errors = 0, reports = 0;
  std::vector<double> latencyMs;
  double seconds = 0;
};

}  // namespace

int main() {
  const long long players = EnvInt("HOOPFALL_BOARD_PLAYERS", 1000000);
  const int seconds = static_cast<int>(EnvInt("HOOPFALL_BOARD_SECONDS", 5));
  const int clients = static_cast<int>(EnvInt("HOOPFALL_BOARD_CLIENTS", 200));

  board::testing::LocalRedis redis;
  std::string why;
  if (!redis.Start(&why)) {
    std::fprintf(stderr, "board_bench: %s\n", why.c_str());
    return 1;
  }
  board::RedisAddress address;
  address.port = redis.port();
  board::RedisClient admin(address);

  // A board of `players` entries, written the way the service writes them.
  long long before = UsedMemory(admin);
  auto t0 = Clock::now();
  // A fixed seed gives the same ids and scores on every run, so figures can be compared.
  std::mt19937_64 rng(7);
  // Each batch travels as one pipeline of three commands, which saves a round trip per player
  // while keeping single commands to a bounded size.
  const long long batch = 10000;
  for (long long start = 0; start < players; start += batch) {
    std::vector<std::vector<std::string>> cmds;
    std::vector<std::string> zadd{"ZADD", "{b:main}:z"}, names{"HSET", "{b:main}:names"};
    for (long long i = start; i < std::min(players, start + batch); ++i) {
      char id[33];
      // 32 hex digits plus the terminating zero fill the 33 bytes. The second half is the index,
      // so ids stay distinct even if the random halves were to repeat.
      std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                    static_cast<unsigned long long>(i));
      long long score = static_cast<long long>(rng() % 5000);
      // The same packing as the service's report script: score times 2^33, plus a tie-breaker that
      // falls as entries are added. Score 3 for i = 0 gives 3 * 8589934592 + 8589934590 =
      // 34359738366, which divided by 2^33 and cut to an integer is 3 again.
      long long key = score * 8589934592LL + (8589934591LL - (i + 1));
      zadd.push_back(std::to_string(key));
      zadd.push_back(id);
      names.push_back(id);
      names.push_back("player" + std::to_string(i));
    }
    cmds.push_back(zadd);
    cmds.push_back(names);
    // Moves the sequence past the tie-breakers used here, so the service's next INCR continues
    // after them. With 15000 players the last batch sets 20000 while the highest number used is
    // 15000; the gap does no harm.
    cmds.push_back({"SET", "{b:main}:seq", std::to_string(start + batch)});
    if (!admin.Pipeline(cmds)) {
      std::fprintf(stderr, "board_bench: filling the board failed: %s\n", admin.lastError().c_str());
      return 1;
    }
  }
  long long after = UsedMemory(admin);
  std::printf("filled %lld players in %.1f s\n", players,
              std::chrono::duration<double>(Clock::now() - t0).count());

  board::ServiceConfig config;
  config.port = 0;
  config.redis = address;
  config.threads = clients + 16;  // a keep-alive connection holds one worker
  config.logRequests = false;
  // The clients all come from one loopback address, so normal limits would turn the load into 429
  // answers. 1 << 30 (1073741824) is out of reach in a short run.
  config.reportsPerPlayer = 1 << 30;
  config.requestsPerAddress = 1 << 30;
  config.signupsPerAddress = 1 << 30;
  board::BoardService service(config);
  int port = service.Bind(&why);
  if (port < 0) {
    std::fprintf(stderr, "board_bench: %s\n", why.c_str());
    return 1;
  }
  // Serve blocks until Stop, hence a thread of its own. Every return from here on has to stop the
  // service and join first, because destroying a joinable std::thread ends the program.
  std::thread server([&] { service.Serve(); });

  struct Player {
    std::string id, token;
  };
  std::vector<Player> mine(static_cast<size_t>(clients));
  {
    httplib::Client c("127.0.0.1", port);
    for (auto& p : mine) {
      auto r = c.Post("/v1/players", R"({"name":"bench"})", "application/json");
      if (!r || r->status != 201) {
        std::fprintf(stderr, "board_bench: sign-up failed\n");
        service.Stop();
        server.join();
        return 1;
      }
      auto j = json::parse(r->body);
      p = {j["id"], j["token"]};
    }
  }

  // Mixed load: half reports, the rest the player's rank, the top ten and the neighbours.
  auto run = [&](bool reportsOnly) {
    Phase total;
    std::vector<Phase> per(static_cast<size_t>(clients));
    // Start gate: each client connects and raises `ready`, then spins on `go`. The main thread
    // sets the real deadline before it sets `go`, so no client measures against the one-hour
    // placeholder.
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    std::mutex connectMutex;
    std::atomic<Clock::time_point> deadline{Clock::now() + std::chrono::hours(1)};
    std::vector<std::thread> threads;
    for (int k = 0; k < clients; ++k) {
      threads.emplace_back([&, k] {
        Phase& ph = per[static_cast<size_t>(k)];
        const Player& p = mine[static_cast<size_t>(k)];
        httplib::Client c("127.0.0.1", port);
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        c.set_read_timeout(10, 0);
        httplib::Headers h{{"Authorization", "Bearer " + p.token}};
        // Seeded with the client number, so each client draws the same sequence of requests in
        // every run.
        std::mt19937 local(static_cast<unsigned>(k));
        long long score = 8;
        // Connect and put the player on the board before the clock starts, one client after
        // another (the listening socket's backlog is short), so every read finds a score.
        {
          std::unique_lock<std::mutex> lock(connectMutex);
          auto r = c.Post("/v1/boards/main/scores", h,
                          json{{"player", p.id}, {"score", score}, {"rings", 1}, {"seconds", 1}}.dump(),
                          "application/json");
          // A failed first report counts as an error, but a good one is left out of `ok` and of
          // the latencies, as it is not part of the timed load.
          if (!r || r->status != 200) ++ph.errors;
        }
        // Raised after a failure as well; otherwise the main thread would wait for this client
        // forever.
        ++ready;
        while (!go) std::this_thread::yield();
        while (Clock::now() < deadline.load()) {
          // Of the ten values, 0 to 4 are reports, 5 to 7 the player's rank, 8 the top ten and 9
          // the neighbours: 50, 30, 10 and 10 percent.
          int what = reportsOnly ? 0 : static_cast<int>(local() % 10);
          auto s = Clock::now();
          auto request = [&]() -> httplib::Result {
          if (what < 5) {
            // Score grows by 8 per report and rings and seconds are an eighth of it, so the
            // claimed run stays in proportion: score 80 goes with 10 rings and 10 seconds.
            score += 8;
            ++ph.reports;
            return c.Post("/v1/boards/main/scores", h,
                       json{{"player", p.id}, {"score", score}, {"rings", score / 8},
                            {"seconds", score / 8}}.dump(),
                       "application/json");
          } else if (what < 8) {
            return c.Get(("/v1/boards/main/players/" + p.id).c_str(), h);
          } else if (what < 9) {
            return c.Get("/v1/boards/main/top?n=10", h);
          }
          return c.Get(("/v1/boards/main/players/" + p.id + "/around?n=5").c_str(), h);
          };
          auto r = request();
          // Recorded before the status is looked at, so failed requests and timeouts weigh on the
          // percentiles too.
          ph.latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
          if (r && r->status == 200) {
            ++ph.ok;
          } else {
            // Prints only while the client's error count is below three, so a broken service does
            // not flood the output.
            if (ph.errors++ < 3)
              std::fprintf(stderr, "error: %s\n",
                           r ? (std::to_string(r->status) + " " + r->body).c_str()
                             : httplib::to_string(r.error()).c_str());
          }
        }
      });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    deadline = Clock::now() + std::chrono::seconds(seconds);
    auto start = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    // Taken after the joins, so it includes requests still in flight at the deadline, which are
    // counted as well.
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& ph : per) {
      total.ok += ph.ok;
      total.errors += ph.errors;
      total.reports += ph.reports;
      total.latencyMs.insert(total.latencyMs.end(), ph.latencyMs.begin(), ph.latencyMs.end());
    }
    // `pct` picks percentiles by index and relies on this order.
    std::sort(total.latencyMs.begin(), total.latencyMs.end());
    return total;
  };

  Phase mixed = run(false);
  Phase reports = run(true);
  // The service is shut down before the raw phase, so that it does not compete with the plain
  // ZADDs for the machine.
  service.Stop();
  server.join();

  // Raw ZADDs on the same Redis from the same number of connections.
  std::atomic<long long> zadds{0};
  {
    std::vector<std::thread> threads;
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (int k = 0; k < clients; ++k) {
      threads.emplace_back([&, k] {
        board::RedisClient c(address);
        long long n = 0;
        while (Clock::now() < deadline) {
          // Each connection rewrites its own member with a rising score, so a ZADD after the first
          // is an update that changes the ranking rather than a repeat without effect.
          auto r = c.Command({"ZADD", "{b:main}:z", std::to_string(n * 8589934592LL),
                              "raw" + std::to_string(k)});
          if (r && !r->isError()) ++n;
        }
        // Added once per thread at the end, which keeps the shared atomic out of the timed loop.
        zadds += n;
      });
    }
    for (auto& t : threads) t.join();
  }
  double zaddRps = static_cast<double>(zadds) / seconds;

  // Expects a sorted list and returns the value at index q * size, capped at the last one; an
  // empty list gives 0. For ten values, q = 0.5 picks index 5, the sixth smallest.
  auto pct = [](const std::vector<double>& v, double q) {
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
  };
  double rps = static_cast<double>(mixed.ok + mixed.errors) / mixed.seconds;
  double reportRps = static_cast<double>(reports.ok) / reports.seconds;
  // Bytes per player, scaled to a million players and to units of 2^20 bytes: growth of 104857600
  // bytes for 1000000 players prints as 100.0.
  double perMillion = static_cast<double>(after - before) / static_cast<double>(players) * 1e6 / (1 << 20);
  std::printf("mixed: %lld requests in %.1f s (%lld reports), p50 %.2f ms, p99 %.2f ms\n",
              mixed.ok + mixed.errors, mixed.seconds, mixed.reports, pct(mixed.latencyMs, 0.5),
              pct(mixed.latencyMs, 0.99));
  std::printf("reports only: %.0f/s, p99 %.2f ms; raw ZADD: %.0f/s\n", reportRps,
              pct(reports.latencyMs, 0.99), zaddRps);
  std::printf("board_players=%lld\n", players);
  std::printf("board_clients=%d\n", clients);
  std::printf("board_rps=%.0f\n", rps);
  std::printf("board_p99_ms=%.2f\n", pct(mixed.latencyMs, 0.99));
  std::printf("board_errors=%lld\n", mixed.errors + reports.errors);
  std::printf("board_report_rps=%.0f\n", reportRps);
  std::printf("board_raw_zadd_rps=%.0f\n", zaddRps);
  std::printf("board_vs_redis_ratio=%.2f\n", zaddRps > 0 ? reportRps / zaddRps : 0.0);
  std::printf("board_memory_mb_per_million_players=%.1f\n", perMillion);
  // One failed request in either phase makes the exit status non-zero, so a script can tell a run
  // with errors from a good one.
  return mixed.errors + reports.errors == 0 ? 0 : 1;
}
