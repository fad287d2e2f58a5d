#pragma once
/// A small synchronous Redis connection over hiredis. Every command is sent as an argument
/// vector (never formatted into a command string), so no request text can change what Redis
/// runs. One connection serves one thread at a time; the service keeps one per worker thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace board {

/// A reply, copied out of hiredis so the caller never frees anything.
struct Reply {
  enum class Type { Nil, Integer, String, Status, Error, Array };
  Type type = Type::Nil;
  long long integer = 0;
  std::string str;  ///< String, Status and Error replies
  std::vector<Reply> elements;

  bool isError() const { return type == Type::Error; }
};

struct RedisAddress {
  std::string host = "127.0.0.1";
  int port = 6379;
  std::string password;  ///< sent with AUTH when not empty; never logged
  std::chrono::milliseconds timeout{2000};
};

/// Parses "host:port" (or a bare host). Returns nullopt when the port is not 1..65535.
std::optional<RedisAddress> ParseRedisAddress(std::string_view text);

class RedisClient {
 public:
  explicit RedisClient(RedisAddress address);
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  /// Runs one command. nullopt when the connection failed (it is dropped and made again on
  /// the next call); Redis's own errors come back as a Reply of type Error.
  std::optional<Reply> Command(const std::vector<std::string>& args);
  /// Sends all commands in one round trip and reads every reply in order. nullopt when the
  /// connection failed part way.
  std::optional<std::vector<Reply>> Pipeline(const std::vector<std::vector<std::string>>& cmds);

  /// Runs a Lua script by its digest, loading it on the first NOSCRIPT reply.
  std::optional<Reply> Script(const std::string& body, const std::vector<std::string>& keys,
                              const std::vector<std::string>& args);

  const std::string& lastError() const { return lastError_; }

 private:
  bool Connect();
  void Drop(const char* why);

  RedisAddress address_;
  redisContext* ctx_ = nullptr;
  std::string lastError_;
};

/// The SHA-1 digest Redis names a script by (hex).
std::string ScriptDigest(const std::string& body);

}  // namespace board
