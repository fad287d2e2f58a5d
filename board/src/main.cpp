// hoopfall-board: the online leaderboard service. Configuration by flags or environment
// (a flag wins); the Redis password only by environment, so it never shows in a process list.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "board_service.h"

namespace {
// A signal handler is a plain function with no argument for the service, so it finds it through
// this pointer. It is null except while main is between a successful Bind and the return of Serve,
// and the handler does nothing when it is null.
board::BoardService* gService = nullptr;
void OnSignal(int) {
  if (gService) gService->Stop();
}
}  // namespace

// Gathers the settings, proves that Redis answers, then binds and serves until a signal stops the
// service. The exit status is 64 for a malformed Redis address, 1 when Redis or the listening
// socket fails, and 0 once Serve returns.
int main(int argc, char** argv) {
  board::ServiceConfig config;
  std::string redis = "127.0.0.1:6379";
  CLI::App app{
      "hoopfall-board: the online leaderboard of hoopfall (HTTP/JSON on Redis).\n"
      "The Redis password, if any, is read from BOARD_REDIS_PASSWORD."};
  app.add_option("--listen", config.listenHost, "address to listen on")
      ->envname("BOARD_LISTEN")
      ->capture_default_str();
  // The range starts at 1, so the "pick a free port" value 0 of ServiceConfig cannot be chosen
  // from here.
  app.add_option("--port", config.port, "port to listen on")
      ->envname("BOARD_PORT")
      ->check(CLI::Range(1, 65535))
      ->capture_default_str();
  app.add_option("--redis", redis, "Redis address host:port")
      ->envname("BOARD_REDIS")
      ->capture_default_str();
  app.add_option("--threads", config.threads, "worker threads")
      ->envname("BOARD_THREADS")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  app.add_option("--max-body", config.maxBodyBytes, "largest request body in bytes")
      ->envname("BOARD_MAX_BODY")
      ->check(CLI::Range(64, 1 << 20))
      ->capture_default_str();
  app.add_option("--window", config.windowSeconds, "rate-limit window in seconds")
      ->envname("BOARD_WINDOW")
      ->check(CLI::Range(1, 86400))
      ->capture_default_str();
  app.add_option("--reports-per-player", config.reportsPerPlayer, "score reports per player per window")
      ->envname("BOARD_REPORTS_PER_PLAYER")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  app.add_option("--requests-per-address", config.requestsPerAddress,
                 "requests per client address per window")
      ->envname("BOARD_REQUESTS_PER_ADDRESS")
      ->check(CLI::Range(1, 100000000))
      ->capture_default_str();
  app.add_option("--signups-per-address", config.signupsPerAddress,
                 "sign-ups per client address per window")
      ->envname("BOARD_SIGNUPS_PER_ADDRESS")
      ->check(CLI::Range(1, 100000000))
      ->capture_default_str();
  // The upper bound of 1000000 stays under 2^20 (1048576), the ceiling the board's ranking key
  // needs. Raising it past that would break the ordering.
  app.add_option("--max-score", config.limits.maxScore, "highest score accepted")
      ->envname("BOARD_MAX_SCORE")
      ->check(CLI::Range(1LL, 1000000LL))
      ->capture_default_str();
  app.add_option("--max-ring-rate", config.limits.maxRingsPerSecond,
                 "most rings a run can pass per second")
      ->envname("BOARD_MAX_RING_RATE")
      ->check(CLI::Range(0.01, 100.0))
      ->capture_default_str();
  bool quiet = false;
  app.add_flag("--quiet", quiet, "no request log");
  // The macro returns from main on a bad value and also after --help, so nothing below runs with
  // rejected settings.
  CLI11_PARSE(app, argc, argv);

  auto address = board::ParseRedisAddress(redis);
  if (!address) {
    std::fprintf(stderr, "hoopfall-board: --redis must be host:port, got '%s'\n", redis.c_str());
    return 64;
  }
  // Must follow the parse, which builds a fresh address with an empty password, and precede the
  // copy into config.redis, which both the probe and the service use.
  if (const char* pw = std::getenv("BOARD_REDIS_PASSWORD")) address->password = pw;
  config.redis = *address;
  config.logRequests = !quiet;

  // Fail early and clearly when Redis is not there, instead of at the first request.
  {
    board::RedisClient probe(config.redis);
    // Command connects and sends AUTH before the PING, so a refused password also ends the start
    // here. The probe's connection closes with this block.
    auto pong = probe.Command({"PING"});
    if (!pong || pong->isError()) {
      // An empty optional means the connection failed and the client holds the reason; otherwise
      // Redis answered and its own error text is shown.
      std::fprintf(stderr, "hoopfall-board: cannot reach Redis at %s:%d (%s)\n",
                   config.redis.host.c_str(), config.redis.port,
                   pong ? pong->str.c_str() : probe.lastError().c_str());
      return 1;
    }
  }

  board::BoardService service(config);
  std::string why;
  int port = service.Bind(&why);
  if (port < 0) {
    std::fprintf(stderr, "hoopfall-board: %s\n", why.c_str());
    return 1;
  }
  // Set before the handlers are installed, so the first signal already finds the service.
  gService = &service;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::fprintf(stderr, "hoopfall-board: listening on http://%s:%d, Redis %s:%d\n",
               config.listenHost.c_str(), port, config.redis.host.c_str(), config.redis.port);
  service.Serve();
  // Cleared while the service still exists, so a late signal does not reach a destroyed object.
  gService = nullptr;
  return 0;
}
