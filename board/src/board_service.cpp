/*
 * Serves score boards over HTTP as JSON, with the boards, player records and rate counters kept in
 * Redis. The constructor sets up the server and its routes; the caller then needs a successful
 * Bind before Serve, and Stop makes Serve return. Handlers lease a pooled Redis connection and,
 * apart from sign-up, check the bearer token through Authenticate before they read or write a
 * board. A report is settled by one Lua script that counts, compares and ranks in a single step,
 * while page reads fetch the ranking first and the names after. Worker threads share the
 * connection pool and a cache of known players, each under its own mutex.
 */
#include "board_service.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace board {

using nlohmann::json;

namespace {

// A board's ranking key packs the score above a tie-breaker: scores below 2^20 times 2^33
// stay exact in Redis's doubles, and the tie-breaker counts down with each new best, so of
// two equal scores the one reached first ranks higher.
constexpr const char* kReportScript = R"lua(
local n = redis.call('INCR', KEYS[4])
if n == 1 then redis.call('EXPIRE', KEYS[4], ARGV[5]) end
local a = redis.call('INCR', KEYS[5])
if a == 1 then redis.call('EXPIRE', KEYS[5], ARGV[5]) end
if n > tonumber(ARGV[4]) or a > tonumber(ARGV[6]) then return {-1, -1} end
local SH = 8589934592
local new = tonumber(ARGV[2])
local cur = redis.call('ZSCORE', KEYS[1], ARGV[1])
local old = -1
if cur then old = math.floor(tonumber(cur) / SH) end
if new > old then
  local seq = redis.call('INCR', KEYS[2])
  redis.call('ZADD', KEYS[1], string.format('%.0f', new * SH + (SH - 1 - seq)), ARGV[1])
  old = new
end
redis.call('HSET', KEYS[3], ARGV[1], ARGV[3])
return {old, redis.call('ZREVRANK', KEYS[1], ARGV[1])}
)lua";

// Fixed-window counter. The expiry is set only by the request that creates the key, so the window
// runs from the first request and later ones do not extend it. Redis runs a script as one step, so
// no other client's command falls between the count and its expiry.
constexpr const char* kRateScript = R"lua(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('EXPIRE', KEYS[1], ARGV[1]) end
return n
)lua";

// Must equal SH in the report script, which writes the keys that ScoreOf decodes with this. Score
// 8 reached with sequence number 1 is stored as 8 * 2^33 + (2^33 - 1 - 1) = 77309411326; another
// player reaching 8 with number 2 gets 77309411325 and ranks just below.
constexpr double kTieShift = 8589934592.0;  // 2^33

// The braces are a Redis Cluster hash tag: only the text inside them picks the slot, so a board's
// keys share one node. The report script uses several of them at once and depends on that.
std::string ZKey(const std::string& b) { return "{b:" + b + "}:z"; }
std::string SeqKey(const std::string& b) { return "{b:" + b + "}:seq"; }
std::string NamesKey(const std::string& b) { return "{b:" + b + "}:names"; }
// Carries no board tag, so on a cluster this key may live on another node than a board. That is
// why Report passes the player's name to the script as an argument instead of letting the script
// read it.
std::string PlayerKey(const std::string& id) { return "player:" + id; }

// Two lowercase digits per byte, high half first: byte 0xAF becomes "af".
std::string Hex(const unsigned char* p, size_t n) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += hex[p[i] >> 4];
    out += hex[p[i] & 15];
  }
  return out;
}

// Returns twice as many characters as bytes asked for, or an empty string when OpenSSL has no
// random bytes to give; callers have to check for empty.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> b(bytes);
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) return {};
  return Hex(b.data(), b.size());
}

// Returns void so that a handler can write `return Error(...)` and leave in one statement.
void Error(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(json{{"error", message}}.dump(), "application/json");
}

void Ok(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

/// A score decoded from a ranking key.
long long ScoreOf(const std::string& z) {
  // Keys below 2^53 are exact in a double and dividing by a power of two loses nothing, so the
  // cast drops just the tie-breaker: 77309411326 / 2^33 is a little under 9 and gives 8.
  double v = std::strtod(z.c_str(), nullptr);
  return static_cast<long long>(v / kTieShift);
}

/// Reads an integer field; nullopt when absent or not an integer (floats and texts refused).
std::optional<long long> IntField(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<long long>();
}

// One start time per worker thread, set before routing and read by the logger. A request is
// handled and logged on the same thread, so requests running side by side do not mix up their
// times.
thread_local std::chrono::steady_clock::time_point tRequestStart;

}  // namespace

// Gives 64 hex digits. Sign-up stores this form and Authenticate recomputes it, so a change here
// would make the stored tokens fail to match.
std::string Sha256Hex(const std::string& text) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  return Hex(d, sizeof d);
}

/// A pooled Redis connection, handed back when the request ends.
struct BoardService::Lease {
  BoardService& s;
  std::unique_ptr<RedisClient> c;
  explicit Lease(BoardService& service) : s(service), c(service.Acquire()) {}
  // Runs on every way out of a handler, including early error returns and exceptions, so a
  // connection cannot be lost from the pool.
  ~Lease() { s.Release(std::move(c)); }
  RedisClient& operator*() { return *c; }
};

BoardService::BoardService(ServiceConfig config)
    : config_(std::move(config)), server_(std::make_unique<httplib::Server>()) {
  auto& s = *server_;
  int threads = config_.threads;
  // The server calls this when it starts listening and owns the pool it returns. Each open
  // connection occupies one worker, so `threads` also bounds how many clients are served at the
  // same time.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(config_.maxBodyBytes);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_max_count(100000);
  s.set_tcp_nodelay(true);

  // Only notes the time; Unhandled lets normal routing go on.
  s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Everything the library answers by itself (no route, body over the limit) is JSON too.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Also called for error answers written by the handlers. Those already have a JSON body with a
    // more exact message, which must be kept.
    if (!res.body.empty()) return;
    const char* what = res.status == 404   ? "not found"
                       : res.status == 413 ? "body too large"
                       : res.status == 405 ? "method not allowed"
                       : res.status == 400 ? "bad request"
                                           : "request failed";
    res.set_content(json{{"error", what}}.dump(), "application/json");
  });
  // Catches whatever a handler throws, so the client still gets a JSON answer and the worker goes
  // on.
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Error(res, 503, "temporarily unavailable");
  });
  if (config_.logRequests) {
    // One line per request. The path never carries a secret; headers (the token) are not
    // written.
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            tRequestStart)
                      .count();
      std::fprintf(stderr, "%s %s %d %.2fms %s\n", req.method.c_str(), req.path.c_str(),
                   res.status, ms, req.remote_addr.c_str());
    });
  }

  // Turns a member function into the callable the server expects. The routes capture `this`, so
  // the service must stay at the same address for as long as the server lives.
  auto bind = [this](void (BoardService::*fn)(const httplib::Request&, httplib::Response&)) {
    return [this, fn](const httplib::Request& req, httplib::Response& res) { (this->*fn)(req, res); };
  };
  s.Post("/v1/players", bind(&BoardService::SignUp));
  // The groups arrive in the handlers as req.matches[1] (board) and req.matches[2] (player).
  // `[^/]+` cannot cross a slash, so the rank route does not swallow the one ending in /around.
  s.Post(R"(/v1/boards/([^/]+)/scores)", bind(&BoardService::Report));
  s.Get(R"(/v1/boards/([^/]+)/top)", bind(&BoardService::Top));
  s.Get(R"(/v1/boards/([^/]+)/players/([^/]+))", bind(&BoardService::PlayerRank));
  s.Get(R"(/v1/boards/([^/]+)/players/([^/]+)/around)", bind(&BoardService::Around));
}

BoardService::~BoardService() { Stop(); }

// Binds without serving yet, so the caller knows the port before starting the thread for Serve.
// Port 0 lets the system choose one. Returns the port, or -1 with the reason in `why`, which may
// be null.
int BoardService::Bind(std::string* why) {
  if (config_.port == 0) {
    int p = server_->bind_to_any_port(config_.listenHost);
    if (p <= 0 && why) *why = "cannot listen on " + config_.listenHost;
    return p > 0 ? p : -1;
  }
  if (!server_->bind_to_port(config_.listenHost, config_.port)) {
    if (why) *why = "cannot listen on " + config_.listenHost + ":" + std::to_string(config_.port);
    return -1;
  }
  return config_.port;
}

// Blocks the calling thread until Stop is called from another one; needs a successful Bind first.
void BoardService::Serve() { server_->listen_after_bind(); }

// May run twice, since the destructor calls it after an explicit Stop. It does not wait for the
// thread inside Serve; the owner has to join that thread before destroying the service.
void BoardService::Stop() {
  if (server_) server_->stop();
}

// Reuses the connection returned last, or makes a new one when none is idle. The new one is built
// after the lock is released, so other requests are not held up by it.
std::unique_ptr<RedisClient> BoardService::Acquire() {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (!pool_.empty()) {
      auto c = std::move(pool_.back());
      pool_.pop_back();
      return c;
    }
  }
  return std::make_unique<RedisClient>(config_.redis);
}

// Idle connections are not trimmed, so the pool grows to the largest number of leases held at one
// time.
void BoardService::Release(std::unique_ptr<RedisClient> c) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  pool_.push_back(std::move(c));
}

// Counts this request against its address. False means the error answer is already written and the
// caller must simply return. With a limit of 3, the third request in a window passes and the
// fourth gets 429; if the counter cannot be read, the request is refused with 503.
bool BoardService::AddressAllowed(const httplib::Request& req, httplib::Response& res,
                                  RedisClient& r) {
  auto n = r.Script(kRateScript, {"rl:a:" + req.remote_addr},
                    {std::to_string(config_.windowSeconds)});
  if (!n || n->type != Reply::Type::Integer) {
    Error(res, 503, "storage unavailable");
    return false;
  }
  if (n->integer > config_.requestsPerAddress) {
    Error(res, 429, "too many requests");
    return false;
  }
  return true;
}

// Returns the player id, or an empty string once it has written the error answer. A token is
// "<id>.<secret>": the id finds the record, and the hash of the secret is compared with the stored
// hash. `name` may be null.
std::string BoardService::Authenticate(const httplib::Request& req, httplib::Response& res,
                                       RedisClient& r, std::string* name) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (header.compare(0, prefix.size(), prefix) != 0) {
    Error(res, 401, "missing token");
    return {};
  }
  std::string token = header.substr(prefix.size());
  auto dot = token.find('.');
  std::string id = dot == std::string::npos ? std::string() : token.substr(0, dot);
  if (!ValidPlayerId(id)) {
    Error(res, 401, "bad token");
    return {};
  }
  // Only the hash of a secret is stored, so the presented one is hashed before comparing.
  std::string presented = Sha256Hex(token.substr(dot + 1));
  std::string stored, storedName;
  {
    // The values are copied out under the lock, because another thread may clear the map right
    // after. The lock is not held during the Redis call below.
    std::lock_guard<std::mutex> lock(tokenMutex_);
    auto it = players_.find(id);
    if (it != players_.end()) stored = it->second.tokenHash, storedName = it->second.name;
  }
  if (stored.empty()) {
    auto reply = r.Command({"HMGET", PlayerKey(id), "token", "name"});
    if (!reply) {
      Error(res, 503, "storage unavailable");
      return {};
    }
    // HMGET answers nil for a field that does not exist, so an unknown id fails this test:
    // `stored` stays empty and nothing is cached for it.
    if (reply->type == Reply::Type::Array && reply->elements.size() == 2 &&
        reply->elements[0].type == Reply::Type::String) {
      stored = reply->elements[0].str;
      storedName = reply->elements[1].str;
      std::lock_guard<std::mutex> lock(tokenMutex_);
      // Players never change token or name, so the cache needs no invalidation, only a bound.
      if (players_.size() > 200000) players_.clear();
      // Two threads that miss at the same time both write here, with the same values, so the order
      // does not matter.
      players_[id] = KnownPlayer{stored, storedName};
    }
  }
  // An unknown id is compared against a hash of the same length, so both answers take as
  // long.
  if (!ConstantTimeEqual(presented, stored.empty() ? std::string(64, '0') : stored) ||
      stored.empty()) {
    // The same message for an unknown id and for a wrong secret, so the text does not say which of
    // the two it was.
    Error(res, 401, "bad token");
    return {};
  }
  if (name) *name = storedName;
  return id;
}

// Creates a player and hands out the token. The address counter, kept apart from the one for
// reads, goes up before the body is looked at, so malformed sign-ups use up the allowance too.
void BoardService::SignUp(const httplib::Request& req, httplib::Response& res) {
  Lease r(*this);
  auto n = (*r).Script(kRateScript, {"rl:s:" + req.remote_addr},
                       {std::to_string(config_.windowSeconds)});
  if (!n || n->type != Reply::Type::Integer) return Error(res, 503, "storage unavailable");
  if (n->integer > config_.signupsPerAddress) return Error(res, 429, "too many sign-ups");
  // The `false` turns exceptions off: bad JSON gives a discarded value and a 400 here, instead of
  // a 503 from the exception handler.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return Error(res, 400, "body must be a JSON object");
  auto it = body.find("name");
  if (it == body.end() || !it->is_string()) return Error(res, 400, "name must be a text");
  auto name = CleanName(it->get<std::string>(), config_.limits.maxNameChars);
  if (!name) return Error(res, 400, "name must be 1 to " + std::to_string(config_.limits.maxNameChars) +
                                        " characters of UTF-8");
  // 16 bytes make an id of 32 hex digits, 32 bytes a secret of 64.
  std::string id = RandomHex(16), secret = RandomHex(32);
  if (id.empty() || secret.empty()) return Error(res, 503, "no randomness available");
  std::string hash = Sha256Hex(secret);
  // HSETNX on the token: two sign-ups drawing the same 128-bit id cannot overwrite each other.
  auto set = (*r).Pipeline({{"HSETNX", PlayerKey(id), "token", hash},
                            {"HSET", PlayerKey(id), "name", *name}});
  if (!set) return Error(res, 503, "storage unavailable");
  if ((*set)[0].integer != 1) return Error(res, 503, "try again");
  // The one time the secret leaves the service. Redis holds just its hash, so a lost token cannot
  // be read back.
  Ok(res, json{{"id", id}, {"token", id + "." + secret}}, 201);
}

// Checks run from cheap to costly: board name, token, body, then the script. There is no
// AddressAllowed call, because the script itself counts the report for both the player and the
// address.
void BoardService::Report(const httplib::Request& req, httplib::Response& res) {
  std::string board = req.matches[1];
  if (!ValidBoardName(board)) return Error(res, 404, "no such board");
  Lease r(*this);
  std::string name;
  std::string id = Authenticate(req, res, *r, &name);
  if (id.empty()) return;
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return Error(res, 400, "body must be a JSON object");
  auto player = body.find("player");
  if (player == body.end() || !player->is_string() || !ValidPlayerId(player->get<std::string>()))
    return Error(res, 400, "player must be a player id");
  // A valid token lets a player report only their own score.
  if (player->get<std::string>() != id) return Error(res, 401, "token is not this player's");
  auto score = IntField(body, "score"), rings = IntField(body, "rings"),
       seconds = IntField(body, "seconds");
  if (!score || !rings || !seconds) return Error(res, 400, "score, rings and seconds must be integers");
  // maxScore has to stay below 2^20 (1048576): a score times 2^33 must remain under 2^53, beyond
  // which doubles skip integers and the tie-breakers would blur.
  if (*score < 0 || *rings < 0 || *seconds < 0 || *score > config_.limits.maxScore)
    return Error(res, 400, "score, rings or seconds out of range");
  if (!PlausibleScore(*score, *rings, *seconds, config_.limits))
    return Error(res, 422, "score is not possible for that run");
  // Rate counters of a report live in the board's hash slot, so the whole report is one
  // script on one node of a cluster.
  auto out = (*r).Script(kReportScript,
                         {ZKey(board), SeqKey(board), NamesKey(board),
                          "{b:" + board + "}:rl:p:" + id, "{b:" + board + "}:rl:a:" + req.remote_addr},
                         {id, std::to_string(*score), name,
                          std::to_string(config_.reportsPerPlayer),
                          std::to_string(config_.windowSeconds),
                          std::to_string(config_.requestsPerAddress)});
  if (!out || out->type != Reply::Type::Array || out->elements.size() != 2)
    return Error(res, 503, "storage unavailable");
  // The script returns {-1, -1} when a limit is passed. An accepted report always has a best of 0
  // or more, since negative scores were refused above, so the two cannot be confused.
  if (out->elements[0].integer < 0) return Error(res, 429, "too many reports");
  // `best` is the standing record, which can be higher than the score just sent. ZREVRANK counts
  // from 0, so 0 becomes rank 1.
  Ok(res, json{{"best", out->elements[0].integer}, {"rank", out->elements[1].integer + 1}});
}

namespace {

/// Turns ZREVRANGE ... WITHSCORES plus the names into entries ranked from `firstRank`.
json Entries(const Reply& range, const Reply& names, long long firstRank) {
  json list = json::array();
  // The reply alternates player and score, so entry k sits at 2k and 2k + 1. With firstRank 1, i =
  // 2 is entry 1 and gets rank 2.
  for (size_t i = 0; i + 1 < range.elements.size(); i += 2) {
    size_t k = i / 2;
    std::string name = k < names.elements.size() ? names.elements[k].str : std::string();
    list.push_back(json{{"rank", firstRank + static_cast<long long>(k)},
                        {"player", range.elements[i].str},
                        {"name", name},
                        {"score", ScoreOf(range.elements[i + 1].str)}});
  }
  return list;
}

// Asks for the names in the order of the range. HMGET answers in that order, with nil for a
// missing one, which lets Entries pair the two replies by index.
std::vector<std::string> NamesCommand(const std::string& board, const Reply& range) {
  std::vector<std::string> cmd{"HMGET", NamesKey(board)};
  for (size_t i = 0; i + 1 < range.elements.size(); i += 2) cmd.push_back(range.elements[i].str);
  return cmd;
}

/// Answers with the board's entries ranked `from`..`to` (0-based, inclusive), names included.
void RankedPage(RedisClient& r, const std::string& board, long long from, long long to,
                httplib::Response& res) {
  auto range = r.Command({"ZREVRANGE", ZKey(board), std::to_string(from), std::to_string(to),
                          "WITHSCORES"});
  if (!range || range->type != Reply::Type::Array) return Error(res, 503, "storage unavailable");
  Reply names;
  // HMGET without fields is an error in Redis, so an empty range skips it and answers with an
  // empty list.
  if (!range->elements.empty()) {
    auto got = r.Command(NamesCommand(board, *range));
    if (!got) return Error(res, 503, "storage unavailable");
    names = *got;
  }
  Ok(res, json{{"entries", Entries(*range, names, from + 1)}});
}

}  // namespace

void BoardService::Top(const httplib::Request& req, httplib::Response& res) {
  std::string board = req.matches[1];
  if (!ValidBoardName(board)) return Error(res, 404, "no such board");
  int n = 10;
  if (req.has_param("n")) {
    auto p = ParsePageSize(req.get_param_value("n"), config_.limits.maxPageSize);
    if (!p) return Error(res, 400, "n must be 1 to " + std::to_string(config_.limits.maxPageSize));
    n = *p;
  }
  Lease r(*this);
  // The order matters: whichever check fails has already written its answer, and the short circuit
  // keeps the second from writing over the first.
  if (Authenticate(req, res, *r, nullptr).empty() || !AddressAllowed(req, res, *r)) return;
  RankedPage(*r, board, 0, n - 1, res);
}

// Any signed-in player may ask about any other; the token's id is not compared with the one in the
// path.
void BoardService::PlayerRank(const httplib::Request& req, httplib::Response& res) {
  std::string board = req.matches[1], id = req.matches[2];
  if (!ValidBoardName(board)) return Error(res, 404, "no such board");
  if (!ValidPlayerId(id)) return Error(res, 400, "bad player id");
  Lease r(*this);
  if (Authenticate(req, res, *r, nullptr).empty() || !AddressAllowed(req, res, *r)) return;
  auto got = (*r).Pipeline({{"ZREVRANK", ZKey(board), id}, {"ZSCORE", ZKey(board), id}});
  if (!got) return Error(res, 503, "storage unavailable");
  // ZREVRANK gives nil for a player without an entry, and the score reply is then not used.
  if ((*got)[0].type != Reply::Type::Integer) return Error(res, 404, "no score on this board");
  Ok(res, json{{"rank", (*got)[0].integer + 1}, {"score", ScoreOf((*got)[1].str)}});
}

// `n` counts neighbours on each side, so a page holds up to 2n + 1 entries; that is why the limit
// is half the page size.
void BoardService::Around(const httplib::Request& req, httplib::Response& res) {
  std::string board = req.matches[1], id = req.matches[2];
  if (!ValidBoardName(board)) return Error(res, 404, "no such board");
  if (!ValidPlayerId(id)) return Error(res, 400, "bad player id");
  int n = 5;
  if (req.has_param("n")) {
    auto p = ParsePageSize(req.get_param_value("n"), config_.limits.maxPageSize / 2);
    if (!p) return Error(res, 400, "n must be 1 to " + std::to_string(config_.limits.maxPageSize / 2));
    n = *p;
  }
  Lease r(*this);
  if (Authenticate(req, res, *r, nullptr).empty() || !AddressAllowed(req, res, *r)) return;
  auto rank = (*r).Command({"ZREVRANK", ZKey(board), id});
  if (!rank) return Error(res, 503, "storage unavailable");
  if (rank->type != Reply::Type::Integer) return Error(res, 404, "no score on this board");
  // Stops at 0, because a negative index in ZREVRANGE counts from the end of the board. With n =
  // 5, 0-based rank 12 gives 7 to 17 and rank 3 gives 0 to 8; an end past the last entry is cut
  // off by Redis.
  long long first = rank->integer > n ? rank->integer - n : 0;
  RankedPage(*r, board, first, rank->integer + n, res);
}

}  // namespace board
