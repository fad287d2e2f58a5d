#pragma once
/// hoopfall-board: the online leaderboard. HTTP/JSON in front, Redis behind: one sorted set per
/// board holding each player's best, so rank and neighbours cost O(log n). The service keeps no
/// state of its own that matters (a token cache it can always rebuild), so any number of
/// instances can stand behind one load balancer.
///
///   POST /v1/players                          {name} -> 201 {id, token}
///   POST /v1/boards/{board}/scores            {player, score, rings, seconds} -> {best, rank}
///   GET  /v1/boards/{board}/top?n=N           -> {entries: [{rank, player, name, score}]}
///   GET  /v1/boards/{board}/players/{id}      -> {rank, score}
///   GET  /v1/boards/{board}/players/{id}/around?n=N -> {entries: [...]}
///
/// Every request but sign-up carries `Authorization: Bearer <token>`. Errors are JSON
/// `{"error": "..."}` with 400 bad body, 401 token, 404 unknown, 413 body too large,
/// 422 implausible score, 429 rate limit, 503 storage unreachable.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "redis_client.h"
#include "validate.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

struct ServiceConfig {
  std::string listenHost = "127.0.0.1";
  int port = 8088;  ///< 0 picks a free port (tests)
  RedisAddress redis;
  int threads = 32;
  size_t maxBodyBytes = 2048;
  int windowSeconds = 60;
  int reportsPerPlayer = 120;    ///< per window
  int requestsPerAddress = 6000; ///< per window, every endpoint
  int signupsPerAddress = 30;    ///< per window
  Limits limits;
  bool logRequests = true;
};

class BoardService {
 public:
  explicit BoardService(ServiceConfig config);
  ~BoardService();

  /// Binds the listening socket; returns the port, or -1 with `why` set.
  int Bind(std::string* why);
  /// Serves until Stop() (blocks).
  void Serve();
  void Stop();

 private:
  struct Lease;
  std::unique_ptr<RedisClient> Acquire();
  void Release(std::unique_ptr<RedisClient> c);

  void SignUp(const httplib::Request& req, httplib::Response& res);
  void Report(const httplib::Request& req, httplib::Response& res);
  void Top(const httplib::Request& req, httplib::Response& res);
  void PlayerRank(const httplib::Request& req, httplib::Response& res);
  void Around(const httplib::Request& req, httplib::Response& res);

  /// The player id the request's bearer token belongs to, or empty (401 already written).
  std::string Authenticate(const httplib::Request& req, httplib::Response& res, RedisClient& r,
                           std::string* name);
  /// false (429 or 503 written) when the address is over its limit.
  bool AddressAllowed(const httplib::Request& req, httplib::Response& res, RedisClient& r);

  ServiceConfig config_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<RedisClient>> pool_;
  std::mutex tokenMutex_;
  struct KnownPlayer {
    std::string tokenHash;  ///< SHA-256 of the token's secret part
    std::string name;
  };
  std::unordered_map<std::string, KnownPlayer> players_;
};

/// SHA-256 of `text` as lower-case hex.
std::string Sha256Hex(const std::string& text);

}  // namespace board
